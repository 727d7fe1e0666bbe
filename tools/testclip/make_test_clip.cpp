// make_test_clip OUT.ogv [width height fps frames key-interval [textured]]
// Writes a generated Ogg Theora clip: flat frames of known colours, or a
// moving textured picture.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tools/testclip/TestClip.h"

// Builds the whole clip in memory from the command line's settings and only then opens the output,
// so refused settings leave an existing file untouched. Exits with 2 for a wrong argument count, 1
// for a failure.
int main(int argc, char** argv) {
    if (argc != 2 && argc != 7 && argc != 8) {
        std::fprintf(stderr, "usage: %s OUT.ogv [width height fps frames key-interval [textured]]\n", argv[0]);
        return 2;
    }
    kv3tools::TestClipSettings settings;
    // With OUT.ogv alone the defaults stand: 64x48, 30 frames at 10 fps, so 3 seconds.
    if (argc >= 7) {
        settings.width = std::atoi(argv[2]);
        settings.height = std::atoi(argv[3]);
        settings.fps = std::atoi(argv[4]);
        settings.frames = std::atoi(argv[5]);
        settings.keyFrameInterval = std::atoi(argv[6]);
    }
    if (argc == 8 && std::strcmp(argv[7], "textured") == 0) settings.content = kv3tools::ClipContent::kTextured;
    kv3tools::TestClip clip;
    if (!kv3tools::TestClip_Make(settings, &clip)) {
        std::fprintf(stderr, "the encoder refused these settings\n");
        return 1;
    }
    // Binary mode, since text mode on Windows would expand 0x0A bytes and corrupt the pages.
    std::FILE* file = std::fopen(argv[1], "wb");
    if (file == nullptr) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    const bool written = std::fwrite(clip.bytes.data(), 1, clip.bytes.size(), file) == clip.bytes.size();
    // Closing flushes buffered bytes, so a full disk may show only here; it runs even after a
    // short write.
    const bool closed = std::fclose(file) == 0;
    return written && closed ? 0 : 1;
}
