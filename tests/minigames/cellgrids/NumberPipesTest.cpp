// Number pipes: the kind and its properties, the corner rule of the
// toggle, the hover, the solved walk, a 2 x 2 board won by clicks, skip,
// reset and the stored solution, records, and the pieces drawn.
#include <gtest/gtest.h>

#include <cstdint>
#include <array>
#include <cstring>
#include <map>
#include <vector>

#include "minigames/cellgrids/CGGameNumberPipesLevelObject.h"
#include "platform/gfx/Driver.h"
#include "render/CGExpMaterial.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/minigames/cellgrids/CellGridsTestSupport.h"
#include "tests/minigames/cellgrids/NumberPipesTestSupport.h"
#include "tests/render/MaterialTestSupport.h"

namespace KV3::pipestest {
namespace {

// Lays segments directly: (column, row, side) each, both cells kept equal.
void Lay(MiniGameDriver& game, const std::vector<std::array<int32_t, 3>>& segments) {
    // Each press toggles, so listing a segment twice takes it up again. The hover cell and side
    // that the move leaves on the game are what the press then acts on, which is why the two calls
    // come in this order.
    auto* pipes = game.As<Game>();
    for (const auto& s : segments) {
        const CGVector2 at = SidePoint(s[0], s[1], s[2]);
        pipes->OnMouseMove(at.x, at.y, 0);
        // A completed board also comes through here: its moves leave the hover cell at -1, so
        // segments listed after a closed loop still need the hover set by hand. The index is row
        // times columns plus column, so (1, 1) on a 3 x 3 board is cell 4.
        if (pipes->m_nHoverCell < 0) {
            // Past the corner rule (a corner of three): flip by hand.
            pipes->m_nHoverCell = s[1] * static_cast<int32_t>(pipes->m_dwNumColumns) + s[0];
            pipes->m_nHoverSide = s[2];
        }
        pipes->OnMouseLBtnDown(at.x, at.y, 1);
    }
}

TEST(NumberPipes, KindDefaultsAndPropertyBlock) {
    MiniGameDriver game(Game::kKind);
    ASSERT_TRUE(game);
    EXPECT_EQ(game->GetClassID(), 0);
    EXPECT_EQ(eventtest::Narrow(game->GetName()), "mg_numberpipes_");
    EXPECT_EQ(game->m_nFlags, 0x60000006u);
    EXPECT_EQ(game->m_nAvailableFlags, 0x600000C7u);
    // These three numbers hang together: the class's own block opens at index 42 and closes at 66,
    // the last of 67, leaving 23 properties between the two captions. A property added to this
    // class or a base shifts them.
    EXPECT_EQ(game->GetPropertyCount(), 67);
    EXPECT_EQ(eventtest::Narrow(game->GetPropertyName(42)), "Game Number Pipes Level Object");
    EXPECT_EQ(eventtest::Narrow(game->GetPropertyName(66)), "__Game Number Pipes Level Object");
    EXPECT_EQ(game->GetPropertyClassID(u"m_pPSEffect"), 1);
    EXPECT_EQ(game->GetPropertyClassID(u"m_arrPuzzle"), 0);
    struct Caption {
        const char16_t* name;
        const char* caption;
        int32_t type;
    };
    for (const Caption& c : {Caption{u"m_arrPuzzle", "Tiles Array", nEPT_Array},
                             Caption{u"m_arrPipesGeometry", "Pipes Geometry Array", nEPT_Array},
                             Caption{u"m_dwFontTextParams", "Text anchors", nEPT_Flags},
                             Caption{u"m_dwFontColorCorrect", "Font color correct", nEPT_Color},
                             Caption{u"m_strFontName", "Font Name", nEPT_String},
                             Caption{u"m_btnSaveTrueState", "Save True State", nEPT_Command}}) {
        EXPECT_EQ(eventtest::Narrow(game->GetPropertyCaption(c.name)), c.caption);
        EXPECT_EQ(game->GetPropertyType(c.name), c.type) << c.caption;
    }
    EXPECT_EQ(game->GetFlagCount(u"m_dwFontTextParams"), 14);
    // The flags property takes a value typed as int or as flags and refuses a float. Reading it
    // back gives an int although its declared type is nEPT_Flags, and the 0x3 read below shows
    // that the refused float left the earlier value in place.
    EXPECT_TRUE(game.Set(u"m_dwFontTextParams", kv3test::IntValue(0x5)));
    CEditParamValue flags;
    flags.SetInt(0x3);
    flags.m_nType = nEPT_Flags;
    EXPECT_TRUE(game.Set(u"m_dwFontTextParams", flags));
    EXPECT_FALSE(game.Set(u"m_dwFontTextParams", kv3test::FloatValue(1.0f)));
    EXPECT_EQ(game.Get(u"m_dwFontTextParams").m_nType, nEPT_Int);
    EXPECT_EQ(game.Get(u"m_dwFontTextParams").m_nValue, 0x3);
    // The filter length is doubled to give bytes: 71 two-byte characters make 142.
    EXPECT_EQ(game.Get(u"m_strSndFilename").m_strFilter.GetLength() * 2, 142);
    // Both sides refuse a negative number and 300, so the limit lies below 300. The record test
    // checks that loading refuses 300 columns as well.
    for (const char16_t* side : {u"m_dwNumColumns", u"m_dwNumRows"}) {
        EXPECT_FALSE(game.Set(side, kv3test::IntValue(300)));
        EXPECT_FALSE(game.Set(side, kv3test::IntValue(-1)));
    }
    // Adding answers the index of the new element, hence 0 and then 1. Inserting in front is
    // refused, so these arrays grow at their end, and Board relies on that when it numbers its
    // cells by the answered index.
    for (const char16_t* array : {u"m_arrPuzzle", u"m_arrPipesGeometry", u"m_arrEnvGeometry"}) {
        EXPECT_EQ(game.AddElement(array), 0);
        EXPECT_EQ(game.AddElement(array), 1);
        EXPECT_FALSE(game->InsertNewArrayElement(array, 0));
        CEditParamValue element;
        ASSERT_TRUE(game->GetArrayElement(array, 0, element));
        Held<CEditParams> object(element.GetObjectRef());
        testing_support::ExpectEditParamsConformance(*object.get());
    }
    CEditParamValue element;
    ASSERT_TRUE(game->GetArrayElement(u"m_arrPuzzle", 0, element));
    Held<CEditParams> cell(element.GetObjectRef());
    EXPECT_EQ(cell->GetPropertyCount(), 2);
    EXPECT_EQ(eventtest::Narrow(cell->GetPropertyCaption(u"m_nCellMetric")), "Cell Metric");
    // A new cell starts at -1, which stands for a cell without a number: it asks nothing of the
    // solved check and draws no number piece.
    EXPECT_EQ(dynamic_cast<Cell*>(cell.get())->m_nCellMetric, -1);
    testing_support::EditParamsConformanceOptions options;
    // The buttons are commands, not stored values, so setting one and reading it back would prove
    // nothing and they are left out of the round trip.
    options.skipRoundTrip = {u"m_btnInit", u"m_btnSkip", u"m_btnReset", u"m_btnSaveTrueState"};
    options.unknownCaptionIsName = true;
    testing_support::ExpectEditParamsConformance(*game.get(), options);
}

TEST(NumberPipes, ToggleRefusesAThirdSegmentAtACornerAndAlwaysRemoves) {
    struct Case {
        const char* what;
        std::vector<std::array<int32_t, 3>> laid;
        std::array<int32_t, 3> hovered;
        bool offered;
    };
    // On a 3 x 3 board; the middle cell is (1, 1).
    const std::vector<Case> cases = {
        {"empty board", {}, {1, 1, Cell::kUp}, true},
        {"one at the left end", {{1, 1, Cell::kLeft}}, {1, 1, Cell::kUp}, true},
        {"two at the left end", {{1, 1, Cell::kLeft}, {0, 1, Cell::kUp}}, {1, 1, Cell::kUp}, false},
        {"two at the right end", {{1, 0, Cell::kRight}, {2, 1, Cell::kUp}}, {1, 1, Cell::kUp}, false},
        {"two at the lower end of a left side", {{1, 1, Cell::kDown}, {0, 1, Cell::kDown}}, {1, 1, Cell::kLeft},
         false},
        {"two at the upper end of a right side", {{1, 1, Cell::kUp}, {2, 0, Cell::kDown}}, {1, 1, Cell::kRight},
         false},
        {"two at the right end of a down side", {{2, 1, Cell::kDown}, {1, 2, Cell::kRight}}, {1, 1, Cell::kDown},
         false},
        {"one at each end", {{1, 1, Cell::kLeft}, {1, 1, Cell::kRight}}, {1, 1, Cell::kUp}, true},
        {"a border corner counts existing cells", {{0, 0, Cell::kLeft}}, {0, 0, Cell::kUp}, true},
        {"removing at a corner of three", {{1, 1, Cell::kLeft}, {0, 1, Cell::kUp}, {1, 0, Cell::kLeft},
                                          {1, 1, Cell::kUp}},
         {1, 1, Cell::kUp}, true},
    };
    // Take "two at the left end": the left side of (1, 1) and the top side of (0, 1) both end at
    // the upper left corner of the middle cell. Its top side would be a third segment there, so
    // the hover is refused. With one segment at each end, neither corner would exceed two and the
    // hover stands.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MiniGameDriver game = Board(3, 3);
        // In the last case the corner already holds two segments when the third and fourth are
        // laid, so Lay forces both. The hover is still offered there, since it would take a
        // segment up and the corner rule limits additions.
        Lay(game, c.laid);
        const CGVector2 at = SidePoint(c.hovered[0], c.hovered[1], c.hovered[2]);
        // On an open board the answer of the move tells whether the toggle is offered. A refusal
        // must also clear the hover cell to -1, or the next press would flip the side hovered
        // before.
        EXPECT_EQ(game.MoveTo(at.x, at.y), c.offered);
        EXPECT_EQ(game.As<Game>()->m_nHoverCell, c.offered ? c.hovered[1] * 3 + c.hovered[0] : -1);
    }
}

TEST(NumberPipes, HoverPicksTheSideAndClampsToTheBoard) {
    struct Case {
        float x, y;
        int32_t cell, side;
    };
    // Cell 0 centres at (150, 150) on a 2 x 2 board.
    const Case cases[] = {
        {170.0f, 170.0f, 0, Cell::kRight},  // |dx| = |dy|: left or right
        {130.0f, 130.0f, 0, Cell::kLeft},   // the same on the left
        {150.0f, 120.0f, 0, Cell::kUp},     // dx 0 and dy above
        {150.0f, 150.0f, 0, Cell::kLeft},   // at the centre: dx 0 gives left
        {150.0f, 180.0f, 0, Cell::kDown},
        {20.0f, 140.0f, 0, Cell::kLeft},    // left of the board: first column
        {450.0f, 380.0f, 3, Cell::kRight},  // beyond both: last column and row
    };
    for (const Case& c : cases) {
        // A new board for each point keeps a hover left by the case before from passing as the
        // answer.
        MiniGameDriver game = Board(2, 2);
        // For (450, 380) the column and row clamp to 1 and 1, cell 3, whose centre is (250, 250).
        // The offsets are then 200 and 130, so the larger horizontal one picks the right side.
        // Offsets are measured from the clamped cell's centre, however far away the point is.
        EXPECT_TRUE(game.MoveTo(c.x, c.y));
        EXPECT_EQ(game.As<Game>()->m_nHoverCell, c.cell) << c.x << ", " << c.y;
        EXPECT_EQ(game.As<Game>()->m_nHoverSide, c.side) << c.x << ", " << c.y;
    }
    // A grid position beyond the cells held gives no hover.
    MiniGameDriver shorter = Board(2, 2);
    // The grid still has two rows and two columns, so (350, 350) clamps to index 3, but the array
    // now ends at index 2. The index has to be checked against the cells held and not just against
    // the grid.
    shorter->RemoveArrayElement(u"m_arrPuzzle", 3);
    EXPECT_FALSE(shorter.MoveTo(350.0f, 350.0f));
    EXPECT_FALSE(shorter.PressAt(350.0f, 350.0f).taken);
    // Without columns there is no layout and no hover.
    MiniGameDriver empty(Game::kKind);
    EXPECT_FALSE(empty.MoveTo(0.0f, 0.0f));
}

TEST(NumberPipes, SolvedWalkAcceptsOneClosedLoopOnly) {
    using Segments = std::vector<std::array<int32_t, 3>>;
    // On a 4 x 2 board.
    const Segments left = {{0, 0, Cell::kUp}, {0, 0, Cell::kLeft}, {0, 1, Cell::kLeft}, {0, 1, Cell::kDown},
                           {0, 0, Cell::kRight}, {0, 1, Cell::kRight}};
    // This loop goes round cell (3, 0) and shares no corner with the left one, which encloses both
    // cells of column 0. Joined at a corner, the pair would test the corner rule instead of the
    // walk.
    const Segments right = {{3, 0, Cell::kUp}, {3, 0, Cell::kRight}, {3, 0, Cell::kDown}, {3, 0, Cell::kLeft}};
    struct Case {
        const char* what;
        Segments segments;
        std::vector<int32_t> numbers;
        bool solved;
    };
    // With two separate loops each corner in use has exactly two segments, so a check made corner
    // by corner would accept them. The board is refused because a walk round one loop leaves
    // segments of the other unvisited.
    Segments twoLoops = left;
    twoLoops.insert(twoLoops.end(), right.begin(), right.end());
    // The stray segment runs along the top of (2, 1) and touches no corner of the loop, so here
    // too the loop itself is whole.
    Segments stray = left;
    stray.push_back({2, 1, Cell::kUp});
    // Dropping the last entry removes the right side of (0, 1), which leaves five of the six
    // segments and two loose ends.
    Segments open = left;
    open.pop_back();
    const std::vector<Case> cases = {
        {"one loop", left, {}, true},
        {"one loop, numbers met", left, {3, -1, -1, -1, 3}, true},
        {"one small loop", right, {}, true},
        {"two loops", twoLoops, {}, false},
        {"a loop and a stray path", stray, {}, false},
        {"an open path", open, {}, false},
        {"a loop beside a short number", left, {3, 2}, false},
        {"no segment", {}, {}, false},
        {"a number below -1", left, {-2}, false},
    };
    // The numbers are given by cell index, four to a row, so the second case puts 3 on cells 0 and
    // 4. Each has three sides on the left loop. In the case {3, 2}, cell 1 shares just the right
    // side of cell 0, so it counts one against the two asked for.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MiniGameDriver game = Board(4, 2, c.numbers);
        Lay(game, c.segments);
        // The solved check is asked directly, so it judges the segments as they lie now, apart
        // from whether the game was completed on the way. That matters for the two loops and the
        // stray path, where the first six segments already form a solution.
        EXPECT_EQ(game.As<Game>()->IsSolved(), c.solved);
    }
}

