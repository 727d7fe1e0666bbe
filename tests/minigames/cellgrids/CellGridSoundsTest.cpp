// The cell-grid games' sounds on an offline sound device: the sliding
// marker's looping slide sound, played at a slide and faded at its end;
// the effect and reset sounds at checks, rolls, steps and resets; names
// that leave the audio folder load nothing.
#include <gtest/gtest.h>

#include <string>

#include "audio/CGBassSound.h"
#include "minigames/cellgrids/CGChainReactionPuzzleLevelObject.h"
#include "minigames/cellgrids/CGGameRollingCubesLevelObject.h"
#include "minigames/cellgrids/CGOrboxPuzzleLevelObject.h"
#include "tests/minigames/cellgrids/CellGridsTestSupport.h"
#include "tests/support/OfflineSoundTest.h"

namespace KV3 {
namespace {

using kv3test::MiniGameDriver;

// Plays the games' sounds on the offline device and looks at the sound objects the games hold. The
// fixture writes two sound files, and its helper makes a game tied to the sound manager with both
// names set. Sound time moves on only when a test mixes, and game time only when it steps, so a
// test that needs both advances them side by side.
class CellGridSoundsTest : public kv3test::OfflineSoundTest {
protected:
    void SetUp() override {
        OfflineSoundTest::SetUp();
        // A fatal failure in the base set-up only leaves that function, so it has to be checked
        // here before any file is written.
        if (HasFatalFailure()) return;
        WriteSound("move.wav", {{kv3test::kRate, 0.25f}});
        WriteSound("again.wav", {{kv3test::kRate, 0.5f}});
    }

