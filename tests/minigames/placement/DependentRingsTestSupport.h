#pragma once
// Shared pieces of the dependent rings' tests: three concentric square
// rings and the points only one ring covers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "foundation/CGMemFile.h"
#include "minigames/placement/CGGameDependentRingsLevelObject.h"
#include "platform/os/Random.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/minigames/placement/PlacementTestSupport.h"
#include "tests/support/MiniGameDriver.h"
#include "tests/support/RecordKit.h"

namespace KV3 {
namespace ringstest {

using kv3test::MiniGameDriver;
using placetest::Held;
using placetest::RecordBuilder;
using Rings = CGGameDependentRingsLevelObject;

inline constexpr int32_t kRings = Rings::kKind;
inline constexpr float kPi = 3.14159265f;
// The game's position: rings turn about it.
inline constexpr float kX = 500.0f;
inline constexpr float kY = 300.0f;
// Points (relative to the position) only one ring covers at any angle:
// squares of half size 100, 60 and 30, the last drawn on top.
inline constexpr float kOnly[3] = {85.0f, 45.0f, 0.0f};

inline Rings::CGRingElement* RingAt(const MiniGameDriver& game, int32_t i) {
    return game.As<Rings>()->m_arrRings.GetItems()[i];
}

// Three concentric square rings; ring 0 depends on `dependences`.
inline MiniGameDriver ThreeRings(const std::vector<std::pair<int32_t, float>>& dependences = {}) {
    MiniGameDriver game(kRings);
    game.Set(u"m_vPos", kv3test::VectorValue({kX, kY, 0.0f}));
    for (float half : {100.0f, 60.0f, 30.0f}) {
        const int32_t i = game.AddElement(u"m_arrRings");
        Held<CGExpSimpleGeometryR> look = placetest::Piece(0.0f, 0.0f, half);
        game.SetElement(u"m_arrRings", i, u"m_pGeometryNorm", kv3test::ObjectValue(look.get()));
    }
    for (const auto& [index, factor] : dependences) {
        Rings::CGRingElement* ring = RingAt(game, 0);
        const int32_t d = ring->AddNewArrayElement(u"m_arrDependences");
        ring->m_arrDependences.GetItems()[d]->m_nRingIndex = index;
        ring->m_arrDependences.GetItems()[d]->m_fRotationFactor = factor;
    }
    game.As<Rings>()->Bounds();
    return game;
}

}  // namespace ringstest
}  // namespace KV3
