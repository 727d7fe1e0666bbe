// The string list: rows and their room, the selection by calls, keys and
// clicks, the Command a click posts, where and in which colour each row is
// drawn with its frame, records of every version, copies and properties.
#include <gtest/gtest.h>

#include <limits>
#include "foundation/CEditParamValue.h"
#include "foundation/CRecordTransfer.h"
#include "gui/CGUIStrList3.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/gui/GuiButtonSupport.h"
#include "tests/gui/GuiListSupport.h"

namespace KV3 {
namespace {

using kv3test::Counted;
using kv3test::CountedTree;

// Four different values, so that a drawn colour tells which row state the list took it from. The
// alpha byte is 0xFF in all four, which the half alpha check relies on.
constexpr uint32_t kNormal = 0xFF101010u;
constexpr uint32_t kSelected = 0xFF202020u;
constexpr uint32_t kOver = 0xFF303030u;
constexpr uint32_t kDisabled = 0xFF404040u;

// A string list in the window "wnd", its area (0, 0)-(200, 200), drawn with
// a recording font 20 high and its own colour for each row state.
class GuiStrList : public guitest::ButtonWindowTest {
protected:
    // The base SetUp has to run first, since the window and renderer used below come from the base
    // fixture. A failed ASSERT here is fatal, so GoogleTest then skips the test body and list is
    // not used while null.
    void SetUp() override {
        ButtonWindowTest::SetUp();
        ASSERT_TRUE(renderer->BeginScene());
        font.reset(guitest::NewRecordingFont(renderer.get(), 20));
        ASSERT_NE(font.get(), nullptr);
        list = guitest::Adopt(window.get(), new CGUIStrList3());
        list->SetFont(font.get());
        list->m_rcListArea = {0, 0, 200, 200, 0};
        list->m_dwFontColor = kNormal;
        list->m_dwSelStringColor = kSelected;
        list->m_dwMouseOverStringColor = kOver;
        list->m_dwDisableStringColor = kDisabled;
    }
    // Empties the list first, so the given rows get the indices 0, 1, 2 in order. A failed
    // ASSERT_TRUE leaves only this helper: the calling test goes on with fewer rows.
    void Fill(std::initializer_list<const char16_t*> rows) {
        list->RemoveAllStrings();
        for (const char16_t* row : rows) ASSERT_TRUE(list->AddString(row, 0));
    }
    // The texts drawn by one Render, and the frames (line draws).
    size_t Render() {
        font->drawn.clear();
        Device().ClearRecord();
        EXPECT_TRUE(list->Render(renderer.get()));
        size_t frames = 0;
        for (const auto& draw : Draws()) frames += draw.primitive == plat::gfx::PrimitiveType::LineList ? 1 : 0;
        return frames;
    }

