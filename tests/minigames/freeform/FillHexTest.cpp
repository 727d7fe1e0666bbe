// The sliding hex painter: kind and property block, the default layouts,
// slides and where they stop, restarts, undo, edit modes, commands, a
// scripted win, records and the two-stream state (a solved puzzle staying
// solved).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/CGMemFile.h"
#include "foundation/KindTable.h"
#include "minigames/freeform/CGGameFillHEXLevelObject.h"
#include "render/CGExpSimpleGeometryR.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/minigames/freeform/FillHexTestSupport.h"
#include "tests/scene/EventTestSupport.h"
#include "tests/scene/LevelObjectTestSupport.h"
#include "tests/support/MiniGameDriver.h"
#include "tests/support/MiniGameStateKit.h"
#include "tests/support/PuzzleGeometryKit.h"
#include "tests/support/RecordKit.h"
#include "tests/support/RecordVersionKit.h"
#include "tests/support/StateKit.h"

namespace KV3::fillhextest {
namespace {

// A fresh object has no head on the board: -100 lies outside the cell array, and later tests rely
// on it as the value before a start is chosen and after a skip. The column count follows from the
// rows as 2 * rows - 1, so the default 3 rows give 5 columns.
TEST(FillHex, TheFactoryMakesThePuzzleWithItsDefaults) {
    const auto* entry = CGLevelObject::Kinds().Find(kKind);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(Narrow(entry->name), "Game FillHEX");
    MiniGameDriver play(kKind);
    EXPECT_EQ(Narrow(play->GetName()), "mgfillhex_");
    EXPECT_EQ(play->m_nFlags, 0x60000006u);
    EXPECT_EQ(play->m_nAvailableFlags, 0x600000C7u);
    EXPECT_EQ(Of(play).GetColumnCount(), 5);
    EXPECT_EQ(play.Get(u"m_nCenterRowBallsCount").m_nValue, 3);
    EXPECT_EQ(Of(play).m_nHead, -100);
    EXPECT_FLOAT_EQ(Of(play).m_fBallsMargin, 40.0f);
}

TEST(FillHex, PropertyBlockAndConformance) {
    MiniGameDriver play(kKind);
    // This kind adds 20 entries after the first 42. Its two caption entries, the title and the
    // same title with a leading "__", are counted too and bracket the 18 real properties.
    EXPECT_EQ(play->GetPropertyCount(), 42 + 20);
    const char* names[] = {"RottaBalls Level Object", "m_vPos", "m_rcGame", "m_strSndMoveFilename",
                           "m_nCenterRowBallsCount", "m_fBallsMargin", "m_pHEXNormal", "m_pHEXOver", "m_pHEXBlock",
                           "m_pHEXCursor", "m_pHEXPainted", "m_pArrowGeometry", "m_fArrowAmplitude",
                           "m_fArrowTimeFactor", "m_fArrowShift", "m_blEditMode", "m_blEditModeFirstPos",
                           "m_btnInit", "m_btnSkip", "__RottaBalls Level Object"};
    for (int32_t i = 0; i < 20; ++i) EXPECT_EQ(Narrow(play->GetPropertyName(42 + i)), names[i]) << i;
    EXPECT_EQ(play->GetPropertyClassID(u"m_pArrowGeometry"), CGExpSimpleGeometryR::kClassID);
    // Rows must lie in 1 to 128. A refused value makes Set return false; 129 would need 2 * 129 -
    // 1 = 257 columns, while 128 gives the 255 checked below.
    for (int32_t rows : {100001, 129, 0, -4}) {
        EXPECT_FALSE(play.Set(u"m_nCenterRowBallsCount", kv3test::IntValue(rows))) << rows;
    }
    EXPECT_TRUE(play.Set(u"m_nCenterRowBallsCount", kv3test::IntValue(128)));
    EXPECT_EQ(Of(play).GetColumnCount(), 255);
    testing_support::EditParamsConformanceOptions options;
    // A plain set-and-read-back does not suit these five: the buttons run an action, switching on
    // m_blEditMode clears m_blEditModeFirstPos, and the row count refuses values outside its
    // range.
    options.skipRoundTrip = {u"m_btnInit", u"m_btnSkip", u"m_blEditMode", u"m_blEditModeFirstPos",
                             u"m_nCenterRowBallsCount"};
    options.unknownCaptionIsName = true;
    testing_support::ExpectEditParamsConformance(*play.get(), options);
}

// Cells are indices into a flat array of rows * N entries where N = 2 * rows - 1. Only every
// second column of a row is a hexagon, and adjoining rows are shifted by one column. With 3 rows,
// N = 5: the rows are 1, 3, then 5, 7, 9, then 11, 13. The entries between and at the corners are
// not free.
TEST(FillHex, DefaultLayoutsAreHexagons) {
    struct SCase {
        int32_t rows;
        std::vector<int32_t> cells;
    };
    const SCase cases[] = {
        {3, {1, 3, 5, 7, 9, 11, 13}},
        {5, {2, 4, 6, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30, 32, 34, 38, 40, 42}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.rows);
        MiniGameDriver play(kKind);
        play.Set(u"m_nCenterRowBallsCount", kv3test::IntValue(c.rows));
        EXPECT_EQ(CellsOf(Of(play).m_arrLayout, Hex::kFree), c.cells);
        // Changing the row count must rebuild the played board together with the layout, or the
        // two would differ in size.
        EXPECT_EQ(Of(play).m_arrPlay, Of(play).m_arrLayout);
    }
}

TEST(FillHex, NeighboursStayInTheArrayAndInTheirRows) {
    MiniGameDriver play(kKind);
    play.Set(u"m_nCenterRowBallsCount", kv3test::IntValue(3));
    // The steps in the order of the directions are -N-1, -N+1, -2, +2, +N-1 and +N+1, so from cell
    // 7 with N = 5 they reach 1, 3, 5, 9, 11 and 13.
    Hex& h = Of(play);
    // N = 5: up-left, up-right, left, right, down-left, down-right.
    struct SCase {
        int32_t cell;
        std::vector<int32_t> expected;
    };
    // A step that wraps into the wrong row must give -1 even when the index is inside the array:
    // from 5, left would be 3 and down-left 9, both in other rows. From 13, right would be 15, one
    // past the last entry, 14. A starting cell outside the array has no neighbours, although 15 -
    // 6 = 9 would be inside.
    for (const SCase& c : {SCase{7, {1, 3, 5, 9, 11, 13}}, SCase{5, {-1, 1, -1, 7, -1, 11}},
                           SCase{13, {7, 9, 11, -1, -1, -1}}, SCase{-100, {-1, -1, -1, -1, -1, -1}},
                           SCase{15, {-1, -1, -1, -1, -1, -1}}}) {
        SCOPED_TRACE(c.cell);
        // Each expected list needs kDirections entries, as it is indexed without a check.
        for (int32_t dir = 0; dir < Hex::kDirections; ++dir) EXPECT_EQ(h.Neighbour(c.cell, dir), c.expected[dir]);
    }
}

TEST(FillHex, SlidesPaintUntilTheNextCellIsNotFree) {
    // A click picks a direction by naming a neighbour of the head, and the head then runs on that
    // way. The painted case goes 18 to 26 along the row, up-left through 16 to 6, left through 4
    // to 2, then down-right to 12, where the next cell, 22, is already painted.
    struct SCase {
        const char* what;
        std::vector<int32_t> blocked;
        // Made in order on one board, so each click has to name a neighbour of the cell where the
        // previous slide ended.
        std::vector<int32_t> clicks;
        int32_t head;
    };
    // N = 9, start 18 (the middle row's first cell).
    const SCase cases[] = {
        {"to the row's end", {}, {20}, 26},
        {"before a blocked cell", {24}, {20}, 22},
        {"before a painted cell", {}, {20, 16, 4, 12}, 12},
        {"before a missing cell", {}, {10}, 2},
        {"a cell two steps away moves nothing", {}, {22}, 18},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        MiniGameDriver play = Puzzle(9, 18, c.blocked);
        for (int32_t cell : c.clicks) ClickCell(play, cell);
        EXPECT_EQ(Of(play).m_nHead, c.head);
        EXPECT_FALSE(Of(play).m_blSolved);
    }
    MiniGameDriver painted = Puzzle(9, 18);
    ClickCell(painted, 10);
    // The start counts as painted, and so does every cell passed on the way: up-right from 18
    // covers 10 and 2.
    EXPECT_EQ(CellsOf(Of(painted).m_arrPlay, Hex::kPainted), (std::vector<int32_t>{2, 10, 18}));
}

TEST(FillHex, TheScriptedWinABoxedInRestartAndTheSkipPath) {
    MiniGameDriver play = Puzzle(5, 1);
    // The clicks name directions, not final cells: from 9, clicking 7 runs on to 5, which is why
    // 11 is the next neighbour. The heads are 3, 9, 5, 11 and 13, and the last one leaves no free
    // cell.
    for (int32_t cell : {3, 9, 7, 11, 13}) {
        EXPECT_FALSE(Of(play).m_blSolved);
        ClickCell(play, cell);
    }
    EXPECT_TRUE(Of(play).m_blSolved);
    EXPECT_TRUE(play.Completed());

    // From 5 the neighbours are 1, painted as the start, and 7 and 11, both blocked. With free
    // cells left and no move possible, the puzzle restarts by itself instead of waiting for a
    // reset.
    MiniGameDriver boxed = Puzzle(5, 1, {7, 11});
    ClickCell(boxed, 5);
    EXPECT_EQ(Of(boxed).m_nHead, 1) << "boxed in at 5: the board starts over";
    EXPECT_EQ(Of(boxed).m_arrPlay, Of(boxed).m_arrLayout);

    MiniGameDriver skipped = Puzzle(5, 1);
    // A null command text takes the skip path, which paints the whole board and takes the head off
    // it.
    EXPECT_TRUE(skipped.CommandText(nullptr));
    EXPECT_TRUE(skipped.Completed());
    EXPECT_TRUE(CellsOf(Of(skipped).m_arrPlay, Hex::kFree).empty());
    EXPECT_EQ(Of(skipped).m_nHead, -100);
}

TEST(FillHex, UndoTakesBackTheLastSlideOnce) {
    MiniGameDriver play = Puzzle(9, 18);
    ClickCell(play, 20);
    // This slide runs from 26 through 16 to 6. Undo has to free both cells at once and put the
    // head back on 26, leaving the first slide's row painted.
    ClickCell(play, 16);
    play.CommandText(u"undo");
    EXPECT_EQ(Of(play).m_nHead, 26);
    EXPECT_EQ(CellsOf(Of(play).m_arrPlay, Hex::kPainted), (std::vector<int32_t>{18, 20, 22, 24, 26}));
    // Only one slide is remembered, so the board after the first undo is kept to show that the
    // second does not go back to 18.
    const std::vector<int32_t> once = Of(play).m_arrPlay;
    play.CommandText(u"undo");
    EXPECT_EQ(Of(play).m_arrPlay, once) << "a second undo changes nothing";
    EXPECT_EQ(Of(play).m_nHead, 26);

    struct SCase {
        const char* what;
        void (*before)(MiniGameDriver&);
    };
    const SCase nothing[] = {
        {"with no slide yet", [](MiniGameDriver&) {}},
        {"after Init", [](MiniGameDriver& p) {
             ClickCell(p, 20);
             p.Button(u"m_btnInit");
         }},
        {"after Skip", [](MiniGameDriver& p) {
             ClickCell(p, 20);
             p.Button(u"m_btnSkip");
         }},
    };
    for (const SCase& c : nothing) {
        SCOPED_TRACE(c.what);
        MiniGameDriver p = Puzzle(9, 18);
        c.before(p);
        const std::vector<int32_t> before = Of(p).m_arrPlay;
        const int32_t head = Of(p).m_nHead;
        // The command is accepted even when there is nothing to take back, so its result does not
        // tell whether the board changed.
        EXPECT_TRUE(p.CommandText(u"undo"));
        EXPECT_EQ(Of(p).m_arrPlay, before);
        EXPECT_EQ(Of(p).m_nHead, head);
    }
}

TEST(FillHex, EditModesSetTheStartAndBlockCells) {
    MiniGameDriver play = Puzzle(5, 3);
    EXPECT_EQ(Of(play).m_nStart, 3);
    EXPECT_EQ(Of(play).m_arrLayout[3], Hex::kPainted);
    play.Set(u"m_blEditModeFirstPos", kv3test::BoolValue(true));
    // Moving the start edits the layout itself, not just the played board, and puts the head on
    // the new cell.
    ClickCell(play, 9);
    EXPECT_EQ(Of(play).m_arrLayout[3], Hex::kFree) << "the old start is freed";
    EXPECT_EQ(Of(play).m_arrLayout[9], Hex::kPainted);
    EXPECT_EQ(Of(play).m_nStart, 9);
    EXPECT_EQ(Of(play).m_nHead, 9);
    play.Set(u"m_blEditMode", kv3test::BoolValue(true));
    // The two edit modes exclude each other: switching on the blocking mode clears the start mode,
    // so the next click blocks a cell and leaves the start alone.
    EXPECT_FALSE(Of(play).m_blEditModeFirstPos);
    EXPECT_EQ(Of(play).m_nHead, 9) << "dropped, then put on the start by Init";
    ClickCell(play, 5);
    EXPECT_EQ(Of(play).m_arrLayout[5], Hex::kBlocked);
    // A second click on a blocked cell frees it again.
    ClickCell(play, 5);
    EXPECT_EQ(Of(play).m_arrLayout[5], Hex::kFree);

    // Without an old start only the new one is written; no cell hit gives -1.
    MiniGameDriver fresh(kKind);
    kv3test::Counted<CGExpSimpleGeometryR> cell = kv3test::HexagonGeometry(0.0f, 0.0f, 8.0f);
    fresh.Set(u"m_pHEXNormal", kv3test::ObjectValue(cell.get()));
    fresh.Set(u"m_blEditModeFirstPos", kv3test::BoolValue(true));
    ASSERT_EQ(Of(fresh).m_nStart, -100);
    // Copied before the click, so the comparison shows that cell 7 is the sole entry changed and
    // that the absent start, -100, is not used as an index.
    const std::vector<int32_t> layout = Of(fresh).m_arrLayout;
    ClickCell(fresh, 7);
    std::vector<int32_t> expected = layout;
    expected[7] = Hex::kPainted;
    EXPECT_EQ(Of(fresh).m_arrLayout, expected);
    // A miss still frees the old start at 7 and stores -1, so code that reads m_nStart has to
    // allow for -1 as well as -100.
    fresh.Click(-1000.0f, -1000.0f);
    EXPECT_EQ(Of(fresh).m_nStart, -1);
    EXPECT_EQ(Of(fresh).m_arrLayout[7], Hex::kFree);
}

TEST(FillHex, CommandsAndMarkers) {
    MiniGameDriver play = Puzzle(5, 1);
    EXPECT_TRUE(play.CommandText(u"hide_marker"));
    EXPECT_TRUE(Of(play).m_blMarkerHidden);
    EXPECT_TRUE(play.CommandText(u"show_marker"));
    EXPECT_FALSE(Of(play).m_blMarkerHidden);
    ClickCell(play, 3);
    EXPECT_TRUE(play.CommandText(u"RESET"));
    // The differently cased name is accepted but does nothing: the head stays on 3.
    EXPECT_EQ(Of(play).m_nHead, 3) << "names are exact";
    EXPECT_TRUE(play.CommandText(u"reset"));
    EXPECT_EQ(Of(play).m_nHead, 1);
    EXPECT_TRUE(play.Command(13));
    ASSERT_TRUE(Of(play).m_blSolved);
    play.CommandText(u"btn_reset");
    play.CommandText(u"skip_btn");
    EXPECT_TRUE(Of(play).m_blSolved) << "reset commands do nothing while solved";
    EXPECT_TRUE(play.Button(u"m_btnSkip"));
    EXPECT_TRUE(Of(play).m_blSolved);
    EXPECT_TRUE(play.Button(u"m_btnInit"));
    // The Init button, unlike the text commands, restarts a solved board and clears its completion
    // bits too.
    EXPECT_FALSE(Of(play).m_blSolved);
    EXPECT_EQ(play.CompletionBits(), 0u);
    play.Step(0.25f);
    // The offset is the amplitude times the sine of elapsed time times the time factor: 5 *
    // sin(0.5), about 2.4.
    EXPECT_FLOAT_EQ(Of(play).m_fArrowOffset, 5.0f * std::sin(0.25f * 2.0f));
}

// A board at its start writes version 1; one with a slide made writes
// version 2, which keeps the board as played; the same record as version 1
// (without the play: two cell lists and two words) starts over.
TEST(FillHex, RecordsRoundTripAndASolvedPuzzleStaysSolved) {
    MiniGameDriver play = Puzzle(5, 1, {13});
    play.Set(u"m_strSndMoveFilename", kv3test::FileValue(u"slide.ogg"));
    EXPECT_EQ(kv3test::OwnRecordVersion(play), Hex::kRecordVersion);
    ClickCell(play, 3);
    EXPECT_EQ(kv3test::OwnRecordVersion(play), Hex::kUnderWayVersion);
    const std::vector<uint8_t> bytes = play.Record();
    MiniGameDriver back = MiniGameDriver::FromRecord(bytes, kv3test::DevicelessRenderer());
    ASSERT_TRUE(back);
    // Writing the loaded puzzle again must give the same bytes, which also covers fields not
    // compared one by one below.
    EXPECT_EQ(back.Record(), bytes);
    EXPECT_EQ(Of(back).m_nHead, Of(play).m_nHead) << "the slide is kept";
    EXPECT_EQ(Of(back).m_arrPlay, Of(play).m_arrPlay);
    EXPECT_EQ(Of(back).m_arrLayout, Of(play).m_arrLayout);
    EXPECT_EQ(Narrow(Of(back).m_strSndMoveFilename.GetText()), "slide.ogg");
    testing_support::ExpectEveryTruncationFails(bytes, [](CGFile& file) {
        kv3test::Counted<CGLevelObject> object(CGLevelObject::CreateFromFile(&file, nullptr, nullptr, false));
        return static_cast<bool>(object);
    });
    // Four bytes for each entry of both lists, plus 16 for a count ahead of each list and the two
    // further words. A change to the fields saved for a board under way must be matched here, or
    // the older record is cut at the wrong place.
    const size_t played = 4 * (Of(play).m_arrPlay.size() + Of(play).m_arrUndo.size()) + 16;
    MiniGameDriver older = MiniGameDriver::FromRecord(
        kv3test::OlderRecord(play, bytes, Hex::kRecordVersion, played), kv3test::DevicelessRenderer());
    ASSERT_TRUE(older);
    EXPECT_EQ(Of(older).m_nHead, 1) << "Init ran: the head is back on the start";
    EXPECT_EQ(Of(older).m_arrPlay, Of(play).m_arrLayout);

    // The earlier slide left the head on 3, so the board is put back to its start first. With 13
    // blocked, four slides are enough: the heads are 3, 9, 5 and 11.
    play.Button(u"m_btnInit");
    for (int32_t cell : {3, 9, 7, 11}) ClickCell(play, cell);
    ASSERT_TRUE(Of(play).m_blSolved);
    MiniGameDriver solved = play.Reloaded(kv3test::DevicelessRenderer());
    ASSERT_TRUE(solved);
    EXPECT_TRUE(Of(solved).m_blSolved);
    EXPECT_TRUE(solved.Completed());
    EXPECT_TRUE(CellsOf(Of(solved).m_arrPlay, Hex::kFree).empty());
    // The head stays where play solved the board (a solved board draws it),
    // and the record it writes is the one it was read from.
    EXPECT_EQ(Of(solved).m_nHead, Of(play).m_nHead);
    EXPECT_EQ(Of(play).m_nHead, 11);
    EXPECT_EQ(solved.Record(), play.Record());

    struct SCase {
        const char* what;
        int32_t columns;
        int32_t count;
    };
    // Each record has to be refused rather than loaded: 257 columns is beyond the 255 that 128
    // rows give, a count of 3 has just two words after it, and a count must not be negative.
    for (const SCase& c : {SCase{"N of 257", 257, 0}, SCase{"layout past the bytes", 5, 3},
                           SCase{"layout -1", 5, -1}}) {
        SCOPED_TRACE(c.what);
        eventtest::RecordBuilder b;
        b.Int(kKind);
        objtest::WriteCommonFields(b, CGLevelObject::kRecordVersion);
        b.Int(1).Str(u"h").Vec({0.0f, 0.0f, 0.0f}).Float(-1.0f).Float(-1.0f).Float(1.0f).Float(1.0f).Float(0.0f);
        // The fields must be written in the order the loader reads them, with the column count
        // after the margin; a shift here would make the record fail for another reason than the
        // one named.
        b.Float(20.0f).Int(c.columns).Int(-100).Int(-100).Float(5.0f).Float(2.0f).Float(0.0f).Str(u"");
        for (int32_t i = 0; i < Hex::kGeometries; ++i) b.Int(0);
        b.Byte(false).Int(c.count).Int(1).Int(1);
        EXPECT_FALSE(MiniGameDriver::FromRecord(b.Bytes()));
    }
}

TEST(FillHex, TheStateGoesToTwoStreamsAndKeepsASolvedPuzzleSolved) {
    MiniGameDriver play = Puzzle(5, 1);
    kv3test::Counted<CGExpSimpleGeometryR> arrow = kv3test::QuadGeometry({-2, -6, 2, 0, 0});
    // Set before saving because the copy below is never given an arrow, so the one it ends up with
    // can only come from the state.
    play.Set(u"m_pArrowGeometry", kv3test::ObjectValue(arrow.get()));
    play->m_nStatePos = 0;
    kv3test::ExpectGameStateChecks(play, kKind, kv3test::DevicelessRenderer());
    play.Command(13);
    const testing_support::StateBytes solved = testing_support::StateRecordBytes(
        [&](CGFile& state, CGFile& second) { return play->SaveState(&state, &second); });
    CGMemFile state(256, eventtest::kReadWrite);
    CGMemFile second(256, eventtest::kReadWrite);
    testing_support::RecordKitFill(state, solved.first, solved.first.size());
    testing_support::RecordKitFill(second, solved.second, solved.second.size());
    int32_t kind = 0;
    // The state starts with the kind word, which is read off here before LoadState takes over at
    // the bytes after it.
    state.Read(&kind, 4);
    // The copy starts as a default, unsolved puzzle, so its solved flag and fully painted board
    // must both come from the two streams.
    MiniGameDriver copy(kKind);
    ASSERT_TRUE(copy->LoadState(&state, &second, kv3test::DevicelessRenderer(), nullptr, false));
    EXPECT_TRUE(Of(copy).m_blSolved);
    EXPECT_TRUE(CellsOf(Of(copy).m_arrPlay, Hex::kFree).empty());
    EXPECT_TRUE(Of(copy).m_Geometry[Hex::kArrow]);
}

}  // namespace
}  // namespace KV3::fillhextest
