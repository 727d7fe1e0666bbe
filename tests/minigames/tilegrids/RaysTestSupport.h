#pragma once
// Shared pieces of the rays and mirrors puzzle's tests: a puzzle at
// (300, 200, 0) built through its properties as an editor builds it (a
// palette of types, then balls at points of the puzzle's own frame), and
// the scene point of such a point.
#include <gtest/gtest.h>

#include <cstdint>
#include <numbers>
#include <vector>

#include "minigames/tilegrids/CGGameRaysLevelObject.h"
#include "render/CGExpSimpleGeometryR.h"
#include "scene/CGEventArray.h"
#include "tests/support/MiniGameDriver.h"

namespace KV3 {
namespace raystest {

using Rays = CGGameRaysLevelObject;
using BallType = CGRaysBallType;
using Ball = CGRaysBall;
using kv3test::MiniGameDriver;

constexpr int32_t kKind = Rays::kKind;
constexpr float kPi = std::numbers::pi_v<float>;
constexpr CGVector2 kAt{300.0f, 200.0f};

struct TypeSpec {
    int32_t type;
    float radius = 20.0f;
    float mirrorHeight = 16.0f;
};

struct BallSpec {
    CGVector2 pos;
    int32_t type;  // index in the palette
    int32_t sources = 0;
    float angle = 0.0f;
    bool locked = false;
};

inline CEditParamValue Vector2Value(const CGVector2& v) {
    CEditParamValue value;
    value.SetVector2(v);
    return value;
}

inline void AddType(MiniGameDriver& play, const TypeSpec& spec) {
    const int32_t i = play.AddElement(u"m_arrBallPalette");
    ASSERT_GE(i, 0);
    EXPECT_TRUE(play.SetElement(u"m_arrBallPalette", i, u"m_nType", kv3test::IntValue(spec.type)));
    EXPECT_TRUE(play.SetElement(u"m_arrBallPalette", i, u"m_fR", kv3test::FloatValue(spec.radius)));
    EXPECT_TRUE(play.SetElement(u"m_arrBallPalette", i, u"m_fMirrorH", kv3test::FloatValue(spec.mirrorHeight)));
}

inline void AddBall(MiniGameDriver& play, const BallSpec& spec) {
    const int32_t i = play.AddElement(u"m_arrBalls");
    ASSERT_GE(i, 0);
    EXPECT_TRUE(play.SetElement(u"m_arrBalls", i, u"m_vPos", Vector2Value(spec.pos)));
    EXPECT_TRUE(play.SetElement(u"m_arrBalls", i, u"m_nBallType", kv3test::IntValue(spec.type)));
    EXPECT_TRUE(play.SetElement(u"m_arrBalls", i, u"m_nSources", kv3test::IntValue(spec.sources)));
    EXPECT_TRUE(play.SetElement(u"m_arrBalls", i, u"m_fAngle", kv3test::FloatValue(spec.angle)));
    EXPECT_TRUE(play.SetElement(u"m_arrBalls", i, u"m_blLocked", kv3test::BoolValue(spec.locked)));
}

// The puzzle with the palette, the balls and the ray speed.
inline MiniGameDriver Puzzle(const std::vector<TypeSpec>& types, const std::vector<BallSpec>& balls,
                             float speed = 20.0f) {
    MiniGameDriver play(kKind);
    play.Set(u"m_vPos", kv3test::VectorValue({kAt.x, kAt.y, 0.0f}));
    play.Set(u"m_fRaySpeed", kv3test::FloatValue(speed));
    for (const TypeSpec& type : types) AddType(play, type);
    for (const BallSpec& ball : balls) AddBall(play, ball);
    return play;
}

inline Rays& Of(MiniGameDriver& play) { return *play.As<Rays>(); }
inline Ball& BallOf(MiniGameDriver& play, int32_t i) { return *Of(play).m_arrBalls.GetItems()[i]; }

// The scene point of a point of the puzzle's frame.
inline CGVector2 ScenePoint(const CGVector2& local) { return {kAt.x + local.x, kAt.y + local.y}; }
inline void ClickAt(MiniGameDriver& play, const CGVector2& local) {
    const CGVector2 p = ScenePoint(local);
    play.Click(p.x, p.y);
}

// Frames of a sixtieth of a second until the game is no longer running
// (at most `frames`).
inline void RunOut(MiniGameDriver& play, int32_t frames = 200) {
    for (int32_t i = 0; i < frames && Of(play).GameState() == Rays::kRunning; ++i) play.Step(1.0f / 60.0f);
}

inline std::vector<int32_t> HitCounts(MiniGameDriver& play) {
    std::vector<int32_t> out;
    for (const Ball* ball : Of(play).m_arrBalls) out.push_back(ball->m_nHitCount);
    return out;
}

}  // namespace raystest
}  // namespace KV3
