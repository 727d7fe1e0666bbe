#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Makes small Ogg Theora clips from generated frames with libtheora's
// encoder and libogg, for tests, benchmarks and the sample game's video.
namespace kv3tools {

struct ClipColour {
    uint8_t y;
    uint8_t cb;
    uint8_t cr;
};

enum class ClipChroma { k420, k422, k444 };

enum class ClipContent {
    // Every frame one flat colour (TestClip_FrameColour).
    kFlat,
    // A moving textured picture, for decoding speed.
    kTextured,
};

struct TestClipSettings {
    // The picture; the coded frame rounds each side up to a multiple of 16.
    int32_t width = 64;
    int32_t height = 48;
    int32_t fps = 10;
    int32_t frames = 30;
    int32_t keyFrameInterval = 8;
    ClipChroma chroma = ClipChroma::k420;
    ClipContent content = ClipContent::kFlat;
    // A second logical stream of another codec: its first page before the
    // video's, one page between the headers and the frames, one after them.
    bool otherStream = false;
    // False: only the other stream is written (an Ogg file without video).
    bool videoStream = true;
    // When above 0, the identification header claims this many 16-pixel
    // macroblocks across and down (the frames stay as encoded).
    int32_t claimedMacroblocks = 0;
    // When 0 or above, that frame's packet is replaced by as many 0xFF
    // bytes (a packet no decoder takes) in a page with a valid checksum.
    int32_t garbledFrame = -1;
    int32_t quality = 48;
};

// The clip's bytes and where its pages end.
struct TestClip {
    std::vector<uint8_t> bytes;
    // Offsets just past each of the three Theora header pages.
    std::vector<size_t> headerPageEnds;
    // How many frames the encoder made key frames.
    int32_t keyFrames = 0;
};

// Frame f of a flat clip: luma 40 + 6 f (frames 0 to 29 stay apart by more
// than coding noise), Cb and Cr cycling through three values.
ClipColour TestClip_FrameColour(int32_t frame);
// The frame a luma value of a flat clip belongs to (nearest).
int32_t TestClip_FrameOfLuma(int32_t luma);

// False when the encoder refuses the settings.
bool TestClip_Make(const TestClipSettings& settings, TestClip* clip);

}  // namespace kv3tools
