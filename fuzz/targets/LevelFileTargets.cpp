// Level files and saved games: a whole level read into a fresh level with a
// renderer that has no device, then written out and run for a few updates,
// so every part loaded is used.
#include <cstdint>

#include "foundation/CGMemFile.h"
#include "fuzz/FuzzFiles.h"
#include "fuzz/targets/Targets.h"
#include "render/CGERenderer.h"
#include "scene/CGLevel.h"
#include "tools/samplelevel/SampleLevel.h"

namespace KV3::fuzz {
namespace {

constexpr int kUpdates = 3;

bool ReadLevel(const uint8_t* data, size_t size) {
    FuzzInputFile file(data, size);
    CGERenderer* renderer = new CGERenderer();
    CGLevel* level = new CGLevel();
    const bool ok = level->Load(renderer, nullptr, file.get(), nullptr, nullptr, nullptr, 0);
    if (ok) {
        CGMemFile out(256, GENERIC_READ | GENERIC_WRITE);
        level->WriteLevelDataToFile(&out, nullptr, 0);
        for (int i = 0; i < kUpdates; ++i) level->OnTimeUpdate(0.25f);
    }
    level->CleanUp(nullptr);
    level->Release();
    renderer->Release();
    return ok;
}

void WriteLevelSeeds(Seeds& seeds) {
    CGLevel* level = kv3tools::SampleLevel_Build();
    AddBothForms(seeds, [level](CGFile& file) { level->WriteLevelDataToFile(&file, nullptr, 0); });
    level->CleanUp(nullptr);
    level->Release();
}

}  // namespace

FuzzTarget LevelFileTarget() { return {"level_file", ReadLevel, WriteLevelSeeds}; }

}  // namespace KV3::fuzz
