#pragma once
#include <cstdint>
#include <limits>

namespace KV3 {

// The one float-to-integer conversion of the engine. It truncates toward zero
// like a C cast, but is defined for every input: NaN gives 0, and values
// beyond the int32 range clamp to its nearest end instead of being undefined.
constexpr int32_t Math_TruncToInt(double value) {
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    if (value != value) return 0;
    if (value >= 2147483648.0) return kMax;
    if (value <= -2147483648.0) return kMin;
    return static_cast<int32_t>(value);
}

constexpr int32_t Math_TruncToInt(float value) {
    return Math_TruncToInt(static_cast<double>(value));
}

// Two's-complement addition: the sum wraps around the int32 range instead of
// overflowing, so counts and values taken from data can never be undefined.
constexpr int32_t Math_AddWrapped(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

}  // namespace KV3
