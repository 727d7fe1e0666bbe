// The multi-string list: wrapping each text once into its own block, where
// the blocks start and where drawing stops, the numbers left of the area,
// the record, copies and properties.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/CEditParamValue.h"
#include "foundation/CRecordTransfer.h"
#include "gui/CGUIMultiStrList3.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/gui/GuiButtonSupport.h"
#include "tests/gui/GuiListSupport.h"

namespace KV3 {
namespace {

using kv3test::Counted;
using kv3test::CountedTree;

// A multi-string list in the window "wnd" drawn with a recording font 20
// high, its area (0, 0)-(200, 200).
class GuiMultiStrList : public guitest::ButtonWindowTest {
protected:
    // The base set-up has to run first, because the renderer and the window used below are created
    // there and not here.
    void SetUp() override {
        ButtonWindowTest::SetUp();
        ASSERT_TRUE(renderer->BeginScene());
        font.reset(guitest::NewRecordingFont(renderer.get(), 20));
        ASSERT_NE(font.get(), nullptr);
        list = guitest::Adopt(window.get(), new CGUIMultiStrList3());
        // The font must be in place before a test adds texts: a text is wrapped when it is added,
        // and without a font its block stays empty.
        list->SetFont(font.get());
        list->m_rcListArea = {0, 0, 200, 200, 0};
    }

