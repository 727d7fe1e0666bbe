// The rolling-ball grid fill puzzle: kind and property block, rolls and
// refusals (with their sounds), marks, edit clicks, a scripted win, Skip,
// commands, records and the two-stream state.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "audio/CGBassSound.h"
#include "foundation/CGMemFile.h"
#include "foundation/KindTable.h"
#include "minigames/tilegrids/CGGameFillRectLevelObject.h"
#include "render/CGExpSimpleGeometryR.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/scene/EventTestSupport.h"
#include "tests/minigames/tilegrids/FillRectTestSupport.h"
#include "tests/scene/LevelObjectTestSupport.h"
#include "tests/support/MiniGameDriver.h"
#include "tests/support/MiniGameStateKit.h"
#include "tests/support/OfflineSoundTest.h"
#include "tests/support/PuzzleGeometryKit.h"
#include "tests/support/RecordKit.h"
#include "tests/support/StateKit.h"

namespace KV3::filltest {
namespace {

using eventtest::Narrow;

// Lists the cells' states in the order m_arrCells holds them, which is row by row: in a 3 x 3 grid
// the cell (1, 1) is entry 1 * 3 + 1 = 4. The tests below compare whole grids this way instead of
// probing single cells.
std::vector<int32_t> States(MiniGameDriver& play) {
    std::vector<int32_t> out;
    for (const Fill::CCell& cell : Of(play).m_arrCells) out.push_back(cell.m_nState);
    return out;
}

TEST(FillRect, TheFactoryMakesThePuzzleWithItsDefaults) {
    const auto* entry = CGLevelObject::Kinds().Find(kKind);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(Narrow(entry->name), "Game Fill Rect");
    MiniGameDriver play(kKind);
    EXPECT_EQ(Narrow(play->GetName()), "fill_rect_");
    EXPECT_EQ(play->m_nFlags, 0x60000006u);
    EXPECT_EQ(play->m_nAvailableFlags, 0x7B0000C7u);
    EXPECT_EQ(Of(play).m_rcGame, (CGRect{-240.0f, -240.0f, 240.0f, 240.0f, 0.0f}));
    EXPECT_EQ(Of(play).GetRows(), 6);
    EXPECT_FLOAT_EQ(Of(play).m_fPathLineWidth, 32.0f);
}

TEST(FillRect, PropertyBlockAndConformance) {
    MiniGameDriver play(kKind);
    // The 64 properties are 42 from the base classes, at 0 to 41, and the 22 names below, at 42 to
    // 63. A property added to a base class shifts both this count and the first index in the loop.
    EXPECT_EQ(play->GetPropertyCount(), 64);
    const char* names[] = {"GameFillRect Level Object", "m_vPos", "m_rcGame", "m_nRows", "m_nCols", "m_vTileSize",
                           "m_fPathLineWidth", "m_strTexPathLineFilename", "m_pGeomPathBall", "m_pGeomCellOver",
                           "m_pGeomCellFill", "m_pGeomCellStatic", "m_pGeomPathStart", "m_pGeomPathEnd",
                           "m_strCantMoveSndEffectFilename", "m_strSndMoveFilename", "m_blEditMode",
                           "m_btnSaveTrueState", "m_btnSaveInitState", "m_btnInit", "m_btnSkip",
                           "__GameFillRect Level Object"};
    for (int32_t i = 0; i < 22; ++i) EXPECT_EQ(Narrow(play->GetPropertyName(42 + i)), names[i]) << i;
    // The lengths are doubled, so the expected numbers count two-byte characters in bytes: 116
    // means a filter of 58 characters and 142 one of 71.
    EXPECT_EQ(play.Get(u"m_strTexPathLineFilename").m_strFilter.GetLength() * 2, 116);
    EXPECT_EQ(play.Get(u"m_strSndMoveFilename").m_strFilter.GetLength() * 2, 142);
    EXPECT_EQ(play->GetPropertyClassID(u"m_pGeomPathEnd"), CGExpSimpleGeometryR::kClassID);
    testing_support::EditParamsConformanceOptions options;
    // These four rows are commands, not stored values, so setting one and reading it back would
    // compare nothing.
    options.skipRoundTrip = {u"m_btnSaveTrueState", u"m_btnSaveInitState", u"m_btnInit", u"m_btnSkip"};
    options.unknownCaptionIsName = true;
    testing_support::ExpectEditParamsConformance(*play.get(), options);
}

// Each case gives the clicks and the stroke they must leave. The stroke keeps the start and the
// cell where each accepted roll ends, not the cells passed. A click after the start only picks a
// direction: from (0, 0) a click on (0, 2) rolls on to (0, 3), the last column. From (1, 1) a
// click on (1, 3) meets the obstacle at (1, 2) at once, so no point is added.
TEST(FillRect, ClicksStartRollAndAreRefused) {
    struct SCase {
        const char* what;
        std::vector<Point> clicks;
        std::vector<Point> stroke;
    };
    // 3 x 4 grid, obstacle at (1, 2).
    const SCase cases[] = {
        {"a start", {{0, 1}}, {{0, 1}}},
        {"the end again", {{0, 1}, {0, 1}}, {{0, 1}}},
        {"a diagonal cell", {{0, 1}, {1, 2}}, {{0, 1}}},
        {"an obstacle", {{1, 2}}, {}},
        {"two cells away rolls past to the border", {{0, 0}, {0, 2}}, {{0, 0}, {0, 3}}},
        {"a roll stops before an obstacle", {{1, 0}, {1, 3}}, {{1, 0}, {1, 1}}},
        {"a roll stops before a filled cell",
         {{0, 0}, {0, 3}, {2, 3}, {2, 0}, {1, 0}},
         {{0, 0}, {0, 3}, {2, 3}, {2, 0}, {1, 0}}},
        {"a filled cell", {{0, 0}, {0, 3}, {0, 0}}, {{0, 0}, {0, 3}}},
        {"a roll that fills nothing", {{1, 1}, {1, 3}}, {{1, 1}}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh puzzle for each case, because filled cells and the stroke carry over from click
        // to click.
        MiniGameDriver play = Puzzle(3, 4, {{1, 2}});
        for (const Point& p : c.clicks) ClickCell(play, p.row, p.column);
        // A refused click must leave the stroke exactly as it was, which is why the refused cases
        // expect just the points accepted before it.
        EXPECT_EQ(Of(play).m_arrStroke, c.stroke);
    }
}

// Hovering marks a free cell that a click could use. With no stroke yet that covers a free cell
// such as (0, 0), but once the stroke starts there the cell must lie in line with its end: (0, 2)
// and (2, 0) qualify, while (2, 2) and (1, 2) share neither row nor column with it.
TEST(FillRect, MarksShowReachableFreeCells) {
    MiniGameDriver play = Puzzle(3, 3, {{1, 1}});
    struct SCase {
        Point at;
        bool marked;
    };
    const CGVector2 first = At(play, 0, 0);
    play.MoveTo(first.x, first.y);
    EXPECT_EQ(Of(play).Cell(0, 0)->m_nState, Fill::kMarked) << "any free cell before the start";
    ClickCell(play, 0, 0);
    for (const SCase& c : {SCase{{0, 2}, true}, SCase{{2, 0}, true}, SCase{{2, 2}, false}, SCase{{1, 2}, false}}) {
        SCOPED_TRACE(std::to_string(c.at.row) + ", " + std::to_string(c.at.column));
        const CGVector2 p = At(play, c.at.row, c.at.column);
        play.MoveTo(p.x, p.y);
        EXPECT_EQ(Of(play).Cell(c.at.row, c.at.column)->m_nState == Fill::kMarked, c.marked);
        // The marks are counted over the whole grid, since a mark left behind by the previous
        // hover would not show in the hovered cell alone.
        int32_t marks = 0;
        for (int32_t s : States(play)) marks += s == Fill::kMarked ? 1 : 0;
        EXPECT_LE(marks, 1) << "earlier marks cleared";
    }
    // Once the pointer leaves, no mark may stay, or a cell would keep a state that is neither free
    // nor filled.
    play.Leave(0.0f, 0.0f);
    for (int32_t s : States(play)) EXPECT_NE(s, Fill::kMarked);
}

TEST(FillRect, EditClicksToggleObstaclesAndTheScriptedWin) {
    MiniGameDriver play = Puzzle(3, 3);
    play.Set(u"m_blEditMode", kv3test::BoolValue(true));
    // In edit mode a click changes the grid itself: the first turns the free cell into an
    // obstacle, the second frees it again, and neither starts a stroke. The grid is therefore
    // empty again for the scripted win.
    ClickCell(play, 1, 1);
    EXPECT_EQ(Of(play).Cell(1, 1)->m_nState, Fill::kObstacle);
    ClickCell(play, 1, 1);
    EXPECT_EQ(Of(play).Cell(1, 1)->m_nState, Fill::kFree);
    EXPECT_TRUE(Of(play).m_arrStroke.empty());
    play.Set(u"m_blEditMode", kv3test::BoolValue(false));
    // The six clicks spiral inwards and fill 1 + 2 + 2 + 2 + 1 + 1 = 9 cells, the whole 3 x 3
    // grid. The fifth stops at (1, 0) because (0, 0) above it is already filled.
    const std::vector<Point> clicks = {{0, 0}, {0, 2}, {2, 2}, {2, 0}, {1, 0}, {1, 1}};
    for (const Point& p : clicks) {
        // Checked before each click, so the puzzle may not count as solved until the sixth click
        // fills the centre.
        EXPECT_FALSE(Of(play).m_blSolved);
        ClickCell(play, p.row, p.column);
    }
    EXPECT_TRUE(Of(play).m_blSolved);
    EXPECT_TRUE(play.Completed());
    EXPECT_EQ(Of(play).m_arrStroke, clicks);
    // Saving the true state copies the current stroke into the solution, which is what a later
    // skip shows.
    ASSERT_TRUE(play.Button(u"m_btnSaveTrueState"));
    EXPECT_EQ(Of(play).m_arrSolution, clicks);
}

TEST(FillRect, ASingleFreeCellSolvesAtOnceAndSkipFillsEveryFreeCell) {
    // Three of the four cells are obstacles, so the starting click alone fills the last free cell.
    // The win check has to run after a start as well as after a roll.
    MiniGameDriver single = Puzzle(2, 2, {{0, 0}, {0, 1}, {1, 0}});
    ClickCell(single, 1, 1);
    EXPECT_TRUE(single.Completed());

    MiniGameDriver play = Puzzle(3, 3, {{1, 1}});
    ClickCell(play, 0, 0);
    // No solution was saved for this puzzle, so the skip replaces the one-point stroke with an
    // empty one. It still fills the free cells, without relying on the solution to reach them.
    EXPECT_TRUE(play.CommandText(u"BTN_SKIP"));
    EXPECT_TRUE(Of(play).m_blSolved);
    EXPECT_TRUE(Of(play).m_arrStroke.empty()) << "the empty solution stroke";
    // Here 2 is a filled cell and 3 an obstacle. The obstacle at entry 4 must survive the skip,
    // and below, the reset, which returns the others to 0, the free state.
    const std::vector<int32_t> filled = {2, 2, 2, 2, 3, 2, 2, 2, 2};
    EXPECT_EQ(States(play), filled);
    ClickCell(play, 2, 2);
    EXPECT_EQ(States(play), filled) << "a solved puzzle takes no click";
    EXPECT_TRUE(play.CommandText(u"Reset"));
    EXPECT_FALSE(Of(play).m_blSolved);
    EXPECT_EQ(play.CompletionBits(), 0u);
    EXPECT_EQ(States(play), (std::vector<int32_t>{0, 0, 0, 0, 3, 0, 0, 0, 0}));
    play.Command(13);
    play.CommandText(u"skip_btn");
    EXPECT_TRUE(Of(play).m_blSolved) << "skip acts while solved too";
}

// Adds nothing to its base and only gives these tests a suite name of their own. The base supplies
// the sound writer and the sound manager used below.
class FillRectSoundTest : public kv3test::OfflineSoundTest {};

TEST_F(FillRectSoundTest, AcceptedClicksPlayTheMoveSoundRefusedOnesTheRefusalAndEditClicksNone) {
    WriteSound("move.wav", {{kv3test::kRate, 0.25f}});
    WriteSound("cant.wav", {{kv3test::kRate, 0.5f}});
    MiniGameDriver play = Puzzle(3, 3);
    // The sound files and the manager are in place before the two names are set, because the
    // asserts below expect both sounds to be loaded by then.
    play->SetResourceContext(nullptr, m_pManager);
    play.Set(u"m_strSndMoveFilename", kv3test::FileValue(u"move.wav"));
    play.Set(u"m_strCantMoveSndEffectFilename", kv3test::FileValue(u"cant.wav"));
    Fill& fill = Of(play);
    ASSERT_TRUE(fill.m_pMoveSound);
    ASSERT_TRUE(fill.m_pCantMoveSound);
    struct SCase {
        const char* what;
        Point click;
        bool move, cant;
    };
    play.Set(u"m_blEditMode", kv3test::BoolValue(true));
    // Two clicks on the same cell, so the obstacle made by the first is gone again and the rows
    // below play on an empty grid.
    ClickCell(play, 2, 2);
    ClickCell(play, 2, 2);
    EXPECT_FALSE(fill.m_pMoveSound->IsPlaying()) << "edit clicks are silent";
    EXPECT_FALSE(fill.m_pCantMoveSound->IsPlaying());
    play.Set(u"m_blEditMode", kv3test::BoolValue(false));
    // The rows share one puzzle and depend on their order. The roll to (0, 2) fills the top row,
    // so the last click, back towards (0, 0), finds its next cell (0, 1) filled and is refused.
    for (const SCase& c : {SCase{"start", {0, 0}, true, false}, SCase{"the end again", {0, 0}, false, true},
                           SCase{"diagonal", {1, 1}, false, true}, SCase{"roll", {0, 2}, true, false},
                           SCase{"nothing to fill", {0, 0}, false, true}}) {
        SCOPED_TRACE(c.what);
        // Both sounds are stopped first, otherwise one still playing from the previous row would
        // pass for an answer to this click.
        fill.m_pMoveSound->Stop();
        fill.m_pCantMoveSound->Stop();
        ClickCell(play, c.click.row, c.click.column);
        EXPECT_EQ(fill.m_pMoveSound->IsPlaying(), c.move);
        EXPECT_EQ(fill.m_pCantMoveSound->IsPlaying(), c.cant);
    }
    play->CleanUp();
}

// A 3 x 4 puzzle with an obstacle, a stroke of three points, a solution of
// two and two geometries.
MiniGameDriver Designed() {
    MiniGameDriver play = Puzzle(3, 4, {{1, 2}});
    ClickCell(play, 0, 0);
    ClickCell(play, 0, 3);
    // Saved between the second and third clicks so that the solution and the stroke differ. A
    // record that mixed up the two lists would then show in the round trip.
    play.Button(u"m_btnSaveTrueState");
    ClickCell(play, 2, 3);
    kv3test::Counted<CGExpSimpleGeometryR> look = kv3test::QuadGeometry({-4, -4, 4, 4, 0});
    EXPECT_TRUE(play.Set(u"m_pGeomCellFill", kv3test::ObjectValue(look.get())));
    EXPECT_TRUE(play.Set(u"m_pGeomPathEnd", kv3test::ObjectValue(look.get())));
    play.Set(u"m_strTexPathLineFilename", kv3test::FileValue(u"line.png"));
    return play;
}

TEST(FillRect, TheRecordRoundTripsWithItsThreePointListsAndEveryCutFails) {
    MiniGameDriver play = Designed();
    const std::vector<uint8_t> bytes = play.Record();
    MiniGameDriver back = MiniGameDriver::FromRecord(bytes, kv3test::DevicelessRenderer());
    ASSERT_TRUE(back);
    // Equal bytes alone would not reveal a field that both the writer and the reader leave out, so
    // the fields are also checked one by one.
    EXPECT_EQ(back.Record(), bytes);
    EXPECT_EQ(States(back), States(play));
    EXPECT_EQ(Of(back).m_arrStroke, (std::vector<Point>{{0, 0}, {0, 3}, {2, 3}}));
    EXPECT_EQ(Of(back).m_arrSolution, (std::vector<Point>{{0, 0}, {0, 3}}));
    EXPECT_EQ(Narrow(Of(back).m_strTexPathLineFilename.GetText()), "line.png");
    EXPECT_TRUE(Of(back).m_Geometry[Fill::kCellFill]);
    testing_support::ExpectEveryTruncationFails(bytes, [](CGFile& file) {
        kv3test::Counted<CGLevelObject> object(CGLevelObject::CreateFromFile(&file, nullptr, nullptr, false));
        return static_cast<bool>(object);
    });
}

TEST(FillRect, RecordsWithoutCellsMakeTheGridAndBadCountsAreRefused) {
    // Counts and the words that follow them are passed separately, so a record can claim more than
    // it holds. A cell takes two words, a point also two, and the last zero is the count of the
    // solution.
    auto record = [](int32_t cells, int32_t cellWords, int32_t points, int32_t pointWords) {
        eventtest::RecordBuilder b;
        b.Int(kKind);
        objtest::WriteCommonFields(b, CGLevelObject::kRecordVersion);
        b.Int(1).Str(u"f").Str(u"").Str(u"").Str(u"").Vec({0.0f, 0.0f, 0.0f});
        b.Float(-1.0f).Float(-1.0f).Float(1.0f).Float(1.0f).Float(0.0f);
        b.Int(2).Int(3).Float(10.0f).Float(10.0f).Byte(false).Float(8.0f);
        for (int32_t i = 0; i < Fill::kGeometries; ++i) b.Int(0);
        b.Int(cells);
        for (int32_t i = 0; i < cellWords; ++i) b.Int(3);
        b.Int(points);
        for (int32_t i = 0; i < pointWords; ++i) b.Int(0);
        b.Int(0);
        return b.Bytes();
    };
    // A record without cells gets its 2 x 3 grid made on loading, six free cells, and making it
    // must not clear the stroke already read.
    MiniGameDriver empty = MiniGameDriver::FromRecord(record(0, 0, 1, 2));
    ASSERT_TRUE(empty);
    EXPECT_EQ(States(empty), std::vector<int32_t>(6, 0)) << "the grid is made";
    EXPECT_EQ(Of(empty).m_arrStroke.size(), 1u) << "the stroke is kept";
    // One stored cell for a 2 x 3 grid. Cell (1, 1) would be entry 1 * 3 + 1 = 4, past the end, so
    // the lookup gives null and the click on it changes nothing.
    MiniGameDriver shortGrid = MiniGameDriver::FromRecord(record(1, 2, 0, 0));
    ASSERT_TRUE(shortGrid);
    EXPECT_EQ(Of(shortGrid).Cell(1, 1), nullptr) << "a missing cell acts as one outside";
    ClickCell(shortGrid, 1, 1);
    EXPECT_TRUE(Of(shortGrid).m_arrStroke.empty());
    struct SCase {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // Three cells need six words but only four are left, counting the two list counts, and two
    // points need four where three are left. A negative count is refused rather than taken as an
    // empty list.
    const SCase bad[] = {
        {"cells past the bytes", record(3, 2, 0, 0)},
        {"cells -1", record(-1, 0, 0, 0)},
        {"points past the bytes", record(0, 0, 2, 2)},
    };
    for (const SCase& c : bad) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(MiniGameDriver::FromRecord(c.bytes));
    }
}

TEST(FillRect, TheStateGoesToTwoStreams) {
    // Six filled cells, an obstacle, a stroke and a solution give the state checks something that
    // differs from a new puzzle.
    MiniGameDriver play = Designed();
    play->m_nStatePos = 0;
    kv3test::ExpectGameStateChecks(play, kKind, kv3test::DevicelessRenderer());
}

}  // namespace
}  // namespace KV3::filltest
