// Rotating tiles in both variants: blocks, picking, scrambles, the seeded
// game won by clicks, skip, side properties and records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "foundation/CGMemFile.h"
#include "minigames/placement/CGGameRotateRectLevelObject.h"
#include "platform/os/Random.h"
#include "tests/minigames/placement/PlacementTestSupport.h"
#include "tests/minigames/placement/RotateRectTestSupport.h"
#include "tests/support/MiniGameDriver.h"
#include "tests/support/RecordKit.h"

namespace KV3::rotaterecttest {
namespace {

// Drives the checkerboard and simple variants of the rotating-tiles game through one driver and
// checks the boards they end up with. Board makes a 4 x 4 game, NewGame seeds the random draws and
// scrambles, and BoardOf reads the tiles back for comparison. A block goes by the number of its
// top-left cell, row * 4 + column, and that number goes into TurnClockwise, comes out of BlockAt
// and gives BlockCentre its click position. A click starts a slide that refuses further clicks, so
// the winning tests step half a second between clicks. The record tests pass the same boards
// through bytes.
TEST(RotateRectGame, SeedOneTurnsTheDocumentedCheckerboardBlocks) {
    MiniGameDriver game = Board(kRotate);
    game.NewGame(1);
    // Blocks 0, 2, 5, 8, 10; the draws 41, 18467, 6334, 26500, 19169 mod 5.
    MiniGameDriver expected = Board(kRotate, 0);
    // Zero turns still leave the board unsolved, so the skip is needed to reach the ordered board
    // from which the replay starts.
    expected.NewGame(1);
    expected.Button(u"m_btnSkip");
    auto* replay = expected.As<CGGameRotateRectLevelObject>();
    // The remainders 1, 2, 4, 0, 4 index the list of blocks and give 2, 5, 10, 0, 10. The order
    // matters because diagonal neighbours share a cell: blocks 2 and 5 both hold cell 6, blocks 5
    // and 10 both hold cell 10.
    for (int32_t block : {2, 5, 10, 0, 10}) replay->TurnClockwise(block);
    EXPECT_EQ(BoardOf(game), BoardOf(expected));
    // The count stored by the scramble is held against a fresh count of an equal board, which
    // catches a scramble that leaves m_nMisplaced stale.
    EXPECT_EQ(game.As<CGGameRotateRectLevelObject>()->m_nMisplaced, replay->CountMisplaced());
    EXPECT_TRUE(game->CapturesMouse());
}

// Block 5 covers cells 5, 6, 9 and 10. The board starts ordered, with tile i in cell i, so each
// value read after the turn tells which cell that tile came from.
TEST(RotateRectGame, ATurnMovesTheFourTilesClockwiseAndTheSimpleOneBack) {
    MiniGameDriver game = Board(kSimple, 0);
    game.NewGame(1);
    game.Button(u"m_btnSkip");
    auto* simple = game.As<CGGameSimpleRotateRectLevelObject>();
    simple->TurnClockwise(5);
    std::vector<int32_t> board = BoardOf(game);
    // Top-left 5 went right, top-right 6 down, bottom-right 10 left, bottom-left 9 up.
    EXPECT_EQ(board[5], 9);
    EXPECT_EQ(board[6], 5);
    EXPECT_EQ(board[10], 6);
    EXPECT_EQ(board[9], 10);
    // The opposite turn of the same block must restore the ordered board exactly, which the simple
    // variant relies on to be winnable with one click per scramble turn.
    simple->TurnAnticlockwise(5);
    EXPECT_EQ(simple->CountMisplaced(), 0);
}

TEST(RotateRectGame, APointPicksItsBlockByTheDiagonalOrTheNearestCorner) {
    struct Case {
        float x, y;
        int32_t rotate;  // the checkerboard game's block
        int32_t simple;  // the simple variant's block
    };
    // The checkerboard game gives an inner cell to two blocks and cuts it along a diagonal. Cell
    // (1, 1) belongs to blocks 0 and 5: at (150, 150) the offsets 50 + 50 just reach the cell size
    // of 100, so block 0 keeps it, while 90 + 90 at (190, 190) falls to block 5. The simple
    // variant takes the nearest inner corner: (160, 140) is closest to (200, 100), the centre of
    // block 1.
    const Case cases[] = {
        {10, 10, 0, 0},        // a border cell
        {150, 150, 0, 0},      // on the cut of an odd-odd cell: the even block
        {110, 110, 0, 0},      //
        {190, 190, 5, 5},      //
        {160, 140, 0, 1},      // the simple variant: the top-right corner's block
        {140, 160, 0, 4},      //
        {210, 190, 5, 5},      // odd row, even column: bottom-left half
        {290, 110, 2, 2},      //   top-right half
        {110, 290, 8, 8},      // even row, odd column: bottom-left half
        {190, 210, 5, 5},      //   top-right half
        {210, 210, 5, 5},      // even-even cell: top-left half
        {290, 290, 10, 10},    //   bottom-right half
        {400, 400, 10, 10},    // the right and bottom edge: last column and row
        {400, 10, 2, 2},       //
        {10, 390, 8, 8},       // the simple variant's last row, first column
        {-1, 10, -1, -1},      // off the board
        {10, 401, -1, -1},     //
    };
    MiniGameDriver rotate = Board(kRotate);
    MiniGameDriver simple = Board(kSimple);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        EXPECT_EQ(rotate.As<CGGameRotateRectLevelObject>()->BlockAt(c.x, c.y), c.rotate);
        EXPECT_EQ(simple.As<CGGameRotateRectLevelObject>()->BlockAt(c.x, c.y), c.simple);
    }
}

// A board the size of the smallest float (a record takes it) has cells
// that round to nothing: its corners still pick the corner blocks.
TEST(RotateRectGame, ABoardTooSmallForItsCellsPicksItsCornerBlocks) {
    for (int32_t kind : {kRotate, kSimple}) {
        SCOPED_TRACE(kind);
        MiniGameDriver game = Board(kind);
        // A quarter of the smallest float rounds to 0, so dividing by the cell size would give NaN
        // at 0 and infinity at the far corner. Neither converts to a valid cell index, yet both
        // corners must give a block.
        const float tiny = std::numeric_limits<float>::denorm_min();
        game.Set(u"m_rcGame", kv3test::RectValue({0.0f, 0.0f, tiny, tiny, 0.0f}));
        EXPECT_EQ(game.As<CGGameRotateRectLevelObject>()->BlockAt(0.0f, 0.0f), 0);
        EXPECT_EQ(game.As<CGGameRotateRectLevelObject>()->BlockAt(tiny, tiny), 10);
    }
}

// Clicks turn this variant clockwise, the same way as its scramble, so undoing one turn takes
// three more clicks on that block. Five turns make 15 clicks.
TEST(RotateRectGame, TheSeededBoardIsWonByUndoingEachTurnAndTheLastClickCompletesMidSlide) {
    MiniGameDriver game = Board(kRotate);
    game.NewGame(1);
    auto* tiles = game.As<CGGameRotateRectLevelObject>();
    int32_t clicks = 0;
    // The scramble's blocks 2, 5, 10, 0, 10 in reverse order; a later turn has to be undone before
    // an earlier one that shares a cell with it.
    for (int32_t block : {10, 0, 10, 5, 2}) {
        const auto [x, y] = BlockCentre(block);
        for (int32_t i = 0; i < 3; ++i) {
            ++clicks;
            SCOPED_TRACE(testing::Message() << "click " << clicks << " on block " << block);
            // Checked before each click, so a board that completes early fails here with its click
            // number.
            EXPECT_EQ(game.CompletionBits(), 0u);
            const MiniGameDriver::Press press = game.Click(x, y);
            EXPECT_TRUE(press.taken);
            // The winning click is left without a step so that the checks below see the game
            // completed while its slide is still running.
            if (clicks == 15) break;
            // A click during the slide is refused, yet the mouse stays captured.
            const MiniGameDriver::Press early = game.Click(x, y);
            EXPECT_FALSE(early.taken);
            EXPECT_TRUE(early.captured);
            game.Step(0.5f);
        }
    }
    EXPECT_TRUE(game.Completed());
    EXPECT_EQ(game.CompletionBits(), 0xC1u);
    EXPECT_FALSE(game->CapturesMouse());
    EXPECT_GT(tiles->m_fTurnTimer, 0.0f) << "the last slide still runs";
    game.Step(0.5f);
    EXPECT_EQ(tiles->m_fTurnTimer, 0.0f);
    // Once the game is won and the slide has ended, a press on a block centre is still refused:
    // completion blocks it, not the timer.
    EXPECT_FALSE(game.PressAt(100.0f, 100.0f).taken);
}

// Here a click turns a block against the scramble's direction, so one click undoes one turn and
// five clicks win.
TEST(RotateRectGame, TheSimpleVariantIsWonByReplayingItsDrawsBackwards) {
    MiniGameDriver game = Board(kSimple);
    game.NewGame(1);
    ASSERT_TRUE(game->CapturesMouse());
    // The scramble's draws: a column, then a row, per turn.
    plat::Random::Seed(1);
    std::vector<int32_t> blocks;
    for (int32_t i = 0; i < 5; ++i) {
        // Reseeding repeats the scramble's sequence, and column must be drawn before row or the
        // pairs shift. The remainder is by 3 because four cells in a line hold three overlapping
        // blocks. The first draws, 41 and 18467, both leave 2, which gives block 2 * 4 + 2 = 10.
        const int32_t column = plat::Random::Next() % 3;
        const int32_t row = plat::Random::Next() % 3;
        blocks.push_back(row * 4 + column);
    }
    for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) {
        EXPECT_EQ(game.CompletionBits(), 0u);
        const auto [x, y] = BlockCentre(*it);
        EXPECT_TRUE(game.Click(x, y).taken) << *it;
        // Lets the slide end; without it the next click would be refused.
        game.Step(0.5f);
    }
    EXPECT_TRUE(game.Completed());
    EXPECT_EQ(game.As<CGGameRotateRectLevelObject>()->CountMisplaced(), 0);
}

