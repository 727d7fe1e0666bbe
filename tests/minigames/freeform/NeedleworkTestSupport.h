#pragma once
// Shared pieces of the needlework tests: a grid with its pattern and a
// click on a cell.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/CGMemFile.h"
#include "foundation/KindTable.h"
#include "minigames/freeform/CGGameNeedleworkLevelObject.h"
#include "render/CGExpSimpleGeometryR.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/scene/EventTestSupport.h"
#include "tests/scene/LevelObjectTestSupport.h"
#include "tests/support/MiniGameDriver.h"
#include "tests/support/PuzzleGeometryKit.h"
#include "tests/support/RecordKit.h"
#include "tests/support/StateKit.h"

namespace KV3 {
namespace needleworktest {

using Needlework = CGGameNeedleworkLevelObject;
using eventtest::Narrow;
using kv3test::MiniGameDriver;

inline constexpr int32_t kKind = Needlework::kKind;

inline Needlework& Of(MiniGameDriver& play) { return *play.As<Needlework>(); }

// A rows x columns grid at (200, 100) of 20 x 20 cells, margin 2, whose
// pattern holds the listed cells.
inline MiniGameDriver Puzzle(int32_t rows, int32_t columns, const std::vector<int32_t>& pattern) {
    MiniGameDriver play(kKind);
    play.Set(u"m_vPos", kv3test::VectorValue({200.0f, 100.0f, 0.5f}));
    kv3test::Counted<CGExpSimpleGeometryR> cell = kv3test::QuadGeometry({-10.0f, -10.0f, 10.0f, 10.0f, 0.0f});
    EXPECT_TRUE(play.Set(u"m_pNormal", kv3test::ObjectValue(cell.get())));
    play.Set(u"m_fCellMargin", kv3test::FloatValue(2.0f));
    EXPECT_TRUE(play.Set(u"m_nRowsCnt", kv3test::IntValue(rows)));
    EXPECT_TRUE(play.Set(u"m_nColsCnt", kv3test::IntValue(columns)));
    EXPECT_TRUE(play.Set(u"m_blEditMode", kv3test::BoolValue(true)));
    for (int32_t i : pattern) Of(play).m_arrPattern[i] = 1;
    EXPECT_TRUE(play.Button(u"m_btnInit"));
    return play;
}

inline void ClickCell(MiniGameDriver& play, int32_t index) {
    const CGVector3 origin = Of(play).Origin();
    const CGVector2 c = Of(play).CellCentre(index);
    play.Click(origin.x + c.x, origin.y + c.y);
}

}  // namespace needleworktest
}  // namespace KV3
