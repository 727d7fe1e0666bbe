#pragma once
// Shared pieces of the fly fighters tests: the game and its flies, a fly's
// click area as the game projects it, and a fly parked at a point.
#include <gtest/gtest.h>

#include <cstdint>

#include "foundation/CGMatrix.h"
#include "minigames/tilegrids/CGGameFlyFightersLevelObject.h"
#include "tests/support/MiniGameDriver.h"

namespace KV3 {
namespace flytest {

using Game = CGGameFlyFightersLevelObject;
using Fly = CGFlyFightersFly;
using kv3test::MiniGameDriver;

constexpr int32_t kKind = Game::kKind;

inline Game& Of(MiniGameDriver& play) { return *play.As<Game>(); }
inline Fly& FlyOf(MiniGameDriver& play, int32_t i) { return *Of(play).m_arrFlies.GetItems()[i]; }
inline Fly& Model(MiniGameDriver& play) { return *Of(play).m_pFlyTemplate.Peek(); }

// The game with `flies` flies whose click area is 2 * half a side, hovering
// in front of the player (depths 100 to 300) over a wide wait box.
inline MiniGameDriver Game3D(int32_t flies, float half = 8.0f) {
    MiniGameDriver play(kKind);
    play.Set(u"m_nInitFlyCount", kv3test::IntValue(flies));
    play.Set(u"m_boxWaitArea.vMin", kv3test::VectorValue({-200.0f, -200.0f, 100.0f}));
    play.Set(u"m_boxWaitArea.vMax", kv3test::VectorValue({200.0f, 200.0f, 300.0f}));
    play.Set(u"m_boxArea.vMin", kv3test::VectorValue({-250.0f, -250.0f, -250.0f}));
    play.Set(u"m_boxArea.vMax", kv3test::VectorValue({250.0f, 250.0f, 350.0f}));
    Model(play).m_rcCollis = {-half, -half, half, half, 0.0f};
    return play;
}

// The fly's click area in scene points, as the game projects it.
inline CGRect ProjectedRect(MiniGameDriver& play, Fly& fly) {
    Game& game = Of(play);
    CGRect area = fly.m_rcCollis;
    area.TransformBounds(fly.DrawMatrix(game.Perspective(fly)));
    area.left += game.m_vPos.x;
    area.right += game.m_vPos.x;
    area.top += game.m_vPos.y;
    area.bottom += game.m_vPos.y;
    return area;
}

inline CGVector2 Centre(const CGRect& r) { return {(r.left + r.right) * 0.5f, (r.top + r.bottom) * 0.5f}; }

// Puts a fly at a world point with a long countdown and no hover speed
// (an update puts it back on its hover curve at its phase).
inline void Park(Fly& fly, const CGVector3& at) {
    fly.m_vInitPos = {};
    fly.m_vPos = at;
    fly.m_fWaitingSpeed = 0.0f;
    fly.m_fAttackCountdown = 1000.0f;
}

}  // namespace flytest
}  // namespace KV3
