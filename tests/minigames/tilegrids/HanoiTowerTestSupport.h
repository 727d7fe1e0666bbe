#pragma once
// Shared pieces of the tower puzzle's tests: a puzzle at (300, 200, 0.5)
// with the default tower rectangles and rings of given widths (quads 20
// high), the scene point over a ring, and the towers read back as widths.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "minigames/tilegrids/CGGameHanoiTowerLevelObject.h"
#include "render/CGExpSimpleGeometryR.h"
#include "tests/support/MiniGameDriver.h"
#include "tests/support/PuzzleGeometryKit.h"

namespace KV3 {
namespace towertest {

using Towers = CGGameHanoiTowerLevelObject;
using Ring = CGGameHanoiTowerLevelObject::CRing;
using kv3test::MiniGameDriver;

constexpr int32_t kKind = Towers::kKind;
constexpr const char16_t* kTowerNames[] = {u"m_arrTowerStart", u"m_arrTowerMiddle", u"m_arrTowerTarget"};

// Adds a ring of `width` (a quad `height` high as its normal look) to a tower.
inline void AddRing(MiniGameDriver& play, int32_t tower, float width, float height = 20.0f) {
    const int32_t index = play.AddElement(kTowerNames[tower]);
    ASSERT_GE(index, 0);
    kv3test::Counted<CGExpSimpleGeometryR> look =
        kv3test::QuadGeometry({-width / 2.0f, -height / 2.0f, width / 2.0f, height / 2.0f, 0.0f});
    ASSERT_TRUE(play.SetElement(kTowerNames[tower], index, u"m_pNorm", kv3test::ObjectValue(look.get())));
}

// The puzzle with rings of the given widths on the start tower, reset.
inline MiniGameDriver Puzzle(const std::vector<float>& widths) {
    MiniGameDriver play(kKind);
    play.Set(u"m_vPos", kv3test::VectorValue({300.0f, 200.0f, 0.5f}));
    for (float width : widths) AddRing(play, Towers::kStart, width);
    play.NewGame(1);
    return play;
}

inline Towers& Of(MiniGameDriver& play) { return *play.As<Towers>(); }

// The widths of a tower's rings, bottom first.
inline std::vector<float> Widths(MiniGameDriver& play, int32_t tower) {
    std::vector<float> out;
    for (const Ring* ring : Of(play).m_arrTowers[tower]) out.push_back(ring->m_vRingSize.x);
    return out;
}

// The scene point over the top ring of a tower.
inline CGVector2 TopOf(MiniGameDriver& play, int32_t tower) {
    const auto& rings = Of(play).m_arrTowers[tower];
    EXPECT_GT(rings.GetCount(), 0);
    const CGVector2 at = rings.GetItems()[rings.GetCount() - 1]->m_vPos;
    return {300.0f + at.x, 200.0f + at.y};
}

// The scene point at the middle of a tower's rectangle.
inline CGVector2 MiddleOf(MiniGameDriver& play, int32_t tower) {
    const CGRect& r = Of(play).TowerRect(tower);
    return {300.0f + (r.left + r.right) / 2.0f, 200.0f + (r.top + r.bottom) / 2.0f};
}

// Drags the top ring of one tower to a scene point and releases it there.
inline void Move(MiniGameDriver& play, int32_t from, const CGVector2& to) { play.Drag(TopOf(play, from), to); }

}  // namespace towertest
}  // namespace KV3
