/*
 * Follows texels from a file or a memory block to the pixels of a 16 x 16 window, so that loading,
 * texture coordinates and blending are checked together. DrawImage clears the back buffer, draws
 * one rectangle and ends the scene; Pixels then reads the result as rows of 16 words, with pixel
 * (x, y) at y * 16 + x. SetUp has to choose the window before it creates the renderer.
 */
#include <gtest/gtest.h>

#include "platform/gfx/Driver.h"
#include "tests/render/TextureTestSupport.h"

namespace KV3 {
namespace {

using kv3test::Pattern;
using plat::gfx::Format;
using plat::gfx::Pool;

constexpr uint32_t kERTextureGlSize = 16;

// Full alpha makes the blended result equal to the texel, so pixels can be compared with the
// pattern directly.
uint32_t Opaque(uint32_t x, uint32_t y) { return 0xFF000000u | Pattern(x, y); }

// Textures loaded and updated through the renderer, drawn on the OpenGL
// backend (offscreen through EGL) and read back.
class TextureGlTest : public kv3test::TextureTest {
protected:
    void SetUp() override {
        TextureTest::SetUp();
        UseGlPixelWindow(kERTextureGlSize, kERTextureGlSize);
        // A skip raised inside a helper leaves only that helper, so SetUp must stop here itself.
        if (IsSkipped()) return;
        ASSERT_TRUE(Create());
        manager = renderer->GetTextureManager();
    }

    // Draws the texture's image part over the pixels [x, x + w) x [y, y + h).
    void DrawImage(CGERTexture* texture, float x, float y, float w, float h) {
        // For a 3 x 3 image padded to 4 x 4 this is 0.75, which keeps the padding out of the drawn
        // rectangle.
        const CGVector2 uv = texture->GetUVScale();
        ASSERT_TRUE(renderer->ClearBackBuffer(1.0f));
        ASSERT_TRUE(renderer->BeginScene());
        ASSERT_TRUE(renderer->ApplyTransforms());
        ASSERT_TRUE(renderer->DrawTexturedRect(texture, CGRect{x, y, x + w, y + h, 0}, 0xFFFFFFFFu, 0, 0, uv.x, uv.y));
        ASSERT_TRUE(renderer->EndScene());
    }

    std::vector<uint32_t> Pixels() {
        std::vector<uint32_t> pixels;
        EXPECT_TRUE(Device().ReadBackBuffer(&pixels));
        EXPECT_EQ(pixels.size(), size_t{kERTextureGlSize} * kERTextureGlSize);
        return pixels;
    }
};

TEST_F(TextureGlTest, PaddedFileTextureDrawsItsImageOnly) {
    folder.WriteBytes("tile.png", kv3test::PngBytes(3, 3, Opaque));
    CGERTexture* texture = Shared(u"tile.png");
    ASSERT_NE(texture, nullptr);
    DrawImage(texture, 2, 4, 3, 3);
    const std::vector<uint32_t> pixels = Pixels();
    for (uint32_t y = 0; y < kERTextureGlSize; ++y) {
        for (uint32_t x = 0; x < kERTextureGlSize; ++x) {
            const bool inside = x >= 2 && x < 5 && y >= 4 && y < 7;
            const uint32_t expected = inside ? Opaque(x - 2, y - 4) : 0u;
            EXPECT_TRUE(kv3test::NearColour(pixels[y * kERTextureGlSize + x], expected, 1)) << x << "," << y;
        }
    }
}

TEST_F(TextureGlTest, UploadsReachTheDrawnTexture) {
    CGERTexture* texture = Dynamic(2, 2, Pool::Default);
    ASSERT_NE(texture, nullptr);
    DrawImage(texture, 0, 0, 2, 2);
    EXPECT_EQ(Pixels()[0], 0u);

    const uint32_t frame[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
    // Rows are 8 bytes apart and pixels 4 bytes, so the four words form a tightly packed 2 x 2
    // block.
    ASSERT_TRUE(renderer->UploadTexturePixels(texture, frame, 8, 4, 2, 2));
    DrawImage(texture, 0, 0, 2, 2);
    std::vector<uint32_t> pixels = Pixels();
    EXPECT_EQ(pixels[0], frame[0]);
    EXPECT_EQ(pixels[1], frame[1]);
    EXPECT_EQ(pixels[kERTextureGlSize], frame[2]);
    EXPECT_EQ(pixels[kERTextureGlSize + 1], frame[3]);

    ASSERT_TRUE(renderer->ClearTexture(texture));
    DrawImage(texture, 0, 0, 2, 2);
    pixels = Pixels();
    EXPECT_EQ(pixels[0], 0u);
    EXPECT_EQ(pixels[kERTextureGlSize + 1], 0u);
}

}  // namespace
}  // namespace KV3
