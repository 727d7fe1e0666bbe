#pragma once
// Shared pieces of the logic puzzle's tests: square pieces with their start
// offsets, and a piece carried from its centre.
#include <gtest/gtest.h>

#include <cstdint>

#include "minigames/placement/CGLogicPuzzleLevelObject.h"
#include "tests/minigames/placement/CarryTestSupport.h"

namespace KV3 {
namespace logicpuzzletest {

using carrytest::Box;
using carrytest::SceneX;
using carrytest::SceneY;
using kv3test::MiniGameDriver;
using Game = CGLogicPuzzleLevelObject;

inline constexpr int32_t kKind = Game::kKind;

struct PieceSpec {
    float x;
    float y;
    CGVector3 start;
    bool drag = true;
};

// Square pieces of half size 20 modelled at (x, y) (their origin at the
// centre of their bounds) with their start offsets.
inline MiniGameDriver Puzzle(std::initializer_list<PieceSpec> pieces) {
    MiniGameDriver game = carrytest::PlacedGame(kKind);
    for (const PieceSpec& p : pieces) {
        const int32_t i = game.AddElement(u"m_arrPuzzle");
        auto geometry = Box(p.x, p.y, 20.0f, 20.0f);
        carrytest::SetElementObject(game, u"m_arrPuzzle", i, u"m_pGeometry", geometry.get());
        game.SetElement(u"m_arrPuzzle", i, u"m_vDefaultPos", kv3test::VectorValue(p.start));
        game.SetElement(u"m_arrPuzzle", i, u"m_blDrag", kv3test::BoolValue(p.drag));
    }
    return game;
}

inline CGLogicPuzzleElement& PieceOf(MiniGameDriver& game, int32_t i) {
    return *game.As<Game>()->m_arrPuzzle.GetItems()[i];
}

// A press on the piece's current centre, a move by `by`, a second press.
inline MiniGameDriver::Press Carry(MiniGameDriver& game, float x, float y, const CGVector3& at, const CGVector2& by) {
    game.PressAt(SceneX(x + at.x), SceneY(y + at.y));
    game.MoveTo(SceneX(x + at.x + by.x), SceneY(y + at.y + by.y));
    return game.PressAt(SceneX(x + at.x + by.x), SceneY(y + at.y + by.y));
}

}  // namespace logicpuzzletest
}  // namespace KV3