TEST(NumberPipes, TheBorderOfTwosIsWonAtTheEighthSegment) {
    MiniGameDriver game = Board(2, 2, {2, 2, 2, 2});
    // Each cell of a 2 x 2 board has two sides on the border, so the twos are met when the whole
    // border is laid. After seven segments cell 0 still lacks its left side and counts one, which
    // keeps the game open.
    for (size_t i = 0; i < std::size(kBorder); ++i) {
        EXPECT_EQ(game.CompletionBits(), 0u) << "before segment " << i + 1;
        EXPECT_TRUE(Toggle(game, kBorder[i][0], kBorder[i][1], kBorder[i][2])) << "segment " << i + 1;
    }
    EXPECT_TRUE(game.Completed());
    for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(CellOf(game, i).m_nEdgeCount, 2);
    // The move still answers true after completion although nothing is hovered. The hover cell,
    // not this answer, tells whether a toggle is offered on a completed board.
    EXPECT_TRUE(game.MoveTo(150.0f, 120.0f));
    EXPECT_EQ(game.As<Game>()->m_nHoverCell, -1) << "no previews after completion";
    EXPECT_FALSE(game.PressAt(150.0f, 120.0f).taken);
    EXPECT_TRUE(game->CapturesMouse());
    // The command is answered as handled even though the board stays as it was, so the return
    // value does not show that a reset took place.
    EXPECT_TRUE(game.CommandText(u"reset"));
    EXPECT_EQ(CellOf(game, 0).m_nEdgeCount, 2) << "reset after completion does nothing";
    // A segment laid and taken back keeps both cells equal.
    MiniGameDriver again = Board(2, 2);
    // The right side of cell 0 and the left side of cell 1 are one segment stored twice. It is
    // laid from one cell and taken up from the other, so the sides and counts of both must change
    // with each toggle, whichever cell is clicked.
    Toggle(again, 0, 0, Cell::kRight);
    EXPECT_TRUE(CellOf(again, 1).m_blSide[Cell::kLeft]);
    EXPECT_EQ(CellOf(again, 1).m_nEdgeCount, 1);
    Toggle(again, 1, 0, Cell::kLeft);
    EXPECT_FALSE(CellOf(again, 0).m_blSide[Cell::kRight]);
    EXPECT_EQ(CellOf(again, 0).m_nEdgeCount, 0);
}

