/*
 * Exercises loading, copying, filling, mip filtering and updating of textures on the null backend,
 * and compares the stored texels with exact values. For each test the fixture creates a driver and
 * then a device from it; the tests build small textures and read results straight from the level
 * bits through Word and Byte, which expect rows without gaps. Rectangles exclude their right and
 * bottom edges, and a null rectangle stands for the whole level.
 */
#include "platform/gfx/SurfaceOps.h"

#include "platform/gfx/Device.h"
#include "tests/platform/gfx/GfxTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace plat::gfx {
namespace {

class SurfaceOpsTest : public testing::Test {
protected:
    void SetUp() override {
        // The order matters: the device is made from the driver. A failed ASSERT here keeps the
        // test body from running, so tests use the device without checking it.
        DriverOptions options;
        options.backend = Backend::Null;
        driver = Driver::Create(options);
        ASSERT_TRUE(driver);
        ASSERT_EQ(kv3test::MakeDevice(*driver, 16, 16, &device, false), Result::Ok);
    }

    // Uses EXPECT because ASSERT returns void and cannot stand in a function with a result. A
    // failure can therefore leave the pointer null, which callers check before using it. Passing 0
    // levels asks for the full chain down to 1 x 1.
    std::unique_ptr<Texture> Make(uint32_t width, uint32_t height, Format format, uint32_t levels = 1) {
        std::unique_ptr<Texture> texture;
        EXPECT_EQ(device->CreateTexture(width, height, levels, 0, format, Pool::SystemMemory, &texture), Result::Ok);
        return texture;
    }

    // For formats of 4 bytes per texel. In a level 4 texels wide, (2, 1) is at (1 * 4 + 2) * 4 =
    // byte 24. The width is that of the level asked for, since it shrinks from level to level. The
    // copy through memcpy needs no aligned address.
    static uint32_t Word(const Texture& texture, uint32_t x, uint32_t y, uint32_t level = 0) {
        uint32_t word = 0;
        std::memcpy(&word, texture.LevelBits(level) + (size_t{y} * texture.LevelWidth(level) + x) * 4, 4);
        return word;
    }
    // For A8, where a texel is one byte and the offset needs no scaling.
    static uint8_t Byte(const Texture& texture, uint32_t x, uint32_t y, uint32_t level = 0) {
        return texture.LevelBits(level)[size_t{y} * texture.LevelWidth(level) + x];
    }

