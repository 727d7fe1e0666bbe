#pragma once
// Shared pieces of the rune sudoku tests: the designed puzzle and the
// scene point of a cell of a region.
#include <gtest/gtest.h>

#include <cstdint>

#include "minigames/tilegrids/CGGameSudokuLevelObject.h"
#include "tests/support/MiniGameDriver.h"

namespace KV3 {
namespace sudokutest {

using Sudoku = CGGameSudokuLevelObject;
using kv3test::MiniGameDriver;

constexpr int32_t kKind = Sudoku::kKind;

inline Sudoku& Of(MiniGameDriver& play) { return *play.As<Sudoku>(); }

// The default puzzle whose cells hold solution (i % 9), cells 0 .. 8 given
// and fixed, cell 10 holding markers 1 and 2.
inline MiniGameDriver Puzzle() {
    MiniGameDriver play(kKind);
    Sudoku& s = Of(play);
    for (int32_t i = 0; i < Sudoku::kCells; ++i) {
        Sudoku::CCell& cell = s.m_Cells[static_cast<size_t>(i)];
        cell.m_nSolution = i % 9;
        if (i < 9) {
            cell.m_nValue = i;
            cell.m_blFixed = true;
        }
    }
    s.m_Cells[10].m_arrMarkers = {1, 2};
    return play;
}

inline CGVector2 At(MiniGameDriver& play, int32_t region, int32_t row, int32_t column) {
    const CGVector2 c = Of(play).CellCentre(region, row, column);
    return {Of(play).m_vPos.x + c.x, Of(play).m_vPos.y + c.y};
}

}  // namespace sudokutest
}  // namespace KV3
