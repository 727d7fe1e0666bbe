#pragma once
// Shared pieces of the sliding hex painter's tests: a painter of hexagon
// cells with its start and blocked cells, and a click on a cell.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/CGMemFile.h"
#include "foundation/KindTable.h"
#include "minigames/freeform/CGGameFillHEXLevelObject.h"
#include "render/CGExpSimpleGeometryR.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/scene/EventTestSupport.h"
#include "tests/scene/LevelObjectTestSupport.h"
#include "tests/support/MiniGameDriver.h"
#include "tests/support/MiniGameStateKit.h"
#include "tests/support/PuzzleGeometryKit.h"
#include "tests/support/RecordKit.h"
#include "tests/support/StateKit.h"

namespace KV3 {
namespace fillhextest {

using Hex = CGGameFillHEXLevelObject;
using eventtest::Narrow;
using kv3test::MiniGameDriver;

inline constexpr int32_t kKind = Hex::kKind;

inline Hex& Of(MiniGameDriver& play) { return *play.As<Hex>(); }

inline std::vector<int32_t> CellsOf(const std::vector<int32_t>& values, int32_t value) {
    std::vector<int32_t> out;
    for (size_t i = 0; i < values.size(); ++i) {
        if (values[i] == value) out.push_back(static_cast<int32_t>(i));
    }
    return out;
}

inline void ClickCell(MiniGameDriver& play, int32_t cell) {
    const CGVector3 origin = Of(play).Origin();
    const CGVector2 c = Of(play).CellCentre(cell);
    play.Click(origin.x + c.x, origin.y + c.y);
}

// A painter of N columns at (300, 200) with cells of radius 8 (margin 20),
// starting at `start`, the listed layout cells blocked.
inline MiniGameDriver Puzzle(int32_t n, int32_t start, const std::vector<int32_t>& blocked = {}) {
    MiniGameDriver play(kKind);
    play.Set(u"m_vPos", kv3test::VectorValue({300.0f, 200.0f, 0.5f}));
    play.Set(u"m_fBallsMargin", kv3test::FloatValue(20.0f));
    kv3test::Counted<CGExpSimpleGeometryR> cell = kv3test::HexagonGeometry(0.0f, 0.0f, 8.0f);
    EXPECT_TRUE(play.Set(u"m_pHEXNormal", kv3test::ObjectValue(cell.get())));
    EXPECT_TRUE(play.Set(u"m_nCenterRowBallsCount", kv3test::IntValue((n + 1) / 2)));
    EXPECT_TRUE(play.Set(u"m_blEditModeFirstPos", kv3test::BoolValue(true)));
    ClickCell(play, start);
    EXPECT_TRUE(play.Set(u"m_blEditMode", kv3test::BoolValue(true)));
    for (int32_t b : blocked) ClickCell(play, b);
    EXPECT_TRUE(play.Button(u"m_btnInit"));
    return play;
}

}  // namespace fillhextest
}  // namespace KV3
