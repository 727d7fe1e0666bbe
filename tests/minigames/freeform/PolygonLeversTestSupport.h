#pragma once
// Shared pieces of the polygon levers' tests: levers on the sides of a
// polygon, started, and a click on a lever.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "foundation/KindTable.h"
#include "minigames/freeform/CGGamePolygonLeversLevelObject.h"
#include "render/CGExpSimpleGeometryR.h"
#include "scene/LevelObjectFlags.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/scene/EventTestSupport.h"
#include "tests/scene/LevelObjectTestSupport.h"
#include "tests/support/MiniGameDriver.h"
#include "tests/support/MiniGameStateKit.h"
#include "tests/support/PuzzleGeometryKit.h"
#include "tests/support/RecordKit.h"
#include "tests/support/StateKit.h"

namespace KV3 {
namespace leverstest {

using Levers = CGGamePolygonLeversLevelObject;
using Lever = Levers::CPolygonLeversElement;
using kv3test::MiniGameDriver;
using eventtest::RecordBuilder;

inline constexpr int32_t kKind = Levers::kKind;

inline Levers& Of(MiniGameDriver& play) { return *play.As<Levers>(); }
inline Lever& LeverOf(MiniGameDriver& play, int32_t i) { return *Of(play).m_arrElements.GetItems()[i]; }

// The polygon's centre: the position (300, 200) plus the rectangle's centre (0, 0).
inline constexpr CGVector2 kCentre{300.0f, 200.0f};

// `sides` levers with a 20 x 20 hit area, initial states from `out` (true:
// out), started.
inline MiniGameDriver Board(int32_t sides, std::vector<bool> out = {}) {
    MiniGameDriver play(kKind);
    play.Set(u"m_vPos", kv3test::VectorValue({300.0f, 200.0f, 0.0f}));
    EXPECT_TRUE(play.Set(u"m_nSideCount", kv3test::IntValue(sides)));
    kv3test::Counted<CGExpSimpleGeometryR> lever = kv3test::QuadGeometry({-10.0f, -10.0f, 10.0f, 10.0f, 0.0f});
    play.Set(u"m_pGeomLeverNormal", kv3test::ObjectValue(lever.get()));
    for (int32_t i = 0; i < sides; ++i) {
        LeverOf(play, i).m_nInitState = i < static_cast<int32_t>(out.size()) && out[i] ? Lever::kOut : Lever::kIn;
    }
    play->Reset();
    return play;
}

inline void ClickLever(MiniGameDriver& play, int32_t i) {
    const CGVector2 at = LeverOf(play, i).GetPos();
    play.PressAt(kCentre.x + at.x, kCentre.y + at.y);
}

inline uint32_t Completion(MiniGameDriver& play) { return play->m_nFlags & kLevObjCompletionFlags; }

}  // namespace leverstest
}  // namespace KV3
