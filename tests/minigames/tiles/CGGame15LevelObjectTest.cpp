// The sliding puzzle: shuffling, moves, completion, skip, records, saved
// state and properties.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "minigames/tiles/CGGame15LevelObject.h"
#include "platform/os/Random.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/minigames/tiles/TilesTestSupport.h"

namespace KV3::tilestest {
namespace {

// A 3 x 3 board over 90 x 90 units at the origin (cells of 30 units), the
// empty tile at (2, 2).
Held<CGGame15LevelObject> Board(uint32_t rows = 3, uint32_t cols = 3) {
    Held<CGGame15LevelObject> game(new CGGame15LevelObject());
    game->m_vPos = {};
    // The rect grows with the board, so a cell stays 30 x 30 units whatever the size.
    game->m_rcGame = {0.0f, 0.0f, 30.0f * static_cast<float>(cols), 30.0f * static_cast<float>(rows), 0.0f};
    game->m_nRows = rows;
    game->m_nCols = cols;
    // The numbers are unsigned: with 0 rows this wraps to 0xFFFFFFFF, an empty row far outside the
    // board.
    game->m_nEmptyRow = rows - 1;
    game->m_nEmptyCol = cols - 1;
    // No Reset here: m_arrBoard stays unfilled until a test calls Reset or Skip, or sets a size
    // property. This lets tests change fields or seed the random numbers first.
    return game;
}

// The solved board with the last move left: tile 8 (the empty one) in cell
// 7, tile 7 in cell 8.
Held<CGGame15LevelObject> OneMoveLeft() {
    Held<CGGame15LevelObject> game = Board();
    // Fills the board in solved order without using random numbers, which makes it a fixed
    // starting point.
    game->Skip();
    std::swap(game->m_arrBoard.GetItems()[7], game->m_arrBoard.GetItems()[8]);
    // The swap went past the game's own move code, so the two numbers that follow the board are
    // set by hand. The count is 1, not 2, because the empty tile is never counted as misplaced;
    // only tile 7 is away from home.
    game->m_nEmptyCell = 7;
    game->m_nMisplaced = 1;
    return game;
}

// Copies the board into a vector, so that boards compare in one step and a failure prints them.
std::vector<uint32_t> Tiles(const CGGame15LevelObject& game) {
    return {game.m_arrBoard.begin(), game.m_arrBoard.end()};
}

// Takes a copy because it sorts. A permutation of 0 to n - 1 has each number at its own index
// afterwards: {1, 0, 2} passes, while {0, 2, 2} fails at index 1. An empty list passes.
bool IsPermutation(std::vector<uint32_t> tiles) {
    std::sort(tiles.begin(), tiles.end());
    for (size_t i = 0; i < tiles.size(); ++i) {
        if (tiles[i] != i) return false;
    }
    return true;
}

// The point (75, 75) is in column 2 and row 2 of the 30-unit cells, thus cell 2 * 3 + 2 = 8. The
// move comes first because a press without a hover is refused.
TEST(CGGame15LevelObjectTest, ThreeByThreeIsSolvedWhenTilesZeroToSevenAreHome) {
    Held<CGGame15LevelObject> game = OneMoveLeft();
    game->OnMouseMove(75.0f, 75.0f, 0);  // cell 8, next to the empty cell 7
    EXPECT_EQ(game->m_nHoverCell, 8);
    EXPECT_TRUE(game->CapturesMouse());
    EXPECT_TRUE(game->OnMouseLBtnDown(75.0f, 75.0f, 0));
    EXPECT_EQ(game->m_nMisplaced, 0u);
    EXPECT_EQ(Tiles(*game), (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_FALSE(game->CapturesMouse());
    EXPECT_FALSE(game->OnMouseLBtnDown(75.0f, 75.0f, 0)) << "a solved board takes no press";
}

// Plays the same last move with both settings, then once more with the default mask.
TEST(CGGame15LevelObjectTest, TheEmptyTileShowsAfterTheLastMoveOnlyWhenAsked) {
    for (bool show : {true, false}) {
        SCOPED_TRACE(show ? "shown" : "kept empty");
        Held<CGGame15LevelObject> game = OneMoveLeft();
        game->m_blShowEmptyTile = show;
        // Set after OneMoveLeft, whose Skip ran with the default mask. The bits found below can
        // therefore come from the last move alone.
        game->m_nAvailableFlags |= 0xC1u;
        game->OnMouseMove(75.0f, 75.0f, 0);
        ASSERT_TRUE(game->OnMouseLBtnDown(75.0f, 75.0f, 0));
        // With the tile shown no cell is empty any more, hence -1. Otherwise the empty cell is
        // where the move left it, cell 8.
        EXPECT_EQ(game->m_nEmptyCell, show ? -1 : 8);
        EXPECT_EQ(game->m_nFlags & 0xC1u, 0xC1u) << "the last move completes the game";
        EXPECT_EQ(game->m_nHoverCell, -1);
    }
    Held<CGGame15LevelObject> silent = OneMoveLeft();
    silent->OnMouseMove(75.0f, 75.0f, 0);
    ASSERT_TRUE(silent->OnMouseLBtnDown(75.0f, 75.0f, 0));
    EXPECT_EQ(silent->m_nFlags, CGGame15LevelObject::kFlags) << "the default mask lacks the completion bits";
}

// A press needs two things: a hover set by an earlier move, and a press point over a cell that can
// move. Each is taken away in turn.
TEST(CGGame15LevelObjectTest, APressNeedsAMoveOverAMovableCellFirst) {
    Held<CGGame15LevelObject> game = OneMoveLeft();
    // Cell 8 is next to the empty cell 7, so the missing hover is the sole reason for the refusal.
    EXPECT_FALSE(game->OnMouseLBtnDown(75.0f, 75.0f, 0)) << "no hover yet";
    EXPECT_EQ(game->m_nEmptyCell, 7);
    game->OnMouseMove(15.0f, 15.0f, 0);  // cell 0 is not next to the empty cell
    EXPECT_EQ(game->m_nHoverCell, -1);
    EXPECT_FALSE(game->OnMouseLBtnDown(15.0f, 15.0f, 0));
    game->OnMouseMove(45.0f, 45.0f, 0);  // cell 4, above the empty cell
    EXPECT_EQ(game->m_nHoverCell, 4);
    EXPECT_FALSE(game->OnMouseLBtnDown(15.0f, 15.0f, 0)) << "the press point decides, not the hover";
    // Leaving drops the hover, so the move has to be repeated before the next press.
    EXPECT_TRUE(game->OnMouseLeave(0.0f, 0.0f, 0));
    EXPECT_EQ(game->m_nHoverCell, -1);
    game->OnMouseMove(45.0f, 45.0f, 0);
    EXPECT_TRUE(game->OnMouseLBtnDown(45.0f, 45.0f, 0));
    // The pressed tile and the empty one trade places: tile 4 goes to cell 7 and cell 4 becomes
    // the empty one.
    EXPECT_EQ(game->m_nEmptyCell, 4);
    EXPECT_EQ(game->m_nMisplaced, 2u) << "tile 4 left home; tile 7 is still away";
}

// Covers the edges of the board, an offset position, and sizes for which there can be no cell at
// all.
TEST(CGGame15LevelObjectTest, CellsEndBeforeTheRightAndBottomEdges) {
    struct SCase {
        float x, y;
        int32_t cell;
    };
    // The board sits at (100, 50) with its rect starting at (10, 20).
    const SCase cases[] = {
        {110.0f, 70.0f, 0},    {139.99f, 70.0f, 0}, {140.0f, 70.0f, 1},   {199.99f, 159.99f, 8},
        {200.0f, 100.0f, -1},  {150.0f, 160.0f, -1}, {109.99f, 70.0f, -1}, {110.0f, 69.99f, -1},
    };
    // Position plus rect puts the board at x from 110 to 200 and y from 70 to 160. The left and
    // top edges belong to it, the right and bottom ones don't. At x = 139.99 the offset of 29.99
    // is still column 0, at 140 it is 30 and so column 1.
    Held<CGGame15LevelObject> game = Board();
    game->m_vPos = {100.0f, 50.0f, 0.0f};
    game->m_rcGame = {10.0f, 20.0f, 100.0f, 110.0f, 0.0f};
    game->Reset();
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        EXPECT_EQ(game->CellAt(c.x, c.y), c.cell);
    }
    Held<CGGame15LevelObject> empty = Board(0, 3);
    EXPECT_EQ(empty->CellAt(110.0f, 70.0f), -1) << "no rows: no cell and no division";
    Held<CGGame15LevelObject> huge = Board(3, 3);
    CEditParamValue size;
    // In the unsigned sizes -1 becomes 0xFFFFFFFF. The product of two such numbers wraps to 1 in
    // 32 bits, so a count formed that way would pass for a board of one cell.
    size.SetInt(-1);
    ASSERT_TRUE(huge->SetProperty(u"m_nRows", size));
    ASSERT_TRUE(huge->SetProperty(u"m_nCols", size));
    EXPECT_EQ(huge->m_arrBoard.GetCount(), 0) << "no board beyond the largest";
    EXPECT_EQ(huge->CellAt(1.0f, 1.0f), -1);
    // With no cells, both the move and the skip must run through without touching the board or the
    // flags.
    huge->OnMouseMove(1.0f, 1.0f, 0);
    huge->Skip();
    EXPECT_EQ(huge->m_nFlags, CGGame15LevelObject::kFlags);
}

TEST(CGGame15LevelObjectTest, InitNeverLeavesTheSolvedPicture) {
    // Two cells and two steps: a pass leaves the board solved more often
    // than not, so passes must follow one another.
    bool severalPasses = false;
    // A given seed may well succeed in its first pass, so the need for a further pass is collected
    // over all seeds and checked once at the end.
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        Held<CGGame15LevelObject> game = Board(1, 2);
        game->m_nReplacingCount = 2;
        plat::Random::Seed(seed);
        game->Reset();
        SCOPED_TRACE(seed);
        // Two cells allow two boards, and {1, 0} is the one that isn't solved. Tile 0 is away from
        // home and the empty tile does not count, which gives 1.
        EXPECT_EQ(game->m_nMisplaced, 1u);
        EXPECT_EQ(Tiles(*game), (std::vector<uint32_t>{1, 0}));
        EXPECT_EQ(game->m_nEmptyCell, 0);
        // Finds the generator's state after one pass: two steps, one number drawn for each. A
        // Reset from the same seed that ends in another state has drawn more numbers, so it made
        // more than one pass.
        plat::Random::Seed(seed);
        plat::Random::Next();
        plat::Random::Next();
        const uint32_t afterOnePass = plat::Random::State();
        plat::Random::Seed(seed);
        game->Reset();
        severalPasses = severalPasses || plat::Random::State() != afterOnePass;
    }
    EXPECT_TRUE(severalPasses) << "a solved pass is followed by another";
}

// A shuffle that repeats until the board is unsolved would never end in these two cases: without
// steps nothing moves, and a single cell has no neighbour to move to. Init must stop there with a
// board that is built but solved.
TEST(CGGame15LevelObjectTest, InitEndsWithoutStepsOrWithOneCell) {
    struct SCase {
        uint32_t rows, cols, count;
    };
    for (const SCase& c : {SCase{3, 3, 0}, SCase{1, 1, 20}}) {
        Held<CGGame15LevelObject> game = Board(c.rows, c.cols);
        game->m_nReplacingCount = c.count;
        game->Reset();
        EXPECT_EQ(game->m_nMisplaced, 0u);
        EXPECT_EQ(game->m_arrBoard.GetCount(), static_cast<int32_t>(c.rows * c.cols));
        // A solved board is not in play, even directly after Init.
        EXPECT_FALSE(game->CapturesMouse());
    }
}

// The empty cell is given as row and column and may lie outside the board. Init pulls each into
// range: row 7 becomes 2 and column 9 becomes 3, so the empty tile is 2 * 4 + 3 = 11.
TEST(CGGame15LevelObjectTest, InitClampsTheEmptyCellAndShufflesAPermutation) {
    Held<CGGame15LevelObject> game = Board(3, 4);
    game->m_nEmptyRow = 7;
    game->m_nEmptyCol = 9;
    // A fixed seed makes the shuffle the same in each run.
    plat::Random::Seed(5);
    game->Reset();
    EXPECT_EQ(game->m_nEmptyRow, 2u);
    EXPECT_EQ(game->m_nEmptyCol, 3u);
    EXPECT_TRUE(IsPermutation(Tiles(*game)));
    EXPECT_EQ(game->m_arrBoard.GetItems()[game->m_nEmptyCell], 11u) << "the empty cell holds the empty tile";
    // Without rows or columns there is no last cell to clamp to. Both calls must leave the board
    // without tiles and the flags as they were.
    Held<CGGame15LevelObject> none = Board(0, 0);
    none->Reset();
    none->Skip();
    EXPECT_EQ(none->m_arrBoard.GetCount(), 0);
    EXPECT_EQ(none->m_nFlags, CGGame15LevelObject::kFlags);
}

TEST(CGGame15LevelObjectTest, SkipSolvesAndCompletesAtOnce) {
    Held<CGGame15LevelObject> game = Board();
    // Opens the mask first, so that the completion bits can reach m_nFlags when the game is
    // skipped.
    game->m_nAvailableFlags |= 0xC1u;
    plat::Random::Seed(3);
    game->Reset();
    // Whether this sets a hover depends on the shuffle. The skip has to leave none in either case.
    game->OnMouseMove(75.0f, 45.0f, 0);
    game->Skip();
    EXPECT_EQ(Tiles(*game), (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(game->m_nMisplaced, 0u);
    // The empty tile is shown after the finish by default, so no cell counts as empty.
    EXPECT_EQ(game->m_nEmptyCell, -1);
    EXPECT_EQ(game->m_nHoverCell, -1);
    EXPECT_EQ(game->m_nFlags & 0xC1u, 0xC1u);
    game->Reset();
    EXPECT_NE(game->m_nMisplaced, 0u) << "a new Init reopens the board";
    EXPECT_EQ(game->m_nFlags & 0xC1u, 0xC1u) << "and leaves the completion bits";
    // An empty tile set beyond the board (Init would clamp it) leaves no
    // cell empty after the skip.
    game->m_blShowEmptyTile = false;
    // In 32 bits, row * columns + column is 0xFFFFFFFF * 3 + 0xFFFFFFFF, which wraps to
    // 0xFFFFFFFC, or -4 when read as signed. The result must be the plain -1 for no cell instead.
    game->m_nEmptyRow = 0xFFFFFFFFu;
    game->m_nEmptyCol = 0xFFFFFFFFu;
    game->Skip();
    EXPECT_EQ(game->m_nEmptyCell, -1);
    // Within the board the same sum is 1 * 3 + 1 = 4.
    game->m_nEmptyRow = 1;
    game->m_nEmptyCol = 1;
    game->Skip();
    EXPECT_EQ(game->m_nEmptyCell, 4) << "kept empty when asked";
}

// ---- Records ----

Held<CGGame15LevelObject> FilledGame15() {
    // Sets values that differ from the defaults, such as 7 steps instead of 20, so that a field
    // left out of a record is noticed. The two sizes differ as well, which shows rows and columns
    // being exchanged.
    Held<CGGame15LevelObject> game = Board(2, 3);
    game->SetName(u"slider");
    game->m_vPos = {1.0f, 2.0f, 3.0f};
    game->m_rcGame = {4.0f, 5.0f, 94.0f, 65.0f, 0.5f};
    game->m_strStateTexFilename.Assign(u"state.png");
    game->m_strOverTexFilename.Assign(u"over.png");
    game->m_strSndFilename.Assign(u"move.ogg");
    game->m_fTileWidth = 32.0f;
    game->m_fTileHeight = 48.0f;
    game->m_nReplacingCount = 7;
    game->m_blShowEmptyTile = false;
    // Seeded just before Reset, so that each call gives the same shuffled board.
    plat::Random::Seed(11);
    game->Reset();
    return game;
}

// Compares the settings and the board with the two numbers kept beside it, the empty cell and the
// misplaced count.
void ExpectSameGame(CGGame15LevelObject& a, CGGame15LevelObject& b) {
    EXPECT_EQ(Narrow(a.GetName()), Narrow(b.GetName()));
    EXPECT_EQ(a.m_vPos, b.m_vPos);
    EXPECT_EQ(a.m_rcGame, b.m_rcGame);
    EXPECT_EQ(Narrow(a.m_strStateTexFilename.GetText()), Narrow(b.m_strStateTexFilename.GetText()));
    EXPECT_EQ(Narrow(a.m_strSndFilename.GetText()), Narrow(b.m_strSndFilename.GetText()));
    EXPECT_EQ(a.m_nRows, b.m_nRows);
    EXPECT_EQ(a.m_nCols, b.m_nCols);
    EXPECT_EQ(a.m_nEmptyRow, b.m_nEmptyRow);
    EXPECT_EQ(a.m_nReplacingCount, b.m_nReplacingCount);
    EXPECT_EQ(a.m_blShowEmptyTile, b.m_blShowEmptyTile);
    EXPECT_EQ(Tiles(a), Tiles(b));
    EXPECT_EQ(a.m_nEmptyCell, b.m_nEmptyCell);
    EXPECT_EQ(a.m_nMisplaced, b.m_nMisplaced);
}

// Reading a record restores the board as it was saved and does not shuffle. A later Reset does,
// and starts a new game.
TEST(CGGame15LevelObjectTest, LevelRecordKeepsTheShuffledBoardAndResetReshuffles) {
    Held<CGGame15LevelObject> game = FilledGame15();
    Held<CGGame15LevelObject> back = ReadBack<CGGame15LevelObject>(objtest::SaveBytes(*game));
    ASSERT_NE(back, nullptr);
    ExpectSameGame(*back, *game);
    // Differs from the seed the game was filled with; the same seed could lead to the same board
    // again.
    plat::Random::Seed(12);
    back->Reset();
    EXPECT_NE(Tiles(*back), Tiles(*game)) << "a new game from the level file shuffles again";
    ExpectRecordCopiesAndCutsFail(*game);
}

// The own block of a version: what the gates let in, written field by field.
std::vector<uint8_t> OwnRecord(int32_t version, const std::vector<uint32_t>& board, int32_t empty,
                               uint32_t rows = 2, uint32_t cols = 2) {
    // The order of the writes is the format, and the gates don't stand in order of version: the
    // fields added in versions 3, 5, 6 and 7 come before the block that exists since version 2.
    return LevelRecord(9, [&](RecordBuilder& b) {
        b.Int(version).Str(u"old").Vec({1.0f, 2.0f, 3.0f});
        b.Float(0.0f).Float(0.0f).Float(60.0f).Float(60.0f).Float(0.0f);
        b.Str(u"s.png").Str(u"o.png").Int(static_cast<int32_t>(rows)).Int(static_cast<int32_t>(cols));
        b.Float(16.0f).Float(16.0f);
        if (version >= 3) b.Str(u"snd.ogg");
        if (version >= 5) b.Int(1).Int(0);
        if (version >= 6) b.Int(9);
        if (version >= 7) b.Byte(false);
        if (version >= 2) {
            // Versions 2 and 3 store the empty cell and the misplaced count without any tiles, so
            // this gate covers the tiles alone.
            if (version >= 4) {
                b.Int(static_cast<int32_t>(board.size()));
                for (uint32_t t : board) b.Int(static_cast<int32_t>(t));
            }
            // The empty cell is written unchecked, so that tests can store one outside the board.
            // The misplaced count is fixed at 1.
            b.Int(empty).Int(1);
        }
    });
}

// Reads one record of each version. A field the version doesn't store must keep its default: 20
// steps, the empty tile shown, no empty cell.
TEST(CGGame15LevelObjectTest, OlderRecordsKeepTheLaterDefaults) {
    const std::vector<uint32_t> board = {0, 1, 3, 2};
    for (int32_t version = 1; version <= 7; ++version) {
        SCOPED_TRACE(version);
        Held<CGGame15LevelObject> game = ReadBack<CGGame15LevelObject>(OwnRecord(version, board, 3));
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(Narrow(game->GetName()), "old");
        EXPECT_EQ(game->m_nRows, 2u);
        EXPECT_EQ(Narrow(game->m_strSndFilename.GetText()), version >= 3 ? "snd.ogg" : "");
        EXPECT_EQ(game->m_nEmptyRow, version >= 5 ? 1u : 0u);
        EXPECT_EQ(game->m_nReplacingCount, version >= 6 ? 9u : 20u);
        EXPECT_EQ(game->m_blShowEmptyTile, version < 7);
        // Before version 4 the board stays without tiles although the size is 2 x 2, because
        // reading does not run Init.
        EXPECT_EQ(game->m_arrBoard.GetCount(), version >= 4 ? 4 : 0);
        EXPECT_EQ(game->m_nEmptyCell, version >= 2 ? 3 : -1);
        EXPECT_EQ(game->m_nMisplaced, version >= 2 ? 1u : 0u);
    }
}

// A stored board has to agree with the stored size: as many tiles as cells, each tile below that
// number, and an empty cell from -1 up to the last cell.
TEST(CGGame15LevelObjectTest, RecordsWhoseBoardDoesNotFitAreRefused) {
    struct SCase {
        const char* what;
        int32_t version;
        std::vector<uint32_t> board;
        int32_t empty;
        uint32_t rows, cols;
        bool accepted;
    };
    // A 2 x 2 board takes the tiles 0 to 3. The 70000 x 70000 case has 4.9 billion cells and uses
    // version 3, which stores no tiles, so the size itself must cause the refusal. The product of
    // two 0xFFFFFFFF wraps to 1 in 32 bits and must not be taken for a small board.
    const SCase cases[] = {
        {"a fitting board", 7, {0, 1, 3, 2}, 3, 2, 2, true},
        {"no empty cell", 7, {0, 1, 3, 2}, -1, 2, 2, true},
        {"fewer tiles than cells", 7, {0, 1, 2}, 2, 2, 2, false},
        {"more tiles than cells", 7, {0, 1, 2, 3, 4}, 2, 2, 2, false},
        {"a tile past the board", 7, {0, 1, 2, 4}, 2, 2, 2, false},
        {"the empty cell past the board", 7, {0, 1, 3, 2}, 4, 2, 2, false},
        {"the empty cell below -1", 7, {0, 1, 3, 2}, -2, 2, 2, false},
        {"rows of 0 with tiles", 7, {0, 1}, -1, 0, 2, false},
        {"rows of 0 and no tiles", 7, {}, -1, 0, 2, true},
        {"a board beyond the largest", 3, {}, -1, 70000, 70000, false},
        {"rows and columns of 0xFFFFFFFF", 7, {0, 1, 3, 2}, 3, 0xFFFFFFFFu, 0xFFFFFFFFu, false},
        {"a version above the newest", 8, {0, 1, 3, 2}, 3, 2, 2, false},
        {"version 0", 0, {}, -1, 2, 2, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        const bool read = ReadBack<CGGame15LevelObject>(OwnRecord(c.version, c.board, c.empty, c.rows, c.cols)) !=
                          nullptr;
        EXPECT_EQ(read, c.accepted);
    }
    // A huge tile count is refused before anything grows.
    std::vector<uint8_t> huge = OwnRecord(7, {0, 1, 3, 2}, 3);
    // Counts back from the end of the record: the empty cell and misplaced count take 8 bytes and
    // the four tiles 16, preceded by the 4 bytes of the tile count.
    const size_t countAt = huge.size() - 4 * 4 - 4 - 8;
    // The count is stored with its lowest byte first, so this changes the highest one: 4 becomes
    // 0x7F000004.
    huge[countAt + 3] = 0x7F;
    EXPECT_EQ(ReadBack<CGGame15LevelObject>(huge), nullptr);
}

// The restored game is compared without a Reset, which would shuffle the board again.
TEST(CGGame15LevelObjectTest, SavedStateKeepsTheBoard) {
    Held<CGGame15LevelObject> game = FilledGame15();
    const SState state = SaveStateOf(*game);
    EXPECT_EQ(state.second, (std::vector<uint8_t>{1, 0, 0, 0}));
    Held<CGGame15LevelObject> back = FromState<CGGame15LevelObject>(state);
    ASSERT_NE(back, nullptr);
    ExpectSameGame(*back, *game);
    // State that has been cut short must not be accepted as a game.
    ExpectStateCutsFail(state);
}

TEST(CGGame15LevelObjectTest, PropertiesFollowTheCommonOnes) {
    Held<CGGame15LevelObject> game = Board();
    const char* names[] = {"Game15 Level Object", "m_vPos", "m_rcGame", "m_strStateTexFilename",
                           "m_strOverTexFilename", "m_nRows", "m_nCols", "m_fTileWidth", "m_fTileHeight",
                           "m_strSndFilename", "m_nEmptyRow", "m_nEmptyCol", "m_blShowEmptyTile",
                           "m_nReplacingCount", "m_btnReset", "__Game15 Level Object"};
    // The 42 common properties come first, so the puzzle's own start at index 42 and the last of
    // the 16 has index 57. The names are checked in order.
    ASSERT_EQ(game->GetPropertyCount(), 42 + 16);
    for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(Narrow(game->GetPropertyName(42 + i)), names[i]);
    EXPECT_EQ(Narrow(game->GetPropertyCaption(u"m_blShowEmptyTile")), "Show Empty Tile After Finish");
    CEditParamValue value;
    value.SetInt(4);
    plat::Random::Seed(1);
    ASSERT_TRUE(game->SetProperty(u"m_nCols", value));
    // The board has 3 rows, so 4 columns give 12 cells.
    EXPECT_EQ(game->m_arrBoard.GetCount(), 12) << "setting the columns runs Init";
    EXPECT_NE(game->m_nMisplaced, 0u);
    // Solves the board first, so that misplaced tiles afterwards can come from the button alone.
    game->Skip();
    // The value still holds the number 4 from above; the button takes it as a press.
    ASSERT_TRUE(game->SetProperty(u"m_btnReset", value));
    EXPECT_NE(game->m_nMisplaced, 0u) << "the Init button shuffles";
    ASSERT_TRUE(game->GetProperty(u"m_btnReset", value));
    EXPECT_TRUE(value.m_blValue);
    testing_support::EditParamsConformanceOptions options;
    options.unknownCaptionIsName = true;
    testing_support::ExpectEditParamsConformance(*game, options);
}

}  // namespace
}  // namespace KV3::tilestest
