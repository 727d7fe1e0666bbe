/*
 * Checks the PNG decoder for cursor images, both as the callback of the cursor file reader and by
 * itself. A tiny PNG is encoded in memory, wrapped as the single image of a cursor file, and read
 * back through ReadCursorFile with the decoder set in its options. One test compares the decoded
 * pixels; the other cuts the PNG short and expects a refusal with a message.
 */
#include "platform/gfx/CursorPng.h"

#include <gtest/gtest.h>
#include <png.h>

#include <string>
#include <vector>

#include "platform/os/CursorFile.h"
#include "tests/platform/gfx/ImageEncoders.h"
#include "tests/platform/os/CursorFileBuilder.h"

namespace {

// A 2 x 2 RGBA PNG: red opaque, green half transparent, blue clear, white.
std::vector<uint8_t> SmallPng() {
    PngDesc desc;
    desc.width = 2;
    desc.height = 2;
    desc.colourType = PNG_COLOR_TYPE_RGBA;
    desc.rows = {0xFF, 0, 0, 0xFF, 0, 0xFF, 0, 0x80,  // top row
                 0, 0, 0xFF, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    return EncodePng(desc);
}

TEST(CursorPng, PngImagesOfCursorFilesDecodeThroughTheImageDecoder) {
    const std::vector<uint8_t> png = SmallPng();
    ASSERT_FALSE(png.empty());
    // The first 2 is the file type that marks a cursor rather than an icon; the 1 and 0 after the
    // image size are the hot spot.
    const cursortest::ByteVector file = cursortest::IconFile(2, {{2, 2, 1, 0, png}});
    plat::CursorReadOptions options;
    options.decodePng = plat::gfx::DecodeCursorPng;
    plat::CursorData data;
    std::string error;
    ASSERT_TRUE(plat::ReadCursorFile(file.data(), file.size(), data, error, options)) << error;
    ASSERT_EQ(data.frames.size(), 1u);
    EXPECT_EQ(data.frames[0].width, 2u);
    EXPECT_EQ(data.frames[0].hotSpotX, 1);
    // Pixels come out as 0xAARRGGBB, top row first. Colour is not multiplied by alpha: the bytes
    // 0, FF, 0, 80 become 0x8000FF00, and the clear blue texel keeps its blue.
    EXPECT_EQ(data.frames[0].pixels, (std::vector<uint32_t>{0xFFFF0000, 0x8000FF00, 0x000000FF, 0xFFFFFFFF}));
}

TEST(CursorPng, DamagedPngImagesAreRefusedWithTheDecodersText) {
    std::vector<uint8_t> png = SmallPng();
    // Makes sure that cutting 20 bytes off leaves a start of the PNG to decode and cannot wrap the
    // unsigned size.
    ASSERT_GT(png.size(), 40u);
    png.resize(png.size() - 20);  // the image data and the end chunk cut off
    const cursortest::ByteVector file = cursortest::IconFile(2, {{2, 2, 0, 0, png}});
    plat::CursorReadOptions options;
    options.decodePng = plat::gfx::DecodeCursorPng;
    plat::CursorData data;
    std::string error;
    EXPECT_FALSE(plat::ReadCursorFile(file.data(), file.size(), data, error, options));
    // Searching backwards from position 0 can match at the start alone, so this is a prefix test.
    EXPECT_EQ(error.rfind("cursor: PNG", 0), 0u) << error;

    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint32_t> pixels;
    // These are the opening bytes of a JPEG, so the decoder meets data without the PNG signature.
    const uint8_t jpeg[] = {0xFF, 0xD8, 0xFF, 0xE0, 0, 0};
    EXPECT_FALSE(plat::gfx::DecodeCursorPng(jpeg, sizeof jpeg, width, height, pixels, error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
