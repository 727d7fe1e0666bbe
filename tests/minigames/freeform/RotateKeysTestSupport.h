#pragma once
// Shared pieces of the rotate-keys puzzle's tests: a puzzle of holes 100
// apart with a key for each, dependent holes, and clicks on holes and keys.
#include <gtest/gtest.h>

#include <cstdint>

#include "minigames/freeform/CGGameRotateKeysLevelObject.h"
#include "render/CGExpSimpleGeometryR.h"
#include "tests/support/MiniGameDriver.h"
#include "tests/support/PuzzleGeometryKit.h"

namespace KV3 {
namespace rotatekeystest {

using Keys = CGGameRotateKeysLevelObject;
using kv3test::MiniGameDriver;

inline Keys& Of(MiniGameDriver& play) { return *play.As<Keys>(); }

inline CEditParamValue Vector2Value(const CGVector2& v) {
    CEditParamValue value;
    value.SetVector2(v);
    return value;
}

// The puzzle's origin: the position (100, 50) plus the game rectangle's
// centre (10, 20).
inline constexpr CGVector2 kOrigin{110.0f, 70.0f};

// `holes` holes 100 apart on y = 0 (40 x 40 each, key i fits hole i) and as
// many keys 100 below them (20 x 20); no shuffle unless asked.
inline MiniGameDriver Puzzle(int32_t holes = 2, int32_t shuffle = 0) {
    MiniGameDriver play(Keys::kKind);
    play.Set(u"m_vPos", kv3test::VectorValue({100.0f, 50.0f, 0.0f}));
    play.Set(u"m_rcGame", kv3test::RectValue({-190.0f, -180.0f, 210.0f, 220.0f, 0.0f}));
    play.Set(u"m_nShuffleCount", kv3test::IntValue(shuffle));
    kv3test::Counted<CGExpSimpleGeometryR> hole = kv3test::QuadGeometry({-20.0f, -20.0f, 20.0f, 20.0f, 0.0f});
    kv3test::Counted<CGExpSimpleGeometryR> key = kv3test::QuadGeometry({-10.0f, -10.0f, 10.0f, 10.0f, 0.0f});
    for (int32_t i = 0; i < holes; ++i) {
        EXPECT_EQ(play.AddElement(u"m_arrHoles"), i);
        EXPECT_EQ(play.AddElement(u"m_arrKeys"), i);
        const float x = 100.0f * static_cast<float>(i);
        play.SetElement(u"m_arrHoles", i, u"m_vPos", Vector2Value({x, 0.0f}));
        play.SetElement(u"m_arrHoles", i, u"m_pGeomNorm", kv3test::ObjectValue(hole.get()));
        play.SetElement(u"m_arrHoles", i, u"m_nKeyIndex", kv3test::IntValue(i));
        play.SetElement(u"m_arrKeys", i, u"m_vPos", Vector2Value({x, 100.0f}));
        play.SetElement(u"m_arrKeys", i, u"m_pGeomNorm", kv3test::ObjectValue(key.get()));
    }
    return play;
}

// Hole `from` lists `to` with `ratio`.
inline void Depends(MiniGameDriver& play, int32_t from, int32_t to, float ratio) {
    Keys::CKeyHole* hole = Of(play).m_arrHoles.GetItems()[from];
    const int32_t entry = hole->AddNewArrayElement(u"m_arrDependentHoles");
    ASSERT_GE(entry, 0);
    Keys::CHoleRatio* r = hole->m_arrDependentHoles.GetItems()[entry];
    EXPECT_FLOAT_EQ(r->m_fRatio, 1.0f) << "a new ratio starts at 1";
    r->m_nDependentHole = to;
    r->m_fRatio = ratio;
}

inline Keys::CKeyHole& Hole(MiniGameDriver& play, int32_t i) { return *Of(play).m_arrHoles.GetItems()[i]; }
inline Keys::CKeys& Key(MiniGameDriver& play, int32_t i) { return *Of(play).m_arrKeys.GetItems()[i]; }

inline void ClickHole(MiniGameDriver& play, int32_t i) {
    play.Click(kOrigin.x + Hole(play, i).m_vPos.x, kOrigin.y + Hole(play, i).m_vPos.y);
}
inline void ClickKey(MiniGameDriver& play, int32_t i) {
    play.Click(kOrigin.x + Key(play, i).m_vPos.x, kOrigin.y + Key(play, i).m_vPos.y);
}

}  // namespace rotatekeystest
}  // namespace KV3
