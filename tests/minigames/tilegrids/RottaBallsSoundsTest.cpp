// The ball rotation puzzle's rotation sound on an offline sound device:
// taken when the manager or the name arrives, started as a rotation starts
// (not for a release that turns nothing), dropped by CleanUp; names that
// leave the audio folder load nothing.
#include <gtest/gtest.h>

#include <vector>

#include "audio/CGBassSound.h"
#include "tests/minigames/tilegrids/RottaBallsTestSupport.h"
#include "tests/scene/EventTestSupport.h"
#include "tests/support/OfflineSoundTest.h"

namespace KV3::ballstest {
namespace {

// Runs the puzzle with a sound manager from the offline fixture and checks whether its rotation
// sound exists and plays. SetUp writes the sound file first, then Game builds a coloured board,
// hands over the manager and sets the name. Each test ends its puzzles with CleanUp, which
// releases their sounds while the fixture's manager is still there.
class RottaBallsSoundsTest : public kv3test::OfflineSoundTest {
protected:
    void SetUp() override {
        OfflineSoundTest::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so this one must
        // stop by itself.
        if (HasFatalFailure()) return;
        WriteSound("roll.wav", {{kv3test::kRate, 0.25f}});
    }

    MiniGameDriver Game(const char16_t* sound) {
        MiniGameDriver play = Puzzle();
        ColourBoard(play);
        // Here the manager comes before the name; the second test covers the opposite order.
        play->SetResourceContext(nullptr, m_pManager);
        play.Set(u"m_strSndRotateFilename", kv3test::FileValue(sound));
        return play;
    }
};

TEST_F(RottaBallsSoundsTest, ARotationStartsTheSound) {
    MiniGameDriver play = Game(u"roll.wav");
    CGBassSound* sound = Of(play).m_pRotateSound.Peek();
    ASSERT_NE(sound, nullptr);
    const CGVector2 edge = PointOf(play, 0, 1);
    play.Click(edge.x, edge.y);
    EXPECT_FALSE(sound->IsPlaying()) << "an edge ball turns nothing";
    Turn(play, 2, 2);
    EXPECT_TRUE(sound->IsPlaying());
    play->CleanUp();
    EXPECT_EQ(Of(play).m_pRotateSound.Peek(), nullptr);
}

TEST_F(RottaBallsSoundsTest, TheSoundComesWithTheManagerAndNamesStayInTheAudioFolder) {
    MiniGameDriver play = Puzzle();
    play.Set(u"m_strSndRotateFilename", kv3test::FileValue(u"roll.wav"));
    EXPECT_EQ(Of(play).m_pRotateSound.Peek(), nullptr) << "no manager yet";
    play->SetResourceContext(nullptr, m_pManager);
    EXPECT_NE(Of(play).m_pRotateSound.Peek(), nullptr);
    MiniGameDriver back = play.Reloaded(nullptr, m_pManager);
    ASSERT_TRUE(back);
    EXPECT_NE(Of(back).m_pRotateSound.Peek(), nullptr) << "a loaded record takes it through its manager";
    back->CleanUp();
    play->CleanUp();
    // The second name enters `sub` and climbs two levels, so it ends outside the folder like the
    // first.
    for (const char16_t* name : {u"../roll.wav", u"sub/../../roll.wav", u"missing.wav"}) {
        SCOPED_TRACE(eventtest::Narrow(name));
        MiniGameDriver game = Game(name);
        const std::vector<int32_t> before = Current(game);
        Turn(game, 2, 2);
        // A missing sound object and an empty, silent one are both accepted.
        if (CGBassSound* sound = Of(game).m_pRotateSound.Peek()) {
            EXPECT_EQ(sound->GetLength(), 0.0f);
            EXPECT_FALSE(sound->IsPlaying());
        }
        EXPECT_NE(Current(game), before) << "silent play goes on";
        game->CleanUp();
    }
}

}  // namespace
}  // namespace KV3::ballstest
