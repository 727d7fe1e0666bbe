// make_sample_level OUT DATA
// Writes the sample level (see SampleLevel.h) as a level file, through a
// temporary file that replaces OUT only once it is whole on the disk, and
// the pictures it names that are drawn in code into the data folder DATA.
#include <cstdio>
#include <string>

#include "platform/os/Text.h"
#include "render/CGERenderer.h"
#include "scene/CGLevel.h"
#include "tools/samplelevel/SampleLevel.h"
#include "tools/samplelevel/SampleLevelPlay.h"
#include "tools/samplelevel/SampleScenePictures.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s OUT DATA\n", argv[0]);
        return 2;
    }
    std::string error;
    if (!kv3tools::SampleLevel_WritePictures(argv[2], error) ||
        !kv3tools::SampleScenes_WritePictures(argv[2], error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const std::u16string path16 = plat::Utf8ToUtf16(argv[1]);
    KV3::CGERenderer* renderer = new KV3::CGERenderer();
    KV3::CGLevel* level = kv3tools::SampleLevel_Build(*renderer);
    const bool saved =
        level->SaveToFile(path16.c_str(), nullptr, 0) && kv3tools::SampleLevelPlay_WriteEvidence(argv[2]);
    level->CleanUp(nullptr);
    level->Release();
    renderer->Release();
    if (!saved) std::fprintf(stderr, "cannot write %s or the evidence level\n", argv[1]);
    return saved ? 0 : 1;
}
