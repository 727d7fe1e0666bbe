#pragma once
// Shared pieces of the moving blocks puzzle's tests: a small grid of 20 x 20
// cells at (100, 100) whose model buttons are 16 x 16 quads, the scene
// point of a cell or of a push button, and the current values read back.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "minigames/tilegrids/CGGameMoveBlocksLevelObject.h"
#include "render/CGExpSimpleGeometryR.h"
#include "tests/support/MiniGameDriver.h"
#include "tests/support/PuzzleGeometryKit.h"

namespace KV3 {
namespace blockstest {

using Blocks = CGGameMoveBlocksLevelObject;
using kv3test::MiniGameDriver;

constexpr int32_t kKind = Blocks::kKind;
constexpr int32_t E = Blocks::kEmpty;
constexpr int32_t S = Blocks::kStatic;
constexpr int32_t M = Blocks::kMovable;

inline Blocks& Of(MiniGameDriver& play) { return *play.As<Blocks>(); }

// The puzzle of rows x columns with the given current (and initial) values
// and solved values, row by row; each model button has a 16 x 16 quad as
// its normal look.
inline MiniGameDriver Grid(int32_t rows, int32_t columns, const std::vector<int32_t>& start,
                           const std::vector<int32_t>& solved) {
    MiniGameDriver play(kKind);
    Blocks& blocks = Of(play);
    kv3test::Counted<CGExpSimpleGeometryR> quad = kv3test::QuadGeometry({-8.0f, -8.0f, 8.0f, 8.0f, 0.0f});
    for (auto& model : blocks.m_Models) EXPECT_TRUE(model->SetStateGeometry(CGButton::kNormal, quad.get()));
    play.Set(u"m_vPos", kv3test::VectorValue({100.0f, 100.0f, 0.0f}));
    CEditParamValue size;
    size.SetVector2({20.0f, 20.0f});
    EXPECT_TRUE(play.Set(u"m_vTileSize", size));
    EXPECT_TRUE(play.Set(u"m_nRows", kv3test::IntValue(rows)));
    EXPECT_TRUE(play.Set(u"m_nCols", kv3test::IntValue(columns)));
    EXPECT_EQ(blocks.m_arrCells.size(), start.size());
    for (size_t i = 0; i < start.size() && i < blocks.m_arrCells.size(); ++i)
        blocks.m_arrCells[i].m_nCurrent = solved[i];
    EXPECT_TRUE(play.Button(u"m_btnSaveTrueState"));
    for (size_t i = 0; i < start.size() && i < blocks.m_arrCells.size(); ++i)
        blocks.m_arrCells[i].m_nCurrent = start[i];
    EXPECT_TRUE(play.Button(u"m_btnSaveInitState"));
    return play;
}

// The scene point of (row, column); rows and columns just outside the grid
// are where the buttons stand.
inline CGVector2 At(MiniGameDriver& play, int32_t row, int32_t column) {
    const Blocks& blocks = Of(play);
    const CGVector2 centre = blocks.CellCentre(row, column);
    return {blocks.m_vPos.x + centre.x, blocks.m_vPos.y + centre.y};
}

inline std::vector<int32_t> Current(MiniGameDriver& play) {
    std::vector<int32_t> out;
    for (const Blocks::CCell& cell : Of(play).m_arrCells) out.push_back(cell.m_nCurrent);
    return out;
}

}  // namespace blockstest
}  // namespace KV3
