#pragma once
#include <cstdint>

namespace KV3 {

// The fixed values of the data-file layers, all kept in DataFileConstants.cpp.
inline constexpr uint32_t kScrambleBlockSize = 132;
inline constexpr uint32_t kDisguisePairCount = 14;

extern const uint8_t kScrambleKey[kScrambleBlockSize];
extern const uint8_t kScrambleSignature[kScrambleBlockSize];
// Stands in for key bytes that are zero (and for the whole key when none is set).
extern const uint8_t kZeroKeyByteReplacement;

// A real data-file extension and the one it may carry on disk instead,
// both without the dot.
struct DisguisePair {
    const char16_t* real;
    const char16_t* disguised;
};
extern const DisguisePair kDisguiseTable[kDisguisePairCount];

}  // namespace KV3
