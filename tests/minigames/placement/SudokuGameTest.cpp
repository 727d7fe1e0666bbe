// The small sudoku played through the mini-game driver: the seeded
// shuffle, choosing cells and digits, clash marks, the digit dialog's
// timing, the solved test and the skip.
#include <gtest/gtest.h>

#include <cstdint>

#include "tests/minigames/placement/SudokuGameTestSupport.h"
#include "tests/support/MiniGameDriver.h"
#include "tests/support/MiniGameStateKit.h"
#include "tests/support/StateKit.h"

namespace KV3::sudokutest {
namespace {

TEST(SudokuGame, TenSeededStepsSwapColumnsOrRowsOfAPairInThePuzzleItself) {
    int32_t stored[16];
    for (int32_t i = 0; i < 16; ++i) stored[i] = i;
    MiniGameDriver game = Board(stored, true);
    auto* sudoku = game.As<Sudoku>();
    game.NewGame(1);
    // Seed 1 draws (r1, r2): (1, 3) (0, 0) (1, 0) (0, 2) (0, 0) (1, 1) (1, 3)
    // (1, 3) (1, 2) (1, 0).
    const int32_t shuffled[16] = {4, 5, 7, 6, 0, 1, 3, 2, 8, 9, 11, 10, 12, 13, 15, 14};
    for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(sudoku->m_arrGameFields[i], shuffled[i]) << i;
    EXPECT_EQ(game.Get(u"m_arrGameFields[0][2]").m_nValue, 7);
    // Given cells (above 10) show their digit, the rest start empty.
    for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(sudoku->m_arrBoard[i], shuffled[i] > 10 ? shuffled[i] - 10 : 0) << i;
    // Without the switch the puzzle stays.
    MiniGameDriver still = Board(stored, false);
    still.NewGame(1);
    for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(still.As<Sudoku>()->m_arrGameFields[i], i);
}

TEST(SudokuGame, EachFreeCellAndItsSolutionDigitWinAndTheLastCompletes) {
    int32_t stored[16];
    StoredPuzzle(stored);
    MiniGameDriver game = Board(stored);
    game.NewGame(1);
    ASSERT_TRUE(game->CapturesMouse());
    int32_t last = -1;
    for (int32_t cell = 0; cell < 16; ++cell) last = kGiven[cell] ? last : cell;
    for (int32_t cell = 0; cell < 16; ++cell) {
        if (kGiven[cell]) continue;
        EXPECT_EQ(game.CompletionBits(), 0u) << cell;
        const MiniGameDriver::Press open = game.Click(CellX(cell), CellY(cell));
        EXPECT_TRUE(open.taken);
        EXPECT_TRUE(game.As<Sudoku>()->m_blSelecting) << cell;
        const MiniGameDriver::Press choose = game.Click(DigitX(cell, kSolution[cell]), CellY(cell));
        EXPECT_TRUE(choose.taken);
        EXPECT_EQ(choose.captured, cell != last) << cell;
        EXPECT_EQ(game.As<Sudoku>()->m_arrBoard[cell], kSolution[cell]);
    }
    EXPECT_EQ(game.CompletionBits(), 0xC1u);
    EXPECT_TRUE(game.As<Sudoku>()->m_blCompleted);
    EXPECT_FALSE(game.PressAt(CellX(1), CellY(1)).taken) << "a completed game refuses presses";
    EXPECT_FALSE(game.MoveTo(CellX(1), CellY(1)));
}

TEST(SudokuGame, AClashMarksItsRowColumnAndBlockUntilTheNextPlacement) {
    const int32_t empty[16] = {};
    MiniGameDriver game = Board(empty);
    auto* sudoku = game.As<Sudoku>();
    game.NewGame(1);
    Write(game, 2, 3);  // row 0
    Write(game, 8, 3);  // column 0
    Write(game, 5, 3);  // block 0
    Write(game, 15, 3);
    Write(game, 0, 3);
    for (int32_t cell : {0, 2, 5, 8}) EXPECT_EQ(sudoku->m_arrBoard[cell], 13) << cell;
    EXPECT_EQ(sudoku->m_arrBoard[15], 3) << "no clash with cell 0";
    Write(game, 10, 4);
    for (int32_t cell : {0, 2, 5, 8, 15}) EXPECT_EQ(sudoku->m_arrBoard[cell], 3) << cell;
    EXPECT_EQ(sudoku->m_arrBoard[10], 4);
    // Marked cells add 10 to their sums, so the board is not solved.
    EXPECT_FALSE(sudoku->IsSolved());
}

TEST(SudokuGame, TheSolvedTestAddsRowsColumnsAndBlocksOnly) {
    MiniGameDriver game(Sudoku::kKind);
    auto* sudoku = game.As<Sudoku>();
    struct Case {
        int32_t board[16];
        bool solved;
    };
    const Case cases[] = {
        {{1, 2, 3, 4, 3, 4, 1, 2, 2, 1, 4, 3, 4, 3, 2, 1}, true},
        // Not a sudoku, but every sum is 10.
        {{1, 4, 1, 4, 4, 1, 4, 1, 1, 4, 1, 4, 4, 1, 4, 1}, true},
        {{1, 2, 3, 4, 3, 4, 1, 2, 2, 1, 4, 3, 4, 3, 2, 11}, false},
        {{2, 2, 2, 4, 3, 4, 1, 2, 2, 1, 4, 3, 4, 3, 2, 1}, false},
    };
    for (const Case& c : cases) {
        for (int32_t i = 0; i < 16; ++i) sudoku->m_arrBoard[i] = c.board[i];
        EXPECT_EQ(sudoku->IsSolved(), c.solved) << c.board[0] << c.board[1] << c.board[15];
    }
}

// A written digit sums the rows, columns and blocks: numbers that a record
// holds at the bound either way, on the board as played or as stored givens
// a new game shows (in cells 4 and 8, so column 0, the first summed, adds
// both), are summed where they stand and leave the board unsolved; numbers
// beyond the bound are refused.
TEST(SudokuGame, NumbersAtTheBoundOfTheirRecordAreSummedByAWrite) {
    constexpr int32_t kBound = Sudoku::kMaxStoredNumber;
    int32_t stored[16];
    StoredPuzzle(stored);
    for (const bool given : {false, true}) {
        for (const int32_t value : {kBound, -kBound, kBound + 1, INT32_MAX, INT32_MIN}) {
            SCOPED_TRACE(testing::Message() << (given ? "givens of " : "board numbers of ") << value);
            MiniGameDriver game = Board(stored);
            game.NewGame(1);
            int32_t* numbers = given ? game.As<Sudoku>()->m_arrGameFields : game.As<Sudoku>()->m_arrBoard;
            numbers[4] = numbers[8] = value;
            MiniGameDriver back = MiniGameDriver::FromRecord(game.Record());
            EXPECT_EQ(static_cast<bool>(back), value >= -kBound && value <= kBound);
            if (!back) continue;
            if (given) back->Reset();
            Write(back, 1, kSolution[1]);
            EXPECT_EQ(back.As<Sudoku>()->m_arrBoard[1], kSolution[1]);
            EXPECT_FALSE(back.As<Sudoku>()->m_blCompleted);
        }
    }
}

TEST(SudokuGame, AStoredTenIsAnEmptyCellThatCannotBeChosen) {
    int32_t stored[16];
    StoredPuzzle(stored);
    stored[1] = 10;
    MiniGameDriver game = Board(stored);
    game.NewGame(1);
    auto* sudoku = game.As<Sudoku>();
    EXPECT_EQ(sudoku->m_arrBoard[1], 0);
    EXPECT_TRUE(game.Click(CellX(1), CellY(1)).taken);
    EXPECT_FALSE(sudoku->m_blSelecting);
    game.MoveTo(CellX(1), CellY(1));
    EXPECT_EQ(sudoku->m_nHoverCell, -1);
    game.MoveTo(CellX(2), CellY(2));
    EXPECT_EQ(sudoku->m_nHoverCell, 2);
    // Given cells are not chosen either; a block's centre line hits no cell.
    game.Click(CellX(0), CellY(0));
    EXPECT_FALSE(sudoku->m_blSelecting);
    EXPECT_EQ(sudoku->CellAt(kPos.x + 40.0f, kPos.y + 10.0f), -1);
    EXPECT_EQ(sudoku->CellAt(kPos.x + 39.9f, kPos.y + 10.0f), 0);
    EXPECT_EQ(sudoku->CellAt(kPos.x + 160.0f, kPos.y + 160.0f), 15) << "the block's corner is inside";
}

TEST(SudokuGame, TheDialogOpensAndClosesInAQuarterSecond) {
    const int32_t empty[16] = {};
    MiniGameDriver game = Board(empty);
    auto* sudoku = game.As<Sudoku>();
    game.NewGame(1);
    game.Click(CellX(6), CellY(6));
    const Sudoku::CGSelectDialog& dialog = sudoku->m_Dialog;
    EXPECT_TRUE(dialog.m_blVisible);
    EXPECT_EQ(dialog.m_vPos, (CGVector3{100.0f, 60.0f, 0.0f})) << "the cell's centre";
    EXPECT_EQ(dialog.m_nMode, Sudoku::CGSelectDialog::kOpening);
    game.Step(0.0625f);
    EXPECT_FLOAT_EQ(dialog.Scale(), 0.25f) << "1 - 4t";
    game.Step(0.25f);
    EXPECT_EQ(dialog.m_nMode, Sudoku::CGSelectDialog::kStill);
    EXPECT_EQ(dialog.Scale(), 1.0f);
    // A click beside the digits leaves it open; moves highlight a digit.
    game.Click(CellX(6), CellY(6) + 15.0f);
    EXPECT_TRUE(sudoku->m_blSelecting);
    game.MoveTo(DigitX(6, 3), CellY(6));
    EXPECT_EQ(dialog.m_nHighlight, 2);
    game.Click(DigitX(6, 3), CellY(6));
    EXPECT_EQ(sudoku->m_arrBoard[6], 3);
    EXPECT_EQ(dialog.m_nMode, Sudoku::CGSelectDialog::kClosing);
    game.Step(0.1875f);
    EXPECT_FLOAT_EQ(dialog.Scale(), 0.25f) << "4t";
    EXPECT_TRUE(dialog.m_blVisible);
    game.Step(0.1f);
    EXPECT_FALSE(dialog.m_blVisible);
}

// A game saved with a cell chosen (level record or saved state) opens the
// dialog on that cell again, so the next click chooses the digit there.
TEST(SudokuGame, AChosenCellReadBackOpensItsDialogWhereTheDigitClickFindsIt) {
    const int32_t empty[16] = {};
    MiniGameDriver game = Board(empty);
    game.NewGame(1);
    game.Click(CellX(6), CellY(6));
    const testing_support::StateBytes state = testing_support::StateRecordBytes(
        [&](CGFile& first, CGFile& second) { return game->SaveState(&first, &second); });
    MiniGameDriver fromRecord = game.Reloaded();
    MiniGameDriver fromState = kv3test::GameFromState(state, Sudoku::kKind, nullptr);
    for (MiniGameDriver* back : {&fromRecord, &fromState}) {
        ASSERT_TRUE(*back);
        const Sudoku::CGSelectDialog& dialog = back->As<Sudoku>()->m_Dialog;
        EXPECT_TRUE(back->As<Sudoku>()->m_blSelecting);
        EXPECT_TRUE(dialog.m_blVisible);
        EXPECT_EQ(dialog.m_vPos, (CGVector3{100.0f, 60.0f, 0.0f})) << "the cell's centre";
        back->Click(DigitX(6, 3), CellY(6));
        EXPECT_EQ(back->As<Sudoku>()->m_arrBoard[6], 3);
        EXPECT_FALSE(back->As<Sudoku>()->m_blSelecting);
    }
}

TEST(SudokuGame, ResetWithTheDialogShownClosesItAndSkipShowsTheSolution) {
    int32_t stored[16];
    StoredPuzzle(stored);
    MiniGameDriver game = Board(stored);
    auto* sudoku = game.As<Sudoku>();
    game.NewGame(1);
    game.Click(CellX(1), CellY(1));
    ASSERT_TRUE(sudoku->m_Dialog.m_blVisible);
    game.Button(u"m_btnInit");
    EXPECT_FALSE(sudoku->m_blSelecting);
    EXPECT_EQ(sudoku->m_Dialog.m_nMode, Sudoku::CGSelectDialog::kClosing);
    game.Step(0.3f);
    EXPECT_FALSE(sudoku->m_Dialog.m_blVisible);
    // Skip from an unsolved start, with the dialog open.
    game.Click(CellX(2), CellY(2));
    ASSERT_TRUE(sudoku->m_blSelecting);
    EXPECT_TRUE(game.CommandText(u"skip_btn"));
    EXPECT_FALSE(sudoku->m_blSelecting);
    EXPECT_EQ(sudoku->m_Dialog.m_nMode, Sudoku::CGSelectDialog::kClosing);
    for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(sudoku->m_arrBoard[i], kSolution[i]) << i;
    EXPECT_EQ(game.CompletionBits(), 0xC1u);
    EXPECT_FALSE(game->CapturesMouse());
    // A new game opens the board again only through its own state: the
    // completed state stays, as the flags do.
    game.Button(u"m_btnInit");
    EXPECT_EQ(game.CompletionBits(), 0xC1u);
    EXPECT_EQ(sudoku->m_arrBoard[1], 0);
}

TEST(SudokuGame, TheHitRectIsTheBlocksGrownByHalfTheDialog) {
    const int32_t empty[16] = {};
    MiniGameDriver game = Board(empty);
    CGRect rect;
    ASSERT_TRUE(game->GetRect(rect, false));
    EXPECT_EQ(rect, (CGRect{kPos.x - 40.0f, kPos.y - 10.0f, kPos.x + 200.0f, kPos.y + 170.0f, 0.5f}));
    float depth = 0.0f;
    EXPECT_TRUE(game->HitTest(kPos.x - 40.0f, kPos.y - 10.0f, &depth));
    EXPECT_EQ(depth, 0.5f);
    EXPECT_FALSE(game->HitTest(kPos.x - 40.1f, kPos.y, &depth));
    EXPECT_TRUE(game->OnMouseRBtnDown(0.0f, 0.0f, 0));
}

}  // namespace
}  // namespace KV3::sudokutest