TEST(NumberPipes, SkipShowsCopiesOfTheSolutionAndResetLeavesIt) {
    MiniGameDriver game = Board(2, 2, {2, 2, 2, 2});
    // Stopping at seven and checking the bits shows that the eighth segment is what completes the
    // board, and not the way Lay drives the mouse.
    Lay(game, {kBorder[0], kBorder[1], kBorder[2], kBorder[3], kBorder[4], kBorder[5], kBorder[6]});
    ASSERT_EQ(game.CompletionBits(), 0u);
    Lay(game, {kBorder[7]});
    ASSERT_TRUE(game.Completed());
    auto* pipes = game.As<Game>();
    // Reset does nothing on a completed board, so the flag is cleared by hand to let the reset
    // below run on the solved position.
    pipes->m_blCompleted = false;
    EXPECT_TRUE(game.Button(u"m_btnSaveTrueState"));
    ASSERT_EQ(pipes->m_arrSolution.GetCount(), 4);
    // The pointers must differ because reset clears the sides of the board's cells in place. A
    // shared cell would lose its sides in the solution too, and skip would then show an empty
    // board.
    EXPECT_NE(pipes->m_arrSolution.GetItems()[0], pipes->m_arrPuzzle.GetItems()[0]) << "copies, not shared";
    EXPECT_TRUE(game.CommandText(u"reset"));
    EXPECT_EQ(CellOf(game, 0).m_nEdgeCount, 0);
    EXPECT_EQ(CellOf(game, 0).m_nCellMetric, 2) << "numbers stay";
    EXPECT_EQ(pipes->m_arrSolution.GetItems()[0]->m_nEdgeCount, 2) << "the solution is kept";

    // The layout moves the board's cells; skip shows the solution where it was stored.
    game.Set(u"m_fMarginH", kv3test::FloatValue(10.0f));
    EXPECT_FLOAT_EQ(CellOf(game, 1).m_vPos.x, 150.0f);
    EXPECT_TRUE(game.Command(13));
    EXPECT_TRUE(game.Completed());
    EXPECT_FLOAT_EQ(CellOf(game, 1).m_vPos.x, 150.0f);
    // Skip has to copy again on the way back. If it handed the stored cells to the board, later
    // changes to the board would alter the solution.
    EXPECT_NE(pipes->m_arrSolution.GetItems()[1], pipes->m_arrPuzzle.GetItems()[1]);
    // The right side of cell 1 is one of the eight border segments that the reset took up, so
    // finding it laid shows that the stored sides were brought back.
    EXPECT_TRUE(CellOf(game, 1).m_blSide[Cell::kRight]);
    EXPECT_TRUE(game.Command(13)) << "skip works again when completed";

    // No solution was stored on this board and no segment is laid, yet skip completes it.
    // Completion by skip therefore does not depend on the solved check or on a saved state.
    MiniGameDriver unsolved = Board(2, 2, {2, 2, 2, 2});
    EXPECT_TRUE(unsolved.CommandText(nullptr)) << "a command without text skips";
    EXPECT_TRUE(unsolved.Completed());
}

