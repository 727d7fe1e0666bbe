#pragma once
// Shared pieces of the construct puzzle's tests: parts whose sources lie on
// one row and slots on another, and a part carried up by a rise.
#include <gtest/gtest.h>

#include <cstdint>

#include "minigames/placement/CGGameConstructLevelObject.h"
#include "tests/minigames/placement/CarryTestSupport.h"

namespace KV3 {
namespace constructtest {

using carrytest::Box;
using placetest::Held;
using carrytest::SceneX;
using carrytest::SceneY;
using kv3test::MiniGameDriver;
using Game = CGGameConstructLevelObject;
using Part = Game::CGConstructElement;

inline constexpr int32_t kKind = Game::kKind;
// Sources lie on the row y = 200, slots and destinations on y = 50.
inline constexpr float kSourceY = 200.0f;
inline constexpr float kSlotY = 50.0f;

inline float PartX(int32_t i) { return 40.0f + 100.0f * static_cast<float>(i); }

// Parts of squares of half size 20: source, collision and cursor pictures
// at (x, 200) at the collision depth given, slot and destination at (x, 50).
inline MiniGameDriver Construct(std::initializer_list<float> depths) {
    MiniGameDriver game = carrytest::PlacedGame(kKind);
    int32_t i = 0;
    for (float z : depths) {
        game.AddElement(u"m_arrPuzzle");
        const float x = PartX(i);
        auto source = Box(x, kSourceY, 20.0f, 20.0f);
        auto collision = Box(x, kSourceY, 20.0f, 20.0f, z);
        auto cursor = Box(x, kSourceY, 20.0f, 20.0f);
        auto slot = Box(x, kSlotY, 20.0f, 20.0f);
        auto dest = Box(x, kSlotY, 20.0f, 20.0f);
        carrytest::SetElementObject(game, u"m_arrPuzzle", i, u"m_pSourceGeometry", source.get());
        carrytest::SetElementObject(game, u"m_arrPuzzle", i, u"m_pCollisSourceGeometry", collision.get());
        carrytest::SetElementObject(game, u"m_arrPuzzle", i, u"m_pCursorGeometry", cursor.get());
        carrytest::SetElementObject(game, u"m_arrPuzzle", i, u"m_pSlotGeometry", slot.get());
        carrytest::SetElementObject(game, u"m_arrPuzzle", i, u"m_pDestGeometry", dest.get());
        ++i;
    }
    return game;
}

inline Part& PartOf(MiniGameDriver& game, int32_t i) { return *game.As<Game>()->m_arrPuzzle.GetItems()[i]; }

// A press on the part's source, moves up by `rise` in two steps, a press.
inline MiniGameDriver::Press Carry(MiniGameDriver& game, int32_t i, float rise) {
    const float x = SceneX(PartX(i));
    EXPECT_TRUE(game.PressAt(x, SceneY(kSourceY)).taken);
    game.MoveTo(x, SceneY(kSourceY - rise / 2.0f));
    game.MoveTo(x, SceneY(kSourceY - rise));
    return game.PressAt(x, SceneY(kSourceY - rise));
}

}  // namespace constructtest
}  // namespace KV3
