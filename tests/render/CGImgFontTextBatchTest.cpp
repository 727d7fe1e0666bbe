// Texts of a bitmap font queued in a batch: the glyph quads DrawText draws,
// moved by each text's place, in one draw per effect setting; and, drawn for
// real on OpenGL, the pixels of every text drawn by itself.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "foundation/CGMatrix.h"
#include "render/CGImgFontR.h"
#include "render/CGImgFontTextBatch.h"
#include "render/FontDraw.h"
#include "tests/render/FontRendererTestSupport.h"
#include "tests/render/GlPixelTestSupport.h"

namespace KV3 {
namespace fonttextbatchtest {

// A text of a frame: what it says, where it is moved, colour and flags.
struct Text {
    const char16_t* text;
    CGVector3 at;
    uint32_t color;
    uint32_t flags;
};

// The texts drawn one by one with DrawText, each under its translation.
void DrawEach(CGERenderer* renderer, CGImgFontR* font, const std::vector<Text>& texts) {
    for (const Text& t : texts) {
        CGMatrix move;
        move.SetTranslation(t.at.x, t.at.y, t.at.z);
        renderer->PushWorldMatrix();
        renderer->MultiplyWorldMatrix(move);
        font->DrawText(renderer, t.text, 0, 0.0f, 0.0f, 0.0f, t.color, t.flags);
        renderer->PopWorldMatrix();
    }
}

void DrawBatched(CGERenderer* renderer, CGImgFontR* font, const std::vector<Text>& texts) {
    CGImgFontTextBatch batch;
    for (const Text& t : texts) batch.Add(renderer, font, t.text, 0, t.at, t.color, t.flags);
    batch.Draw(renderer);
}

class FontTextBatchTest : public kv3test::FontRendererTest {
protected:
    void SetUp() override {
        FontRendererTest::SetUp();
        ASSERT_TRUE(renderer->BeginScene());
    }

