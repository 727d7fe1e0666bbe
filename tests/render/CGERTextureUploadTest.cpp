#include <gtest/gtest.h>

#include <cstring>

#include "render/CGImg32.h"
#include "render/CGImgRect.h"
#include "tests/render/TextureTestSupport.h"

namespace KV3 {
namespace {

using kv3test::TexelAt;
using plat::gfx::Format;
using plat::gfx::Pool;

class TextureUploadTest : public kv3test::TextureTest {
protected:
    // Every texel of level 0 := the value.
    static void FillLevel(plat::gfx::Texture& texture, uint32_t value) {
        plat::gfx::LockedRect locked;
        ASSERT_EQ(texture.LockRect(0, &locked, nullptr, 0), plat::gfx::Result::Ok);
        for (uint32_t y = 0; y < texture.LevelHeight(0); ++y) {
            auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.bits) + y * locked.pitch);
            for (uint32_t x = 0; x < texture.LevelWidth(0); ++x) row[x] = value;
        }
        ASSERT_EQ(texture.UnlockRect(0), plat::gfx::Result::Ok);
    }
};

TEST_F(TextureUploadTest, MemoryLoadsConvertAndPlaceWithoutScaling) {
    CGERTexture* texture = Dynamic(8, 4);
    ASSERT_NE(texture, nullptr);
    FillLevel(*texture->GetD3DTexture(), 0x12345678u);
    // Three 24-bit pixels per row (B, G, R) in rows of 12 bytes.
    const uint8_t pixels[] = {
        0x01, 0x02, 0x03, 0x11, 0x12, 0x13, 0x21, 0x22, 0x23, 0xEE, 0xEE, 0xEE,
        0x31, 0x32, 0x33, 0x41, 0x42, 0x43, 0x51, 0x52, 0x53, 0xEE, 0xEE, 0xEE,
    };
    // Two columns from column 1 into a 3 x 3 block at (4, 1): the rest of it blackens.
    const CGImgRect source{1, 0, 2, 2};
    const CGImgRect destination{4, 1, 3, 3};
    ASSERT_TRUE(renderer->LoadTextureFromMemory(texture, pixels, Format::R8G8B8, 12, source, &destination));
    const plat::gfx::Texture& level = *texture->GetD3DTexture();
    EXPECT_EQ(TexelAt(level, 4, 1), 0xFF131211u);
    EXPECT_EQ(TexelAt(level, 5, 1), 0xFF232221u);
    EXPECT_EQ(TexelAt(level, 4, 2), 0xFF434241u);
    EXPECT_EQ(TexelAt(level, 5, 2), 0xFF535251u);
    EXPECT_EQ(TexelAt(level, 6, 1), 0u);
    EXPECT_EQ(TexelAt(level, 4, 3), 0u);
    EXPECT_EQ(TexelAt(level, 3, 1), 0x12345678u);
    EXPECT_EQ(TexelAt(level, 7, 1), 0x12345678u);
    EXPECT_EQ(TexelAt(level, 4, 0), 0x12345678u);

    // Without a destination rectangle: the whole level, from its top left.
    const uint32_t words[] = {0x80FF0000u, 0x4000FF00u};
    ASSERT_TRUE(renderer->LoadTextureFromMemory(texture, words, Format::A8R8G8B8, 8, CGImgRect{0, 0, 2, 1}, nullptr));
    EXPECT_EQ(TexelAt(level, 0, 0), 0x80FF0000u);
    EXPECT_EQ(TexelAt(level, 1, 0), 0x4000FF00u);
    EXPECT_EQ(TexelAt(level, 2, 0), 0u);
    EXPECT_EQ(TexelAt(level, 7, 3), 0u);

    const CGImgRect outside{6, 2, 4, 4};
    EXPECT_FALSE(renderer->LoadTextureFromMemory(texture, words, Format::A8R8G8B8, 8, source, &outside));
    EXPECT_FALSE(renderer->LoadTextureFromMemory(texture, nullptr, Format::A8R8G8B8, 8, source, nullptr));
    EXPECT_FALSE(renderer->LoadTextureFromMemory(nullptr, words, Format::A8R8G8B8, 8, source, nullptr));
}

