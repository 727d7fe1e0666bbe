/*
 * Checks what drawing text with CGImgFontR sends to the device, by reading the device's command
 * record instead of pixels. A test makes a font, Draw() empties the record and draws, and Passes()
 * regroups the recorded commands into effect values and vertices, which are compared with expected
 * ones. Because Draw() clears the record, the result of one draw has to be collected before the
 * next. The fixture opens a scene before the test body, so a test that resets the device ends the
 * scene first and begins it again afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "platform/gfx/Effect.h"
#include "render/CGERTexture.h"
#include "render/CGImgFontR.h"
#include "render/FontDraw.h"
#include "render/GERTypes.h"
#include "tests/render/FontRendererTestSupport.h"

namespace KV3 {
namespace {

using kv3test::SmallFontQuad;
using plat::gfx::EffectValue;

// Red, green and blue differ, so swapped channels show in a comparison; the full alpha 255 gives
// the shadow alpha 76 (0x4C) expected further down.
constexpr uint32_t kColour = 0xFF336699u;

// What one run of the text effect's pass drew with.
struct Pass {
    // Copied out of the record, so they outlive the ClearRecord of the next draw.
    std::vector<EffectValue> values;
    // A triangle list: six vertices a quad, with one quad a glyph, or two when a shadow is drawn.
    std::vector<CVertexCT1> vertices;
};

// Gives the first value of that name, or null if the pass has none. The pointer reaches into the
// vector, so it is good only while that vector lives unchanged.
const EffectValue* Find(const std::vector<EffectValue>& values, const std::string& name) {
    for (const EffectValue& value : values) {
        if (value.name == name) return &value;
    }
    return nullptr;
}

class FontRTest : public kv3test::FontRendererTest {
protected:
    void SetUp() override {
        FontRendererTest::SetUp();
        // A failed ASSERT in SetUp keeps the test body from running, so a body can count on an
        // open scene.
        ASSERT_TRUE(renderer->BeginScene());
    }

    // Each pass begun since the record was emptied, with the vertices of
    // the draws inside it.
    std::vector<Pass> Passes() const {
        std::vector<Pass> passes;
        for (const plat::gfx::Command& command : renderer->GetDevice()->Record()) {
            // A pass opens a new entry and later draws join the newest one, so the order of the
            // commands decides which pass a vertex belongs to.
            if (const auto* begin = std::get_if<plat::gfx::cmd::BeginPass>(&command)) {
                passes.push_back(Pass{begin->values, {}});
            }
            const auto* draw = std::get_if<plat::gfx::cmd::Draw>(&command);
            if (draw == nullptr) continue;
            // A fatal ASSERT cannot be used in a function that returns a value, so the failure is
            // noted here and the next line skips the draw before back() is called on an empty
            // vector.
            EXPECT_FALSE(passes.empty()) << "a draw outside the text pass";
            if (passes.empty()) continue;
            EXPECT_EQ(draw->primitive, plat::gfx::PrimitiveType::TriangleList);
            const std::vector<CVertexCT1> vertices = kv3test::VerticesOf(*draw);
            passes.back().vertices.insert(passes.back().vertices.end(), vertices.begin(), vertices.end());
        }
        return passes;
    }
    // Returns what DrawText does: the pen's advance in pixels, or 0 when nothing could be drawn. A
    // length n of 0 takes the text up to its terminator.
    int32_t Draw(CGImgFontR* font, const char16_t* text, int32_t n, float x, float y, float z, uint32_t flags,
                 uint32_t colour = kColour) {
        Device().ClearRecord();
        return font->DrawText(renderer.get(), text, n, x, y, z, colour, flags);
    }
};

void Append(std::vector<CVertexCT1>& to, const std::vector<CVertexCT1>& quad) {
    to.insert(to.end(), quad.begin(), quad.end());
}

// Floats are compared exactly, which works because the pens are whole pixels and the texture sizes
// 16 and 8 divide without rounding. The ASSERT on the size leaves this function only, so the
// calling test goes on, but it keeps the loop inside both vectors.
void ExpectSameVertices(const std::vector<CVertexCT1>& actual, const std::vector<CVertexCT1>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        EXPECT_EQ(actual[i].x, expected[i].x) << "vertex " << i;
        EXPECT_EQ(actual[i].y, expected[i].y) << "vertex " << i;
        EXPECT_EQ(actual[i].z, expected[i].z) << "vertex " << i;
        EXPECT_EQ(actual[i].color, expected[i].color) << "vertex " << i;
        EXPECT_EQ(actual[i].u, expected[i].u) << "vertex " << i;
        EXPECT_EQ(actual[i].v, expected[i].v) << "vertex " << i;
    }
}

// The font takes a share of the loaded font and Clear gives that share back, which the reference
// count of 1 at the end shows.
TEST_F(FontRTest, CreateSharesTheFontAndMakesTextureAndEffect) {
    CGImgFont* loaded = LoadFont(kv3test::SmallFontFile());
    CGImgFontR font;
    // A refused argument leaves the object usable: the same font is created properly right after.
    EXPECT_FALSE(font.Create(nullptr, renderer.get()));
    EXPECT_FALSE(font.Create(loaded, nullptr));
    ASSERT_TRUE(font.Create(loaded, renderer.get()));
    EXPECT_EQ(font.GetHeader(), loaded->GetHeader());
    // Markup and atlas are compared as pointers, so equal means shared, not copied.
    EXPECT_EQ(font.GetMarkup(), loaded->GetMarkup());
    EXPECT_EQ(font.GetAtlas(), loaded->GetAtlas());
    ASSERT_NE(font.GetTexture(), nullptr);
    ASSERT_NE(font.GetEffect(), nullptr);
    EXPECT_EQ(font.GetTextureWidth(), 16.0f);
    EXPECT_EQ(font.GetTextureHeight(), 8.0f);
    EXPECT_EQ(font.GetTexture()->GetKind(), CGERTexture::kKindImage);
    EXPECT_EQ(font.GetTexture()->GetFormat(), plat::gfx::Format::A8R8G8B8);
    // The metrics answer as the loaded font's do.
    EXPECT_EQ(font.GetTextWidth(u"ABxC", 0), loaded->GetTextWidth(u"ABxC", 0));
    // A's width 4 plus its left extra 2 and right extra 3; the letter spacing is not part of a
    // glyph's width.
    EXPECT_EQ(font.GetGlyphWidth(u'A'), 9);
    EXPECT_TRUE(font.HasGlyph(u'C'));
    EXPECT_FALSE(font.HasGlyph(u'x'));

    font.Clear();
    EXPECT_EQ(font.GetMarkup(), nullptr);
    EXPECT_EQ(font.GetTexture(), nullptr);
    EXPECT_EQ(font.GetEffect(), nullptr);
    // Without a texture the width reads 1, not 0.
    EXPECT_EQ(font.GetTextureWidth(), 1.0f);
    EXPECT_EQ(font.GetTextWidth(u"AB", 0), 0);
    EXPECT_EQ(loaded->GetRefCount(), 1);
}

TEST_F(FontRTest, GlyphsArePlacedByThePenWithExtrasAndYOffsets) {
    CGImgFontR* font = MakeFont();
    ASSERT_NE(font, nullptr);
    // x has no glyph: it draws nothing and moves nothing, but C still counts
    // as the last unit and B as not the last.
    EXPECT_EQ(Draw(font, u"ABxC", 0, 100.7f, 50.2f, 0.25f, 0), 18);
    // The advance 18 is C's pen 14 plus its width 3 and the spacing 1. The origin (100.7, 50.2) is
    // cut to (100, 50) before the quads are placed, while z passes through as given.
    const std::vector<Pass> passes = Passes();
    ASSERT_EQ(passes.size(), 1u);
    std::vector<CVertexCT1> expected;
    Append(expected, SmallFontQuad(u'A', 100, 51, 0.25f, kColour));  // pen 0, y offset 1
    Append(expected, SmallFontQuad(u'B', 109, 50, 0.25f, kColour));  // 4 + 1 + 3, then B's left extra 1
    Append(expected, SmallFontQuad(u'C', 114, 52, 0.25f, kColour));  // 9 + 5 + 1 - 1, C's left extra 0
    ExpectSameVertices(passes[0].vertices, expected);

    // A length counts units; the last drawn unit is then B, so no right extra.
    EXPECT_EQ(Draw(font, u"ABxC", 2, 0, 0, 0, 0), 14 + 1);
    EXPECT_EQ(Passes().at(0).vertices.size(), 12u);
}

TEST_F(FontRTest, EffectParametersFollowTheFlags) {
    CGImgFontR* font = MakeFont();
    ASSERT_NE(font, nullptr);
    // The translation makes the expected matrix differ from an unmoved one, so a matrix left over
    // from before shows. It scales nothing, so the filter still depends on the flags alone.
    CGMatrix world;
    world.SetTranslation(3.0f, 4.0f, 0.0f);
    renderer->SetWorldMatrix(world);
    struct Case {
        uint32_t flags;
        int32_t filter, zEnable, colourOp;
    };
    // The first row is the state without flags and the next three change one value each. The last
    // sets them together and adds the shadow, which has no effect on these three values.
    const Case cases[] = {
        {0, 1, 0, 4},
        {kFontDrawLinear, 2, 0, 4},
        {kFontDrawZEnable, 1, 1, 4},
        {kFontDrawModulate2x, 1, 0, 5},
        {kFontDrawLinear | kFontDrawZEnable | kFontDrawModulate2x | kFontDrawShadow, 2, 1, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        ASSERT_GT(Draw(font, u"AB", 0, 10, 10, 0, c.flags), 0);
        const std::vector<Pass> passes = Passes();
        ASSERT_EQ(passes.size(), 1u);
        const std::vector<EffectValue>& values = passes[0].values;
        const EffectValue* filter = Find(values, "g_dwTexFilter");
        const EffectValue* zEnable = Find(values, "g_dwZEnable");
        const EffectValue* colourOp = Find(values, "g_dwColorOp");
        const EffectValue* texture = Find(values, "g_texDiffuse");
        const EffectValue* wvp = Find(values, "g_mtrxWVP");
        // Checked before the pointers are followed, since Find gives null for a value the pass
        // lacks.
        ASSERT_TRUE(filter && zEnable && colourOp && texture && wvp);
        EXPECT_EQ(filter->integer, c.filter);
        EXPECT_EQ(zEnable->integer, c.zEnable);
        EXPECT_EQ(colourOp->integer, c.colourOp);
        EXPECT_EQ(texture->texture, font->GetTexture()->GetD3DTexture()->Id());
        ASSERT_EQ(wvp->floats.size(), 16u);
        const CGMatrix& expected = renderer->GetWVPMatrix();
        // The 16 floats run row by row: number 13, for example, is m[3][1].
        for (int i = 0; i < 16; ++i) EXPECT_EQ(wvp->floats[i], expected.m[i / 4][i % 4]) << i;
    }
    // Drawing marks the atlas texture used in the current frame.
    EXPECT_EQ(font->GetTexture()->GetLastUse(), renderer->GetFrameCounter());
}

// The view and projection put one design pixel on one viewport pixel, as
// on a screen of the design's size; the world matrix then scales the text
// as a smaller or larger screen does (or moves it, which scales nothing).
TEST_F(FontRTest, TheAtlasIsFilteredWhereTheTransformsScaleTheText) {
    CGImgFontR* font = MakeFont();
    ASSERT_NE(font, nullptr);
    const float width = renderer->GetViewportWidth();
    const float height = renderer->GetViewportHeight();
    // A viewport without a size counts as pixel exact whatever the scale, so the scaled cases
    // below need a real one.
    ASSERT_GT(width, 0.0f);
    ASSERT_GT(height, 0.0f);
    CGMatrix projection;
    projection.SetOrthoOffCenter(0.0f, 0.0f, width, height, -1000.0f, 1000.0f);
    renderer->SetViewMatrix(CGMatrix::Identity());
    renderer->SetProjMatrix(projection);
    CGMatrix moved, smaller, larger;
    moved.SetTranslation(3.5f, -0.25f, 0.0f);
    smaller.SetScaling(0.75f, 0.75f, 1.0f);
    larger.SetScaling(1.40625f, 1.40625f, 1.0f);
    struct Case {
        const char* what;
        // A reference, so the matrices named above have to outlive the table.
        const CGMatrix& world;
        uint32_t flags;
        int32_t filter;
    };
    // Filter 2 comes either from kFontDrawLinear or from a scale other than 1. Moving by a
    // fraction of a pixel or adding a shadow leaves the choice as it was.
    const Case cases[] = {
        {"one to one", CGMatrix::Identity(), 0, 1},
        {"moved", moved, kFontDrawShadow, 1},
        {"one to one, asked filtered", CGMatrix::Identity(), kFontDrawLinear, 2},
        {"scaled by 0.75", smaller, 0, 2},
        {"scaled by 0.75 with a shadow", smaller, kFontDrawShadow, 2},
        {"scaled by 1.40625", larger, 0, 2},
    };
    for (const Case& c : cases) {
        renderer->SetWorldMatrix(c.world);
        ASSERT_GT(Draw(font, u"AB", 0, 10, 10, 0, c.flags), 0) << c.what;
        const std::vector<Pass> passes = Passes();
        ASSERT_EQ(passes.size(), 1u) << c.what;
        const EffectValue* filter = Find(passes[0].values, "g_dwTexFilter");
        ASSERT_NE(filter, nullptr);
        EXPECT_EQ(filter->integer, c.filter) << c.what;
    }
}

TEST_F(FontRTest, AlignmentFlagsMoveTheOrigin) {
    CGImgFontR* font = MakeFont();
    ASSERT_NE(font, nullptr);
    // "AB" is 4 + 1 + 3 + 1 + 5 + 1 = 15 pixels wide; line height 16,
    // offset 1 = 3, offset 2 = 5. The pen starts at 100, 50 before A's
    // y offset of 1.
    struct Case {
        uint32_t flags;
        float x, y;
    };
    // The moves add up: the last row goes left by 7 and up by 16 + 3 + 5 = 24, from 50 to 26. The
    // middle is half the line height, 16 >> 1 = 8, which gives 42.
    const Case cases[] = {
        {0, 100, 50},
        {kFontDrawCenterX, 93, 50},  // 15 >> 1 = 7
        {kFontDrawRightX, 85, 50},
        {kFontDrawMiddleY, 100, 42},
        {kFontDrawBottomY, 100, 34},
        {kFontDrawOffset1, 100, 47},
        {kFontDrawOffset2, 100, 45},
        {kFontDrawCenterX | kFontDrawBottomY | kFontDrawOffset1 | kFontDrawOffset2, 93, 26},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        EXPECT_EQ(Draw(font, u"AB", 0, 100.9f, 50.9f, 0, c.flags), 15);
        const std::vector<Pass> passes = Passes();
        ASSERT_EQ(passes.size(), 1u);
        ASSERT_EQ(passes[0].vertices.size(), 12u);
        // Comparing A's six vertices is enough to find the origin, because B is placed by the pen
        // from the same start.
        std::vector<CVertexCT1> first(passes[0].vertices.begin(), passes[0].vertices.begin() + 6);
        ExpectSameVertices(first, SmallFontQuad(u'A', c.x, c.y + 1, 0, kColour));
    }
}

// Shadow and glyph alternate letter by letter: the shadow quad comes first so that the glyph is
// drawn over it, one pixel right, one down and 1 further in z.
TEST_F(FontRTest, ShadowGoesUnderEveryGlyph) {
    CGImgFontR* font = MakeFont();
    ASSERT_NE(font, nullptr);
    struct Case {
        uint32_t colour, shadow;
    };
    // The shadow is black with three tenths of the text's alpha, in whole numbers: 255 gives 76
    // (0x4C) and 10 gives 3.
    for (const Case& c : {Case{0xFF80FF80u, 0x4C000000u}, Case{0x0AFFFFFFu, 0x03000000u}}) {
        EXPECT_EQ(Draw(font, u"AB", 0, 20, 30, 0.5f, kFontDrawShadow, c.colour), 15);
        const std::vector<Pass> passes = Passes();
        ASSERT_EQ(passes.size(), 1u);
        std::vector<CVertexCT1> expected;
        Append(expected, SmallFontQuad(u'A', 21, 32, 1.5f, c.shadow));
        Append(expected, SmallFontQuad(u'A', 20, 31, 0.5f, c.colour));
        Append(expected, SmallFontQuad(u'B', 30, 31, 1.5f, c.shadow));
        Append(expected, SmallFontQuad(u'B', 29, 30, 0.5f, c.colour));
        ExpectSameVertices(passes[0].vertices, expected);
    }
}

TEST_F(FontRTest, LongTextsAreDrawnInBatchesOfTheSameVertices) {
    // Glyphs without extras, so every glyph moves the pen by 3 + 1.
    TestFontFile file = kv3test::SmallFontFile();
    // The y offset is 0 too, so glyph i sits exactly at x = 4i, y = 0.
    file.groups[0].glyphs[0] = CGFontGlyph{0, 0, 3, 6, 0, 0, 0};
    CGImgFontR* font = MakeFont(file);
    ASSERT_NE(font, nullptr);
    // Has to match the glyph written above, as the expected quads are built from it.
    const CGImgRect cell{0, 0, 3, 6};
    for (const bool shadow : {false, true}) {
        SCOPED_TRACE(shadow);
        // Both runs make 2000 quads, since a shadow doubles them, and so split alike: 908 + 908 +
        // 184.
        const int32_t glyphs = shadow ? 1000 : 2000;
        const std::u16string text(static_cast<size_t>(glyphs), u'A');
        EXPECT_EQ(Draw(font, text.c_str(), 0, 0, 0, 0, shadow ? kFontDrawShadow : 0), glyphs * 4);
        const std::vector<Pass> passes = Passes();
        // 0x20000-byte buffers hold 908 quads a batch.
        ASSERT_EQ(passes.size(), 3u);
        // 908 is even, so with shadows a batch ends after a complete pair of shadow and glyph,
        // here 454 letters.
        EXPECT_EQ(passes[0].vertices.size(), 908u * 6);
        EXPECT_EQ(passes[1].vertices.size(), 908u * 6);
        EXPECT_EQ(passes[2].vertices.size(), 184u * 6);
        // A further batch begins its own pass and has to carry the same effect values as the
        // first.
        EXPECT_EQ(passes[1].values, passes[0].values);
        std::vector<CVertexCT1> all;
        for (const Pass& pass : passes) all.insert(all.end(), pass.vertices.begin(), pass.vertices.end());
        // Sized up front because the loop writes through a bare pointer: 12 vertices a letter with
        // a shadow, 6 without.
        std::vector<CVertexCT1> expected(static_cast<size_t>(shadow ? glyphs * 12 : glyphs * 6));
        CVertexCT1* out = expected.data();
        for (int32_t i = 0; i < glyphs; ++i) {
            const float x = static_cast<float>(i * 4);
            if (shadow) {
                // The expected quads come from the renderer's own quad builder, so this test
                // checks order, positions and the seams between batches, not the shape of a quad.
                CGERenderer::BuildGlyphQuad(out, out + 3, 0x4C000000u, 16, 8, &cell, x + 1, 1, 1);
                out += 6;
            }
            CGERenderer::BuildGlyphQuad(out, out + 3, kColour, 16, 8, &cell, x, 0, 0);
            out += 6;
        }
        ExpectSameVertices(all, expected);
    }
}

TEST_F(FontRTest, WithoutEffectOrTextureNothingIsDrawn) {
    CGImgFontR* font = MakeFont();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(Draw(font, nullptr, 0, 0, 0, 0, 0), 0);
    // Called directly, because the Draw helper passes the fixture's renderer.
    EXPECT_EQ(font->DrawText(nullptr, u"A", 0, 0, 0, 0, kColour, 0), 0);

    // Releasing the pure resources drops the effect; the font then reports no advance and begins
    // no pass until they are created again.
    font->OnReleaseResources(nEDXRT_Pure);
    EXPECT_EQ(font->GetEffect(), nullptr);
    EXPECT_EQ(Draw(font, u"AB", 0, 0, 0, 0, 0), 0);
    EXPECT_TRUE(Passes().empty());
    ASSERT_TRUE(font->OnCreateResources(nEDXRT_Pure, renderer.get()));
    EXPECT_NE(font->GetEffect(), nullptr);

    // Releasing the managed ones drops the texture but keeps the effect, as the draw at the end
    // works after only the texture is made again.
    font->OnReleaseResources(nEDXRT_Managed);
    EXPECT_EQ(font->GetTexture(), nullptr);
    EXPECT_EQ(Draw(font, u"AB", 0, 0, 0, 0, 0), 0);
    EXPECT_TRUE(Passes().empty());
    // The texture is made again from the atlas image the font keeps.
    ASSERT_TRUE(font->OnCreateResources(nEDXRT_Managed, renderer.get()));
    ASSERT_NE(font->GetTexture(), nullptr);
    EXPECT_EQ(Draw(font, u"AB", 0, 0, 0, 0, 0), 15);
    EXPECT_EQ(Passes().size(), 1u);
}

TEST_F(FontRTest, AMissingEffectFileStillCreatesAFontThatDrawsNothing) {
    // Removed before MakeFont, as creating the font is what looks for the effect.
    std::filesystem::remove(folder.Path() + "/text_render.fxo");
    CGImgFontR* font = MakeFont();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetEffect(), nullptr);
    EXPECT_NE(font->GetTexture(), nullptr);
    EXPECT_EQ(Draw(font, u"AB", 0, 0, 0, 0, 0), 0);
    EXPECT_TRUE(Passes().empty());
}

TEST_F(FontRTest, SurvivesADeviceResetThroughTheRenderer) {
    CGImgFontR* font = MakeFont();
    ASSERT_NE(font, nullptr);
    // The scene the fixture opened is closed before the reset and a new one begun after it.
    ASSERT_TRUE(renderer->EndScene());
    // The owner passes the device notifications on, as the GUI does.
    font->OnReleaseResources(nEDXRT_Pure);
    // The font lets go before the renderer does, and on the way back the renderer comes first,
    // since the font creates its resources through it.
    renderer->OnReleaseResources(nEDXRT_Pure);
    ASSERT_TRUE(renderer->ResetDevice());
    renderer->OnCreateResources(nEDXRT_Pure);
    ASSERT_TRUE(font->OnCreateResources(nEDXRT_Pure, renderer.get()));
    ASSERT_TRUE(renderer->BeginScene());
    // The texture was not released around the reset and still serves this draw.
    EXPECT_EQ(Draw(font, u"AB", 0, 0, 0, 0, 0), 15);
    EXPECT_EQ(Passes().size(), 1u);
}

}  // namespace
}  // namespace KV3