    Counted<guitest::CRecordingFont> font;
    CGUIMultiStrList3* list = nullptr;
};

TEST_F(GuiMultiStrList, TextsWrapOnceIntoBlocksOfTheirOwn) {
    EXPECT_EQ(list->GetKind(), GUIKind_MultiStrList);
    EXPECT_EQ(list->GetClassID(), 0x721);
    EXPECT_EQ(guitest::Text(list->GetID()), u"multistrlist_");
    EXPECT_EQ(list->GetGUIFlags(), uint32_t{GUICtrl_Visible});
    struct Case {
        float width;
        float wrap;
    };
    // The wrapping width has a floor of 16: areas 10 and -30 wide both give a block 16 wide, while
    // 16 and 120 are taken as they are. The list is emptied for each case so that block 0 is the
    // one just wrapped.
    for (const Case& c : {Case{10, 16}, Case{-30, 16}, Case{16, 16}, Case{120, 120}}) {
        list->RemoveAllTexts();
        list->m_rcListArea = {0, 0, c.width, 200, 0};
        ASSERT_TRUE(list->AddText(u"a"));
        EXPECT_FLOAT_EQ(list->GetBlock(0).GetWidth(), c.wrap) << c.width;
    }
    list->RemoveAllTexts();
    // The area is made exactly as wide as "one two", so "one two three" has to break before
    // "three" and gives two lines.
    list->m_rcListArea = {0, 0, static_cast<float>(font->GetTextWidth(u"one two", -1)), 200, 0};
    ASSERT_TRUE(list->AddText(u"one two three"));
    EXPECT_EQ(list->GetBlock(0).GetLineCount(), 2);
    // At 1000 wide the whole text would fit on one line. The count staying at 2 shows that the
    // area's width matters when a text is added and not when OnStringsChanged runs.
    list->m_rcListArea = {0, 0, 1000, 200, 0};
    list->OnStringsChanged();
    EXPECT_EQ(list->GetBlock(0).GetLineCount(), 2) << "a block keeps its wrapping";
    // Without a font AddText still succeeds and uses up a slot, so block 1 exists with no lines. A
    // null text, by contrast, is refused.
    list->SetFont(nullptr);
    ASSERT_TRUE(list->AddText(u"one two three"));
    EXPECT_EQ(list->GetBlock(1).GetLineCount(), 0) << "no font: an empty block";
    EXPECT_FALSE(list->AddText(nullptr));
    list->RemoveAllTexts();
    // The test sets no limit itself, so this is the default of 16 texts. The refused text must
    // leave the count at 16.
    for (int i = 0; i < 16; ++i) EXPECT_TRUE(list->AddText(u"x")) << i;
    EXPECT_FALSE(list->AddText(u"x")) << "the seventeenth text finds no room";
    EXPECT_EQ(list->GetBlockCount(), 16);
}

TEST_F(GuiMultiStrList, BlocksStackUntilTheNextWouldNotShowALine) {
    list->m_nStringMarginV = 6;
    list->m_nFlags = 0;
    for (const char16_t* text : {u"a\nb", u"a\nb\nc\nd\ne", u"a\nb\nc\nd", u"never"}) ASSERT_TRUE(list->AddText(text));
    EXPECT_EQ(list->BlockOffsets(), (std::vector<float>{0, 46, 152}));
    font->drawn.clear();
    ASSERT_TRUE(list->Render(renderer.get()));
    for (const auto& d : font->drawn) EXPECT_NE(d.text, u"never") << "no fourth block is tried";
    // The third block's lines start at 152, 172, 192 and 212. The second ends at 192 and fits; the
    // third would end at 212, past 200, so drawing stops inside the block.
    EXPECT_FLOAT_EQ(font->drawn.back().y, 152 + 20) << "the third block's second line is the last inside";
    // A first block taller than the area still starts at its top.
    list->RemoveAllTexts();
    // The area is 40 high and the first block 80, yet the block is kept and drawn from the top.
    // Offsets count from the area's top, so offset 0 is drawn at y = 10.
    list->m_rcListArea = {0, 10, 200, 50, 0};
    list->AddText(u"a\nb\nc\nd");
    list->AddText(u"e");
    EXPECT_EQ(list->BlockOffsets(), (std::vector<float>{0}));
    font->drawn.clear();
    list->Render(renderer.get());
    ASSERT_FALSE(font->drawn.empty());
    EXPECT_FLOAT_EQ(font->drawn.front().y, 10);
    // With the font gone there is no line height to stack by: no block has an offset, and Render
    // reports failure.
    list->SetFont(nullptr);
    EXPECT_TRUE(list->BlockOffsets().empty());
    EXPECT_FALSE(list->Render(renderer.get()));
}

TEST_F(GuiMultiStrList, NumbersEndAtTheAreasLeftEdge) {
    // The left edge at 40 leaves room for the numbers beside the area, and the height of 1000 lets
    // ten blocks be drawn.
    list->m_rcListArea = {40, 0, 200, 1000, 0};
    list->m_dwFontColor = 0xFF00FF00u;
    // Half of the alpha 0xFF is 127.5, which is cut to 0x7F; the other colour bytes stay as they
    // are.
    list->m_fAlpha = 0.5f;
    for (int i = 0; i < 10; ++i) list->AddText(u"t");
    font->drawn.clear();
    ASSERT_TRUE(list->Render(renderer.get()));
    int prefixes = 0;
    float lastX = 0;
    for (const auto& d : font->drawn) {
        // The recording font notes numbers and texts in one list. The texts here are just "t", so
        // ". " picks out the numbers.
        if (d.text.find(u". ") == std::u16string::npos) continue;
        ++prefixes;
        EXPECT_FLOAT_EQ(d.x + static_cast<float>(font->GetTextWidth(d.text.c_str(), -1)), 40.0f);
        EXPECT_EQ(d.color, 0x7F00FF00u) << "the colour at half alpha";
        lastX = d.x;
    }
    EXPECT_EQ(prefixes, 10);
    // A text being last shows that a block's number is drawn before its text.
    EXPECT_EQ(font->drawn.back().text, u"t");
    // The loop leaves lastX at the tenth number. Because the numbers are aligned at their right
    // end, the wider "10. " must begin left of where "1. " would.
    EXPECT_LT(lastX, 40.0f - static_cast<float>(font->GetTextWidth(u"1. ", -1))) << "\"10. \" starts further left";
}

// A list that goes on from blocks shown elsewhere (a chapter's earlier
// pages) numbers on from them; the count is kept within its bounds.
TEST_F(GuiMultiStrList, NumbersGoOnFromTheBlocksShownBefore) {
    list->m_rcListArea = {40, 0, 200, 1000, 0};
    list->AddText(u"t");
    list->AddText(u"u");
    struct Case {
        int32_t before;
        int32_t kept;
        std::vector<std::u16string> numbers;
    } cases[] = {
        {0, 0, {u"1. ", u"2. "}},
        {3, 3, {u"4. ", u"5. "}},
        {-2, 0, {u"1. ", u"2. "}},
        {INT32_MAX, CGUIMultiStrList3::kMaxNumbersBefore, {u"1048577. ", u"1048578. "}},
    };
    for (const Case& c : cases) {
        // The setter clamps: -2 becomes 0 and INT32_MAX becomes 1048576. The first number shown is
        // the kept count plus one, so 3 gives "4. " and the upper bound gives "1048577. ", far
        // from overflowing an int32.
        list->SetNumbersBefore(c.before);
        EXPECT_EQ(list->GetNumbersBefore(), c.kept) << c.before;
        font->drawn.clear();
        ASSERT_TRUE(list->Render(renderer.get()));
        std::vector<std::u16string> numbers;
        for (const auto& d : font->drawn) {
            if (d.text.find(u". ") != std::u16string::npos) numbers.push_back(d.text);
        }
        EXPECT_EQ(numbers, c.numbers) << c.before;
    }
}

TEST_F(GuiMultiStrList, HitsRecordCopiesAndProperties) {
    // The area (0, 0)-(200, 200) moves by the position to (10, 10)-(210, 210). The hit at (210,
    // 210) shows that the far corner counts as inside, and the depth is the position's z.
    list->m_vPos = {10, 10, 2};
    float depth = 0;
    EXPECT_TRUE(list->HitTest(210, 210, &depth, true));
    EXPECT_FLOAT_EQ(depth, 2.0f);
    EXPECT_FALSE(list->HitTest(5, 5, &depth, true));
    CGRect r;
    ASSERT_TRUE(list->GetRect(r, false));
    EXPECT_EQ(r, (CGRect{10, 10, 210, 210, 0}));
    list->m_strFontName.Assign(u"page.fnt");
    list->m_nMaxStrCount = 4;
    list->m_nFlags = 0;
    list->m_nStringMarginV = 9;
    list->m_dwFontTextParams = 0x402;
    // A text is added on purpose before writing: the list read back must have no blocks and still
    // write the same record, so the texts are no part of it.
    list->AddText(u"not stored");
    testing_support::ExpectRecordRoundTrip(
        [&](CGFile& f) { return list->Write(&f); },
        [&](CGFile& in, CGFile& out) {
            CountedTree<CGUIControl3> read(CGUIControl3::ReadChild(&in, nullptr, nullptr, nullptr));
            return read && static_cast<CGUIMultiStrList3*>(read.get())->GetBlockCount() == 0 && read->Write(&out);
        });
    testing_support::ExpectEveryTruncationFails(guitest::RecordOf(list), [&](CGFile& f) {
        CountedTree<CGUIControl3> cut(CGUIControl3::ReadChild(&f, nullptr, nullptr, nullptr));
        return cut.get() != nullptr;
    });
    // A clone takes over the settings and points to the same font object, but its blocks have to
    // be added afresh.
    CountedTree<CGUIMultiStrList3> copy(list->Clone());
    EXPECT_EQ(copy->PeekFont(), font.get());
    EXPECT_EQ(copy->m_nStringMarginV, 9);
    EXPECT_EQ(copy->m_dwFontTextParams, 0x402u);
    EXPECT_EQ(copy->GetBlockCount(), 0) << "blocks are not copied";
    // The 32 is the part that the progress bar and the slider count from too; 11 are the list's
    // own.
    EXPECT_EQ(list->GetPropertyCount(), 32 + 11);
    EXPECT_EQ(list->GetFlagCount(u"m_nFlags"), 1);
    CEditParamValue value;
    // Writing the test string fills the list up to m_nMaxStrCount, set to 4 above. The list
    // already held one text, and the count is still 4 and not 5.
    value.SetString(u"para");
    ASSERT_TRUE(list->SetProperty(u"m_strTestString", value));
    EXPECT_EQ(list->GetBlockCount(), 4) << "refilled to the most texts";
    testing_support::EditParamsConformanceOptions options;
    options.skipRoundTrip = {u"SysToolTip_Save", u"SysToolTip_Load"};
    testing_support::ExpectEditParamsConformance(*list, options);
}

}  // namespace
}  // namespace KV3
