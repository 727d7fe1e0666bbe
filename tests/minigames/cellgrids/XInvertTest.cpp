// The cross-invert grid: crosses, edit mode and the stored start, a
// scripted win with and without tile animations, skip, and its records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "minigames/cellgrids/CGXInvertPuzzleLevelObject.h"
#include "tests/minigames/cellgrids/CellGridsTestSupport.h"
#include "tests/minigames/cellgrids/XInvertTestSupport.h"

namespace KV3::xinverttest {
namespace {

using celltest::Held;

// Drives a three by three grid of normal (0) and inverted (1) cells, where a click inverts a
// cross, and checks layouts, completion and records. Play clicks a cell and Cells reads the layout
// back; LayOutDiagonal gives the start with cells 0, 4 and 8 inverted. Without tile animations a
// move lands at once, and with them only after the updates in which both have stopped. Skip, edit
// clicks and reset are tried against that state, and the last test patches counts inside a saved
// record.
TEST(XInvert, ACrossInvertsThreeFourOrFiveCellsAndTwoClicksRestore) {
    struct Case {
        int32_t cell;
        int32_t inverted;
    };
    // Arms that would leave the grid are dropped: corner 0 inverts 0, 1 and 3, edge cell 1 inverts
    // 0, 1, 2 and 4, and only the centre has all five.
    for (const Case& c : {Case{0, 3}, Case{8, 3}, Case{1, 4}, Case{3, 4}, Case{4, 5}}) {
        MiniGameDriver game = Grid();
        ASSERT_TRUE(Play(game, c.cell).taken);
        const std::vector<uint8_t> cells = Cells(game);
        EXPECT_EQ(std::count(cells.begin(), cells.end(), 1), c.inverted) << "cell " << c.cell;
        EXPECT_EQ(cells[static_cast<size_t>(c.cell)], 1);
        Play(game, c.cell);
        EXPECT_EQ(Cells(game), std::vector<uint8_t>(9, 0)) << "cell " << c.cell;
        EXPECT_TRUE(game.Completed()) << "a grid all normal after a move is solved";
    }
}

// The cross of 0 leaves 1, 3, 4 and 8 inverted, the cross of 4 leaves 5, 7 and 8, and the cross of
// 8 clears those.
TEST(XInvert, TheDiagonalStartIsWonByTheCrossesOfZeroFourAndEight) {
    MiniGameDriver game = Grid();
    LayOutDiagonal(game);
    ASSERT_EQ(Cells(game), (std::vector<uint8_t>{1, 0, 0, 0, 1, 0, 0, 0, 1}));
    EXPECT_TRUE(Play(game, 0).taken);
    EXPECT_TRUE(Play(game, 4).taken);
    EXPECT_EQ(game.CompletionBits(), 0u);
    EXPECT_TRUE(Play(game, 8).taken);
    EXPECT_TRUE(game.Completed());
    EXPECT_TRUE(game.As<Game>()->m_blSolved);
    EXPECT_FALSE(Play(game, 4).taken) << "a solved game ignores play clicks";
    game->Reset();
    EXPECT_EQ(Cells(game)[0], 1) << "Init restores the start";
    EXPECT_TRUE(game.Completed()) << "and keeps the completion";
}

TEST(XInvert, WithTileAnimationsTheMoveInvertsWhenBothAnimationsStop) {
    MiniGameDriver game = Grid();
    LayOutDiagonal(game);
    Held<CGSpriteAnimation> norm = celltest::ShortAnimation();
    Held<CGSpriteAnimation> pop = celltest::ShortAnimation(3);
    game.Set(u"m_pAnimationNorm", kv3test::ObjectValue(norm.get()));
    game.Set(u"m_pAnimationPop", kv3test::ObjectValue(pop.get()));
    game.Set(u"m_blUseAnimations", kv3test::BoolValue(true));
    auto* grid = game.As<Game>();
    // The same two animation objects serve all three moves, so each move has to start them afresh;
    // the check for three updates would fail on a cycle still marked as ended.
    for (int32_t cell : {0, 4, 8}) {
        SCOPED_TRACE(cell);
        const std::vector<uint8_t> before = Cells(game);
        ASSERT_TRUE(Play(game, cell).taken);
        EXPECT_TRUE(grid->m_blAnimating);
        EXPECT_FALSE(Play(game, 1).taken) << "clicks wait for the animations";
        EXPECT_EQ(Cells(game), before);
        int32_t updates = 0;
        // The cap of 20 updates keeps a move that never ends from hanging the test.
        while (grid->m_blAnimating && updates < 20) {
            game.Step(0.1f);
            ++updates;
        }
        EXPECT_EQ(norm->GetFlags() & CGSpriteAnimation::kFlagCycleEnded, CGSpriteAnimation::kFlagCycleEnded);
        EXPECT_EQ(pop->GetFlags() & CGSpriteAnimation::kFlagCycleEnded, CGSpriteAnimation::kFlagCycleEnded);
        EXPECT_GE(updates, 3) << "the longer animation has three frames";
        EXPECT_NE(Cells(game), before);
    }
    EXPECT_TRUE(game.Completed());
}

TEST(XInvert, MissingAnimationsCountAsStoppedAndSkipEndsARunningMove) {
    MiniGameDriver game = Grid();
    LayOutDiagonal(game);
    game.Set(u"m_blUseAnimations", kv3test::BoolValue(true));
    ASSERT_TRUE(Play(game, 0).taken);
    // With animations switched on but none set, there is nothing to wait for, and even a short
    // update lands the cross.
    game.Step(0.01f);
    EXPECT_FALSE(game.As<Game>()->m_blAnimating);
    EXPECT_EQ(Cells(game)[0], 0);

    Held<CGSpriteAnimation> norm = celltest::ShortAnimation();
    game.Set(u"m_pAnimationNorm", kv3test::ObjectValue(norm.get()));
    ASSERT_TRUE(Play(game, 4).taken);
    // The skip comes while the cross of 4 is still waiting. Were that move to land afterwards, the
    // half second below would leave five cells inverted on a solved grid.
    EXPECT_TRUE(game.Command(13));
    game.Step(0.1f, 5);
    EXPECT_EQ(Cells(game), std::vector<uint8_t>(9, 0)) << "the skipped grid stays solved";
    EXPECT_TRUE(game.Completed());
}

TEST(XInvert, AnEditClickInvertsOneCellAndReopensASolvedGame) {
    MiniGameDriver game = Grid();
    ASSERT_TRUE(game.CommandText(u"skip_btn"));
    ASSERT_TRUE(game.Completed());
    game.Set(u"m_blEditMode", kv3test::BoolValue(true));
    // An edit click changes the cell but reports itself as not taken, unlike a play click on an
    // open game.
    EXPECT_FALSE(Play(game, 4).taken);
    EXPECT_EQ(Cells(game), (std::vector<uint8_t>{0, 0, 0, 0, 1, 0, 0, 0, 0}));
    // One inverted cell means the grid is no longer solved, so both the completion bits and the
    // solved flag are taken back.
    EXPECT_EQ(game.CompletionBits(), 0u);
    EXPECT_FALSE(game.As<Game>()->m_blSolved);
    game.Set(u"m_dwNumColumns", kv3test::IntValue(4));
    // Four columns by the three rows kept make 12 cells, all normal.
    EXPECT_EQ(Cells(game), std::vector<uint8_t>(12, 0)) << "a new size clears the layouts";
}

TEST(XInvert, ResetActsOnlyWhileOpenAndPointsWithoutACellKeepTheCross) {
    MiniGameDriver game = Grid();
    LayOutDiagonal(game);
    Play(game, 1);
    ASSERT_TRUE(game.CommandText(u"reset"));
    EXPECT_EQ(Cells(game), (std::vector<uint8_t>{1, 0, 0, 0, 1, 0, 0, 0, 1}));
    game.MoveTo(X(4), Y(4));
    // The margin strip at the rect's right edge holds no cell.
    game.Set(u"m_fMarginH", kv3test::FloatValue(30.0f));
    // The move finds no cell and returns false, but the cross hovered before stays until the
    // pointer leaves.
    EXPECT_FALSE(game.MoveTo(540.0f, Y(4)));
    EXPECT_EQ(game.As<Game>()->m_arrHover[2], 4);
    EXPECT_FALSE(game.Leave(0.0f, 0.0f));
    EXPECT_EQ(game.As<Game>()->m_arrHover[2], -1);
}

// The rect is set so that the click has an area to fall in and only the cells are lacking. First
// neither side is given, then columns without rows.
TEST(XInvert, AGridWithoutCellsTakesNoMove) {
    MiniGameDriver game(Game::kKind);
    game.Set(u"m_rcGame", kv3test::RectValue({0.0f, 0.0f, 100.0f, 100.0f, 0.0f}));
    EXPECT_FALSE(game.Click(50.0f, 50.0f).taken) << "no cell arrays";
    game.Set(u"m_dwNumColumns", kv3test::IntValue(3));
    EXPECT_FALSE(game.Click(50.0f, 50.0f).taken) << "zero rows";
    // No cell is inverted in an empty grid, yet that must not count as a win.
    EXPECT_EQ(game.CompletionBits(), 0u);
}

TEST(XInvert, RecordsOfBothVersionsAndStatesReadBackAndCutsAreRefused) {
    MiniGameDriver game = Grid();
    LayOutDiagonal(game);
    Held<CGExpSimpleGeometryR> pop = placetest::Piece(0.0f, 0.0f);
    Held<CGExpSimpleGeometryR> norm = placetest::Piece(0.0f, 0.0f, 10.0f);
    game.Set(u"m_pGeomPopTile", kv3test::ObjectValue(pop.get()));
    game.Set(u"m_pGeomNormTile", kv3test::ObjectValue(norm.get()));
    Held<CGSpriteAnimation> animation = celltest::ShortAnimation();
    game.Set(u"m_pAnimationPop", kv3test::ObjectValue(animation.get()));
    game.Set(u"m_blUseAnimations", kv3test::BoolValue(true));
    celltest::ExpectRecordHolds(game);
    celltest::ExpectStateHolds(*game.get());

    // A grid without geometries or animations is used for patching, since the offsets below leave
    // no room for the contents of such objects.
    MiniGameDriver plain = Grid();
    LayOutDiagonal(plain);
    const std::vector<uint8_t> bytes = plain.Record();
    const size_t own = celltest::OwnRecordStart(bytes, u"xinvert_");
    // Only the version word changes and the later bytes stay in place, so the load must also cope
    // with what follows the version-1 part.
    MiniGameDriver old = MiniGameDriver::FromRecord(celltest::Patched(bytes, own, 1));
    ASSERT_TRUE(old) << "a version-1 record ends before the animations";
    EXPECT_FALSE(old.As<Game>()->m_blUseAnimations);
    EXPECT_EQ(Cells(old), (std::vector<uint8_t>{1, 0, 0, 0, 1, 0, 0, 0, 1}));
    // version, name (4 + 16), position, rect, two words, the sides and
    // margins, three geometry words: the cell word, then its byte count.
    const size_t cellCount = own + 4 + 20 + 12 + 20 + 8 + 16 + 12 + 4;
    // Past the first count and its nine cell bytes comes another word, then the count of the
    // stored start layout.
    const size_t initCount = cellCount + 4 + 9 + 4;
    const size_t animationCount = initCount + 4 + 9 + 8 + 8 + 1;
    ASSERT_TRUE(celltest::Accepted(bytes));
    // Both layouts must hold exactly the nine cells of three by three, so one too few, one too
    // many and a negative count are refused in either place.
    for (int32_t count : {8, 10, -1}) {
        EXPECT_FALSE(celltest::Accepted(celltest::Patched(bytes, cellCount, count))) << count;
        EXPECT_FALSE(celltest::Accepted(celltest::Patched(bytes, initCount, count))) << count;
    }
    EXPECT_FALSE(celltest::Accepted(celltest::Patched(bytes, animationCount, 3)));
    EXPECT_FALSE(celltest::Accepted(celltest::Patched(bytes, animationCount, -1)));
}

}  // namespace
}  // namespace KV3::xinverttest