TEST(NumberPipes, RecordsRoundTripAndRefuseBadCounts) {
    MiniGameDriver game = Board(2, 2, {2, 2, 2, 2});
    // These are the top and left sides of cell 0, which is why the reloaded cell is expected to
    // count two.
    Lay(game, {kBorder[0], kBorder[7]});
    // Storing the state puts four solution cells into the record. The offset worked out from the
    // end of the bytes below depends on this, since without it no four cells would stand there.
    game.Button(u"m_btnSaveTrueState");
    // The three pieces differ in size (5, 6 and 7), so that they are not interchangeable in the
    // record.
    for (int32_t i = 0; i < 3; ++i) {
        const int32_t at = game.AddElement(u"m_arrPipesGeometry");
        Held<CGExpSimpleGeometryR> piece = placetest::Piece(0.0f, 0.0f, 5.0f + static_cast<float>(i));
        game.SetElement(u"m_arrPipesGeometry", at, u"m_pGeometry", kv3test::ObjectValue(piece.get()));
    }
    game.Set(u"m_strFontName", kv3test::StringValue(u"numbers"));
    celltest::ExpectRecordHolds(game);
    celltest::ExpectStateHolds(*game.get());
    MiniGameDriver back = game.Reloaded(placetest::GeometryRenderer());
    ASSERT_TRUE(back);
    EXPECT_TRUE(CellOf(back, 0).m_blSide[Cell::kUp]);
    EXPECT_EQ(CellOf(back, 0).m_nEdgeCount, 2);
    EXPECT_EQ(back.As<Game>()->m_arrPipesGeometry.GetCount(), 3);

    const std::vector<uint8_t> bytes = game.Record();
    const size_t own = celltest::OwnRecordStart(bytes, u"mg_numberpipes_");
    // Columns follow the version, the name (36 bytes), position, rect and
    // the outline word.
    const size_t columns = own + 4 + 36 + 12 + 20 + 4;
    EXPECT_FALSE(celltest::Accepted(celltest::Patched(bytes, columns, 300)));
    // The solution's cell count sits 4 cells before the end.
    const size_t solution = bytes.size() - 4 * 36 - 4;
    // Four cells of 36 bytes are 144, so the count starts 148 bytes before the end. The values are
    // negative, one above 65536, and the largest int. The last times 36 does not fit 32 bits, so
    // the count must be refused before a size is worked out from it.
    for (int32_t count : {-1, 65537, 2147483647}) {
        EXPECT_FALSE(celltest::Accepted(celltest::Patched(bytes, solution, count))) << count;
    }
}

