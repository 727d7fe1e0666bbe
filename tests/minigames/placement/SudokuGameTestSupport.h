#pragma once
// Shared pieces of the small sudoku's tests: a board of four blocks with
// its digit dialog, a solution and its stored puzzle, cells' scene points
// and a digit written into a cell.
#include <gtest/gtest.h>

#include <cstdint>

#include "minigames/placement/CGGameSudoku4x4LevelObject.h"
#include "tests/support/MiniGameDriver.h"

namespace KV3 {
namespace sudokutest {

using kv3test::MiniGameDriver;
using Sudoku = CGGameSudoku4x4LevelObject;

// The board's position: scene points are board points moved by it.
inline constexpr CGVector3 kPos{10.0f, 20.0f, 0.5f};

// A solution and its stored puzzle: givens are the digit + 10.
inline constexpr int32_t kSolution[16] = {1, 2, 3, 4, 3, 4, 1, 2, 2, 1, 4, 3, 4, 3, 2, 1};
inline constexpr bool kGiven[16] = {true,  false, false, true,  false, true,  false, false,
                                    false, false, true,  false, true,  false, false, true};

// Four blocks of 80 x 80 from (0, 0), so cell (r, c) is centred at
// (20 + 40 c, 20 + 40 r); a dialog of four 20-wide digit rects in a row.
inline MiniGameDriver Board(const int32_t (&stored)[16], bool generate = false) {
    MiniGameDriver game(Sudoku::kKind);
    game.Set(u"m_vPos", kv3test::VectorValue(kPos));
    game.Set(u"m_blGenerateGame", kv3test::BoolValue(generate));
    const CGRect blocks[4] = {{0, 0, 80, 80, 0}, {80, 0, 160, 80, 0}, {0, 80, 80, 160, 0}, {80, 80, 160, 160, 0}};
    const char16_t* blockNames[4] = {u"m_arrRects[0]", u"m_arrRects[1]", u"m_arrRects[2]", u"m_arrRects[3]"};
    const char16_t* digitNames[4] = {u"m_arrDialogRects[0]", u"m_arrDialogRects[1]", u"m_arrDialogRects[2]",
                                     u"m_arrDialogRects[3]"};
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(game.Set(blockNames[i], kv3test::RectValue(blocks[i])));
        const float left = -40.0f + 20.0f * static_cast<float>(i);
        EXPECT_TRUE(game.Set(digitNames[i], kv3test::RectValue({left, -10.0f, left + 20.0f, 10.0f, 0.0f})));
    }
    game.Set(u"m_rcDialog", kv3test::RectValue({-40.0f, -10.0f, 40.0f, 10.0f, 0.0f}));
    const char16_t* fieldNames[16] = {
        u"m_arrGameFields[0][0]", u"m_arrGameFields[0][1]", u"m_arrGameFields[0][2]", u"m_arrGameFields[0][3]",
        u"m_arrGameFields[1][0]", u"m_arrGameFields[1][1]", u"m_arrGameFields[1][2]", u"m_arrGameFields[1][3]",
        u"m_arrGameFields[2][0]", u"m_arrGameFields[2][1]", u"m_arrGameFields[2][2]", u"m_arrGameFields[2][3]",
        u"m_arrGameFields[3][0]", u"m_arrGameFields[3][1]", u"m_arrGameFields[3][2]", u"m_arrGameFields[3][3]"};
    for (int32_t i = 0; i < 16; ++i) EXPECT_TRUE(game.Set(fieldNames[i], kv3test::IntValue(stored[i])));
    return game;
}

inline void StoredPuzzle(int32_t (&stored)[16]) {
    for (int32_t i = 0; i < 16; ++i) stored[i] = kSolution[i] + (kGiven[i] ? 10 : 0);
}

inline float CellX(int32_t cell) { return kPos.x + 20.0f + 40.0f * static_cast<float>(cell % 4); }
inline float CellY(int32_t cell) { return kPos.y + 20.0f + 40.0f * static_cast<float>(cell / 4); }
// The digit's rect in the dialog opened over the cell.
inline float DigitX(int32_t cell, int32_t digit) { return CellX(cell) - 30.0f + 20.0f * static_cast<float>(digit - 1); }

// Opens the dialog over the cell and chooses the digit.
inline void Write(MiniGameDriver& game, int32_t cell, int32_t digit) {
    game.Click(CellX(cell), CellY(cell));
    game.Click(DigitX(cell, digit), CellY(cell));
}

}  // namespace sudokutest
}  // namespace KV3
