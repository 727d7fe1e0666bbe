#pragma once
// Shared pieces of the grid fill tests: a grid of 10 x 10 cells at
// (100, 100) with its obstacles, and clicks on its cells.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "minigames/tilegrids/CGGameFillRectLevelObject.h"
#include "tests/minigames/tilegrids/TileGridClicks.h"
#include "tests/support/MiniGameDriver.h"

namespace KV3 {
namespace filltest {

using Fill = CGGameFillRectLevelObject;
using Point = Fill::CPoint;
using kv3test::MiniGameDriver;

constexpr int32_t kKind = Fill::kKind;

inline Fill& Of(MiniGameDriver& play) { return *play.As<Fill>(); }

// A rows x columns grid at (100, 100) of 10 x 10 cells with the listed
// obstacles stored as its initial state.
inline MiniGameDriver Puzzle(int32_t rows, int32_t columns, const std::vector<Point>& obstacles = {}) {
    MiniGameDriver play(kKind);
    play.Set(u"m_vPos", kv3test::VectorValue({100.0f, 100.0f, 0.5f}));
    CEditParamValue size;
    size.SetVector2({10.0f, 10.0f});
    play.Set(u"m_vTileSize", size);
    EXPECT_TRUE(play.Set(u"m_nRows", kv3test::IntValue(rows)));
    EXPECT_TRUE(play.Set(u"m_nCols", kv3test::IntValue(columns)));
    for (const Point& p : obstacles) Of(play).Cell(p.row, p.column)->m_nState = Fill::kObstacle;
    EXPECT_TRUE(play.Button(u"m_btnSaveInitState"));
    play.Button(u"m_btnInit");
    return play;
}

inline CGVector2 At(MiniGameDriver& play, int32_t row, int32_t column) {
    return kv3test::TileGrid_CellPoint(Of(play), row, column);
}

inline void ClickCell(MiniGameDriver& play, int32_t row, int32_t column) {
    kv3test::TileGrid_ClickCell(play, Of(play), row, column);
}

}  // namespace filltest
}  // namespace KV3