// A cell's stored segment count is counted again from its sides: whatever a
// damaged record says, the segment laid on cell 0 counts one, taking it up
// leaves none, and the game's next record loads again.
TEST(NumberPipes, AStoredSegmentCountIsCountedAgainFromTheSides) {
    // The values 0, 3 and 4 lie inside the range but are wrong for a cell with one side laid, so a
    // range check alone would let them through. The others lie outside it.
    for (const int32_t stored : {0, 3, 4, -1, 5, INT32_MIN}) {
        SCOPED_TRACE(stored);
        MiniGameDriver laid = Board(2, 2, {2, 2, 2, 2});
        ASSERT_TRUE(Toggle(laid, 0, 0, Cell::kUp));
        CellOf(laid, 0).m_nEdgeCount = stored;
        MiniGameDriver game = MiniGameDriver::FromRecord(laid.Record(), placetest::GeometryRenderer());
        ASSERT_TRUE(game) << "the record was refused";
        EXPECT_EQ(CellOf(game, 0).m_nEdgeCount, 1);
        // Taking the segment up steps the count down. Had the stored 0 been kept, this would leave
        // -1 in the cell and in the next record.
        ASSERT_TRUE(Toggle(game, 0, 0, Cell::kUp));
        EXPECT_FALSE(CellOf(game, 0).m_blSide[Cell::kUp]);
        EXPECT_EQ(CellOf(game, 0).m_nEdgeCount, 0);
        EXPECT_TRUE(celltest::Accepted(game.Record())) << "the next save was refused";
    }
}