// The skip must behave alike whether it comes as command text or as the button property, in both
// variants.
TEST(RotateRectGame, SkipSolvesAnUnsolvedBoardAndCompletesBothVariants) {
    for (int32_t kind : {kRotate, kSimple}) {
        for (bool byCommand : {true, false}) {
            SCOPED_TRACE(testing::Message() << kind << (byCommand ? " command" : " button"));
            MiniGameDriver game = Board(kind);
            game.NewGame(3);
            ASSERT_TRUE(game->CapturesMouse());
            // Puts the pointer over a block first, so the final check shows that the skip drops
            // the hover instead of passing on a value that was -1 from the start.
            game.MoveTo(150.0f, 150.0f);
            if (byCommand) {
                EXPECT_TRUE(game.CommandText(u"skip_btn"));
            } else {
                game.Button(u"m_btnSkip");
            }
            EXPECT_TRUE(game.Completed());
            EXPECT_FALSE(game->CapturesMouse());
            auto* tiles = game.As<CGGameRotateRectLevelObject>();
            EXPECT_EQ(tiles->CountMisplaced(), 0);
            EXPECT_EQ(tiles->m_nHovered, -1);
        }
    }
}

TEST(RotateRectGame, ScramblesNeverEndSolvedAndSmallBoardsHaveNoBlocks) {
    for (int32_t kind : {kRotate, kSimple}) {
        for (int32_t turns : {0, 4}) {
            SCOPED_TRACE(testing::Message() << kind << " turns " << turns);
            // Four turns of one block on the 2 x 2 board of the simple variant
            // may come back solved; no turns always do.
            MiniGameDriver game = Board(kind, turns);
            game.NewGame(7);
            // Capturing the mouse stands for an unsolved board here.
            EXPECT_TRUE(game->CapturesMouse());
        }
    }
    // One row cannot hold a 2 x 2 block, so no turn could ever unsolve the board. NewGame must
    // still return, leaving tiles 0 to 3 in order and nothing to click.
    MiniGameDriver small = Board(kSimple);
    small.Set(u"m_nRows", kv3test::IntValue(1));
    small.NewGame(1);
    EXPECT_FALSE(small->CapturesMouse());
    EXPECT_EQ(BoardOf(small), (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(small.As<CGGameRotateRectLevelObject>()->BlockAt(10.0f, 10.0f), -1);
}

TEST(RotateRectGame, SidePropertiesRoundOrKeepTheirValuesAndRefuseOutOfBounds) {
    struct Case {
        int32_t set;
        int32_t rotate;  // stored by the checkerboard game
        int32_t simple;  // by the simple variant
    };
    // The checkerboard game rounds odd sides down, 5 to 4 and 7 to 6, and ends at 4 when given 2;
    // the simple variant stores 5, 7 and 2 as they are. 256 is accepted by both, while 300 and -1
    // leave the side of 4 the board already had.
    for (const Case& c : {Case{5, 4, 5}, Case{2, 4, 2}, Case{7, 6, 7}, Case{256, 256, 256}, Case{300, 4, 4},
                          Case{-1, 4, 4}}) {
        for (const char16_t* side : {u"m_nRows", u"m_nCols"}) {
            SCOPED_TRACE(testing::Message() << c.set);
            MiniGameDriver rotate = Board(kRotate);
            MiniGameDriver simple = Board(kSimple);
            rotate.Set(side, kv3test::IntValue(c.set));
            simple.Set(side, kv3test::IntValue(c.set));
            EXPECT_EQ(rotate.Get(side).m_nValue, c.rotate);
            EXPECT_EQ(simple.Get(side).m_nValue, c.simple);
        }
    }
    // Setting a side scrambles a board of the new size.
    MiniGameDriver game = Board(kRotate);
    game.Set(u"m_nRows", kv3test::IntValue(6));
    EXPECT_EQ(BoardOf(game).size(), 24u);
    EXPECT_TRUE(game->CapturesMouse());
}

// The largest int asks for over two billion turns; the cap keeps the scramble's running time
// bounded.
TEST(RotateRectGame, ScrambleCountsAreCappedAtOneMillionTurns) {
    MiniGameDriver game = Board(kRotate, 2147483647);
    game.NewGame(1);
    std::vector<int32_t> board = BoardOf(game);
    std::vector<int32_t> sorted = board;
    std::sort(sorted.begin(), sorted.end());
    // Sorted tiles equal to 0 .. 15 prove that a long scramble neither loses nor duplicates one.
    for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(sorted[i], i);
    // The same board as one million turns of the same draws.
    MiniGameDriver million = Board(kRotate, 1000000);
    million.NewGame(1);
    EXPECT_EQ(BoardOf(million), board);
}

// ---- Records ----

// A level record of the kind with the given sides and board.
std::vector<uint8_t> Record(int32_t kind, int32_t rows, int32_t cols, const std::vector<int32_t>& board) {
    return placetest::LevelRecord(kind, [&](RecordBuilder& b) {
        b.Int(1).Str(u"tiles").Vec({5.0f, 6.0f, 0.5f});
        b.Float(0.0f).Float(0.0f).Float(400.0f).Float(400.0f).Float(0.0f);
        b.Str(u"").Str(u"").Str(u"");
        b.Int(rows).Int(cols).Int(4).Int(4);
        b.Float(32.0f).Float(32.0f);
        b.Int(static_cast<int32_t>(board.size()));
        for (int32_t tile : board) b.Int(tile);
        b.Int(2).Int(5);
    });
}

TEST(RotateRectGame, RecordsAndStatesCopyByteForByteAndEveryCutFails) {
    for (int32_t kind : {kRotate, kSimple}) {
        SCOPED_TRACE(kind);
        MiniGameDriver game = Board(kind);
        game.NewGame(1);
        // Starts a slide before saving, so the record is taken in the middle of a turn and must
        // still read back and write out unchanged.
        game.Click(150.0f, 150.0f);
        const std::vector<uint8_t> bytes = game.Record();
        MiniGameDriver back = MiniGameDriver::FromRecord(bytes);
        ASSERT_TRUE(back);
        EXPECT_EQ(back.Record(), bytes);
        EXPECT_EQ(BoardOf(back), BoardOf(game));
        testing_support::ExpectEveryTruncationFails(bytes, [](CGFile& file) {
            return Held<CGLevelObject>(CGLevelObject::CreateFromFile(&file, nullptr, nullptr, false)) != nullptr;
        });
        // The second stream is optional. Without it the state stream alone has to restore the
        // board and yield the same record.
        for (bool second : {true, false}) {
            CGMemFile a(256, eventtest::kReadWrite);
            CGMemFile b(256, eventtest::kReadWrite);
            ASSERT_TRUE(game->SaveState(&a, second ? &b : nullptr));
            const std::vector<uint8_t> state = testing_support::RecordKitBytes(a);
            const std::vector<uint8_t> resources = testing_support::RecordKitBytes(b);
            EXPECT_EQ(resources.size(), second ? 4u : 0u) << "the second stream holds its version word only";
            CGMemFile c(256, eventtest::kReadWrite);
            CGMemFile d(256, eventtest::kReadWrite);
            testing_support::RecordKitFill(c, state, state.size());
            testing_support::RecordKitFill(d, resources, resources.size());
            MiniGameDriver restored(CGLevelObject::CreateFromStateFile(&c, second ? &d : nullptr, nullptr, nullptr,
                                                                       false));
            ASSERT_TRUE(restored);
            EXPECT_EQ(BoardOf(restored), BoardOf(game));
            EXPECT_EQ(restored.Record(), bytes);
            testing_support::ExpectEveryTruncationFails(state, [](CGFile& file) {
                return Held<CGLevelObject>(CGLevelObject::CreateFromStateFile(&file, nullptr, nullptr, nullptr,
                                                                             false)) != nullptr;
            });
        }
    }
}

TEST(RotateRectGame, ARecordKeepsItsBoardAndRefusesBadLengthsAndSides) {
    std::vector<int32_t> board(16);
    // Tile 15 - i never equals i, so no tile is in its own cell and a recount could not give the 2
    // written in the record.
    for (int32_t i = 0; i < 16; ++i) board[i] = 15 - i;
    MiniGameDriver game = MiniGameDriver::FromRecord(Record(kRotate, 4, 4, board));
    ASSERT_TRUE(game);
    EXPECT_EQ(BoardOf(game), board);
    EXPECT_EQ(game.As<CGGameRotateRectLevelObject>()->m_nMisplaced, 2) << "the misplaced count comes from the file";
    struct Bad {
        int32_t rows, cols, length;
    };
    // Lengths one short and one over come first, then sides that do not fit the length, then zero
    // and negative sides. 257 x 1 comes with a matching length of 257, so comparing lengths would
    // not refuse it; the side is one above the accepted 256.
    for (const Bad& bad : {Bad{4, 4, 15}, Bad{4, 4, 17}, Bad{3, 4, 16}, Bad{0, 4, 1}, Bad{-1, 4, 0},
                           Bad{257, 1, 257}}) {
        SCOPED_TRACE(testing::Message() << bad.rows << " x " << bad.cols << " length " << bad.length);
        EXPECT_FALSE(MiniGameDriver::FromRecord(Record(kRotate, bad.rows, bad.cols, std::vector<int32_t>(bad.length))));
    }
}

}  // namespace
}  // namespace KV3::rotaterecttest
