#pragma once
// The fuzz targets: one plain entry function per loader that reads bytes
// from outside, and a writer of the seeds the engine's own writers make for
// it. The libFuzzer programs and the replay test call the same functions.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace KV3::fuzz {

using Bytes = std::vector<uint8_t>;
using Seeds = std::vector<Bytes>;

struct FuzzTarget {
    const char* name;
    // Feeds the bytes to the loader; true when the loader accepted them.
    bool (*entry)(const uint8_t* data, size_t size);
    // Appends a handful of well-formed inputs.
    void (*writeSeeds)(Seeds& seeds);
};

// Every target, lowest layer first.
const std::vector<FuzzTarget>& FuzzTargets();
// The target of that name, or null.
const FuzzTarget* FindFuzzTarget(std::string_view name);
// Feeds one input to the target as a campaign does: the engine generator
// seeded afresh first, so what the run draws (and so its answer) depends on
// the input alone, and an input that found a fault replays on its own.
bool FuzzFeed(const FuzzTarget& target, const uint8_t* data, size_t size);
// Readies the engine as the game's start-up does before anything is loaded
// (the kinds of every record family, the scramble key and signature, the
// disguised extensions); call once before any target.
void FuzzSetUp();

}  // namespace KV3::fuzz
