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

// A comb font: A's strokes are the rows 1, 5, 9 and 13 of a 6 x 16 cell,
// B's the columns 1, 5, 9 and 13 of a 16 x 6 cell, one texel thin each as
// the strokes of small letters are; the cells lie a texel apart in a
// 32 x 16 atlas of white texels (clear ones white too, as the sample fonts
// have them, so filtering fades alpha alone).
TestFontFile CombFontFile() {
    TestFontFile font;
    font.header = CGFontHeader{16, 0, 0, 0};
    TestGlyphGroup group;
    group.first = u'A';
    group.last = u'B';
    group.glyphs = {CGFontGlyph{0, 0, 6, 16, 0, 0, 0}, CGFontGlyph{8, 0, 16, 6, 0, 0, 0}};
    font.groups = {group};
    font.hasAtlas = true;
    font.atlas.width = 32;
    font.atlas.height = 16;
    for (uint32_t y = 0; y < 16; ++y) {
        for (uint32_t x = 0; x < 32; ++x) {
            const bool rowStroke = x < 6 && y % 4 == 1;
            const bool columnStroke = x >= 8 && x < 24 && y < 6 && (x - 8) % 4 == 1;
            font.atlas.pixels.push_back(rowStroke || columnStroke ? 0xFFFFFFFFu : 0x00FFFFFFu);
        }
    }
    return font;
}

// The separate strokes a line of pixels crosses: runs of pixels whose red
// (the coverage of white text over black) reaches a quarter.
int32_t StrokesAlong(const std::vector<uint32_t>& pixels, uint32_t start, uint32_t step, uint32_t count) {
    int32_t strokes = 0;
    bool inStroke = false;
    for (uint32_t i = 0; i < count; ++i) {
        const bool inked = ((pixels[start + i * step] >> 16) & 0xFFu) >= 64u;
        if (inked && !inStroke) ++strokes;
        inStroke = inked;
    }
    return strokes;
}

// The design drawn smaller or larger than the screen scales every text
// (1024 x 768 shows it at 0.75, 1280 x 1024 at 0.9375, 1920 x 1080 at
// 1.40625): each thin stroke stays, apart from its neighbours, wherever the
// text starts. Point sampling would skip whole rows and columns of texels.
TEST_F(FontRGlTest, AScaledTextKeepsEveryStroke) {
    CGImgFontR* font = MakeFont(CombFontFile());
    ASSERT_NE(font, nullptr);
    ASSERT_NE(font->GetEffect(), nullptr);
    for (const float scale : {0.75f, 0.9375f}) {
        CGMatrix world;
        world.SetScaling(scale, scale, 1.0f);
        renderer->SetWorldMatrix(world);
        for (int32_t origin = 0; origin < 4; ++origin) {
            SCOPED_TRACE(testing::Message() << "scale " << scale << ", origin " << origin);
            const auto at = static_cast<float>(origin);
            const auto across = static_cast<uint32_t>((at + 3.0f) * scale);
            std::vector<uint32_t> pixels = DrawAndRead(font, u"A", at, at, 0xFFFFFFFFu, 0);
            ASSERT_EQ(pixels.size(), size_t{kWidth} * kHeight);
            EXPECT_EQ(StrokesAlong(pixels, across, kWidth, kHeight), 4) << "rows of A";
            pixels = DrawAndRead(font, u"B", at, at, 0xFFFFFFFFu, 0);
            ASSERT_EQ(pixels.size(), size_t{kWidth} * kHeight);
            EXPECT_EQ(StrokesAlong(pixels, across * kWidth, 1, kWidth), 4) << "columns of B";
        }
    }
}

// Where a texel lands on a pixel the atlas is not filtered: moved by a
// fraction of a pixel (as a view moved by half an odd width is), the
// glyph's texels still come out whole, each stroke one full row.
TEST_F(FontRGlTest, AnUnscaledTextIsCopiedTexelForTexel) {
    CGImgFontR* font = MakeFont(CombFontFile());
    ASSERT_NE(font, nullptr);
    CGMatrix world;
    world.SetTranslation(0.4f, 0.4f, 0.0f);
    renderer->SetWorldMatrix(world);
    const std::vector<uint32_t> pixels = DrawAndRead(font, u"A", 2.0f, 0.0f, 0xFFFFFFFFu, 0);
    ASSERT_EQ(pixels.size(), size_t{kWidth} * kHeight);
    for (uint32_t y = 0; y < kHeight; ++y) {
        const uint32_t red = (pixels[y * kWidth + 4] >> 16) & 0xFFu;
        EXPECT_EQ(red, y % 4 == 1 ? 255u : 0u) << "row " << y;
    }
}

}  // namespace
}  // namespace KV3
