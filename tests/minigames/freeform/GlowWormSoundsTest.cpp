// The glow-worm feeding sequence's glowing sound on an offline sound device:
// played by name at the start of the step-by-step example and at each step,
// not by the example of a whole group, and not without a sound manager.
#include <gtest/gtest.h>

#include <vector>

#include "minigames/freeform/CGGameGlowWormLevelObject.h"
#include "tests/support/MiniGameDriver.h"
#include "tests/support/OfflineSoundTest.h"

namespace KV3 {
namespace {

using GlowWorm = CGGameGlowWormLevelObject;
using kv3test::MiniGameDriver;

class GlowWormSoundsTest : public kv3test::OfflineSoundTest {
protected:
    void SetUp() override {
        OfflineSoundTest::SetUp();
        if (HasFatalFailure()) return;
        WriteSound("glow.wav", {{kv3test::kRate, 0.25f}});
    }

    // Two creatures of group 0 and one of group 1, example delay 1 s, started;
    // then half-second updates: whether each one started the sound.
    std::vector<bool> PlaysPerUpdate(bool stepExample, bool withManager) {
        MiniGameDriver play(GlowWorm::kKind);
        play.Set(u"m_fExampleDelay", kv3test::FloatValue(1.0f));
        play.Set(u"m_blUseStepExample", kv3test::BoolValue(stepExample));
        play.Set(u"m_strGlowingSnd", kv3test::StringValue(u"glow.wav"));
        for (int32_t group : {0, 0, 1}) {
            const int32_t e = play.AddElement(u"m_arrElements");
            play.SetElement(u"m_arrElements", e, u"m_nGroup", kv3test::IntValue(group));
        }
        if (withManager) play->SetResourceContext(nullptr, m_pManager);
        play->Reset();
        EXPECT_TRUE(play.CommandText(u"start"));
        std::vector<bool> plays;
        for (int32_t i = 0; i < 6; ++i) {
            play.Step(0.5f);
            plays.push_back(m_pManager->IsSoundPlaying(u"glow.wav"));
            m_pManager->StopSound(u"glow.wav");
        }
        EXPECT_EQ(play.As<GlowWorm>()->m_nState, GlowWorm::kPlay);
        play->CleanUp();
        return plays;
    }
};

TEST_F(GlowWormSoundsTest, TheStepExamplePlaysAtItsStartAndAtEachStep) {
    // Steps at 0.5 s (nothing lit), 1.5 s (index 0) and 2.5 s (indices 0, 1).
    EXPECT_EQ(PlaysPerUpdate(true, true), (std::vector<bool>{true, false, true, false, true, false}));
    EXPECT_EQ(PlaysPerUpdate(false, true), std::vector<bool>(6, false));
    EXPECT_EQ(PlaysPerUpdate(true, false), std::vector<bool>(6, false));
}

}  // namespace
}  // namespace KV3