    // The vertices of each draw since the record was emptied.
    std::vector<std::vector<CVertexCT1>> DrawnVertices() const {
        std::vector<std::vector<CVertexCT1>> drawn;
        for (const plat::gfx::cmd::Draw& draw : Draws()) drawn.push_back(kv3test::VerticesOf(draw));
        return drawn;
    }
};

TEST_F(FontTextBatchTest, TextsOfOneEffectSettingShareADrawOfTheQuadsDrawTextDrawsMovedByTheirPlaces) {
    CGImgFontR* font = MakeFont();
    ASSERT_NE(font, nullptr);
    // Alignment and shadow only place quads; the colour operation sets the effect.
    const std::vector<Text> texts = {{u"AB", {10.0f, 20.0f, 0.0f}, 0xFF336699u, 0},
                                     {u"BA", {3.5f, 7.25f, 1.0f}, 0x80FFFFFFu, kFontDrawShadow | kFontDrawCenterX},
                                     {u"A", {30.0f, 2.0f, 0.0f}, 0xFF808080u, kFontDrawModulate2x}};
    std::vector<CVertexCT1> expected;
    for (const Text& t : texts) {
        Device().ClearRecord();
        DrawEach(renderer.get(), font, {t});
        for (const std::vector<CVertexCT1>& quads : DrawnVertices()) {
            for (CVertexCT1 v : quads) {
                v.x += t.at.x;
                v.y += t.at.y;
                v.z += t.at.z;
                expected.push_back(v);
            }
        }
    }
    Device().ClearRecord();
    DrawBatched(renderer.get(), font, texts);
    const std::vector<std::vector<CVertexCT1>> drawn = DrawnVertices();
    ASSERT_EQ(drawn.size(), 2u) << "the modulate-twice text starts a draw of its own";
    std::vector<CVertexCT1> all = drawn[0];
    all.insert(all.end(), drawn[1].begin(), drawn[1].end());
    EXPECT_EQ(all, expected);
    EXPECT_EQ(drawn[1].size(), 6u);
}

TEST_F(FontTextBatchTest, AddReportsTheBoxOfItsQuadsAndQueuesNothingAFontCannotDraw) {
    CGImgFontR* font = MakeFont();
    ASSERT_NE(font, nullptr);
    CGImgFontTextBatch batch;
    CGRect box;
    // A: 4 x 6 at y offset 1, its quad half a pixel up and left.
    ASSERT_TRUE(batch.Add(renderer.get(), font, u"A", 0, {10.0f, 20.0f, 0.0f}, 0xFFFFFFFFu, 0, &box));
    EXPECT_EQ(box, (CGRect{9.5f, 20.5f, 13.5f, 26.5f, 0.0f}));
    // A unit without a glyph has no quad.
    EXPECT_FALSE(batch.Add(renderer.get(), font, u"z", 0, {}, 0xFFFFFFFFu, 0, &box));
    font->OnReleaseResources(nEDXRT_Managed);
    EXPECT_FALSE(batch.Add(renderer.get(), font, u"A", 0, {}, 0xFFFFFFFFu, 0, &box)) << "no texture";
    EXPECT_FALSE(batch.IsEmpty());
    Device().ClearRecord();
    batch.Draw(renderer.get());
    EXPECT_TRUE(Draws().empty()) << "a font that lost its texture draws nothing";
    EXPECT_TRUE(batch.IsEmpty());
}

// The same on OpenGL into a 32 x 32 target, under a world moved by (1, 2).
class FontTextBatchGlTest : public kv3test::GlPixelTest<32> {
protected:
    template <class Draw>
    std::vector<uint32_t> MovedFrame(Draw&& draw, uint64_t* draws) {
        return Frame(
            [&] {
                CGMatrix origin;
                origin.SetTranslation(1.0f, 2.0f, 0.0f);
                renderer->PushWorldMatrix();
                renderer->MultiplyWorldMatrix(origin);
                draw();
                renderer->PopWorldMatrix();
            },
            draws);
    }
};

TEST_F(FontTextBatchGlTest, OverlappingTextsInOneDrawGiveThePixelsOfEachTextDrawnByItself) {
    kv3test::Counted<CGImgFontR> held(kv3test::NewDrawableFont(renderer.get()));
    CGImgFontR* font = held.get();
    ASSERT_NE(font, nullptr);
    // Translucent texts over each other at whole, half and quarter pixels,
    // shadows falling on the texts before them.
    std::vector<Text> texts;
    const uint32_t colours[] = {0xC0FF4020u, 0x8020FF80u, 0xFF4080FFu, 0x60FFFFFFu};
    for (int32_t i = 0; i < 12; ++i) {
        const float x = 2.0f + 1.75f * static_cast<float>(i);
        const float y = 1.0f + 1.5f * static_cast<float>(i % 5);
        texts.push_back({i % 3 == 0 ? u"AB" : u"BA", {x, y, 0.0f}, colours[i % 4], i % 2 ? kFontDrawShadow : 0u});
    }
    uint64_t batchedDraws = 0;
    uint64_t singleDraws = 0;
    const std::vector<uint32_t> batched =
        MovedFrame([&] { DrawBatched(renderer.get(), font, texts); }, &batchedDraws);
    const std::vector<uint32_t> single = MovedFrame([&] { DrawEach(renderer.get(), font, texts); }, &singleDraws);
    EXPECT_EQ(batchedDraws, 1u);
    EXPECT_EQ(singleDraws, texts.size());
    ASSERT_EQ(batched.size(), size_t{32} * 32);
    EXPECT_EQ(batched, single);
    std::vector<Text> reversed(texts.rbegin(), texts.rend());
    EXPECT_NE(MovedFrame([&] { DrawEach(renderer.get(), font, reversed); }, &singleDraws), single)
        << "the texts overlap, so their order shows";
}

}  // namespace fonttextbatchtest
}  // namespace KV3
