// The rune sudoku: kind and property block, regions and hover, the one-click
// win, commands in their order and the check events, the rune and marker
// arrays, records with their 81 cells and event arrays, and the state.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/CGMemFile.h"
#include "foundation/KindTable.h"
#include "minigames/tilegrids/CGGameSudokuLevelObject.h"
#include "scene/CGEventArray.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/scene/EventTestSupport.h"
#include "tests/minigames/tilegrids/SudokuTestSupport.h"
#include "tests/scene/LevelObjectTestSupport.h"
#include "tests/support/MiniGameDriver.h"
#include "tests/support/MiniGameStateKit.h"
#include "tests/support/PuzzleFrameKit.h"
#include "tests/support/PuzzleGeometryKit.h"
#include "tests/support/RecordKit.h"
#include "tests/support/StateKit.h"

namespace KV3::sudokutest {
namespace {

using eventtest::Narrow;

// Everything up to CleanUp is read straight after construction, before any property is set, so
// these are the values a newly placed puzzle starts with.
TEST(Sudoku, TheFactoryMakesThePuzzleWithItsDefaults) {
    const auto* entry = CGLevelObject::Kinds().Find(kKind);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(Narrow(entry->name), "Game Sudoku");
    MiniGameDriver play(kKind);
    Sudoku& s = Of(play);
    EXPECT_EQ(Narrow(play->GetName()), "sudoku_");
    EXPECT_EQ(play->m_nFlags, 0x40000006u);
    EXPECT_EQ(play->m_nAvailableFlags, 0x580000C7u);
    EXPECT_EQ(s.m_vPos, (CGVector3{512.0f, 334.0f, -100.0f}));
    EXPECT_EQ(s.m_rcRunesRect, (CGRect{-497.0f, -210.0f, -317.0f, -30.0f, 0.0f}));
    // The event lists exist from construction. Later tests add events to them directly and never
    // set a list first.
    ASSERT_TRUE(s.m_pOnCheckEventsFAIL);
    // Cell 80 is the last of the 81 and -1 is the value of an empty cell, so this shows the
    // defaults reach the end of the array.
    EXPECT_EQ(s.m_Cells[80].m_nValue, -1);
    play->CleanUp();
    // CleanUp does not restore the constructor's flags. It adds 0x20000000 to both words and takes
    // 0xC1 out of the available ones, so 0x580000C7 becomes 0x78000006.
    EXPECT_EQ(play->m_nFlags, 0x60000006u);
    EXPECT_EQ(play->m_nAvailableFlags, 0x78000006u);
}

TEST(Sudoku, PropertyBlockArraysAndConformance) {
    MiniGameDriver play(kKind);
    EXPECT_EQ(play->GetPropertyCount(), 62);
    const char* names[] = {"GameSudoku Level Object", "m_vPos", "m_rcGame", "m_rcMainRect", "m_rcRunesRect",
                           "m_rcMarkersRect", "m_blDrawRects", "m_vCellSize", "m_pOnCheckEventsOK",
                           "m_pOnCheckEventsFAIL", "m_pGeomCellStatic", "m_pGeomCellOver", "m_pGeomCellSelected",
                           "m_arrRunes", "m_arrMarkers", "m_strSndFilename", "m_btnCheck", "m_btnInit", "m_btnSkip",
                           "__GameSudoku Level Object"};
    // The puzzle's own 20 properties follow 42 inherited ones, which gives the 62 counted above. A
    // property added to a base class moves both the count and this offset.
    for (int32_t i = 0; i < 20; ++i) EXPECT_EQ(Narrow(play->GetPropertyName(42 + i)), names[i]) << i;
    EXPECT_EQ(play->GetPropertyClassID(u"m_pOnCheckEventsFAIL"), 0x438);
    EXPECT_EQ(play->GetPropertyClassID(u"m_pGeomCellOver"), CGExpSimpleGeometryR::kClassID);
    EXPECT_EQ(Narrow(play->GetEditorKind(u"m_arrMarkers")), "Array_Geometries");
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(play->AddNewArrayElement(u"m_arrMarkers"), i);
    kv3test::Counted<CGExpSimpleGeometryR> look = kv3test::QuadGeometry({0, 0, 1, 1, 0});
    EXPECT_TRUE(play->SetArrayElement(u"m_arrMarkers", 5, kv3test::ObjectValue(look.get())));
    ASSERT_EQ(play->GetArraySize(u"m_arrMarkers"), 4) << "element 5 of 3 appends";
    // An index past the end does not leave a gap: the geometry set at index 5 lands at index 3,
    // right behind the three appended elements.
    EXPECT_EQ(Of(play).m_arrMarkers.GetItems()[3], look.get());
    EXPECT_TRUE(play->SetArrayElement(u"m_arrMarkers", 0, kv3test::IntValue(7))) << "ignored with true";
    EXPECT_EQ(play->GetArraySize(u"m_arrMarkers"), 4);
    EXPECT_FALSE(play.Set(u"m_pOnCheckEventsOK", kv3test::ObjectValue(look.get()))) << "cannot be replaced";
    testing_support::EditParamsConformanceOptions options;
    options.skipRoundTrip = {u"m_btnCheck", u"m_btnInit", u"m_btnSkip"};
    options.unknownCaptionIsName = true;
    testing_support::ExpectEditParamsConformance(*play.get(), options);
}

// HitAt names the region, row and column under a point, while the hover also asks whether the cell
// may be picked. One puzzle serves all the cases in order, so a case without hover that follows
// one with hover also shows that the old hover is dropped.
TEST(Sudoku, HitsAndHoverFollowTheRegions) {
    MiniGameDriver play = Puzzle();
    Sudoku& s = Of(play);
    const float x0 = s.m_vPos.x;
    const float y0 = s.m_vPos.y;
    struct SCase {
        const char* what;
        float x, y;
        int32_t region, row, column;
        bool hover;
    };
    // The board spans -270 .. 270 with 60-pixel cells: 9 cells from -270.
    const SCase cases[] = {
        {"a free board cell", x0 - 240.0f, y0 - 180.0f, Sudoku::kBoard, 1, 0, true},
        {"a fixed board cell", x0 - 240.0f, y0 - 240.0f, Sudoku::kBoard, 0, 0, false},
        {"the board's bottom edge: row 9", x0, y0 + 270.0f, Sudoku::kBoard, 9, 4, false},
        {"a runes palette cell", x0 - 407.0f, y0 - 120.0f, Sudoku::kRunes, 1, 1, true},
        {"a markers palette cell", x0 - 350.0f, y0 + 240.0f, Sudoku::kMarkers, 2, 2, true},
        {"the runes rectangle's left edge", x0 - 497.0f, y0 - 120.0f, Sudoku::kRunes, 1, 0, true},
        {"outside every region", x0 + 400.0f, y0, Sudoku::kNone, -1, -1, false},
    };
    // For the first case the column is (-240 + 270) / 60 = 0.5, cut to 0, and the row is (-180 +
    // 270) / 60 = 1.5, cut to 1. The bottom edge gives 540 / 60 = 9, one past the last row 8:
    // still a hit on the board, but no cell to hover over.
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Sudoku::CHit hit = s.HitAt(c.x, c.y);
        EXPECT_EQ(hit.region, c.region);
        EXPECT_EQ(hit.row, c.row);
        EXPECT_EQ(hit.column, c.column);
        play.MoveTo(c.x, c.y);
        EXPECT_EQ(s.m_Hover.region >= 0, c.hover);
    }
    play.Leave(0.0f, 0.0f);
    EXPECT_EQ(s.m_Hover.region, -1);
    // With 50-pixel cells the runes grid starts at -482 inside its
    // rectangle: a point 8 pixels left of it (column -0.16) is column 0.
    s.m_vCellSize = {50.0f, 50.0f};
    // The column is cut toward zero, so -0.16 becomes 0 where rounding down would give -1. The
    // margin between the rectangle and its grid therefore belongs to the first column.
    const Sudoku::CHit left = s.HitAt(x0 - 490.0f, y0 - 120.0f);
    EXPECT_EQ(left.region, Sudoku::kRunes);
    EXPECT_EQ(left.column, 0);
}

// A click needs only a region under it, not a cell that can be hovered over: the fixed cell solves
// the puzzle too, although the hover passes it by.
TEST(Sudoku, OneClickOnTheBoardOrAPaletteSolvesAndTheBoardStays) {
    struct SCase {
        const char* what;
        int32_t region, row, column;
        bool solves;
    };
    for (const SCase& c : {SCase{"runes palette", Sudoku::kRunes, 0, 0, true},
                           SCase{"markers palette", Sudoku::kMarkers, 1, 2, true},
                           SCase{"a fixed board cell", Sudoku::kBoard, 0, 3, true},
                           SCase{"a free board cell", Sudoku::kBoard, 5, 5, true}}) {
        SCOPED_TRACE(c.what);
        // Each case needs a new puzzle, because the solved flag of the case before would hide a
        // click that does nothing.
        MiniGameDriver play = Puzzle();
        const CGVector2 p = At(play, c.region, c.row, c.column);
        play.Click(p.x, p.y);
        EXPECT_EQ(Of(play).m_blSolved, c.solves);
        EXPECT_EQ(play.Completed(), c.solves);
        EXPECT_EQ(Of(play).m_Cells[40].m_nValue, -1) << "no cell changes";
    }
    MiniGameDriver outside = Puzzle();
    // 400 to the right of the centre lies beyond the board's edge at 270, where HitAt finds no
    // region.
    outside.Click(outside->GetPosition().x + 400.0f, outside->GetPosition().y);
    EXPECT_FALSE(Of(outside).m_blSolved);
}

TEST(Sudoku, CommandsRunSkipResetAndCheckInThatOrder) {
    kv3test::PuzzleFrame scene;
    scene.AddCounter(u"fails");
    MiniGameDriver play = Puzzle();
    scene.Hold(play.get());
    // The two lists add different amounts to one counter, so its value tells which of them ran: 1
    // for the failure events, 100 for the others, 101 for both.
    Of(play).m_pOnCheckEventsFAIL->Add(kv3test::PuzzleFrame::CounterEvent(u"fails", 1).get());
    Of(play).m_pOnCheckEventsOK->Add(kv3test::PuzzleFrame::CounterEvent(u"fails", 100).get());

    EXPECT_TRUE(play.CommandText(u"SKIP"));
    EXPECT_TRUE(Of(play).m_blSolved);
    // Skip copies each solution into its cell, here 40 % 9 = 4, and drops the markers, which cell
    // 10 held until now.
    EXPECT_EQ(Of(play).m_Cells[40].m_nValue, 4);
    EXPECT_TRUE(Of(play).m_Cells[10].m_arrMarkers.empty());
    EXPECT_TRUE(play.CommandText(u"check_correct"));
    EXPECT_EQ(scene.Counter(u"fails"), 1) << "the failure events, solved or not; the others never";
    EXPECT_TRUE(play.CommandText(u"Reset_Btn"));
    EXPECT_FALSE(Of(play).m_blSolved) << "reset acts while solved";
    // Reset fixes the cells that hold a value. Skip has just filled all 81, so no cell is left
    // free.
    for (const Sudoku::CCell& cell : Of(play).m_Cells) EXPECT_TRUE(cell.m_blFixed) << "every valued cell is fixed";

    MiniGameDriver fresh = Puzzle();
    scene.Hold(fresh.get());
    Of(fresh).m_pOnCheckEventsFAIL->Add(kv3test::PuzzleFrame::CounterEvent(u"fails", 10).get());
    // A null text runs all three commands, and the checks below prove the order. Cell 40 holds its
    // solution, so skip ran; the solved flag is clear, so reset came after it; the counter went
    // from 1 to 11, so this puzzle's own failure event ran once.
    EXPECT_TRUE(fresh.CommandText(nullptr));
    EXPECT_FALSE(Of(fresh).m_blSolved) << "skip, then reset";
    EXPECT_EQ(fresh.CompletionBits(), 0u);
    EXPECT_EQ(Of(fresh).m_Cells[40].m_nValue, 4);
    EXPECT_TRUE(Of(fresh).m_Cells[40].m_blFixed);
    EXPECT_EQ(scene.Counter(u"fails"), 11) << "then check";
    EXPECT_TRUE(fresh.Command(13));
    EXPECT_TRUE(Of(fresh).m_blSolved);
    // An unknown text is answered with true as well, so the return value does not tell whether a
    // command ran.
    EXPECT_TRUE(fresh.CommandText(u"unknown"));
}

// A puzzle with events, geometries, runes and markers and a solved flag.
MiniGameDriver Designed() {
    MiniGameDriver play = Puzzle();
    Of(play).m_pOnCheckEventsFAIL->Add(kv3test::PuzzleFrame::CounterEvent(u"fails", 1).get());
    kv3test::Counted<CGExpSimpleGeometryR> look = kv3test::QuadGeometry({-5, -5, 5, 5, 0});
    play.Set(u"m_pGeomCellStatic", kv3test::ObjectValue(look.get()));
    // Each index equals the size of the array at that moment, so the call appends. The round trip
    // below counts on two runes and one marker.
    for (int32_t i = 0; i < 2; ++i) play->SetArrayElement(u"m_arrRunes", i, kv3test::ObjectValue(look.get()));
    play->SetArrayElement(u"m_arrMarkers", 0, kv3test::ObjectValue(look.get()));
    play.Set(u"m_strSndFilename", kv3test::FileValue(u"click.ogg"));
    return play;
}

TEST(Sudoku, TheRecordRoundTripsWithItsCellsAndEventsAndEveryCutFails) {
    MiniGameDriver play = Designed();
    const std::vector<uint8_t> bytes = play.Record();
    MiniGameDriver back = MiniGameDriver::FromRecord(bytes, kv3test::DevicelessRenderer());
    ASSERT_TRUE(back);
    // Comparing the second record with the first covers every stored field at once; the checks
    // after it make sure the values also reached the right members.
    EXPECT_EQ(back.Record(), bytes);
    Sudoku& s = Of(back);
    EXPECT_EQ(s.m_pOnCheckEventsFAIL->GetCount(), 1);
    EXPECT_EQ(s.m_pOnCheckEventsOK->GetCount(), 0);
    EXPECT_EQ(s.m_arrRunes.GetCount(), 2);
    EXPECT_EQ(s.m_arrMarkers.GetCount(), 1);
    EXPECT_EQ(s.m_Cells[10].m_arrMarkers, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(s.m_Cells[8].m_nValue, 8);
    EXPECT_TRUE(s.m_Cells[8].m_blFixed);
    EXPECT_EQ(s.m_Cells[80].m_nSolution, 8);
    // The helper hands over shortened copies of the record, and the lambda reports whether an
    // object came out of one.
    testing_support::ExpectEveryTruncationFails(bytes, [](CGFile& file) {
        kv3test::Counted<CGLevelObject> object(CGLevelObject::CreateFromFile(&file, nullptr, nullptr, false));
        return static_cast<bool>(object);
    });
    // A record of 80 cells: the last cell record is missing.
    MiniGameDriver empty(kKind);
    const std::vector<uint8_t> whole = empty.Record();
    // A cell without markers takes 17 bytes and the cells end the record, so cutting 17 bytes
    // removes exactly cell 80. A cell with markers would be longer, which is why the untouched
    // default puzzle is used here.
    const size_t cellBytes = 4 + 1 + 4 + 4 + 4;
    const std::vector<uint8_t> eighty(whole.begin(), whole.end() - static_cast<std::ptrdiff_t>(cellBytes));
    // The whole record must load, or the refusal of the shorter one would prove nothing about the
    // missing cell.
    EXPECT_TRUE(MiniGameDriver::FromRecord(whole));
    EXPECT_FALSE(MiniGameDriver::FromRecord(eighty));
}

TEST(Sudoku, TheStateGoesToTwoStreams) {
    MiniGameDriver play = Designed();
    // Solving first gives the state a set solved flag and 81 filled cells to carry, not just the
    // values a new puzzle has anyway.
    play.Command(13);
    play->m_nStatePos = 0;
    kv3test::ExpectGameStateChecks(play, kKind, kv3test::DevicelessRenderer());
}

}  // namespace
}  // namespace KV3::sudokutest
