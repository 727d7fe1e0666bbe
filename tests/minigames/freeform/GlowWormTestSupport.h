#pragma once
// Shared pieces of the glow-worm tests: creatures of groups on a row, a
// click on a creature and updates until a play state.
#include <gtest/gtest.h>

#include <vector>

#include "minigames/freeform/CGGameGlowWormLevelObject.h"
#include "scene/CGEventArray.h"
#include "tests/support/MiniGameDriver.h"
#include "tests/support/PuzzleFrameKit.h"
#include "tests/support/PuzzleGeometryKit.h"

namespace KV3 {
namespace glowwormtest {

using GlowWorm = CGGameGlowWormLevelObject;
using Creature = GlowWorm::CGlowWormElement;
using kv3test::MiniGameDriver;

// The puzzle's origin: the position plus the default game rectangle's centre.
inline constexpr float kOriginX = 300.0f;
inline constexpr float kOriginY = 200.0f;

inline GlowWorm& Of(MiniGameDriver& play) { return *play.As<GlowWorm>(); }

// Creatures of the groups given, in array order, placed 100 apart on a row
// and at home 300 below their places; example delay 1 s, fly time 1 s.
inline MiniGameDriver Worms(const std::vector<int32_t>& groups, bool stepExample = true, bool recall = true) {
    MiniGameDriver play(GlowWorm::kKind);
    play.Set(u"m_vPos", kv3test::VectorValue({kOriginX, kOriginY, 0.5f}));
    play.Set(u"m_fExampleDelay", kv3test::FloatValue(1.0f));
    play.Set(u"m_blUseStepExample", kv3test::BoolValue(stepExample));
    play.Set(u"m_blRecallGlowworms", kv3test::BoolValue(recall));
    for (size_t i = 0; i < groups.size(); ++i) {
        const int32_t e = play.AddElement(u"m_arrElements");
        EXPECT_EQ(e, static_cast<int32_t>(i));
        const float x = -100.0f + 100.0f * static_cast<float>(i);
        play.SetElement(u"m_arrElements", e, u"m_nGroup", kv3test::IntValue(groups[i]));
        KV3::CEditParamValue place;
        place.SetVector2({x, 0.0f});
        play.SetElement(u"m_arrElements", e, u"m_v2PlacePos", place);
        KV3::CEditParamValue home;
        home.SetVector2({x, 300.0f});
        play.SetElement(u"m_arrElements", e, u"m_v2InitialPos", home);
    }
    play->Reset();
    return play;
}

inline Creature& CreatureAt(MiniGameDriver& play, int32_t index) { return *Of(play).m_arrElements.GetItems()[index]; }

// A click on a creature's place.
inline void ClickCreature(MiniGameDriver& play, int32_t index) {
    const CGVector2 place = CreatureAt(play, index).m_v2PlacePos;
    play.Click(kOriginX + place.x, kOriginY + place.y);
}

// Updates of 0.05 s until the play state is reached (at most 10 s).
inline void StepUntil(MiniGameDriver& play, int32_t state) {
    for (int32_t i = 0; i < 200 && Of(play).m_nState != state; ++i) play.Step(0.05f);
    EXPECT_EQ(Of(play).m_nState, state);
}

}  // namespace glowwormtest
}  // namespace KV3