    MiniGameDriver Game(int32_t kind, const char16_t* sound, const char16_t* reset = u"again.wav") {
        MiniGameDriver game(kind);
        // The manager goes in before the names: the chain-reaction test below finds its effect
        // sound right after this helper, without starting a new game.
        game->SetResourceContext(nullptr, m_pManager);
        game.Set(u"m_strSndFilename", kv3test::FileValue(sound));
        game.Set(u"m_strSndResetFilename", kv3test::FileValue(reset));
        return game;
    }
};

TEST_F(CellGridSoundsTest, TheSlideSoundLoopsWhileTheMarkerSlidesAndFadesAtTheEnd) {
    MiniGameDriver game = Game(CGOrboxPuzzleLevelObject::kKind, u"move.wav");
    // One element for each cell of the board of 4 columns and 1 row set below; the 400 x 100
    // rectangle makes each cell 100 wide.
    for (int32_t i = 0; i < 4; ++i) game.AddElement(u"m_arrPuzzle");
    game.Set(u"m_rcGame", kv3test::RectValue({0.0f, 0.0f, 400.0f, 100.0f, 0.0f}));
    game.Set(u"m_dwNumColumns", kv3test::IntValue(4));
    game.Set(u"m_dwNumRows", kv3test::IntValue(1));
    game.Set(u"m_fSpeed", kv3test::FloatValue(100.0f));
    game.NewGame(1);
    auto* board = game.As<CGOrboxPuzzleLevelObject>();
    ASSERT_TRUE(board->m_pSlideSound);
    EXPECT_TRUE(board->m_pSlideSound->IsLooped()) << "fetched with the loop flag";
    ASSERT_TRUE(board->m_pResetSound);
    EXPECT_FALSE(board->m_pResetSound->IsLooped());
    game.MoveTo(100.0f, 50.0f);
    game.PressAt(100.0f, 50.0f);
    ASSERT_TRUE(board->m_blSliding);
    EXPECT_TRUE(board->m_pSlideSound->IsPlaying());
    // At most 40 steps of 0.1, four seconds of game time, so a marker that never stops fails the
    // assertion after the loop instead of hanging the test.
    for (int32_t i = 0; i < 40 && board->m_blSliding; ++i) {
        // A tenth of the rate is a tenth of a second of sound, matching the 0.1 the game steps
        // next.
        MixAndUpdate(kv3test::kRate / 10);
        game.Step(0.1f);
    }
    ASSERT_FALSE(board->m_blSliding);
    // Two more seconds of sound with the game standing still, to let the fade run out. A looped
    // sound does not end by itself, so silence here comes from the fade.
    for (int32_t i = 0; i < 20; ++i) MixAndUpdate(kv3test::kRate / 10);
    EXPECT_FALSE(board->m_pSlideSound->IsPlaying()) << "faded out at the slide's end";
}

TEST_F(CellGridSoundsTest, ChecksRollsAndResetsPlayTheirSounds) {
    MiniGameDriver cubes = Game(CGGameRollingCubesLevelObject::kKind, u"move.wav");
    cubes.Set(u"m_rcGame", kv3test::RectValue({0.0f, 0.0f, 300.0f, 300.0f, 0.0f}));
    cubes.NewGame(1);
    auto* rolling = cubes.As<CGGameRollingCubesLevelObject>();
    ASSERT_TRUE(rolling->m_pRollSound);
    // Three columns over a width of 300 are 100 wide each, so x = 150 falls in the middle one.
    cubes.Click(150.0f, 50.0f);
    EXPECT_TRUE(rolling->m_pRollSound->IsPlaying()) << "a roll";
    // Silent before the command, so the check after it shows that the reset itself started the
    // sound.
    EXPECT_FALSE(rolling->m_pResetSound->IsPlaying());
    cubes.CommandText(u"reset");
    EXPECT_TRUE(rolling->m_pResetSound->IsPlaying()) << "a reset";

    MiniGameDriver chain = Game(CGChainReactionPuzzleLevelObject::kKind, u"move.wav");
    auto* cells = chain.As<CGChainReactionPuzzleLevelObject>();
    ASSERT_TRUE(cells->m_pEffectSound);
    chain.Command(13);
    EXPECT_TRUE(cells->m_pEffectSound->IsPlaying()) << "a skip";
}

// A name that leaves the audio folder gives no sound, or one that holds
// nothing and never plays.
void ExpectSilent(CGBassSound* sound) {
    // No sound object at all is as good as an empty one, so null passes.
    if (!sound) return;
    EXPECT_EQ(sound->GetLength(), 0.0f);
    EXPECT_FALSE(sound->IsPlaying());
}

TEST_F(CellGridSoundsTest, NamesLeavingTheAudioFolderLoadNothing) {
    for (int32_t kind : {CGOrboxPuzzleLevelObject::kKind, CGGameRollingCubesLevelObject::kKind,
                         CGChainReactionPuzzleLevelObject::kKind}) {
        SCOPED_TRACE(kind);
        // The first name climbs out at once. The second enters sub, returns with the first pair of
        // dots and leaves the folder with the second, so looking only at how a name begins would
        // miss it.
        MiniGameDriver game = Game(kind, u"../move.wav", u"sub/../../again.wav");
        game.CommandText(u"reset");
        game.Command(13);
        EXPECT_TRUE(game.Completed()) << "a silent game still plays";
        // The cast gives null for a game of another class, so the chain of conditions picks the
        // members to check by kind.
        if (auto* board = game.As<CGOrboxPuzzleLevelObject>()) {
            ExpectSilent(board->m_pSlideSound.Peek());
            ExpectSilent(board->m_pResetSound.Peek());
        } else if (auto* rolling = game.As<CGGameRollingCubesLevelObject>()) {
            ExpectSilent(rolling->m_pRollSound.Peek());
            ExpectSilent(rolling->m_pResetSound.Peek());
        } else {
            auto* chain = game.As<CGChainReactionPuzzleLevelObject>();
            ExpectSilent(chain->m_pEffectSound.Peek());
            ExpectSilent(chain->m_pResetSound.Peek());
        }
    }
}

}  // namespace
}  // namespace KV3
