// The pipe games' effect sound on an offline sound device: taken when the
// manager or the name arrives, played at every turn and at skip, and names
// that leave the audio folder load nothing.
#include <gtest/gtest.h>

#include <string>

#include "audio/CGBassSound.h"
#include "minigames/placement/CGGamePipeExtLevelObject.h"
#include "minigames/placement/CGGamePipeLevelObject.h"
#include "tests/minigames/placement/PlacementTestSupport.h"
#include "tests/support/MiniGameDriver.h"
#include "tests/support/OfflineSoundTest.h"

namespace KV3 {
namespace {

using kv3test::MiniGameDriver;

class PipeGameSoundsTest : public kv3test::OfflineSoundTest {
protected:
    void SetUp() override {
        OfflineSoundTest::SetUp();
        if (HasFatalFailure()) return;
        WriteSound("turn.wav", {{kv3test::kRate, 0.25f}});
    }

    // A game of the kind with one piece at (40, 40), its sound named.
    MiniGameDriver Game(int32_t kind, const char16_t* sound) {
        MiniGameDriver game(kind);
        if (auto* pipe = game.As<CGGamePipeLevelObject>()) {
            pipe->m_arrPieces.push_back(placetest::PipePiece(40.0f, 40.0f));
        } else {
            game.AddElement(u"m_arrPuzzle");
            placetest::Held<CGExpSimpleGeometryR> geometry = placetest::Piece(40.0f, 40.0f);
            game.SetElement(u"m_arrPuzzle", 0, u"m_pGeometry", kv3test::ObjectValue(geometry.get()));
        }
        game->SetResourceContext(nullptr, m_pManager);
        game.Set(u"m_strSndFilename", kv3test::FileValue(sound));
        return game;
    }

    static CGBassSound* Sound(MiniGameDriver& game) {
        if (auto* pipe = game.As<CGGamePipeLevelObject>()) return pipe->m_pEffectSound.Peek();
        return game.As<CGGamePipeExtLevelObject>()->m_pEffectSound.Peek();
    }
};

TEST_F(PipeGameSoundsTest, TurnsAndSkipsPlayTheSoundAndASolvedGameSkipsAgainWithItsFlags) {
    for (int32_t kind : {CGGamePipeLevelObject::kKind, CGGamePipeExtLevelObject::kKind}) {
        SCOPED_TRACE(kind);
        MiniGameDriver game = Game(kind, u"turn.wav");
        ASSERT_NE(Sound(game), nullptr);
        EXPECT_FALSE(Sound(game)->IsPlaying());
        game.NewGame(2);
        ASSERT_TRUE(game.PressAt(40.0f, 40.0f).taken);
        EXPECT_TRUE(Sound(game)->IsPlaying()) << "a turn";
        Sound(game)->Stop();
        game.Button(u"m_btnSkip");
        EXPECT_TRUE(Sound(game)->IsPlaying()) << "the skip";
        Sound(game)->Stop();
        const uint32_t flags = game->m_nFlags;
        game.Command(13);
        EXPECT_TRUE(Sound(game)->IsPlaying()) << "the skip of a solved game";
        EXPECT_EQ(game->m_nFlags, flags);
        game->CleanUp();
    }
}

TEST_F(PipeGameSoundsTest, NamesLeavingTheAudioFolderOrMissingLoadNothingAndPlaySilently) {
    m_Folder.MakeFolder("sub");
    WriteSound("sub/inner.wav", {{kv3test::kRate, 0.25f}});
    // The manager hands out a sound for every name; one that did not load
    // has no length and never plays.
    for (const char16_t* name : {u"../turn.wav", u"sub/../turn.wav", u"sub/../../turn.wav", u"missing.wav", u""}) {
        SCOPED_TRACE(eventtest::Narrow(name));
        MiniGameDriver game = Game(CGGamePipeLevelObject::kKind, name);
        game.NewGame(2);
        EXPECT_TRUE(game.PressAt(40.0f, 40.0f).taken) << "silent play goes on";
        if (CGBassSound* sound = Sound(game)) {
            EXPECT_EQ(sound->GetLength(), 0.0f);
            EXPECT_FALSE(sound->IsPlaying());
        }
        game->CleanUp();
    }
    MiniGameDriver inside = Game(CGGamePipeLevelObject::kKind, u"sub/inner.wav");
    ASSERT_NE(Sound(inside), nullptr);
    EXPECT_GT(Sound(inside)->GetLength(), 0.0f);
    inside->CleanUp();
}

TEST_F(PipeGameSoundsTest, TheSoundIsTakenWhenTheManagerArrivesAndDroppedByCleanUp) {
    MiniGameDriver game(CGGamePipeLevelObject::kKind);
    game.Set(u"m_strSndFilename", kv3test::FileValue(u"turn.wav"));
    EXPECT_EQ(Sound(game), nullptr) << "no manager yet";
    game->SetResourceContext(nullptr, m_pManager);
    EXPECT_NE(Sound(game), nullptr);
    // A reloaded record takes it again through its own manager.
    MiniGameDriver back = game.Reloaded(nullptr, m_pManager);
    ASSERT_TRUE(back);
    EXPECT_NE(Sound(back), nullptr);
    back->CleanUp();
    game->CleanUp();
    EXPECT_EQ(Sound(game), nullptr);
}

}  // namespace
}  // namespace KV3
