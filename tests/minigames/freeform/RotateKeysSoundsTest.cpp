// The rotate-keys puzzle's sounds on an offline sound device: each played
// by name at its moment (take, return, enter, turn), nothing without a
// sound manager.
#include <gtest/gtest.h>

#include "minigames/freeform/CGGameRotateKeysLevelObject.h"
#include "render/CGExpSimpleGeometryR.h"
#include "tests/support/MiniGameDriver.h"
#include "tests/support/OfflineSoundTest.h"
#include "tests/support/PuzzleGeometryKit.h"

namespace KV3 {
namespace {

using Keys = CGGameRotateKeysLevelObject;
using kv3test::MiniGameDriver;

class RotateKeysSoundsTest : public kv3test::OfflineSoundTest {
protected:
    void SetUp() override {
        OfflineSoundTest::SetUp();
        // A fatal failure in the base's SetUp returns only from that function, so it has to be
        // asked about here before files are written.
        if (HasFatalFailure()) return;
        // These names must match the ones Game gives to the puzzle, or a moment would have no
        // sound to play.
        for (const char* name : {"take.wav", "back.wav", "in.wav", "turn.wav"}) {
            WriteSound(name, {{kv3test::kRate, 0.25f}});
        }
    }

    // Two holes at (0, 0) and (100, 0) with keys 100 below, the sounds named.
    MiniGameDriver Game(bool manager) {
        MiniGameDriver play(Keys::kKind);
        kv3test::Counted<CGExpSimpleGeometryR> look = kv3test::QuadGeometry({-10.0f, -10.0f, 10.0f, 10.0f, 0.0f});
        Keys& keys = *play.As<Keys>();
        // Hole and key share an index: key i belongs in hole i, so the other hole is the wrong one
        // for it.
        for (int32_t i = 0; i < 2; ++i) {
            play.AddElement(u"m_arrHoles");
            play.AddElement(u"m_arrKeys");
            keys.m_arrHoles.GetItems()[i]->m_vPos = {100.0f * static_cast<float>(i), 0.0f};
            keys.m_arrHoles.GetItems()[i]->m_nKeyIndex = i;
            keys.m_arrHoles.GetItems()[i]->m_Geometry[0].Assign(look.get());
            keys.m_arrKeys.GetItems()[i]->m_vPos = {100.0f * static_cast<float>(i), 100.0f};
            keys.m_arrKeys.GetItems()[i]->m_Geometry[0].Assign(look.get());
        }
        // Without a shuffle the reset leaves the holes as they were made, and no test depends on
        // random numbers.
        play.Set(u"m_nShuffleCount", kv3test::IntValue(0));
        play.Set(u"m_strSndTakeKey", kv3test::StringValue(u"take.wav"));
        play.Set(u"m_strSndReturnKey", kv3test::StringValue(u"back.wav"));
        play.Set(u"m_strSndEnterKey", kv3test::StringValue(u"in.wav"));
        play.Set(u"m_strSndRotateKey", kv3test::StringValue(u"turn.wav"));
        // The manager is handed over before the reset, so it is there from the first click on.
        // Without it the sound names stay set but have nowhere to play.
        if (manager) play->SetResourceContext(nullptr, m_pManager);
        play->Reset();
        return play;
    }

    bool Playing(const char16_t* name) { return m_pManager->IsSoundPlaying(name); }
};

TEST_F(RotateKeysSoundsTest, EachMomentPlaysItsSoundByName) {
    MiniGameDriver play = Game(true);
    struct Step {
        float x, y;
        const char16_t* sound;
    };
    // The steps form one game and build on each other: a key must be in hand before a hole is
    // clicked, and both keys must be in before a click on a hole turns it.
    const Step steps[] = {
        {0.0f, 100.0f, u"take.wav"},  // key 0 taken
        {100.0f, 0.0f, u"back.wav"},  // the wrong hole
        {0.0f, 100.0f, u"take.wav"},
        {0.0f, 0.0f, u"in.wav"},      // its own hole
        {100.0f, 100.0f, u"take.wav"},
        {100.0f, 0.0f, u"in.wav"},
        {0.0f, 0.0f, u"turn.wav"},    // the rotating phase: a turn
    };
    for (const Step& step : steps) {
        // take.wav is expected three times and in.wav twice, so one still playing from an earlier
        // step would pass the check even if this click were silent.
        m_pManager->StopSound(step.sound);
        ASSERT_FALSE(Playing(step.sound));
        play.Click(step.x, step.y);
        EXPECT_TRUE(Playing(step.sound)) << step.x << ", " << step.y;
    }
}

TEST_F(RotateKeysSoundsTest, NothingPlaysWithoutAManager) {
    MiniGameDriver play = Game(false);
    play.Click(0.0f, 100.0f);
    play.Click(0.0f, 0.0f);
    EXPECT_FALSE(Playing(u"take.wav"));
    EXPECT_FALSE(Playing(u"in.wav"));
    // Back at -1, the key taken by the first click has left the hand, so the second click was
    // handled too.
    EXPECT_EQ(play.As<Keys>()->m_nCarriedKey, -1) << "play goes on silently";
}

}  // namespace
}  // namespace KV3
