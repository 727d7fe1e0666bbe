// Level files and saved games: a whole level read into a fresh level with a
// renderer that has no device, then written out and run for a few updates,
// so every part loaded is used.
#include <cstdint>

#include "foundation/CGMemFile.h"
#include "fuzz/targets/LevelInputs.h"
#include "fuzz/targets/Targets.h"
#include "scene/CGLevel.h"

namespace KV3::fuzz {
namespace {

constexpr int kUpdates = 3;

void WriteAndUpdate(CGLevel& level) {
    CGMemFile out(256, GENERIC_READ | GENERIC_WRITE);
    level.WriteLevelDataToFile(&out, nullptr, 0);
    for (int i = 0; i < kUpdates; ++i) level.OnTimeUpdate(0.25f);
}

bool ReadLevel(const uint8_t* data, size_t size) { return ReadLevelInput(data, size, WriteAndUpdate); }

}  // namespace

FuzzTarget LevelFileTarget() { return {"level_file", ReadLevel, AddSampleLevelSeeds}; }

}  // namespace KV3::fuzz