    Counted<guitest::CRecordingFont> font;
    // A plain pointer that takes no part in counting; the fixture does not release the list
    // itself.
    CGUIStrList3* list = nullptr;
};

TEST_F(GuiStrList, NewListsRowsAndRoom) {
    EXPECT_EQ(list->GetKind(), GUIKind_StrList);
    EXPECT_EQ(list->GetClassID(), 0x70d);
    EXPECT_EQ(guitest::Text(list->GetID()), u"strlist_");
    EXPECT_EQ(list->GetGUIFlags(), uint32_t{GUICtrl_Visible | GUICtrl_WantUI});
    EXPECT_TRUE(list->CanTakeFocus());
    EXPECT_EQ(list->GetRowHeight(), 28) << "a line of 20, three outlines each side and 2";
    // The limit is a number of rows, not the height of the area: 200 / 28 would leave space for
    // seven rows, yet the sixth is refused.
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(list->AddString(u"row", i)) << i;
    EXPECT_FALSE(list->HasRoom());
    EXPECT_FALSE(list->AddString(u"sixth", 0)) << "the sixth row finds no room";
    EXPECT_EQ(list->GetRowCount(), 5);
    list->RemoveAllStrings();
    // The list was emptied just before, so the null text is refused for being null and not for
    // want of room.
    EXPECT_FALSE(list->AddString(nullptr, 0));
    EXPECT_EQ(list->GetRowCount(), 0);
    EXPECT_EQ(list->GetSelection(), 0);
    EXPECT_EQ(list->GetSelectedString(), nullptr) << "selection 0 of no rows names none";
}

TEST_F(GuiStrList, SelectionByCallsAndKeys) {
    Fill({u"alpha", u"beta", u"gamma"});
    struct Case {
        int32_t set;
        int32_t selected;
    };
    // SetSelection clamps to the existing rows: with three rows 7 becomes 2 and -5 becomes 0. It
    // moves the mouse-over mark to the same row, which matters to tests that set both.
    for (const Case& c : {Case{7, 2}, Case{-5, 0}, Case{1, 1}}) {
        list->SetSelection(c.set);
        EXPECT_EQ(list->GetSelection(), c.selected) << c.set;
        EXPECT_EQ(list->GetMouseOverRow(), c.selected);
    }
    EXPECT_EQ(guitest::Text(list->GetSelectedString()), u"beta");
    EXPECT_TRUE(list->SelectString(u"gamma"));
    EXPECT_EQ(list->GetSelection(), 2);
    EXPECT_FALSE(list->SelectString(u"delta"));
    EXPECT_FALSE(list->SelectString(nullptr));
    EXPECT_EQ(list->GetSelection(), 2) << "a failed search keeps the selection";
    struct Key {
        int32_t from;
        uint32_t key;
        int32_t to;
    };
    // Up stops at row 0 and Down at the last row, without wrapping. Up from -1, no selection,
    // lands on row 0.
    const Key keys[] = {{0, CGUIStrList3::kKeyUp, 0},   {-1, CGUIStrList3::kKeyUp, 0}, {2, CGUIStrList3::kKeyUp, 1},
                        {2, CGUIStrList3::kKeyDown, 2}, {0, CGUIStrList3::kKeyDown, 1}};
    for (const Key& k : keys) {
        list->SetSelection(k.from);
        // SetSelection(-1) would clamp to 0, so the state without a selection can be reached only
        // through ResetSelection here.
        if (k.from < 0) list->ResetSelection();
        // The list takes the key even when the selection can't move, as with Down on row 2 of
        // three.
        EXPECT_TRUE(list->OnKeyDown(k.key, 1, 0));
        EXPECT_EQ(list->GetSelection(), k.to) << k.from << " key " << k.key;
    }
    // A key other than the arrows is left untaken, so the result is false.
    EXPECT_FALSE(list->OnKeyDown(0x41, 1, 0));
    list->ResetSelection();
    EXPECT_EQ(list->GetSelection(), -1);
    EXPECT_EQ(list->GetSelectedString(), nullptr);
    list->RemoveAllStrings();
    // The new selection is limited to the row count less one, which is -1 for an empty list, so
    // Down must not produce a row 0 that doesn't exist.
    EXPECT_TRUE(list->OnKeyDown(CGUIStrList3::kKeyDown, 1, 0));
    EXPECT_EQ(list->GetSelection(), -1) << "Down on no rows";
}

TEST_F(GuiStrList, ClicksSelectTheRowUnderThePointAndMayPostIt) {
    Fill({u"alpha", u"beta", u"gamma"});
    list->m_nFlags = CGUIStrList3::kShowNumbers | CGUIStrList3::kOnClickCmd;
    // 2.5 rows of 28 is y 70, the middle of row 2, so small changes to the row's edges would not
    // disturb this check.
    const int32_t result = list->OnLButtonDown(50, 2.5f * 28, 0);
    EXPECT_TRUE(result & GUIMouse_Took);
    EXPECT_EQ(list->GetSelection(), 2);
    EXPECT_EQ(list->GetMouseOverRow(), 2);
    EXPECT_EQ(Seen(), (std::vector<std::string>{"6/1/strlist_/gamma/2"}));
    // Forget the first click's Command, or the check for an empty record after the next click
    // would see it.
    handler.seen.clear();
    list->m_nFlags = CGUIStrList3::kShowNumbers;
    list->OnLButtonDown(50, 10, 0);
    EXPECT_EQ(list->GetSelection(), 0);
    EXPECT_TRUE(handler.seen.empty()) << "no Command without OnClick Cmd";
    struct Miss {
        const char* name;
        float y;
        int32_t margin;
        bool font;
    };
    // Each case must leave the selection at 0. With the usual height of 28, y 30 lies in row 1, so
    // a click wrongly taken there would show. Margins of -28 and -60 make the row height 0 and
    // -32, where dividing the point by the height fails or gives a meaningless row. At y 98 the
    // quotient is row 3, one past the last.
    const Miss misses[] = {{"below the last row", 3.5f * 28, 0, true},
                           {"outside the area", 250, 0, true},
                           {"a row height of 0", 30, -28, true},
                           {"a negative row height", 30, -60, true},
                           {"no font", 30, 0, false}};
    for (const Miss& m : misses) {
        SCOPED_TRACE(m.name);
        // Start each case from a known row, so that one failing case does not spoil the next.
        list->SetSelection(0);
        list->m_nStringMarginV = m.margin;
        list->SetFont(m.font ? font.get() : nullptr);
        list->OnLButtonDown(50, m.y, 0);
        EXPECT_EQ(list->GetSelection(), 0);
    }
    // Put back the margin and font that the last cases changed; the mouse checks below need rows
    // of 28 again.
    list->m_nStringMarginV = 0;
    list->SetFont(font.get());
    // The mouse marks the row under it; leaving clears the mark.
    list->OnMouseMove(50, 30, 0);
    EXPECT_EQ(list->GetMouseOverRow(), 1);
    list->OnMouseMove(50, 500, 0);
    EXPECT_EQ(list->GetMouseOverRow(), -1);
    // Mark row 2 again first (60 / 28 is 2), so that the -1 after OnMouseLeave comes from leaving
    // and not from the move before it.
    list->OnMouseMove(50, 60, 0);
    list->OnMouseLeave(0);
    EXPECT_EQ(list->GetMouseOverRow(), -1);
    // A moved list takes the point into its own units.
    list->m_vPos = {100, 100, 0};
    // The point less the position is (50, 30), which is row 1. Taken without the shift, y 130
    // would fall past the third row and leave the selection at 0.
    list->OnLButtonDown(150, 100 + 30, 0);
    EXPECT_EQ(list->GetSelection(), 1);
}

TEST_F(GuiStrList, RowsDrawAtTheirPlacesInTheirColours) {
    Fill({u"alpha", u"beta", u"gamma"});
    list->SetSelection(1);
    // This must follow SetSelection, which also marks the selected row as the one under the mouse.
    // Moving to y 60 then puts the mark on row 2, so the three rows show three different states.
    list->OnMouseMove(50, 60, 0);
    EXPECT_EQ(Render(), 1u) << "one triple frame around the selected row";
    // The number and the text are separate draws, the text starting where the number ends. One
    // width serves the three rows, which assumes the font gives "1. ", "2. " and "3. " equal
    // widths.
    const float prefixW = static_cast<float>(font->GetTextWidth(u"1. ", -1));
    // Row i is drawn at y 28 * i + 4, hence 4, 32 and 60. The number comes before its text and
    // both take the row's colour.
    const std::vector<guitest::SDrawnText> expected = {
        {u"1. ", 16, 4, 0, kNormal, 0x40}, {u"alpha", 16 + prefixW, 4, 0, kNormal, 0x40},
        {u"2. ", 16, 32, 0, kSelected, 0x40}, {u"beta", 16 + prefixW, 32, 0, kSelected, 0x40},
        {u"3. ", 16, 60, 0, kOver, 0x40}, {u"gamma", 16 + prefixW, 60, 0, kOver, 0x40},
    };
    // Fatal on purpose: the loop indexes drawn by the expected size and would read past its end if
    // fewer texts were drawn.
    ASSERT_EQ(font->drawn.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const auto& d = font->drawn[i];
        const auto& e = expected[i];
        EXPECT_EQ(d.text, e.text) << i;
        EXPECT_FLOAT_EQ(d.x, e.x) << i;
        EXPECT_FLOAT_EQ(d.y, e.y) << i;
        EXPECT_EQ(d.color, e.color) << i;
        EXPECT_EQ(d.flags, e.flags) << i;
    }
    // Frames by outline count; a disabled selected row has its own colour
    // and no frame.
    for (const auto& [lines, frames] : {std::pair{1, 1u}, std::pair{2, 1u}, std::pair{3, 1u}, std::pair{0, 0u},
                                        std::pair{4, 0u}}) {
        list->m_nBorderLinesCount = lines;
        EXPECT_EQ(Render(), frames) << lines;
    }
    // Back to a count that does draw a frame, so that the frame's absence below is due to the
    // disabled row alone.
    list->m_nBorderLinesCount = 3;
    list->RemoveAllStrings();
    list->AddString(u"off", CGUIStrList3::kRowDisabled);
    list->SetSelection(0);
    EXPECT_EQ(Render(), 0u);
    // The last text drawn is the row's own, after its number. The row is also selected and marked
    // as under the mouse, so the disabled colour takes precedence over both.
    EXPECT_EQ(font->drawn.back().color, kDisabled);
    // Centred: the text's half width and the prefix's half width left of the
    // centre.
    list->m_nFlags = CGUIStrList3::kShowNumbers | CGUIStrList3::kHCenter;
    Render();
    // The area runs from 0 to 200, so its centre is 100. The two widths are halved separately
    // before the cast; halving their sum could differ by one when both are odd. The first text
    // drawn is the number, so this is the left end of the whole row.
    const float expectedX = 100.0f - static_cast<float>(font->GetTextWidth(u"off", -1) / 2) -
                            static_cast<float>(font->GetTextWidth(u"1. ", -1) / 2);
    EXPECT_FLOAT_EQ(font->drawn.front().x, expectedX);
    // Half alpha halves every colour's alpha byte.
    list->m_fAlpha = 0.5f;
    list->m_nFlags = 0;
    Render();
    ASSERT_EQ(font->drawn.size(), 1u) << "no numbers";
    // 0xFF * 0.5 is 127.5, which is cut down to 0x7F and not rounded up to 0x80.
    EXPECT_EQ(font->drawn[0].color >> 24, 0x7Fu);
    // With the flags at 0 the row is neither numbered nor centred, so its text starts at the left
    // position the number had before.
    EXPECT_FLOAT_EQ(font->drawn[0].x, 16.0f);
}

TEST_F(GuiStrList, EveryRowDrawsAndNothingWithoutAFont) {
    // The limit must be raised before the rows are added, or the sixth would be refused. The area
    // then holds four rows of 28, and the last of the twelve is drawn at y 312, well below its end
    // at 112.
    list->m_nMaxStrCount = 12;
    list->m_rcListArea = {0, 0, 200, 4 * 28, 0};
    for (int i = 0; i < 12; ++i) list->AddString(u"r", 0);
    list->m_nFlags = 0;
    Render();
    ASSERT_EQ(font->drawn.size(), 12u);
    EXPECT_FLOAT_EQ(font->drawn.back().y, 11 * 28 + 4) << "rows below the area are drawn too";
    list->SetFont(nullptr);
    // Called directly, as the Render helper expects success and reads the font's record.
    EXPECT_FALSE(list->Render(renderer.get()));
    EXPECT_FALSE(list->Render(nullptr));
}

TEST_F(GuiStrList, HitsRectsAndParts) {
    list->m_vPos = {10, 20, 4};
    list->m_rcListArea = {0, 0, 50, 30, 0};
    float depth = 0;
    // The area shifted by the position spans (10, 20)-(60, 50), so (60, 50) is its far corner and
    // x 61 just misses. The depth handed back is the position's third coordinate.
    EXPECT_TRUE(list->HitTest(60, 50, &depth, true)) << "edges included";
    EXPECT_FLOAT_EQ(depth, 4.0f);
    EXPECT_FALSE(list->HitTest(61, 50, &depth, true));
    // The first argument adds flags and the second removes them, so this hides the list. A hidden
    // list is missed when the last argument of HitTest is true and still hit when it is false.
    list->ModifyGUIFlags(0, GUICtrl_Visible);
    EXPECT_FALSE(list->HitTest(20, 30, &depth, true));
    EXPECT_TRUE(list->HitTest(20, 30, &depth, false));
    CGRect r;
    ASSERT_TRUE(list->GetRect(r, false));
    EXPECT_EQ(r, (CGRect{10, 20, 60, 50, 0}));
    Counted<CGExpSimpleGeometryR> quad(Quad(-5, -6, 7, 8));
    // Part 0 sets the list area from the quad's corners, negative ones included, replacing the
    // area given above.
    list->SetPart(0, quad.get());
    EXPECT_EQ(list->m_rcListArea, (CGRect{-5, -6, 7, 8, 0}));
}

// A string list record of the given version: the common record, then the
// fields up to that version's.
std::vector<uint8_t> ListRecordOfVersion(int32_t version, int32_t selection = 2) {
    CountedTree<CGUIStrList3> list(new CGUIStrList3());
    CGMemFile file(256, testing_support::kRecordKitAccess);
    // The qualified call writes the common part only; the list's own Write would add its fields in
    // its own version.
    list->CGUIControl3::Write(&file);
    CRecordTransfer t = CRecordTransfer::Writer(file, version);
    CGString fontName(u"none.fnt");
    CGRect area{1, 2, 3, 4, 5};
    uint32_t word = 0xFF123456u;
    int32_t most = 7, lines = 2;
    bool ok = t.Version() && t.String(fontName) && t.Rect(area) && t.UInt32(word) && t.UInt32(word) &&
              t.UInt32(word) && t.Int32(selection) && t.Int32(most) && t.Int32(lines) && t.UInt32(word) &&
              t.UInt32(word) && t.UInt32(word);
    if (version >= 2) ok = ok && t.UInt32(word) && t.UInt32(word) && t.UInt32(word);
    // The value 7 is reused here as the vertical margin, which is why the cases for versions 3 and
    // 4 expect a margin of 7.
    if (version >= 3) ok = ok && t.UInt32(word) && t.Int32(most);
    if (version >= 4) ok = ok && t.UInt32(word) && t.UInt32(word);
    // The transfers are chained with &&, so the first failure stops the rest and shows up here.
    EXPECT_TRUE(ok);
    return testing_support::RecordKitBytes(file);
}

// A stored selection or border count at either end of the int32 range moves
// and measures without overflowing.
TEST_F(GuiStrList, StoredNumbersAtTheInt32EndsStayInRange) {
    struct Case {
        int32_t stored;
        uint32_t key;
        int32_t to;
    };
    constexpr int32_t kLow = std::numeric_limits<int32_t>::min();
    constexpr int32_t kHigh = std::numeric_limits<int32_t>::max();
    // A list read from a record has no rows, so the key results come from the limits alone: Up
    // ends at 0 and Down at -1. Stepping first and limiting later would overflow, as the lowest
    // value less one and the highest plus one do not fit an int32.
    for (const Case& c : {Case{kLow, CGUIStrList3::kKeyUp, 0}, Case{kHigh, CGUIStrList3::kKeyDown, -1}}) {
        CountedTree<CGUIControl3> read(guitest::ReadRecord(ListRecordOfVersion(4, c.stored), window.get()));
        ASSERT_NE(read.get(), nullptr);
        auto* stored = static_cast<CGUIStrList3*>(read.get());
        EXPECT_TRUE(stored->OnKeyDown(c.key, 1, 0));
        EXPECT_EQ(stored->GetSelection(), c.to) << c.stored;
    }
    // Two sides of 2147483647 outlines, the 20 line and 2 sum to 4294967316, beyond int32, so the
    // height is held at the highest value. The lowest count is held at the other end in the same
    // way.
    list->m_nBorderLinesCount = kHigh;
    EXPECT_EQ(list->GetRowHeight(), kHigh);
    list->m_nBorderLinesCount = kLow;
    EXPECT_EQ(list->GetRowHeight(), kLow);
}

TEST_F(GuiStrList, RecordsOfEveryVersion) {
    struct Case {
        int32_t version;
        uint32_t selected, flags, over;
        int32_t margin;
        uint32_t disabled;
    };
    const uint32_t w = 0xFF123456u;
    // Fields newer than the record's version must come out at their defaults: 0xFFFFFFFF for the
    // colours, 1 for the flags and 0 for the margin. Each row of the table therefore has one more
    // group of stored values than the row above.
    const Case cases[] = {{1, 0xFFFFFFFFu, 1, 0xFFFFFFFFu, 0, 0xFFFFFFFFu},
                          {2, w, w, 0xFFFFFFFFu, 0, 0xFFFFFFFFu},
                          {3, w, w, w, 7, 0xFFFFFFFFu},
                          {4, w, w, w, 7, w}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        const std::vector<uint8_t> bytes = ListRecordOfVersion(c.version);
        CountedTree<CGUIControl3> read(guitest::ReadRecord(bytes, window.get()));
        ASSERT_NE(read.get(), nullptr);
        auto* v = static_cast<CGUIStrList3*>(read.get());
        // The stored selection is kept as read although there are no rows yet to check it against.
        EXPECT_EQ(v->GetSelection(), 2);
        EXPECT_EQ(v->m_nMaxStrCount, 7);
        EXPECT_EQ(v->m_nBorderLinesCount, 2);
        EXPECT_EQ(v->m_dwSelBorderColors_2, w);
        EXPECT_EQ(v->m_dwSelStringColor, c.selected);
        EXPECT_EQ(v->m_nFlags, c.flags);
        EXPECT_EQ(v->m_dwMouseOverStringColor, c.over);
        EXPECT_EQ(v->m_nStringMarginV, c.margin);
        EXPECT_EQ(v->m_dwDisableStringColor, c.disabled);
        testing_support::ExpectEveryTruncationFails(bytes, [&](CGFile& f) {
            // The tree holder releases whatever was read, so a cut that is wrongly accepted does
            // not leak as well.
            CountedTree<CGUIControl3> cut(CGUIControl3::ReadChild(&f, nullptr, nullptr, nullptr));
            return cut.get() != nullptr;
        });
    }
    // Values unlike the defaults, a negative margin among them, so that a field lost on the way
    // would change the second record.
    list->m_strFontName.Assign(u"list.fnt");
    list->m_nFlags = 0xB;
    list->m_nStringMarginV = -3;
    list->m_dwDisableStringShadowColor = 0x01020304u;
    // Rows are not part of a record: the list read back must have none, although this one has a
    // row when written.
    list->AddString(u"not stored", 0);
    testing_support::ExpectRecordRoundTrip(
        [&](CGFile& f) { return list->Write(&f); },
        [&](CGFile& in, CGFile& out) {
            CountedTree<CGUIControl3> read(CGUIControl3::ReadChild(&in, nullptr, nullptr, nullptr));
            return read && static_cast<CGUIStrList3*>(read.get())->GetRowCount() == 0 && read->Write(&out);
        });
}

TEST_F(GuiStrList, CopiesAndProperties) {
    list->m_nBorderLinesCount = 1;
    // Assigning the member directly does not refill the list; that happens only through
    // SetProperty below.
    list->m_strTestString.Assign(u"test");
    list->m_nStringMarginV = 5;
    list->AddString(u"row", 0);
    CountedTree<CGUIStrList3> copy(list->Clone());
    // The copy shares the same font object and does not load or build another.
    EXPECT_EQ(copy->PeekFont(), font.get());
    EXPECT_EQ(copy->m_nBorderLinesCount, 1);
    EXPECT_EQ(copy->m_dwMouseOverStringColor, kOver);
    EXPECT_EQ(copy->m_nStringMarginV, 5);
    EXPECT_EQ(guitest::Text(copy->m_strTestString.GetText()), u"test");
    EXPECT_EQ(copy->GetRowCount(), 0) << "rows are not copied";
    EXPECT_EQ(list->GetPropertyCount(), 32 + 20);
    EXPECT_EQ(list->GetFlagCount(u"m_nFlags"), 3);
    EXPECT_EQ(list->GetFlagCount(u"m_dwFontTextParams"), 14);
    // Setting the count or the test string refills the list.
    CEditParamValue value;
    // With a limit of 3 the list is filled with three copies of the test string, replacing the row
    // added by hand. Changing the string fills it again, so the last row, index 2, reads "other".
    value.SetInt(3);
    ASSERT_TRUE(list->SetProperty(u"m_nMaxStrCount", value));
    EXPECT_EQ(list->GetRowCount(), 3);
    value.SetString(u"other");
    ASSERT_TRUE(list->SetProperty(u"m_strTestString", value));
    EXPECT_EQ(guitest::Text(list->GetRowText(2)), u"other");
    // A float is refused for the integer flags; the same property then accepts an integer, so the
    // refusal is due to the type and not the name.
    value.SetFloat(1.0f);
    EXPECT_FALSE(list->SetProperty(u"m_nFlags", value)) << "a value of the wrong tag";
    value.SetInt(0x8);
    EXPECT_TRUE(list->SetProperty(u"m_nFlags", value));
    EXPECT_EQ(list->m_nFlags, 0x8u);
    testing_support::EditParamsConformanceOptions options;
    options.skipRoundTrip = {u"SysToolTip_Save", u"SysToolTip_Load"};
    testing_support::ExpectEditParamsConformance(*list, options);
    // Clear drops the rows, the font and the test string together, so it comes last.
    list->Clear();
    EXPECT_EQ(list->GetRowCount(), 0);
    EXPECT_EQ(list->PeekFont(), nullptr);
    EXPECT_FALSE(list->m_strTestString.IsNotEmpty());
}

}  // namespace
}  // namespace KV3
