#pragma once
// Shared pieces of the black-and-white matrix tests: a puzzle with its
// solution cells, and clicks on its cells.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "minigames/tilegrids/CGGameJpnMtrxBWLevelObject.h"
#include "tests/minigames/tilegrids/TileGridClicks.h"
#include "tests/support/MiniGameDriver.h"

namespace KV3 {
namespace matrixtest {

using Matrix = CGGameJpnMtrxBWLevelObject;
using kv3test::MiniGameDriver;

constexpr int32_t kKind = Matrix::kKind;

inline Matrix& Of(MiniGameDriver& play) { return *play.As<Matrix>(); }

// A rows x columns puzzle at (100, 100) with 10 x 10 tiles whose solution
// fills the listed cells.
inline MiniGameDriver Puzzle(int32_t rows, int32_t columns,
                             const std::vector<std::pair<int32_t, int32_t>>& solution) {
    MiniGameDriver play(kKind);
    play.Set(u"m_vPos", kv3test::VectorValue({100.0f, 100.0f, 0.5f}));
    play.Set(u"m_vTileSize", [] {
        CEditParamValue v;
        v.SetVector2({10.0f, 10.0f});
        return v;
    }());
    EXPECT_TRUE(play.Set(u"m_nRows", kv3test::IntValue(rows)));
    EXPECT_TRUE(play.Set(u"m_nCols", kv3test::IntValue(columns)));
    for (const auto& [r, c] : solution) Of(play).Item(r, c)->m_nCurrent = 1;
    EXPECT_TRUE(play.Button(u"m_btnSaveTrueState"));
    EXPECT_TRUE(play.Button(u"m_btnInit"));
    return play;
}

// The scene point at the centre of cell (row, column).
inline CGVector2 At(MiniGameDriver& play, int32_t row, int32_t column) {
    return kv3test::TileGrid_CellPoint(Of(play), row, column);
}

inline void ClickCell(MiniGameDriver& play, int32_t row, int32_t column) {
    kv3test::TileGrid_ClickCell(play, Of(play), row, column);
}

}  // namespace matrixtest
}  // namespace KV3
