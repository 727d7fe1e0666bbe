#include <gtest/gtest.h>

#include <variant>
#include <vector>

#include "render/CGImgFontR.h"
#include "render/CGTextBlock.h"
#include "render/FontDraw.h"
#include "tests/render/FontRendererTestSupport.h"

namespace KV3 {
namespace {

constexpr uint32_t kTextBlockDrawColour = 0xFFFFFFFFu;
constexpr uint32_t kStroke = 0xFF000000u;

// Where one text draw put its first glyph: the small font's A (y offset 1,
// 6 high) has its bottom-left vertex first, at (x - 0.5, y + 1 + 6 - 0.5).
struct Origin {
    float x, y;
    uint32_t colour;
    bool operator==(const Origin&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Origin& o) {
    return out << "(" << o.x << ", " << o.y << ", " << std::hex << o.colour << std::dec << ")";
}

class TextBlockDrawTest : public kv3test::FontRendererTest {
protected:
    void SetUp() override {
        FontRendererTest::SetUp();
        ASSERT_TRUE(renderer->BeginScene());
        font = MakeFont();
        ASSERT_NE(font, nullptr);
        block.SetWidth(200);
    }

    // The origin of every line copy drawn since the record was emptied,
    // for lines that start with A.
    std::vector<Origin> Origins() const {
        std::vector<Origin> origins;
        for (const plat::gfx::Command& command : renderer->GetDevice()->Record()) {
            const auto* draw = std::get_if<plat::gfx::cmd::Draw>(&command);
            if (draw == nullptr) continue;
            const CVertexCT1 first = kv3test::VerticesOf(*draw).at(0);
            origins.push_back(Origin{first.x + 0.5f, first.y + 0.5f - 7.0f, first.color});
        }
        return origins;
    }

    bool DrawBlock(const CGRect& box, uint32_t textFlags, uint32_t blockFlags = 0) {
        Device().ClearRecord();
        return block.Draw(renderer.get(), box, textFlags, kTextBlockDrawColour, kStroke, blockFlags, font);
    }

    CGImgFontR* font = nullptr;
    CGTextBlock block;
};

TEST_F(TextBlockDrawTest, StrokesDrawCopiesAroundEachLineBeforeIt) {
    ASSERT_TRUE(block.SetText(font, u"A"));
    const CGRect box{10, 20, 300, 200, 0};
    struct Case {
        uint32_t flags;
        std::vector<Origin> origins;
    };
    const Case cases[] = {
        {0, {{10, 20, kTextBlockDrawColour}}},
        {kFontDrawStroke4,
         {{9, 19, kStroke}, {9, 21, kStroke}, {11, 19, kStroke}, {11, 21, kStroke}, {10, 20, kTextBlockDrawColour}}},
        {kFontDrawStroke8,
         {{9, 19, kStroke},
          {9, 21, kStroke},
          {11, 19, kStroke},
          {11, 21, kStroke},
          {9, 20, kStroke},
          {11, 20, kStroke},
          {10, 19, kStroke},
          {10, 21, kStroke},
          {10, 20, kTextBlockDrawColour}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        ASSERT_TRUE(DrawBlock(box, c.flags));
        EXPECT_EQ(Origins(), c.origins);
    }
}

TEST_F(TextBlockDrawTest, LinesStepDownUntilTheNextWouldLeaveTheBox) {
    ASSERT_TRUE(block.SetText(font, u"A\nAB\nA\nA"));
    // Line height 16 from y = 20: after the second line y = 52, and 52 + 16
    // passes the bottom 60 by 8, so drawing stops there.
    ASSERT_TRUE(DrawBlock(CGRect{10, 20, 300, 60, 0}, 0));
    EXPECT_EQ(Origins(), (std::vector<Origin>{{10, 20, kTextBlockDrawColour}, {10, 36, kTextBlockDrawColour}}));
    // A bottom one pixel lower than the next line's end still lets it draw.
    ASSERT_TRUE(DrawBlock(CGRect{10, 20, 300, 67, 0}, 0));
    EXPECT_EQ(Origins().size(), 3u);
    // A first line set below 0 by the owner draws from the first line.
    block.SetFirstLine(-3);
    ASSERT_TRUE(DrawBlock(CGRect{10, 20, 300, 60, 0}, 0));
    EXPECT_EQ(Origins(), (std::vector<Origin>{{10, 20, kTextBlockDrawColour}, {10, 36, kTextBlockDrawColour}}));
}

TEST_F(TextBlockDrawTest, FirstLineAndAlignmentPlaceTheLines) {
    ASSERT_TRUE(block.SetText(font, u"A\nAB\nA"));
    block.SetFirstLine(1);
    // Block width 200, right-aligned in a box 10..410: x = 210; the lines
    // are right-aligned at the block's right edge 410, so each line's width
    // comes off (A alone: 5 wide; AB: 15 wide).
    ASSERT_TRUE(DrawBlock(CGRect{10, 20, 410, 60, 0}, kFontDrawRightX, kTextBlockRight));
    EXPECT_EQ(Origins(), (std::vector<Origin>{{395, 20, kTextBlockDrawColour}, {405, 36, kTextBlockDrawColour}}));
}

TEST_F(TextBlockDrawTest, NothingToDrawGivesFalse) {
    const CGRect box{0, 0, 100, 100, 0};
    Device().ClearRecord();
    EXPECT_FALSE(block.Draw(renderer.get(), box, 0, kTextBlockDrawColour, kStroke, 0, font));
    ASSERT_TRUE(block.SetText(font, u"A"));
    EXPECT_FALSE(block.Draw(nullptr, box, 0, kTextBlockDrawColour, kStroke, 0, font));
    EXPECT_FALSE(block.Draw(renderer.get(), box, 0, kTextBlockDrawColour, kStroke, 0, nullptr));
    EXPECT_TRUE(Origins().empty());
}

}  // namespace
}  // namespace KV3
