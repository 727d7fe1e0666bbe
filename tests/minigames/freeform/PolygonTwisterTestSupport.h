#pragma once
// Shared pieces of the polygon twister's tests: the board of four groups,
// a press on a button, and a board scrambled by two presses.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "foundation/KindTable.h"
#include "minigames/freeform/CGGamePolygonTwisterLevelObject.h"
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
namespace twistertest {

using Twister = CGGamePolygonTwisterLevelObject;
using kv3test::MiniGameDriver;
using eventtest::RecordBuilder;

inline constexpr int32_t kKind = Twister::kKind;
inline constexpr CGVector2 kCentre{400.0f, 300.0f};

inline Twister& Of(MiniGameDriver& play) { return *play.As<Twister>(); }
inline std::vector<int32_t>& List(MiniGameDriver& play, int32_t group) {
    return Of(play).m_arrGroups.GetItems()[group]->m_arrElementIndexes;
}
inline uint32_t Completion(MiniGameDriver& play) { return play->m_nFlags & kLevObjCompletionFlags; }

// G = C = 4 at (400, 300) with 20 x 20 buttons, edit mode off, idle.
inline MiniGameDriver Board(float buttonHalf = 10.0f) {
    MiniGameDriver play(kKind);
    play.Set(u"m_vPos", kv3test::VectorValue({400.0f, 300.0f, 0.0f}));
    kv3test::Counted<CGExpSimpleGeometryR> button =
        kv3test::QuadGeometry({-buttonHalf, -buttonHalf, buttonHalf, buttonHalf, 0.0f});
    play.Set(u"m_pGeomButtonNormal", kv3test::ObjectValue(button.get()));
    play->Reset();
    play.Set(u"m_blEditMode", kv3test::BoolValue(false));
    return play;
}

// Presses a group's button (G for the central one) and lets the turn end.
inline void Press(MiniGameDriver& play, int32_t button, bool finish = true) {
    Twister& t = Of(play);
    const CGVector2 at = button == t.m_nGroupCount ? CGVector2{} : t.m_arrGroups.GetItems()[button]->m_vCentre;
    play.PressAt(kCentre.x + at.x, kCentre.y + at.y);
    if (finish) play.Step(0.5f, 3);
}

// From solved: one group-0 press and one central press, saved as the
// initial arrangement.
inline MiniGameDriver Scrambled() {
    MiniGameDriver play = Board();
    play.Set(u"m_blEditMode", kv3test::BoolValue(true));
    Press(play, 0);
    Press(play, 4);
    EXPECT_TRUE(play.Button(u"m_btnSaveInitState"));
    play.Set(u"m_strSndMovingID", kv3test::StringValue(u"twist"));
    return play;
}

}  // namespace twistertest
}  // namespace KV3