TEST_F(TextureUploadTest, PixelUploadsStepThroughTheSource) {
    CGERTexture* texture = Dynamic(4, 4);
    ASSERT_NE(texture, nullptr);
    // Two rows of three 8-byte pixels, rows 32 bytes apart: every other word is skipped.
    uint32_t source[16] = {};
    for (uint32_t y = 0; y < 2; ++y) {
        for (uint32_t x = 0; x < 3; ++x) {
            source[y * 8 + x * 2] = 0xA0000000u + y * 16 + x;
            source[y * 8 + x * 2 + 1] = 0xDEADBEEFu;
        }
    }
    ASSERT_TRUE(renderer->UploadTexturePixels(texture, source, 32, 8, 3, 2));
    const plat::gfx::Texture& level = *texture->GetD3DTexture();
    EXPECT_EQ(TexelAt(level, 0, 0), 0xA0000000u);
    EXPECT_EQ(TexelAt(level, 2, 0), 0xA0000002u);
    EXPECT_EQ(TexelAt(level, 1, 1), 0xA0000011u);
    EXPECT_EQ(TexelAt(level, 3, 0), 0u);
    EXPECT_EQ(TexelAt(level, 0, 2), 0u);

    // Blocks larger than the level and textures of other pixel sizes are refused.
    EXPECT_FALSE(renderer->UploadTexturePixels(texture, source, 32, 8, 5, 1));
    EXPECT_FALSE(renderer->UploadTexturePixels(texture, source, 32, 8, 1, 5));
    CGERTexture* alpha = Hold(renderer->CreateDynamicTexture(4, 4, Format::A8, Pool::SystemMemory));
    ASSERT_NE(alpha, nullptr);
    EXPECT_FALSE(renderer->UploadTexturePixels(alpha, source, 32, 8, 2, 2));
    EXPECT_FALSE(renderer->UploadTexturePixels(texture, nullptr, 32, 8, 2, 2));
}

TEST_F(TextureUploadTest, SplitAlphaFillsABlockFromTheSecondPicturesFirstByte) {
    CGERTexture* texture = Dynamic(4, 4);
    ASSERT_NE(texture, nullptr);
    const plat::gfx::Texture& level = *texture->GetD3DTexture();

    // 32-bit pixels in rows of six, three rows: pixel (c, r) has bytes
    // (r << 4 | c), 0x33, 0x00, 0xEE; its alpha picture lies width columns right.
    uint32_t right[3 * 6] = {};
    for (uint32_t r = 0; r < 3; ++r) {
        for (uint32_t c = 0; c < 6; ++c) right[r * 6 + c] = 0xEE003300u | r << 4 | c;
    }
    // The 2 x 2 block at column 1, row 1 (start row first): colour of source
    // (x, y), alpha the first byte of source (x + 2, y).
    ASSERT_TRUE(renderer->UploadSplitAlphaImage(texture, right, 24, 4, 1, 1, 2, 2, false));
    const struct {
        uint32_t x, y, texel;
    } expected[] = {
        {1, 1, 0x13003311u}, {2, 1, 0x14003312u}, {1, 2, 0x23003321u}, {2, 2, 0x24003322u},
        // Outside the block nothing changes.
        {0, 1, 0u}, {3, 1, 0u}, {1, 0, 0u}, {1, 3, 0u}, {0, 0, 0u},
    };
    for (const auto& e : expected) EXPECT_EQ(TexelAt(level, e.x, e.y), e.texel) << e.x << "," << e.y;

    // 24-bit pixels (B, G, R) with the alpha picture height rows below: the
    // 2 x 1 block at row 1, column 0 takes its alpha from row 2.
    const uint8_t below[] = {
        9, 9, 9, 9, 9, 9,              // row 0: not part of the block
        1, 2, 3, 4, 5, 6,              // row 1: colour
        0x99, 0, 0, 0x55, 0xFF, 0xFF,  // row 2: alpha, the first byte of each pixel
    };
    ASSERT_TRUE(renderer->UploadSplitAlphaImage(texture, below, 6, 3, 1, 0, 2, 1, true));
    EXPECT_EQ(TexelAt(level, 0, 1), 0x99030201u);
    EXPECT_EQ(TexelAt(level, 1, 1), 0x55060504u);
    EXPECT_EQ(TexelAt(level, 0, 0), 0u);

    // Blocks that leave level 0 on any side are refused and change nothing.
    const struct {
        int32_t row, column, width, height;
    } outside[] = {{0, 3, 2, 1}, {3, 0, 1, 2}, {0, -1, 2, 2}, {-1, 0, 2, 2}, {0, 0, 5, 1}, {0, 0, 1, 5}};
    for (const auto& o : outside) {
        EXPECT_FALSE(renderer->UploadSplitAlphaImage(texture, right, 24, 4, o.row, o.column, o.width, o.height, false))
            << o.row << "," << o.column << " " << o.width << "x" << o.height;
    }
    EXPECT_EQ(TexelAt(level, 3, 0), 0u);
    EXPECT_EQ(TexelAt(level, 0, 3), 0u);
    // It does not bring back a missing texture.
    texture->ReleaseTexture();
    EXPECT_FALSE(renderer->UploadSplitAlphaImage(texture, right, 24, 4, 0, 0, 2, 2, false));
    EXPECT_EQ(texture->GetD3DTexture(), nullptr);
    EXPECT_EQ(texture->GetLastUse(), renderer->GetFrameCounter());
}

