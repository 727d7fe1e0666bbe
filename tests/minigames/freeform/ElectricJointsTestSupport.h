#pragma once
// Shared pieces of the electric joints' tests: elements at board points,
// the square of four, and a click on an element.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "foundation/CGMemFile.h"
#include "foundation/KindTable.h"
#include "minigames/freeform/CGGameElectricJointLevelObject.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"
#include "scene/CGEventArray.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/render/MaterialTestSupport.h"
#include "tests/scene/EventTestSupport.h"
#include "tests/support/MiniGameDriver.h"
#include "tests/support/MiniGameStateKit.h"
#include "tests/support/PuzzleFrameKit.h"
#include "tests/support/PuzzleGeometryKit.h"
#include "tests/support/RecordKit.h"
#include "tests/support/StateKit.h"

namespace KV3 {
namespace jointstest {

using Joints = CGGameElectricJointLevelObject;
using eventtest::Narrow;
using kv3test::MiniGameDriver;
inline constexpr int32_t kKind = Joints::kKind;

// The board's origin: the position (400, 300) plus the centre (0, 0) of the
// default game rectangle.
inline constexpr float kX = 400.0f;
inline constexpr float kY = 300.0f;

inline Joints& Of(MiniGameDriver& play) { return *play.As<Joints>(); }

struct Spot {
    float x, y;
    int32_t type;
};

// A board whose elements stand at the board points given, both types drawn
// as squares of side 20 (hit by their normal geometry), reset.
inline MiniGameDriver Board(const std::vector<Spot>& spots) {
    MiniGameDriver play(kKind);
    play.Set(u"m_vPos", kv3test::VectorValue({kX, kY, 0.5f}));
    kv3test::Counted<CGExpSimpleGeometryR> square = kv3test::QuadGeometry({-10.0f, -10.0f, 10.0f, 10.0f, 0.0f});
    for (const auto& look : Of(play).m_pStatic) look->SetGeometry(Joints::kNormal, square.get());
    for (const Spot& s : spots) {
        const int32_t e = play.AddElement(u"m_arrElements");
        CEditParamValue pos;
        pos.SetVector2({s.x, s.y});
        play.SetElement(u"m_arrElements", e, u"m_v2Pos", pos);
        play.SetElement(u"m_arrElements", e, u"m_nStaticType", kv3test::IntValue(s.type));
    }
    play->Reset();
    return play;
}

// The corners of a square of side 200, types alternating round it.
inline MiniGameDriver Square() {
    return Board({{-100.0f, -100.0f, 0}, {100.0f, -100.0f, 1}, {100.0f, 100.0f, 0}, {-100.0f, 100.0f, 1}});
}

inline void ClickElement(MiniGameDriver& play, int32_t index) {
    const CGVector2 at = Of(play).m_arrElements.GetItems()[index]->m_v2Pos;
    play.MoveTo(kX + at.x + 3.0f, kY + at.y - 2.0f);
    play.PressAt(kX + at.x + 3.0f, kY + at.y - 2.0f);
}

inline std::vector<std::pair<bool, bool>> Flags(MiniGameDriver& play) {
    std::vector<std::pair<bool, bool>> out;
    for (const auto* e : Of(play).m_arrElements) out.emplace_back(e->m_blEntered, e->m_blLeft);
    return out;
}

}  // namespace jointstest
}  // namespace KV3
