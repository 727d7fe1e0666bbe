/*
 * Loads a level from raw bytes and hands it to a callback, or builds the sample level and stores
 * its data as seeds; both need a renderer that lives until the level is released.
 */
#include "fuzz/targets/LevelInputs.h"

#include "fuzz/FuzzFiles.h"
#include "render/CGERenderer.h"
#include "scene/CGLevel.h"
#include "tools/samplelevel/SampleLevel.h"

namespace KV3::fuzz {

bool ReadLevelInput(const uint8_t* data, size_t size, void (*use)(CGLevel&)) {
    FuzzInputFile file(data, size);
    CGERenderer* renderer = new CGERenderer();
    CGLevel* level = new CGLevel();
    const bool ok = level->Load(renderer, nullptr, file.get(), nullptr, nullptr, nullptr, 0);
    if (ok) use(*level);
    // Runs after a failed load too, before the reference is dropped.
    level->CleanUp(nullptr);
    level->Release();
    renderer->Release();
    return ok;
}

void AddSampleLevelSeeds(Seeds& seeds) {
    CGERenderer* renderer = new CGERenderer();
    CGLevel* level = kv3tools::SampleLevel_Build(*renderer);
    AddBothForms(seeds, [level](CGFile& file) { level->WriteLevelDataToFile(&file, nullptr, 0); });
    level->CleanUp(nullptr);
    level->Release();
    renderer->Release();
}

}  // namespace KV3::fuzz
