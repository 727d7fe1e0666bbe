// Rolling cubes: the roll table from the start, the shortest win by 36
// clicks, skip and reset, the face palette, and the board checks of the
// records.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "minigames/cellgrids/CGGameRollingCubesLevelObject.h"
#include "tests/minigames/cellgrids/CellGridsTestSupport.h"
#include "tests/minigames/cellgrids/RollingCubesTestSupport.h"

namespace KV3::cubestest {
namespace {

// Cells are numbered row x 3 + column, with the hole at 4 in the start board. A click on a
// neighbour rolls that cube into the hole, and the face it then shows depends on the direction: 1
// rolling down from cell 1, 0 up from 7, 2 right from 3 and 3 left from 5. The hole moves to the
// clicked cell.
TEST(RollingCubes, TheFirstRollFromEachSideShowsItsFace) {
    struct Case {
        int32_t cell;
        int32_t face;
    };
    for (const Case& c : {Case{1, 1}, Case{7, 0}, Case{3, 2}, Case{5, 3}}) {
        // A new game for each side, since one roll already moves the hole away from the centre.
        MiniGameDriver game = Cubes();
        EXPECT_TRUE(ClickCell(game, c.cell).captured);
        EXPECT_EQ(Board(game)[4], c.face) << "from cell " << c.cell;
        EXPECT_EQ(Board(game)[static_cast<size_t>(c.cell)], Game::kEmpty);
    }
    MiniGameDriver game = Cubes();
    // The corners touch the hole only diagonally and 4 is the hole itself, so none of these clicks
    // may roll a cube. One game can serve for them all because the board has to stay as it was.
    for (int32_t cell : {0, 2, 6, 8, 4}) {
        ClickCell(game, cell);
        EXPECT_EQ(Board(game), (std::vector<int32_t>{5, 5, 5, 5, 6, 5, 5, 5, 5})) << "cell " << cell;
    }
    // The board spans x from 250 to 550, so this point lies beside the middle row, to the right of
    // cell 5.
    game.Click(600.0f, 300.0f);
    EXPECT_EQ(Board(game)[4], Game::kEmpty) << "off the cells";
}

// Each entry of the list is the cell the hole moves to next, so it must always touch the current
// hole. The hole starts in the centre, goes to 1, 2, 5 and so on, and the last click on 4 brings
// it back from 7, as the solved board requires.
TEST(RollingCubes, TheShortestSolutionCompletesAtTheThirtySixthClick) {
    MiniGameDriver game = Cubes();
    const auto& clicks = kShortestSolution;
    for (size_t i = 0; i < std::size(clicks); ++i) {
        EXPECT_EQ(game.CompletionBits(), 0u) << "before click " << i + 1;
        // The hole's cell is taken before the click. If the cube rolled, that same cell holds a
        // face afterwards, so a wrong entry fails at its own click and not only at the end.
        const int32_t empty = game.As<Game>()->m_nEmptyRow * 3 + game.As<Game>()->m_nEmptyColumn;
        ClickCell(game, clicks[i]);
        ASSERT_EQ(Board(game)[static_cast<size_t>(empty)] != Game::kEmpty, true) << "click " << i + 1 << " rolled";
    }
    EXPECT_EQ(Board(game), (std::vector<int32_t>{4, 4, 4, 4, 6, 4, 4, 4, 4}));
    EXPECT_TRUE(game.Completed());
    // Cell 1 touches the centre hole and would roll in an open game, so only the completion can
    // stop it.
    ClickCell(game, 1);
    EXPECT_EQ(Board(game)[4], Game::kEmpty) << "a completed puzzle rolls nothing";
}

TEST(RollingCubes, EveryCubeOnFourWithTheHoleOffCentreIsNotSolved) {
    MiniGameDriver game = Cubes();
    auto* cubes = game.As<Game>();
    for (int32_t& value : cubes->m_arrBoard) value = Game::kSolvedFace;
    // The hole is kept twice, as the empty value in the board and as a column and row. Both are
    // set here because the fields are written directly, without a roll that would keep them in
    // step.
    cubes->m_arrBoard[0] = Game::kEmpty;
    cubes->m_nEmptyColumn = 0;
    cubes->m_nEmptyRow = 0;
    EXPECT_FALSE(cubes->IsSolved());
    ClickCell(game, 1);  // face 4 rolled left shows 2
    EXPECT_EQ(Board(game)[0], 2);
    EXPECT_EQ(game.CompletionBits(), 0u);
}

// Reset and the init button both bring back the start board, but they treat a completion
// differently. Reset is ignored once the puzzle is complete, while init restores the cubes and
// leaves the completion set, so the board looks fresh but takes no clicks.
TEST(RollingCubes, SkipSolvesAgainResetWaitsAndInitKeepsTheCompletion) {
    MiniGameDriver game = Cubes();
    ClickCell(game, 1);
    EXPECT_TRUE(game.CommandText(u"reset"));
    EXPECT_EQ(Board(game), (std::vector<int32_t>{5, 5, 5, 5, 6, 5, 5, 5, 5}));
    EXPECT_TRUE(game.Command(13));
    EXPECT_EQ(Board(game), (std::vector<int32_t>{4, 4, 4, 4, 6, 4, 4, 4, 4}));
    EXPECT_TRUE(game.Completed());
    EXPECT_TRUE(game.CommandText(u"reset"));
    EXPECT_EQ(Board(game)[0], 4) << "reset after completion does nothing";
    game.Button(u"m_btnInit");
    EXPECT_EQ(Board(game)[0], 5);
    EXPECT_TRUE(game.Completed());
    ClickCell(game, 1);
    EXPECT_EQ(Board(game)[4], Game::kEmpty) << "clicks stay ignored";
}

// Six face geometries, the second without its geometry.
MiniGameDriver Dressed() {
    MiniGameDriver game = Cubes();
    for (int32_t f = 0; f < 6; ++f) {
        // The entry is added before the skip, so the second face exists without a geometry and the
        // later faces keep their indices. Skipping first would move face 2 to index 1.
        const int32_t i = game.AddElement(u"m_arrGeometry");
        if (f == 1) continue;
        placetest::Held<CGExpSimpleGeometryR> face = placetest::Piece(0.0f, 0.0f, 10.0f + static_cast<float>(f));
        game.SetElement(u"m_arrGeometry", i, u"m_pGeometry", kv3test::ObjectValue(face.get()));
        game.SetElement(u"m_arrGeometry", i, u"m_vPos", kv3test::VectorValue({static_cast<float>(f), 0.0f, 0.0f}));
    }
    return game;
}

TEST(RollingCubes, RecordsKeepTheFaceRolesAndStatesReadBack) {
    MiniGameDriver game = Dressed();
    celltest::ExpectRecordHolds(game);
    celltest::ExpectStateHolds(*game.get());
    MiniGameDriver back = game.Reloaded(placetest::GeometryRenderer());
    ASSERT_TRUE(back);
    const auto* cubes = back.As<Game>();
    ASSERT_EQ(cubes->m_arrGeometry.GetCount(), 6) << "an empty face entry keeps its index";
    EXPECT_FALSE(cubes->m_arrGeometry.GetItems()[1]->m_pGeometry);
    // Each face's x was set to its own index, so a 5 at index 5 shows that the empty entry did not
    // shift the ones behind it.
    EXPECT_EQ(cubes->m_arrGeometry.GetItems()[5]->m_vPos.x, 5.0f);
    EXPECT_EQ(celltest::OwnRecordVersion(game.Record(), u"rolling_cubes_"), 1) << "a game at its start writes version 1";
    ClickCell(game, 1);
    const std::vector<uint8_t> played = game.Record();
    EXPECT_EQ(celltest::OwnRecordVersion(played, u"rolling_cubes_"), 2) << "a game under way writes version 2";
    MiniGameDriver loaded = MiniGameDriver::FromRecord(played);
    EXPECT_EQ(Board(loaded), Board(game)) << "a loaded board shows the board as played";
    MiniGameDriver early =
        MiniGameDriver::FromRecord(celltest::Patched(played, celltest::OwnRecordStart(played, u"rolling_cubes_"), 1));
    EXPECT_EQ(Board(early)[4], Game::kEmpty) << "a version-1 record shows the start";
}

TEST(RollingCubes, SidesOtherThanThreeAndBrokenSavedBoardsAreRefused) {
    const std::vector<uint8_t> bytes = Cubes().Record();
    const size_t own = celltest::OwnRecordStart(bytes, u"rolling_cubes_");
    // version, name (4 + 28), position, rect, two words: the sides
    const size_t columns = own + 4 + 32 + 12 + 20 + 8;
    ASSERT_TRUE(celltest::Accepted(bytes));
    for (size_t side : {columns, columns + 4}) {
        for (int32_t count : {4, 2, 0, -1}) {
            EXPECT_FALSE(celltest::Accepted(celltest::Patched(bytes, side, count))) << count;
        }
    }
    // A level record's board is replaced by the start.
    const size_t board = columns + 8 + 12 + 8;
    // 7 is no valid cell value, yet the record loads because its board is not used. The same value
    // in a saved state is refused below.
    EXPECT_TRUE(celltest::Accepted(celltest::Patched(bytes, board, 7)));

    // A saved state without the second stream keeps its board: it must hold.
    MiniGameDriver game = Cubes();
    // After this roll the hole is at column 1, row 0, cell 0 still shows 5 and cell 4 shows 1. The
    // broken cases below are built on exactly these values.
    ClickCell(game, 1);
    const celltest::SavedState saved = celltest::SaveState(*game.get(), false);
    MiniGameDriver kept = celltest::FromState(saved, false);
    ASSERT_TRUE(kept);
    EXPECT_EQ(Board(kept), Board(game));
    const size_t stateOwn = celltest::OwnRecordStart(saved.state, u"rolling_cubes_");
    const size_t stateBoard = stateOwn + 4 + 32 + 12 + 20 + 8 + 8 + 12 + 8;
    const size_t stateEmpty = stateBoard - 8;
    struct Case {
        size_t offset;
        int32_t value;
    };
    // In order: a value below the range, one above it, a face over the hole so that no cell is
    // empty, a second empty cell, a column outside 0 to 2, and row 1, which puts the hole on cell
    // 4 where a cube lies. The last three of these have valid single values or nearly so, and fail
    // because board and hole must agree.
    for (const Case& c : {Case{stateBoard, -1}, Case{stateBoard, 7}, Case{stateBoard + 4, 5},
                          Case{stateBoard + 16, 6}, Case{stateEmpty, 3}, Case{stateEmpty + 4, 1}}) {
        celltest::SavedState broken = saved;
        broken.state = celltest::Patched(saved.state, c.offset, c.value);
        EXPECT_FALSE(celltest::FromState(broken, false)) << c.offset - stateOwn << " = " << c.value;
    }
}

}  // namespace
}  // namespace KV3::cubestest
