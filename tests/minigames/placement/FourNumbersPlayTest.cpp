// Edge-matching number tiles played through the mini-game driver: a seeded
// new game against numbers worked out by hand from the generator's first
// draws, the fixed tile, a game won by eight drops, cells and margins, the
// reset and skip commands.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "minigames/placement/CGFourNumbersPuzzleLevelObject.h"
#include "tests/minigames/placement/CarryTestSupport.h"
#include "tests/minigames/placement/FourNumbersTestSupport.h"

namespace KV3::fournumberstest {
namespace {

// Builds boards of number tiles, deals them with a seed, plays them by press, move and second
// press, and reads the live objects back. NewGame draws the numbers, shuffles the tray and puts
// one tile, fixed, into cell 5. From then on a tile is in the tray m_arrPuzzle or in a grid cell,
// and a fitting drop moves it from the first to the second. Cells are counted row by row from 0.
// TrayOf copies the tray's pointers at the moment of the call, so it matters whether a test calls
// it before or after NewGame.
TEST(FourNumbersPlay, ASeededNewGameDrawsTheNumbersShufflesAndFixesTheTileOfCellFive) {
    // 3 x 2 cells, symbols '1' to '4', six tiles and one beyond the grid.
    MiniGameDriver game = Board(3, 2, 7, u'1', u'4', 3, [](int32_t i) {
        return CGVector3{10.0f * static_cast<float>(i), 300.0f, 0.0f};
    });
    // Taken before the new game, so made[i] keeps naming the i-th tile added after the shuffle has
    // reordered the tray and the fixed tile has left it.
    const std::vector<Tile*> made = TrayOf(game);
    game.NewGame(1);
    // Seed 1 draws 41, 18467, 6334, 26500, 19169, 15724, ...: a value
    // v / 32768 x 4 + '1' is taken unless the tile shows it already. Tile 0:
    // left '1' (41), top '3' (18467), right '4' (6334 gives '1', taken;
    // then 26500), bottom '2' (19169 gives '3', taken; then 15724). Left
    // edges after column 0 and top edges after row 0 copy the neighbour's.
    const char numbers[7][5] = {"1342", "4231", "3421", "1243", "4132", "3124", ""};
    for (int32_t i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(made[i]->m_nSolutionCell, i < 6 ? i : -1);
        for (int32_t edge = 0; edge < 4; ++edge) {
            const uint16_t expected = i < 6 ? static_cast<uint16_t>(numbers[i][edge]) : 0;
            EXPECT_EQ(made[i]->m_arrNumbers[edge], expected) << "edge " << edge;
        }
    }
    // The 37 draws of the numbers are followed by the shuffle's (a, b)
    // pairs (5, 3), (2, 6), (5, 6): start places move with the tray entries,
    // so tray index k keeps the place (10 k, 300). Tile 5 then goes to its
    // cell, the centre (250, 150).
    const int32_t order[] = {0, 1, 6, 4, 2, 3};
    // From 0 1 2 3 4 5 6 the swaps give 0 1 2 5 4 3 6, then 0 1 6 5 4 3 2, then 0 1 6 5 4 2 3.
    // Taking tile 5 out of index 3 leaves the order above.
    const std::vector<Tile*> tray = TrayOf(game);
    ASSERT_EQ(tray.size(), 6u);
    for (int32_t k = 0; k < 6; ++k) {
        EXPECT_EQ(tray[k], made[order[k]]) << k;
        // Tile 5 left the place x = 30 of index 3 empty, and the tiles behind it do not close up:
        // index 3 now stands at 40 and index 5 at 60.
        const CGVector3 place{10.0f * static_cast<float>(k < 3 ? k : k + 1), 300.0f, 0.0f};
        EXPECT_EQ(tray[k]->m_vDefaultPos, place) << k;
        EXPECT_EQ(tray[k]->m_vPos, place) << k;
    }
    Tile* fixed = game.As<Game>()->GridTile(5);
    ASSERT_EQ(fixed, made[5]);
    EXPECT_EQ(fixed->m_vPos, (CGVector3{250.0f, 150.0f, 0.0f}));
    EXPECT_FALSE(fixed->m_blDrag);
    EXPECT_TRUE(fixed->m_blPlacedByGame);
}

// The tray order after 20 shuffles does not matter to the drops: neighbouring solution cells share
// the symbol of their common edge, so a tile fits its own cell in whatever order the eight arrive.
TEST(FourNumbersPlay, NineTilesOnThreeByThreeAreWonByEightDropsIntoTheirSolutionCells) {
    MiniGameDriver game = Board(3, 3, 9, u'A', u'F', 20, TrayPlace);
    auto* board = game.As<Game>();
    game.NewGame(4);
    ASSERT_EQ(board->m_arrPuzzle.GetCount(), 8);
    ASSERT_NE(board->GridTile(5), nullptr);
    EXPECT_TRUE(game->CapturesMouse());
    // A copy of the tray: the drops below take entries out of m_arrPuzzle, which would upset a
    // loop running over the live list.
    const std::vector<Tile*> tray = TrayOf(game);
    for (size_t k = 0; k < tray.size(); ++k) {
        Tile* tile = tray[k];
        SCOPED_TRACE(testing::Message() << "drop " << k << " into cell " << tile->m_nSolutionCell);
        EXPECT_EQ(game.CompletionBits(), 0u);
        const CGVector3 at = tile->m_vPos;
        const CGVector2 centre = board->CellCentre(tile->m_nSolutionCell);
        EXPECT_TRUE(game.PressAt(SceneX(at.x), SceneY(at.y)).taken);
        ASSERT_EQ(board->Carried(), tile);
        game.MoveTo(SceneX(centre.x), SceneY(centre.y));
        EXPECT_TRUE(game.PressAt(SceneX(centre.x), SceneY(centre.y)).captured);
        EXPECT_EQ(board->GridTile(tile->m_nSolutionCell), tile);
        EXPECT_EQ(board->Carried(), nullptr);
    }
    EXPECT_EQ(board->m_arrPuzzle.GetCount(), 0);
    EXPECT_EQ(game.CompletionBits(), 0xC1u);
    EXPECT_TRUE(board->m_blSolved);
    EXPECT_FALSE(game.PressAt(SceneX(50.0f), SceneY(50.0f)).taken) << "a solved board refuses presses";
}

TEST(FourNumbersPlay, ASecondNewGameMakesTheEarlierFixedTileDraggableAgain) {
    MiniGameDriver game = Board(3, 3, 9, u'A', u'F', 20, TrayPlace);
    auto* board = game.As<Game>();
    // The same board is dealt three times, so the second and third deals start with a fixed tile
    // in cell 5. It has to return to the tray first: nine tiles less the new fixed one make the
    // eight counted below.
    for (uint32_t seed : {4u, 9u, 13u}) {
        SCOPED_TRACE(seed);
        game.NewGame(seed);
        Tile* fixed = board->GridTile(5);
        ASSERT_NE(fixed, nullptr);
        EXPECT_EQ(board->m_arrPuzzle.GetCount(), 8);
        for (Tile* tile : TrayOf(game)) {
            EXPECT_TRUE(tile->m_blDrag);
            EXPECT_FALSE(tile->m_blPlacedByGame);
        }
        EXPECT_FALSE(fixed->m_blDrag);
    }
}

TEST(FourNumbersPlay, DropsOverTheOuterMarginFailAndInnerMarginsCountForTheCellAfterThem) {
    MiniGameDriver game = Board(3, 2, 0, u'A', u'F', 0, TrayPlace);
    game.Set(u"m_fMarginH", kv3test::FloatValue(10.0f));
    game.Set(u"m_fMarginV", kv3test::FloatValue(20.0f));
    auto* board = game.As<Game>();
    // One margin comes off the whole extent before it is shared out: (300 - 10) / 3 = 96.67 across
    // and (200 - 20) / 2 = 90 down.
    EXPECT_FLOAT_EQ(board->m_fCellSizeX, 290.0f / 3.0f);
    EXPECT_FLOAT_EQ(board->m_fCellSizeY, 90.0f);
    struct Case {
        float x;
        float y;
        int32_t cell;
    };
    const float size = board->m_fCellSizeX;
    // The cells cover 0 to 290 across and 0 to 180 down, so x = 291 and y = 180.5 miss although
    // the matrix reaches 300 and 200. x = 98.67 lies in the margin after column 0 and counts for
    // column 1; y = 95 gives row 1, cell 3.
    const Case cases[] = {{-0.5f, 50.0f, -1}, {50.0f, -0.5f, -1}, {0.0f, 0.0f, 0},         {5.0f, 5.0f, 0},
                          {size - 0.5f, 50.0f, 0}, {size + 2.0f, 50.0f, 1}, {50.0f, 95.0f, 3},
                          {3.0f * size + 1.0f, 50.0f, -1}, {50.0f, 180.5f, -1}};
    for (const Case& c : cases) EXPECT_EQ(board->CellAt(c.x, c.y), c.cell) << c.x << ", " << c.y;
    const CGVector2 centre = board->CellCentre(4);
    EXPECT_FLOAT_EQ(centre.x, size + 10.0f + (size - 10.0f) * 0.5f);
    EXPECT_FLOAT_EQ(centre.y, 90.0f + 20.0f + 35.0f);
}

TEST(FourNumbersPlay, ACellSizeOfZeroOrNotFiniteFindsNoCell) {
    struct Case {
        CGRect matrix;
        uint32_t columns;
    };
    for (const Case& c : {Case{{0.0f, 0.0f, 0.0f, 100.0f, 0.0f}, 2}, Case{{0.0f, 0.0f, 300.0f, 100.0f, 0.0f}, 0},
                          Case{{0.0f, 0.0f, 1e38f, 100.0f, 0.0f}, 1}}) {
        MiniGameDriver game = Board(2, 1, 0, u'A', u'F', 0, TrayPlace);
        game.Set(u"m_rcCellMatrix", kv3test::RectValue(c.matrix));
        game.Set(u"m_dwNumColumns", kv3test::IntValue(static_cast<int32_t>(c.columns)));
        // 1e38 - (-3e38) is 4e38, beyond the largest float, so the cell width becomes infinite.
        // Dividing x by it would give 0 and name column 0, which is why the size itself has to be
        // checked.
        game.Set(u"m_fMarginH", kv3test::FloatValue(c.matrix.right > 1e37f ? -3e38f : 0.0f));
        for (float x : {0.0f, 1.0f, 50.0f, 1e30f}) EXPECT_EQ(game.As<Game>()->CellAt(x, 10.0f), -1) << x;
    }
}

TEST(FourNumbersPlay, ADropOnlyTakesAFreeCellWhoseNeighboursShowTheFacingSymbols) {
    MiniGameDriver game = Board(3, 3, 9, u'A', u'F', 0, TrayPlace);
    auto* board = game.As<Game>();
    game.NewGame(2);
    // Without shuffles tray index k is the tile of cell k (cell 5 fixed).
    std::vector<Tile*> tray = TrayOf(game);
    ASSERT_EQ(tray.size(), 8u);
    Tile* four = tray[4];
    ASSERT_EQ(four->m_nSolutionCell, 4);
    // Cell 2 lies above the fixed tile: tile 4 goes there only when its
    // bottom symbol equals the fixed tile's top one.
    Tile* five = board->GridTile(5);
    const CGVector2 above = board->CellCentre(2);
    auto dropAbove = [&] {
        game.PressAt(SceneX(four->m_vPos.x), SceneY(four->m_vPos.y));
        game.MoveTo(SceneX(above.x), SceneY(above.y));
        game.PressAt(SceneX(above.x), SceneY(above.y));
    };
    // Cell 1 to the left is still empty, so the fixed tile in cell 5 is the one neighbour that can
    // refuse. Adding 1 makes the two symbols differ whatever was drawn.
    four->m_arrNumbers[Tile::kBottom] = static_cast<uint16_t>(five->m_arrNumbers[Tile::kTop] + 1);
    dropAbove();
    EXPECT_EQ(board->GridTile(2), nullptr);
    EXPECT_EQ(four->m_vPos, four->m_vDefaultPos) << "an illegal drop jumps back";
    four->m_arrNumbers[Tile::kBottom] = five->m_arrNumbers[Tile::kTop];
    dropAbove();
    EXPECT_EQ(board->GridTile(2), four);
    EXPECT_EQ(four->m_vPos, (CGVector3{above.x, above.y, 0.0f}));
    // The fixed tile's cell is taken and the fixed tile cannot be picked.
    const CGVector2 fixedCell = board->CellCentre(5);
    EXPECT_TRUE(game.PressAt(SceneX(fixedCell.x), SceneY(fixedCell.y)).taken);
    EXPECT_EQ(board->Carried(), nullptr);
}

TEST(FourNumbersPlay, ATilePickedFromTheGridGoesToTheTrayEndAndBackToItsStartWhenDroppedIllegally) {
    // With 'A' to 'A' four different edges are impossible, so the drawing has to accept repeats
    // instead of searching on. The loop at the end finds 'A' on the four edges.
    MiniGameDriver game = Board(3, 3, 9, u'A', u'A', 0, TrayPlace);
    auto* board = game.As<Game>();
    game.NewGame(3);
    Tile* first = TrayOf(game)[0];
    const CGVector2 cell = board->CellCentre(0);
    game.PressAt(SceneX(first->m_vPos.x), SceneY(first->m_vPos.y));
    game.MoveTo(SceneX(cell.x), SceneY(cell.y));
    game.PressAt(SceneX(cell.x), SceneY(cell.y));
    ASSERT_EQ(board->GridTile(0), first) << "one symbol: every drop is legal";
    game.PressAt(SceneX(cell.x), SceneY(cell.y));
    EXPECT_EQ(board->GridTile(0), nullptr);
    // Picking from the grid appends the tile to the tray, so the carried index is the last one and
    // not the 0 it had at first.
    EXPECT_EQ(board->CarriedIndex(), board->m_arrPuzzle.GetCount() - 1);
    EXPECT_EQ(TrayOf(game).back(), first);
    game.MoveTo(SceneX(-200.0f), SceneY(cell.y));
    game.PressAt(SceneX(-200.0f), SceneY(cell.y));
    EXPECT_EQ(first->m_vPos, first->m_vDefaultPos);
    for (uint16_t number : first->m_arrNumbers) EXPECT_EQ(number, u'A');
}

TEST(FourNumbersPlay, ResetReturnsDraggableGridTilesAndSkipCompletesAlsoWithExtraTiles) {
    MiniGameDriver game = Board(3, 3, 11, u'A', u'F', 5, TrayPlace);
    auto* board = game.As<Game>();
    game.NewGame(5);
    // Eleven tiles less the fixed one. Nine of the eleven have a cell, so two remain after the
    // skip.
    ASSERT_EQ(board->m_arrPuzzle.GetCount(), 10);
    board->SkipGame();
    const int32_t skippedTray = board->m_arrPuzzle.GetCount();
    EXPECT_EQ(skippedTray, 2) << "the two tiles beyond the grid stay in the tray";
    for (int32_t cell = 0; cell < 9; ++cell) EXPECT_NE(board->GridTile(cell), nullptr) << cell;
    EXPECT_EQ(game.CompletionBits(), 0xC1u);
    EXPECT_TRUE(game.CommandText(u"reset"));
    EXPECT_EQ(board->m_arrPuzzle.GetCount(), skippedTray) << "a solved board ignores reset";

    MiniGameDriver open = Board(3, 3, 9, u'A', u'F', 5, TrayPlace);
    auto* fresh = open.As<Game>();
    open.NewGame(5);
    Tile* tile = TrayOf(open)[0];
    const CGVector2 cell = fresh->CellCentre(tile->m_nSolutionCell);
    open.PressAt(SceneX(tile->m_vPos.x), SceneY(tile->m_vPos.y));
    open.MoveTo(SceneX(cell.x), SceneY(cell.y));
    open.PressAt(SceneX(cell.x), SceneY(cell.y));
    ASSERT_EQ(fresh->m_arrPuzzle.GetCount(), 7);
    EXPECT_TRUE(open.CommandText(u"reset"));
    EXPECT_EQ(fresh->m_arrPuzzle.GetCount(), 8) << "the dropped tile is back, the fixed one stays";
    EXPECT_EQ(tile->m_vPos, tile->m_vDefaultPos);
    EXPECT_NE(fresh->GridTile(5), nullptr);
    EXPECT_EQ(open.CompletionBits(), 0u);
    EXPECT_TRUE(open.Command(13));
    EXPECT_EQ(fresh->m_arrPuzzle.GetCount(), 0);
    EXPECT_EQ(open.CompletionBits(), 0xC1u);
}

TEST(FourNumbersPlay, AnEmptySymbolRangeOrGridLeavesTheNumbersAndEditingMovesStartPlaces) {
    // The range runs from 'F' down to 'A' and so holds no symbol. The 7 set below lies outside the
    // letters and shows whether the new game wrote to the edge.
    MiniGameDriver game = Board(3, 3, 2, u'F', u'A', 0, TrayPlace);
    auto* board = game.As<Game>();
    Tile* tile = TrayOf(game)[0];
    tile->m_arrNumbers[0] = 7;
    game.NewGame(1);
    EXPECT_EQ(tile->m_arrNumbers[0], 7);
    EXPECT_EQ(tile->m_nSolutionCell, -1);
    game.Set(u"m_blEditingMode", kv3test::BoolValue(true));
    const CGVector3 start = tile->m_vDefaultPos;
    // Editing moves the start place by the distance of the drag, from (360, 450) to (372, 442),
    // with the button held from press to release.
    game.Drag({SceneX(start.x), SceneY(start.y)}, {SceneX(start.x + 12.0f), SceneY(start.y - 8.0f)});
    EXPECT_EQ(tile->m_vDefaultPos, (CGVector3{start.x + 12.0f, start.y - 8.0f, 0.0f}));
    EXPECT_EQ(board->Carried(), nullptr);
    game.Click(SceneX(tile->m_vPos.x), SceneY(tile->m_vPos.y));
    EXPECT_EQ(tile->m_vDefaultPos, (CGVector3{start.x + 12.0f, start.y - 8.0f, 0.0f})) << "a click moves nothing";
    game.Button(u"m_btnZeroDefPos");
    EXPECT_EQ(tile->m_vDefaultPos, CGVector3{});
}

}  // namespace
}  // namespace KV3::fournumberstest