    // Declared before the device because members are destroyed in reverse order: the device goes
    // first, while its driver still exists.
    std::unique_ptr<Driver> driver;
    std::unique_ptr<Device> device;
};

TEST_F(SurfaceOpsTest, FormatsConvertThroughArgb) {
    struct Case {
        const char* what;
        Format source;
        std::vector<uint8_t> pixel;
        Format target;
        uint32_t expected;  // the word, or the byte for A8
    };
    // Pixels are listed in memory order B, G, R, A, so 33 22 11 80 is the word 0x80112233. Formats
    // without alpha read as opaque, whatever their fourth byte holds, and an X8 target stores 0xFF
    // there. A8 keeps the alpha alone; read back as a colour it is black with that alpha.
    const Case cases[] = {
        {"ARGB to ARGB", Format::A8R8G8B8, {0x33, 0x22, 0x11, 0x80}, Format::A8R8G8B8, 0x80112233u},
        {"ARGB to XRGB", Format::A8R8G8B8, {0x33, 0x22, 0x11, 0x80}, Format::X8R8G8B8, 0xFF112233u},
        {"ARGB to A8", Format::A8R8G8B8, {0x33, 0x22, 0x11, 0x80}, Format::A8, 0x80u},
        {"XRGB to ARGB", Format::X8R8G8B8, {0x33, 0x22, 0x11, 0x00}, Format::A8R8G8B8, 0xFF112233u},
        {"XRGB to A8", Format::X8R8G8B8, {0x33, 0x22, 0x11, 0x00}, Format::A8, 0xFFu},
        {"RGB to ARGB", Format::R8G8B8, {0x33, 0x22, 0x11}, Format::A8R8G8B8, 0xFF112233u},
        {"A8 to ARGB", Format::A8, {0x80}, Format::A8R8G8B8, 0x80000000u},
        {"A8 to A8", Format::A8, {0x42}, Format::A8, 0x42u},
    };
    for (const Case& c : cases) {
        std::unique_ptr<Texture> texture = Make(1, 1, c.target);
        ASSERT_TRUE(texture);
        // The row distance of 4 suits all the formats here, even those of 1 or 3 bytes, because a
        // single row is read and no step to a next row is taken.
        ASSERT_EQ(LoadSurfaceFromMemory(*texture, 0, nullptr, c.pixel.data(), c.source, 4, PixelRect{0, 0, 1, 1}),
                  Result::Ok)
            << c.what;
        // A 1 x 1 A8 level holds a single byte, so Word would read three bytes past it.
        const uint32_t actual = c.target == Format::A8 ? Byte(*texture, 0, 0) : Word(*texture, 0, 0);
        EXPECT_EQ(actual, c.expected) << c.what;
    }
    EXPECT_EQ(MemoryBytesPerPixel(Format::R8G8B8), 3u);
    // Zero marks a format that cannot be loaded from memory; BadArgumentsAreRefused passes the
    // same format and expects a refusal.
    EXPECT_EQ(MemoryBytesPerPixel(Format::R5G6B5), 0u);
}

TEST_F(SurfaceOpsTest, CopiesCropOrBlackenWithoutScaling) {
    std::unique_ptr<Texture> texture = Make(4, 4, Format::A8R8G8B8);
    ASSERT_TRUE(texture);
    // A background that no source word equals, so texels outside the target rectangle can be seen
    // to stay as they were.
    ASSERT_EQ(FillTexture(*texture, 0x11111111u), Result::Ok);
    // A 3 x 3 source, rows 16 bytes apart (one word of padding).
    uint32_t source[12];
    // The low byte is row * 4 + column, so each copied word tells where it came from: 6 is row 1,
    // column 2.
    for (uint32_t i = 0; i < 12; ++i) source[i] = 0xFF000000u + i;

    // Into a 2 x 2 rectangle: the source's top-left 2 x 2.
    const PixelRect small{1, 1, 3, 3};
    ASSERT_EQ(LoadSurfaceFromMemory(*texture, 0, &small, source, Format::A8R8G8B8, 16, PixelRect{0, 0, 3, 3}),
              Result::Ok);
    EXPECT_EQ(Word(*texture, 1, 1), 0xFF000000u);
    EXPECT_EQ(Word(*texture, 2, 1), 0xFF000001u);
    // The second row starts at word 4, not 3: the step between rows is the pitch of 16 bytes, not
    // the 12 bytes of the rectangle's width.
    EXPECT_EQ(Word(*texture, 1, 2), 0xFF000004u);
    EXPECT_EQ(Word(*texture, 2, 2), 0xFF000005u);
    EXPECT_EQ(Word(*texture, 3, 3), 0x11111111u);
    EXPECT_EQ(Word(*texture, 0, 0), 0x11111111u);

    // A 1 x 2 part of the source (from column 2) into a 3 x 3 rectangle: the rest is transparent black.
    const PixelRect large{0, 0, 3, 3};
    ASSERT_EQ(LoadSurfaceFromMemory(*texture, 0, &large, source, Format::A8R8G8B8, 16, PixelRect{2, 0, 3, 2}),
              Result::Ok);
    EXPECT_EQ(Word(*texture, 0, 0), 0xFF000002u);
    EXPECT_EQ(Word(*texture, 0, 1), 0xFF000006u);
    EXPECT_EQ(Word(*texture, 1, 0), 0u);
    EXPECT_EQ(Word(*texture, 0, 2), 0u);
    // This texel held 0xFF000005 from the first copy, so the uncovered part is really cleared and
    // not just skipped.
    EXPECT_EQ(Word(*texture, 2, 2), 0u);
    EXPECT_EQ(Word(*texture, 3, 0), 0x11111111u);
}

TEST_F(SurfaceOpsTest, BadArgumentsAreRefused) {
    std::unique_ptr<Texture> texture = Make(4, 4, Format::A8R8G8B8, 2);
    ASSERT_TRUE(texture);
    const uint32_t source[4] = {};
    const PixelRect one{0, 0, 1, 1};
    // The right edge 5 passes the width of 4, although the rectangle begins inside the level.
    const PixelRect outside{2, 2, 5, 3};
    // Left 2 lies beyond right 1, so the width would be negative.
    const PixelRect inverted{2, 0, 1, 1};
    EXPECT_EQ(LoadSurfaceFromMemory(*texture, 0, &outside, source, Format::A8R8G8B8, 4, one), Result::InvalidCall);
    EXPECT_EQ(LoadSurfaceFromMemory(*texture, 0, nullptr, source, Format::A8R8G8B8, 4, inverted), Result::InvalidCall);
    EXPECT_EQ(LoadSurfaceFromMemory(*texture, 0, nullptr, nullptr, Format::A8R8G8B8, 4, one), Result::InvalidCall);
    EXPECT_EQ(LoadSurfaceFromMemory(*texture, 0, nullptr, source, Format::R5G6B5, 4, one), Result::InvalidCall);
    // The texture has levels 0 and 1, so 2 is the first index out of range.
    EXPECT_EQ(LoadSurfaceFromMemory(*texture, 2, nullptr, source, Format::A8R8G8B8, 4, one), Result::InvalidCall);
    // The level 1 rectangle is measured against level 1 (2 x 2).
    const PixelRect level1{0, 0, 3, 3};
    EXPECT_EQ(LoadSurfaceFromMemory(*texture, 1, &level1, source, Format::A8R8G8B8, 4, one), Result::InvalidCall);

    // A level cannot be copied onto itself. The last call below shows that the same texture may be
    // both source and target when the levels differ.
    EXPECT_EQ(LoadSurfaceFromSurface(*texture, 0, nullptr, *texture, 0, nullptr), Result::InvalidCall);
    // The same 3 x 3 rectangle is now on the source side, where it is again too large for the 2 x
    // 2 level.
    EXPECT_EQ(LoadSurfaceFromSurface(*texture, 0, nullptr, *texture, 1, &level1), Result::InvalidCall);
    EXPECT_EQ(LoadSurfaceFromSurface(*texture, 0, nullptr, *texture, 3, nullptr), Result::InvalidCall);
    EXPECT_EQ(LoadSurfaceFromSurface(*texture, 0, nullptr, *texture, 1, nullptr), Result::Ok);
}

TEST_F(SurfaceOpsTest, SurfaceCopiesConvertBetweenTextures) {
    std::unique_ptr<Texture> colour = Make(4, 2, Format::A8R8G8B8);
    std::unique_ptr<Texture> alpha = Make(2, 2, Format::A8);
    ASSERT_TRUE(colour && alpha);
    ASSERT_EQ(FillTexture(*colour, 0x7F123456u), Result::Ok);
    // Columns 2 and 3 of both rows: a 2 x 2 part that fills the alpha texture exactly.
    const PixelRect right{2, 0, 4, 2};
    ASSERT_EQ(LoadSurfaceFromSurface(*alpha, 0, nullptr, *colour, 0, &right), Result::Ok);
    EXPECT_EQ(Byte(*alpha, 1, 1), 0x7F);
    // One texel, so the 2 x 2 source is cropped to its top-left byte 0x7F. It replaces the whole
    // colour word, while the neighbour checked last keeps the fill.
    const PixelRect corner{1, 1, 2, 2};
    ASSERT_EQ(LoadSurfaceFromSurface(*colour, 0, &corner, *alpha, 0, nullptr), Result::Ok);
    EXPECT_EQ(Word(*colour, 1, 1), 0x7F000000u);
    EXPECT_EQ(Word(*colour, 0, 1), 0x7F123456u);
}

TEST_F(SurfaceOpsTest, FillReachesEveryLevelInTheFormat) {
    std::unique_ptr<Texture> texture = Make(4, 2, Format::X8R8G8B8, 0);
    std::unique_ptr<Texture> mask = Make(2, 2, Format::A8, 0);
    ASSERT_TRUE(texture && mask);
    ASSERT_EQ(FillTexture(*texture, 0x00ABCDEFu), Result::Ok);
    ASSERT_EQ(FillTexture(*mask, 0x9A000000u), Result::Ok);
    ASSERT_EQ(texture->Levels(), 3u);
    // The fill's alpha of 0 is stored as 0xFF, as X8R8G8B8 is kept opaque. The last level, 1 x 1
    // after 4 x 2 and 2 x 1, is checked as well.
    EXPECT_EQ(Word(*texture, 3, 1), 0xFFABCDEFu);
    EXPECT_EQ(Word(*texture, 0, 0, 2), 0xFFABCDEFu);
    // An A8 fill takes the top byte of the colour word.
    EXPECT_EQ(Byte(*mask, 0, 0, 1), 0x9A);
}

TEST_F(SurfaceOpsTest, MipLevelsAreRoundedBoxMeans) {
    std::unique_ptr<Texture> texture = Make(3, 2, Format::A8R8G8B8, 0);
    ASSERT_TRUE(texture);
    // Halving rounds down: 3 x 2 becomes 1 x 1, and the chain ends there.
    ASSERT_EQ(texture->Levels(), 2u);
    const uint32_t pixels[] = {0xFF000000u, 0x00000003u, 0x12345678u,
                               0xFF000001u, 0x00000000u, 0x12345678u};
    ASSERT_EQ(LoadSurfaceFromMemory(*texture, 0, nullptr, pixels, Format::A8R8G8B8, 12, PixelRect{0, 0, 3, 2}),
              Result::Ok);
    ASSERT_EQ(FilterMipLevels(*texture), Result::Ok);
    // Level 1 is 1 x 1: the four texels of columns 0 and 1 (column 2 has no pair).
    EXPECT_EQ(Word(*texture, 0, 0, 1), 0x80000001u);

    std::unique_ptr<Texture> mask = Make(4, 1, Format::A8, 0);
    ASSERT_TRUE(mask);
    const uint8_t bytes[] = {10, 21, 200, 255};
    ASSERT_EQ(LoadSurfaceFromMemory(*mask, 0, nullptr, bytes, Format::A8, 4, PixelRect{0, 0, 4, 1}), Result::Ok);
    ASSERT_EQ(FilterMipLevels(*mask), Result::Ok);
    // Sides of 1 pair two texels.
    EXPECT_EQ(Byte(*mask, 0, 0, 1), 16);
    // (200 + 255) / 2 = 227.5 rounds up to 228, as 15.5 became 16 in the first pair. The last
    // level is the mean of 16 and 228, 122.
    EXPECT_EQ(Byte(*mask, 1, 0, 1), 228);
    EXPECT_EQ(Byte(*mask, 0, 0, 2), 122);
}

TEST_F(SurfaceOpsTest, UpdateCopiesEveryLevelOfMatchingTextures) {
    std::unique_ptr<Texture> source = Make(4, 4, Format::A8R8G8B8, 0);
    std::unique_ptr<Texture> target;
    ASSERT_EQ(device->CreateTexture(4, 4, 0, kUsageDynamic, Format::A8R8G8B8, Pool::Default, &target), Result::Ok);
    ASSERT_TRUE(source);
    ASSERT_EQ(FillTexture(*source, 0xFF336699u), Result::Ok);
    ASSERT_EQ(UpdateTexture(*source, *target), Result::Ok);
    // Texel (0, 0) exists at every level, down to the 1 x 1 one.
    for (uint32_t level = 0; level < target->Levels(); ++level) EXPECT_EQ(Word(*target, 0, 0, level), 0xFF336699u);

    // The source is 4 x 4 with three levels. These differ from it in level count, width and
    // format; the last call below passes the source as its own target.
    std::unique_ptr<Texture> fewer = Make(4, 4, Format::A8R8G8B8, 1);
    std::unique_ptr<Texture> smaller = Make(2, 4, Format::A8R8G8B8, 0);
    std::unique_ptr<Texture> other = Make(4, 4, Format::X8R8G8B8, 0);
    ASSERT_TRUE(fewer && smaller && other);
    EXPECT_EQ(UpdateTexture(*source, *fewer), Result::InvalidCall);
    EXPECT_EQ(UpdateTexture(*source, *smaller), Result::InvalidCall);
    EXPECT_EQ(UpdateTexture(*source, *other), Result::InvalidCall);
    EXPECT_EQ(UpdateTexture(*source, *source), Result::InvalidCall);
}

// Rows of three 24-bit texels are 9 bytes: not a multiple of 4.
TEST_F(SurfaceOpsTest, PackedRgbTexturesLockFillCopyAndUpdate) {
    std::unique_ptr<Texture> source = Make(3, 2, Format::R8G8B8);
    ASSERT_TRUE(source);
    EXPECT_EQ(BytesPerPixel(Format::R8G8B8), 3u);
    LockedRect locked;
    ASSERT_EQ(source->LockRect(0, &locked, nullptr, 0), Result::Ok);
    EXPECT_EQ(locked.pitch, 9);
    // Two rows of 9 bytes, each byte holding 0x10 plus its offset, so a value read later gives
    // away its position.
    for (uint8_t i = 0; i < 18; ++i) static_cast<uint8_t*>(locked.bits)[i] = static_cast<uint8_t>(0x10 + i);
    ASSERT_EQ(source->UnlockRect(0), Result::Ok);
    // A locked rectangle starts at its texel: (1, 1) is bytes 12 to 14.
    const PixelRect one{1, 1, 2, 2};
    ASSERT_EQ(source->LockRect(0, &locked, &one, 0), Result::Ok);
    // Row 1 starts at byte 9 and column 1 adds 3, which gives offset 12 and the value 0x10 + 12 =
    // 0x1C.
    EXPECT_EQ(static_cast<uint8_t*>(locked.bits)[0], 0x1C);
    ASSERT_EQ(source->UnlockRect(0), Result::Ok);

    // The device copy into a dynamic default-pool texture of the same format.
    std::unique_ptr<Texture> target;
    ASSERT_EQ(device->CreateTexture(3, 2, 1, kUsageDynamic, Format::R8G8B8, Pool::Default, &target), Result::Ok);
    ASSERT_EQ(UpdateTexture(*source, *target), Result::Ok);
    EXPECT_EQ(std::memcmp(target->LevelBits(0), source->LevelBits(0), 18), 0);

    // Read as opaque colours (bytes B, G, R), written back as B, G, R.
    std::unique_ptr<Texture> argb = Make(3, 2, Format::A8R8G8B8);
    ASSERT_EQ(LoadSurfaceFromSurface(*argb, 0, nullptr, *target, 0, nullptr), Result::Ok);
    EXPECT_EQ(Word(*argb, 0, 0), 0xFF121110u);
    // The last texel is bytes 15 to 17, 0x1F, 0x20 and 0x21, with blue first and so lowest in the
    // word.
    EXPECT_EQ(Word(*argb, 2, 1), 0xFF21201Fu);
    ASSERT_EQ(FillTexture(*target, 0x80336699u), Result::Ok);
    const uint8_t filled[] = {0x99, 0x66, 0x33, 0x99, 0x66, 0x33};
    // Offset 12 is texel (1, 1), so the two texels compared are the last of the texture. The
    // fill's alpha 0x80 has no place in the format and is dropped.
    EXPECT_EQ(std::memcmp(target->LevelBits(0) + 12, filled, 6), 0);
    // The ARGB texture still holds the colours from before the fill, so this copy has to bring the
    // first bytes back.
    ASSERT_EQ(LoadSurfaceFromSurface(*target, 0, nullptr, *argb, 0, nullptr), Result::Ok);
    const uint8_t back[] = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15};
    EXPECT_EQ(std::memcmp(target->LevelBits(0), back, 6), 0);
}

}  // namespace
}  // namespace plat::gfx
