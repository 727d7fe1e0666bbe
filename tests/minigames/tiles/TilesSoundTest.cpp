// The tile games' sounds through a sound manager on an offline device:
// which moves play which sound, and names that leave the audio folder.
#include <gtest/gtest.h>

#include <string>

#include "audio/CGBassSound.h"
#include "minigames/tiles/CGCatalogLevelObject.h"
#include "minigames/tiles/CGGame15LevelObject.h"
#include "minigames/tiles/CGGameSimple15LevelObject.h"
#include "tests/minigames/tiles/TilesTestSupport.h"
#include "tests/support/OfflineSoundTest.h"

namespace KV3::tilestest {
namespace {

constexpr size_t kSoundFrames = 100;

class TilesSoundTest : public kv3test::OfflineSoundTest {
protected:
    void SetUp() override {
        OfflineSoundTest::SetUp();
        WriteSound("right.wav", {{kSoundFrames, 0.5f}});
        WriteSound("wrong.wav", {{kSoundFrames, 0.25f}});
        m_Folder.MakeFolder("inner");
    }

    // Plays the sounds out and lets the manager see their ends.
    void PlayOut() { MixAndUpdate(kSoundFrames * 2); }
};

TEST_F(TilesSoundTest, AWrongClickPlaysTheWrongSoundOnce) {
    Held<CGCatalogLevelObject> game(new CGCatalogLevelObject());
    game->m_vPos = {};
    game->m_rcGame = {0.0f, 0.0f, 192.0f, 192.0f, 0.0f};
    game->Reset();
    game->AddNewArrayElement(u"m_arrRightTiles");  // cell (0, 0) is right
    game->SetResourceContext(nullptr, m_pManager);
    game->m_strRightSndFilename.Assign(u"right.wav");
    game->m_strWrongSndFilename.Assign(u"wrong.wav");
    ASSERT_TRUE(game->LoadSounds());
    ASSERT_TRUE(game->OnMouseLBtnDown(70.0f, 10.0f, 0));
    EXPECT_TRUE(game->m_pWrongSnd->IsPlaying());
    EXPECT_FALSE(game->m_pRightSnd->IsPlaying());
    EXPECT_NEAR(Peak(Mix(10)), 0.25f, 0.01f);
    PlayOut();
    ASSERT_FALSE(game->m_pWrongSnd->IsPlaying());
    ASSERT_TRUE(game->OnMouseLBtnDown(70.0f, 10.0f, 0));
    EXPECT_FALSE(game->m_pWrongSnd->IsPlaying()) << "the same cell again plays nothing";
    ASSERT_TRUE(game->OnMouseLBtnDown(10.0f, 10.0f, 0));
    EXPECT_TRUE(game->m_pRightSnd->IsPlaying());
    game->CleanUp();
}

TEST_F(TilesSoundTest, MovesPlayTheEffectSoundAndTheSkipDoesNot) {
    Held<CGGame15LevelObject> game(new CGGame15LevelObject());
    game->m_vPos = {};
    game->m_rcGame = {0.0f, 0.0f, 60.0f, 30.0f, 0.0f};
    game->m_nRows = 1;
    game->m_nCols = 2;
    game->m_nEmptyCol = 1;
    game->Reset();
    game->SetResourceContext(nullptr, m_pManager);
    CEditParamValue name;
    name.SetFileName(u"right.wav", nullptr, 0);
    ASSERT_TRUE(game->SetProperty(u"m_strSndFilename", name)) << "setting the name loads the sound";
    ASSERT_NE(game->m_pSndEffect.Peek(), nullptr);
    // The tile beside the empty cell.
    const float x = game->m_nEmptyCell == 0 ? 45.0f : 15.0f;
    game->OnMouseMove(x, 15.0f, 0);
    ASSERT_TRUE(game->OnMouseLBtnDown(x, 15.0f, 0));
    EXPECT_TRUE(game->m_pSndEffect->IsPlaying());
    PlayOut();
    game->Skip();
    EXPECT_FALSE(game->m_pSndEffect->IsPlaying());
    game->CleanUp();
    EXPECT_EQ(game->m_pSndEffect.Peek(), nullptr);
}

TEST_F(TilesSoundTest, SoundNamesThatLeaveTheAudioFolderGiveNoSound) {
    m_Folder.WriteBytes("inner/right.wav", kv3test::EncodeSound({{kSoundFrames, 0.5f}}));
    ASSERT_TRUE(m_pManager->Initialize((m_Folder.Path16() + u"/inner").c_str()));
    ASSERT_TRUE(m_pManager->ChangeToAudioFolder());
    for (const char16_t* bad : {u"..\\right.wav", u"../right.wav", u"/etc/passwd"}) {
        Held<CGGameSimple15LevelObject> game(new CGGameSimple15LevelObject());
        game->SetResourceContext(nullptr, m_pManager);
        game->m_strMoveSndFilename.Assign(bad);
        game->LoadSounds();
        game->m_rcGame = {0.0f, 0.0f, 90.0f, 90.0f, 0.0f};
        game->Reset();
        game->OnMouseLBtnDown(15.0f, 15.0f, 0);
        game->OnMouseLBtnDown(45.0f, 15.0f, 0);
        EXPECT_TRUE(game->m_pMoveSnd.Peek() == nullptr || !game->m_pMoveSnd->IsPlaying()) << Narrow(bad);
        EXPECT_LT(Peak(Mix(10)), 0.01f) << Narrow(bad);
        game->CleanUp();
    }
    Held<CGGameSimple15LevelObject> good(new CGGameSimple15LevelObject());
    good->SetResourceContext(nullptr, m_pManager);
    good->m_strMoveSndFilename.Assign(u"right.wav");
    ASSERT_TRUE(good->LoadSounds());
    ASSERT_TRUE(good->m_pMoveSnd->Play(false));
    EXPECT_NEAR(Peak(Mix(10)), 0.5f, 0.01f) << "the folder's own file plays";
    good->CleanUp();
}

}  // namespace
}  // namespace KV3::tilestest