// Video frames go up as 24-bit pixels: dynamic R8G8B8 textures in system
// memory, copied into default-pool ones of the same format.
TEST_F(TextureUploadTest, PackedRgbDynamicTexturesLoadCopyAndClear) {
    CGERTexture* frame = Hold(renderer->CreateDynamicTexture(3, 2, Format::R8G8B8, Pool::SystemMemory));
    CGERTexture* shown = Hold(renderer->CreateDynamicTexture(3, 2, Format::R8G8B8, Pool::Default));
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(shown, nullptr);
    plat::gfx::SurfaceDesc desc;
    ASSERT_TRUE(frame->GetDesc(&desc));
    EXPECT_EQ(desc.format, Format::R8G8B8);
    ASSERT_GE(desc.width, 3u);
    ASSERT_GE(desc.height, 2u);
    // Rows of 9 bytes (B, G, R per pixel).
    uint8_t pixels[18];
    for (uint8_t i = 0; i < 18; ++i) pixels[i] = static_cast<uint8_t>(0x40 + i);
    ASSERT_TRUE(renderer->LoadTextureFromMemory(frame, pixels, Format::R8G8B8, 9, CGImgRect{0, 0, 3, 2}, nullptr));
    ASSERT_TRUE(renderer->UpdateTexture(frame, shown));
    const plat::gfx::Texture& level = *shown->GetD3DTexture();
    const size_t pitch = size_t{level.LevelWidth(0)} * 3;
    EXPECT_EQ(std::memcmp(level.LevelBits(0), pixels, 9), 0);
    EXPECT_EQ(std::memcmp(level.LevelBits(0) + pitch, pixels + 9, 9), 0);
    ASSERT_TRUE(renderer->ClearTexture(shown));
    for (size_t i = 0; i < pitch * level.LevelHeight(0); ++i) ASSERT_EQ(level.LevelBits(0)[i], 0) << i;
    // A free texture of another format is not handed out for this one.
    CGERTexture* argb = renderer->CreateDynamicTexture(3, 2, Format::A8R8G8B8, Pool::SystemMemory);
    ASSERT_NE(argb, nullptr);
    argb->Release();
    CGERTexture* again = Hold(renderer->CreateDynamicTexture(3, 2, Format::R8G8B8, Pool::SystemMemory));
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, argb);
    ASSERT_TRUE(again->GetDesc(&desc));
    EXPECT_EQ(desc.format, Format::R8G8B8);
    // Split-alpha uploads want 32-bit texels.
    EXPECT_FALSE(renderer->UploadSplitAlphaImage(again, pixels, 9, 3, 0, 0, 1, 1, false));
}

TEST_F(TextureUploadTest, ClearBlackensEveryLevelAndReloadsFirst) {
    auto* image = new CGImg32();
    ASSERT_TRUE(image->Create(4, 4, 0xFFFFFFFFu));
    image->GetName().Assign(u"white");
    CGERTexture* texture = Hold(renderer->CreateTextureFromImage(image, 0, Format::A8R8G8B8));
    image->Release();
    ASSERT_NE(texture, nullptr);
    ASSERT_TRUE(renderer->ClearTexture(texture));
    const plat::gfx::Texture& device = *texture->GetD3DTexture();
    for (uint32_t level = 0; level < device.Levels(); ++level) {
        for (uint32_t y = 0; y < device.LevelHeight(level); ++y) {
            for (uint32_t x = 0; x < device.LevelWidth(level); ++x) EXPECT_EQ(TexelAt(device, x, y, level), 0u);
        }
    }
    CGERTexture* dynamic = Dynamic(4, 4);
    ASSERT_NE(dynamic, nullptr);
    dynamic->ReleaseTexture();
    EXPECT_TRUE(renderer->ClearTexture(dynamic));
    EXPECT_NE(dynamic->GetD3DTexture(), nullptr);
    EXPECT_FALSE(renderer->ClearTexture(nullptr));
}

TEST_F(TextureUploadTest, UpdateCopiesASystemTextureIntoADefaultOne) {
    CGERTexture* frame = Dynamic(16, 8, Pool::SystemMemory);
    CGERTexture* output = Dynamic(16, 8, Pool::Default);
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(output, nullptr);
    FillLevel(*frame->GetD3DTexture(), 0xFF00FF00u);
    ASSERT_TRUE(renderer->UpdateTexture(frame, output));
    EXPECT_EQ(TexelAt(*output->GetD3DTexture(), 15, 7), 0xFF00FF00u);

    // The destination is brought back first.
    output->ReleaseTexture();
    ASSERT_TRUE(renderer->UpdateTexture(frame, output));
    EXPECT_EQ(TexelAt(*output->GetD3DTexture(), 3, 3), 0xFF00FF00u);

    CGERTexture* smaller = Dynamic(8, 8, Pool::Default);
    ASSERT_NE(smaller, nullptr);
    EXPECT_FALSE(renderer->UpdateTexture(frame, smaller));
    EXPECT_FALSE(renderer->UpdateTexture(frame, nullptr));
}

}  // namespace
}  // namespace KV3
