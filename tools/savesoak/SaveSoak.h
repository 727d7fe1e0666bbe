#pragma once
// Saved games under kill -9: a child process saves a level, its evidence
// level, the border window and the house level through the game's own
// saver in a loop, numbering each generation, and is killed at a random
// moment; every child seeds the generator alike, as `--seed` does, so the
// stamps of the names repeat. After every kill the parent checks that the
// player loads, that every file the profile names loads, that the level and
// house generations are the last completed or the one in flight, that the
// level's progress the profile records is the saved level's generation,
// and that after the start-up clean-up the folder holds no file no profile
// names.
//
// The scramble keys must be set and the GUI kinds registered (the border
// window is built through them).
#include <cstdint>
#include <string>
#include <vector>

namespace kv3tools {

struct SaveSoakOptions {
    std::string folder;          // an empty per-user folder
    int32_t kills = 30;
    uint32_t seed = 1;           // the generator's seed in every child
    uint32_t maxDelayMicros = 20000;  // kills fall at 0 up to this after a start
};

struct SaveSoakReport {
    int32_t kills = 0;
    // The highest level generation a child reported complete.
    int64_t levelGenerations = 0;
    // Files the start-up clean-up removed, over all kills.
    int32_t removedFiles = 0;
    // One line per fault found, with the kill it followed.
    std::vector<std::string> faults;
};

SaveSoakReport SaveSoak_Run(const SaveSoakOptions& options);

}  // namespace kv3tools
