#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gfx/Driver.h"
#include "render/CGImgFontR.h"
#include "render/FontDraw.h"
#include "tests/render/FontRendererTestSupport.h"

namespace KV3 {
namespace {

constexpr uint32_t kWidth = 32;
constexpr uint32_t kHeight = 16;

// Text drawn with the small font on the OpenGL backend (offscreen through
// EGL) and read back.
class FontRGlTest : public kv3test::FontRendererTest {
protected:
    void SetUp() override {
        FontRendererTest::SetUp();
        UseGlPixelWindow(kWidth, kHeight);
        if (IsSkipped()) return;
        ASSERT_TRUE(Create());
    }

    std::vector<uint32_t> DrawAndRead(CGImgFontR* font, const char16_t* text, float x, float y, uint32_t colour,
                                      uint32_t flags) {
        EXPECT_TRUE(renderer->ClearBackBuffer(1.0f));
        EXPECT_TRUE(renderer->BeginScene());
        EXPECT_TRUE(renderer->ApplyTransforms());
        EXPECT_GT(font->DrawText(renderer.get(), text, 0, x, y, 0, colour, flags), 0);
        EXPECT_TRUE(renderer->EndScene());
        std::vector<uint32_t> pixels;
        EXPECT_TRUE(Device().ReadBackBuffer(&pixels));
        EXPECT_EQ(pixels.size(), size_t{kWidth} * kHeight);
        return pixels;
    }
};

TEST_F(FontRGlTest, ALineOfTextCoversItsGlyphCells) {
    CGImgFontR* font = MakeFont();
    ASSERT_NE(font, nullptr);
    ASSERT_NE(font->GetEffect(), nullptr);
    // A (4 x 6, y offset 1) at pen 0 and B (5 x 7) at pen 9 from (2, 3).
    const std::vector<uint32_t> pixels = DrawAndRead(font, u"AB", 2.6f, 3.4f, 0xFFFF0000u, 0);
    ASSERT_EQ(pixels.size(), size_t{kWidth} * kHeight);
    for (uint32_t y = 0; y < kHeight; ++y) {
        for (uint32_t x = 0; x < kWidth; ++x) {
            const bool inA = x >= 2 && x < 6 && y >= 4 && y < 10;
            const bool inB = x >= 11 && x < 16 && y >= 3 && y < 10;
            const uint32_t expected = (inA || inB) ? 0xFFFF0000u : 0u;
            EXPECT_TRUE(kv3test::NearColour(pixels[y * kWidth + x], expected, 1)) << x << "," << y;
        }
    }
}

TEST_F(FontRGlTest, ModulateTwiceAndShadowReachThePixels) {
    CGImgFontR* font = MakeFont();
    ASSERT_NE(font, nullptr);
    // Half-bright grey doubled is white; the shadow (black, alpha 255 x 3 /
    // 10 = 76) shows one pixel right of and below the glyph.
    const std::vector<uint32_t> pixels =
        DrawAndRead(font, u"A", 2, 3, 0xFF808080u, kFontDrawModulate2x | kFontDrawShadow);
    ASSERT_EQ(pixels.size(), size_t{kWidth} * kHeight);
    EXPECT_TRUE(kv3test::NearColour(pixels[5 * kWidth + 3], 0xFFFFFFFFu, 1));
    // Below the glyph's last row (y 9) the shadow row y 10 is black at
    // alpha 76 blended over transparent black.
    const uint32_t shadow = pixels[10 * kWidth + 4];
    EXPECT_TRUE(kv3test::NearColour(shadow & 0x00FFFFFFu, 0u, 0));
    EXPECT_NEAR(static_cast<int>(shadow >> 24), 76 * 76 / 255, 2);
    EXPECT_EQ(pixels[10 * kWidth + 2], 0u);
}

}  // namespace
}  // namespace KV3