// A click steps the segment counts of the two cells beside the side. Counts
// a record holds at either end of 0 .. 4 step inside the range; a count
// beyond it, next to the side the click flips, is refused (or, if read,
// counts the sides the cell has).
TEST(NumberPipes, SegmentCountsAtTheEndsOfTheirRangeStepOnAClick) {
    MiniGameDriver game = Board(2, 2, {2, 2, 2, 2});
    // The four sides close a loop round cell 0, but its number is 2 and it counts four, so the
    // game stays open and goes on taking clicks. Cell 3 touches cell 0 just at a corner, shares no
    // side with it and stays at 0.
    Lay(game, {{0, 0, Cell::kUp}, {0, 0, Cell::kLeft}, {0, 0, Cell::kRight}, {0, 0, Cell::kDown}});
    ASSERT_EQ(CellOf(game, 0).m_nEdgeCount, 4);
    ASSERT_EQ(CellOf(game, 3).m_nEdgeCount, 0);
    MiniGameDriver back = game.Reloaded(placetest::GeometryRenderer());
    ASSERT_TRUE(back);
    // Both sides lie on the outer border, so each click steps one cell: cell 0 from 4 to 3 as its
    // top is taken up, and cell 3 from 0 to 1 as its bottom is laid.
    Lay(back, {{0, 0, Cell::kUp}, {1, 1, Cell::kDown}});
    EXPECT_EQ(CellOf(back, 0).m_nEdgeCount, 3);
    EXPECT_EQ(CellOf(back, 3).m_nEdgeCount, 1);
    for (const bool laid : {false, true}) {
        SCOPED_TRACE(laid ? "INT32_MIN beside a laid side" : "INT32_MAX beside an empty side");
        MiniGameDriver far = Board(2, 2, {2, 2, 2, 2});
        if (laid) Lay(far, {{0, 0, Cell::kUp}});
        // The count is written after Lay, since the press would otherwise step it. The pairing is
        // chosen so that the next click steps past the end of the int: up from INT32_MAX or down
        // from INT32_MIN, and signed overflow is undefined.
        CellOf(far, 0).m_nEdgeCount = laid ? INT32_MIN : INT32_MAX;
        MiniGameDriver read = MiniGameDriver::FromRecord(far.Record(), placetest::GeometryRenderer());
        // A refused record is an accepted outcome, so there is nothing left to check for that
        // case.
        if (!read) continue;
        Lay(read, {{0, 0, Cell::kUp}});
        EXPECT_EQ(CellOf(read, 0).m_nEdgeCount, laid ? 0 : 1);
    }
}

