// make_sample_level OUT
// Writes the sample level (see SampleLevel.h) as a level file, through a
// temporary file that replaces OUT only once it is whole on the disk.
#include <cstdio>

#include "objects/ObjectsKinds.h"
#include "platform/os/Text.h"
#include "scene/CGLevel.h"
#include "tools/samplelevel/SampleLevel.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT\n", argv[0]);
        return 2;
    }
    KV3::Objects_RegisterKinds();
    const std::u16string path16 = plat::Utf8ToUtf16(argv[1]);
    KV3::CGLevel* level = kv3tools::SampleLevel_Build();
    const bool saved = level->SaveToFile(path16.c_str(), nullptr, 0);
    level->CleanUp(nullptr);
    level->Release();
    if (!saved) std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return saved ? 0 : 1;
}
