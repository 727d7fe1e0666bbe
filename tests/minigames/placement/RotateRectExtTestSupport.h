#pragma once
// Shared pieces of the grouped rotating tiles' tests: a scrambled game with
// its buttons, and a click on a button.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "foundation/CGMemFile.h"
#include "minigames/placement/CGGameRotateRectExtLevelObject.h"
#include "objects/CGButtonLevelObject.h"
#include "platform/os/Random.h"
#include "tests/minigames/placement/PlacementTestSupport.h"
#include "tests/support/MiniGameDriver.h"
#include "tests/support/RecordKit.h"

namespace KV3 {
namespace rotaterectexttest {

using kv3test::MiniGameDriver;
using placetest::Held;
using Grouped = CGGameRotateRectExtLevelObject;

inline constexpr int32_t kGrouped = Grouped::kKind;
inline constexpr float kX = 400.0f;
inline constexpr float kY = 300.0f;
// The button centres of the default rectangles, groups 0 .. 3 then the centre.
inline constexpr float kCentres[5][2] = {{-150, -150}, {150, -150}, {150, 150}, {-150, 150}, {0, 0}};

// A game at (kX, kY) with `tiles` tiles, buttons drawn as squares of the
// default sizes, set up and scrambled with the seed.
inline MiniGameDriver Game(int32_t tiles = 16, uint32_t seed = 1) {
    MiniGameDriver game(kGrouped);
    game.Set(u"m_vPos", kv3test::VectorValue({kX, kY, 0.0f}));
    auto* grouped = game.As<Grouped>();
    Held<CGExpSimpleGeometryR> centre = placetest::Piece(0.0f, 0.0f, 100.0f);
    Held<CGExpSimpleGeometryR> small = placetest::Piece(0.0f, 0.0f, 50.0f);
    grouped->m_pCenterBtn->SetStateGeometry(0, centre.get());
    grouped->m_pSmallBtn->SetStateGeometry(0, small.get());
    for (int32_t i = 0; i < tiles; ++i) game.AddElement(u"m_arrElements");
    MiniGameDriver::Seed(seed);
    game.Button(u"m_btnInit");
    return game;
}

inline std::vector<int32_t> Table(const MiniGameDriver& game) {
    const auto& slots = game.As<Grouped>()->m_arrSlots;
    return {&slots[0][0], &slots[0][0] + 16};
}

inline MiniGameDriver::Press ClickButton(MiniGameDriver& game, int32_t button) {
    return game.Click(kX + kCentres[button][0], kY + kCentres[button][1]);
}

}  // namespace rotaterectexttest
}  // namespace KV3