TEST(NumberPipes, CellArraysShorterOrLongerThanTheGridPlaySafely) {
    for (int32_t cells : {2, 7}) {
        SCOPED_TRACE(cells);
        MiniGameDriver game = Board(2, 2, {2, 2, 2, 2});
        while (game->GetArraySize(u"m_arrPuzzle") > cells) game->RemoveArrayElement(u"m_arrPuzzle", 0);
        while (game->GetArraySize(u"m_arrPuzzle") < cells) game.AddElement(u"m_arrPuzzle");
        // The reload shows that a record may hold a cell count that differs from columns times
        // rows, in both directions.
        MiniGameDriver back = game.Reloaded(placetest::GeometryRenderer());
        ASSERT_TRUE(back);
        // With two cells just the top row exists. Clicks on row 1 find no cell and lay nothing, so
        // four of the eight segments are laid. With seven, the three extra cells carry no number
        // and the border wins as usual.
        for (const auto& s : kBorder) Toggle(back, s[0], s[1], s[2]);
        // Cells beyond the grid take no part; missing ones leave the loop open.
        EXPECT_EQ(back.Completed(), cells > 4);
        back.Command(13);
        EXPECT_TRUE(back.Completed()) << "skip completes";
    }
}

// The pieces drawn, each a square of its own colour.
class NumberPipesDrawTest : public kv3test::MaterialTest {
protected:
    void Dress(MiniGameDriver& game) {
        // The piece number is the index in m_arrPipesGeometry, so the pieces have to be added in
        // order from an empty array. The colour holds the number plus one, so that piece 0 is not
        // plain black; Drawn takes the one off again.
        for (uint32_t piece = 0; piece < 14; ++piece) {
            Held<CGSimpleExpMaterial> material(new CGSimpleExpMaterial());
            material->m_pTexDiffuse.Assign(u"diffuse.png");
            Held<TVFG> mesh(new TVFG());
            kv3test::AppendQuad(*mesh, -2.0f, -2.0f, 2.0f, 2.0f, 0xFF000000u | (piece + 1));
            mesh->SetMaterial(material.get());
            Held<CGExpSimpleGeometry> record(kv3test::GeometryOf(mesh.get()));
            Held<CGExpSimpleGeometryR> geometry(
                CGExpSimpleGeometryR::CreateFromGeometry(record.get(), renderer.get(), true));
            const int32_t at = game.AddElement(u"m_arrPipesGeometry");
            game.SetElement(u"m_arrPipesGeometry", at, u"m_pGeometry", kv3test::ObjectValue(geometry.get()));
        }
    }
    // How many times each piece was drawn in one render: a piece is two
    // triangles (six vertices) in a draw of its own or batched with others.
    std::map<int32_t, int32_t> Drawn(CGLevelObject& game) {
        EXPECT_TRUE(renderer->BeginScene());
        // The record is cleared after the scene begins, so that just what this render issues is
        // counted, and it is read once the scene has ended.
        Device().ClearRecord();
        EXPECT_TRUE(renderer->ApplyTransforms());
        EXPECT_FALSE(game.Render(renderer.get()));
        EXPECT_TRUE(renderer->EndScene());
        constexpr size_t kPieceBytes = 6 * sizeof(CVertexCT1);
        std::map<int32_t, int32_t> pieces;
        for (const auto& draw : Draws()) {
            // A remainder would mean that something other than whole pieces was drawn, and the
            // steps below would then read colours from the wrong vertices.
            EXPECT_EQ(draw.vertices.size() % kPieceBytes, 0u);
            for (size_t at = 0; at + kPieceBytes <= draw.vertices.size(); at += kPieceBytes) {
                CVertexCT1 first{};
                // The vertices are held as raw bytes, so the first one is copied out instead of
                // being read through a cast pointer, which could break alignment and aliasing
                // rules.
                std::memcpy(&first, draw.vertices.data() + at, sizeof first);
                // The mask drops the alpha byte, leaving the piece number plus one. A piece that
                // was not drawn gets no entry, so comparing whole maps also shows that nothing
                // else was drawn.
                ++pieces[static_cast<int32_t>(first.color & 0xFFFFFFu) - 1];
            }
        }
        return pieces;
    }
};

