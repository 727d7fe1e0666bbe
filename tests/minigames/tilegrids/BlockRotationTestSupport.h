#pragma once
// Shared pieces of the block rotation tests: a puzzle of tile types, its
// current tiles, and clicks on its cells.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "minigames/tilegrids/CGGameTripleRectRotateLevelObject.h"
#include "render/CGExpSimpleGeometryR.h"
#include "tests/support/MiniGameDriver.h"
#include "tests/support/PuzzleGeometryKit.h"
#include "tests/minigames/tilegrids/TileGridClicks.h"

namespace KV3 {
namespace rotatetest {

using Rotate = CGGameTripleRectRotateLevelObject;
using kv3test::MiniGameDriver;

constexpr int32_t kKind = Rotate::kKind;

inline Rotate& Of(MiniGameDriver& play) { return *play.As<Rotate>(); }

// A rows x columns puzzle at (300, 200) of 10 x 10 tiles with three tile
// types, whose solved and initial arrangements are the cell index modulo 3
// (or every cell its own index when `distinct`), slides of one second.
inline MiniGameDriver Puzzle(int32_t rows = 5, int32_t columns = 5, int32_t turns = 0, bool distinct = false) {
    MiniGameDriver play(kKind);
    play.Set(u"m_vPos", kv3test::VectorValue({300.0f, 200.0f, 0.5f}));
    CEditParamValue size;
    size.SetVector2({10.0f, 10.0f});
    play.Set(u"m_vTileSize", size);
    play.Set(u"m_fRotateTime", kv3test::FloatValue(1.0f));
    EXPECT_TRUE(play.Set(u"m_nRows", kv3test::IntValue(rows)));
    EXPECT_TRUE(play.Set(u"m_nCols", kv3test::IntValue(columns)));
    play.Set(u"m_nGenerateTurnCount", kv3test::IntValue(turns));
    for (int32_t t = 0; t < 3; ++t) {
        kv3test::Counted<CGExpSimpleGeometryR> look = kv3test::QuadGeometry({-4, -4, 4, 4, 0});
        EXPECT_TRUE(play->SetArrayElement(u"m_arrTileTypes", 99, kv3test::ObjectValue(look.get())));
    }
    Rotate& r = Of(play);
    for (size_t i = 0; i < r.m_arrTiles.size(); ++i) {
        r.m_arrTiles[i].m_nCurrent = static_cast<int32_t>(distinct ? i : i % 3);
    }
    EXPECT_TRUE(play.Button(u"m_btnSaveTrueState"));
    EXPECT_TRUE(play.Button(u"m_btnSaveInitState"));
    return play;
}

inline std::vector<int32_t> Current(MiniGameDriver& play) {
    std::vector<int32_t> out;
    for (const Rotate::CTile& tile : Of(play).m_arrTiles) out.push_back(tile.m_nCurrent);
    return out;
}

inline CGVector2 At(MiniGameDriver& play, int32_t row, int32_t column) {
    return kv3test::TileGrid_CellPoint(Of(play), row, column);
}

inline void ClickCell(MiniGameDriver& play, int32_t row, int32_t column) {
    kv3test::TileGrid_ClickCell(play, Of(play), row, column);
}

}  // namespace rotatetest
}  // namespace KV3