TEST_F(NumberPipesDrawTest, EachSegmentOnceAndJointsByTheirConditions) {
    ASSERT_TRUE(Create());
    // Cell 3 has no number, so at most three number pieces can appear.
    MiniGameDriver game = Board(2, 2, {2, 2, 2, -1});
    Dress(game);
    Lay(game, {kBorder[0], kBorder[1], kBorder[2], kBorder[3], kBorder[4], kBorder[5], kBorder[6]});
    // Hovering the laid top side of cell 0 offers its removal.
    const CGVector2 top = SidePoint(0, 0, Cell::kUp);
    ASSERT_TRUE(game.MoveTo(top.x, top.y));
    // Seven segments are four horizontal and three vertical. Straight joints lie at the middle of
    // the top, bottom and right edges, and turns at three corners; the open left side of cell 0
    // leaves the upper left corner and the left middle with one segment each, so no joint. Cell 0
    // counts one of two and is open, cells 1 and 2 are met.
    EXPECT_EQ(Drawn(*game.get()), (std::map<int32_t, int32_t>{{Game::kHorizontal, 4},
                                                              {Game::kVertical, 3},
                                                              {Game::kJoinHorizontal, 2},
                                                              {Game::kJoinVertical, 1},
                                                              {Game::kTurnRightUp, 1},
                                                              {Game::kTurnLeftDown, 1},
                                                              {Game::kTurnRightDown, 1},
                                                              {Game::kNumberOpen, 1},
                                                              {Game::kNumberMet, 2},
                                                              {Game::kRemoveHorizontal, 1}}));
    // The open left side of cell 0 offers an addition; the last segment
    // closes the loop and the previews go.
    const CGVector2 left = SidePoint(0, 0, Cell::kLeft);
    ASSERT_TRUE(game.MoveTo(left.x, left.y));
    EXPECT_EQ(Drawn(*game.get())[Game::kAddVertical], 1);
    game.Click(left.x, left.y);
    ASSERT_TRUE(game.Completed());
    // The mouse goes back over the side just clicked, so a preview that survived completion would
    // show up as an extra entry in the map.
    game.MoveTo(left.x, left.y);
    // Against the first count, closing the loop adds one vertical segment, the left middle joint
    // and the upper left turn, and moves cell 0 from open to met.
    EXPECT_EQ(Drawn(*game.get()), (std::map<int32_t, int32_t>{{Game::kHorizontal, 4},
                                                              {Game::kVertical, 4},
                                                              {Game::kJoinHorizontal, 2},
                                                              {Game::kJoinVertical, 2},
                                                              {Game::kTurnLeftUp, 1},
                                                              {Game::kTurnRightUp, 1},
                                                              {Game::kTurnLeftDown, 1},
                                                              {Game::kTurnRightDown, 1},
                                                              {Game::kNumberMet, 3}}));
    // The outline in the game's alpha over 0xFF8040.
    game.Set(u"m_blDrawRect", kv3test::BoolValue(true));
    // Drawn is not used here because it reads each draw as pieces coloured by their number, which
    // the outline is not.
    EXPECT_TRUE(renderer->BeginScene());
    Device().ClearRecord();
    game->Render(renderer.get());
    EXPECT_TRUE(renderer->EndScene());
    const auto draws = Draws();
    ASSERT_FALSE(draws.empty());
    CVertexCT1 corner{};
    // The last draw is read, so the outline must come after the pieces. Its alpha byte 0xFF comes
    // from the game and the lower three bytes are the fixed colour.
    std::memcpy(&corner, draws.back().vertices.data(), sizeof corner);
    EXPECT_EQ(corner.color, 0xFFFF8040u);
}

}  // namespace
}  // namespace KV3::pipestest
