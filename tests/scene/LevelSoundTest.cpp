// The level's sound: a frame's ambient sound loaded with the level and made
// the level's own when the frame becomes active, paused and resumed with
// the level; the music list a saved level names started on load and
// written back while it plays; names from data kept inside their folder.
#include <gtest/gtest.h>

#include <string>

#include "audio/CGAmbientSndPlayer.h"
#include "tests/scene/LevelFixture.h"
#include "tests/support/OfflineSoundTest.h"

namespace KV3 {
namespace {

using leveltest::Held;
using leveltest::LevelRef;
using leveltest::TestLevel;

constexpr const char* kMusicBlock =
    "<MUSIC_BLOCK name=\"manor\">\r\n<ITEM cmd=\"TRACK\" track_id=\"a\" file=\"tune.wav\" loop=\"0\"/>\r\n"
    "</MUSIC_BLOCK>";

class LevelSoundTest : public kv3test::OfflineSoundTest {
protected:
    void WriteSounds() {
        WriteSound("birds.wav", {{4410, 0.5f}});
        WriteSound("tune.wav", {{4410, 0.25f}});
        WriteText("hall.amb", "[birds.wav]\r\nvolume=1\r\n");
        WriteText("manor.xml", kMusicBlock);
    }

    // A level whose Zoom plays "hall.amb", saved while "manor.xml" plays.
    std::vector<uint8_t> SavedLevel(const char16_t* musicList) {
        TestLevel t;
        t.zoom->m_strAmbientSndFrameID.Assign(u"hall.amb");
        t->SetSoundManager(m_pManager);
        EXPECT_TRUE(m_pManager->PlayMusicList(musicList));
        std::vector<uint8_t> bytes = leveltest::LevelBytes(*t.level.get());
        m_pManager->StopMusic();
        return bytes;
    }
};

TEST_F(LevelSoundTest, AmbientAndMusicComeBackWithTheLevel) {
    WriteSounds();
    const std::vector<uint8_t> bytes = SavedLevel(u"manor.xml");
    EXPECT_FALSE(m_pManager->IsMusicPlaying());
    LevelRef level = leveltest::LoadLevel(bytes, nullptr, nullptr, 0, -1, m_pManager);
    ASSERT_TRUE(level);
    EXPECT_TRUE(m_pManager->IsMusicPlaying());
    EXPECT_EQ(std::u16string(m_pManager->GetMusicListName()), u"manor.xml");
    EXPECT_EQ(leveltest::LevelBytes(*level.get()), bytes);

    Held<CGLevelFrame> zoom(level->FindFrame(u"Root\\Hall\\Zoom\\"));
    ASSERT_TRUE(zoom);
    CGAmbientSndPlayer* ambient = zoom->PeekAmbientPlayer();
    ASSERT_NE(ambient, nullptr);
    EXPECT_EQ(ambient->GetEntryCount(), 1);
    EXPECT_EQ(level->PeekAmbientPlayer(), nullptr);
    level->SetActiveFrame(zoom.get());
    EXPECT_EQ(level->PeekAmbientPlayer(), ambient);
    EXPECT_TRUE(ambient->IsActive());
    // The level's update steps the ambient sound, which then plays.
    m_pManager->StopMusic();
    EXPECT_EQ(Peak(Mix(441)), 0.0f);
    level->OnTimeUpdate(0.01f);
    EXPECT_NEAR(Peak(Mix(441)), 0.5f, 1e-3);
    level->Pause();
    EXPECT_FALSE(ambient->IsActive());
    level->Resume();
    EXPECT_TRUE(ambient->IsActive());
    level->SetAmbientPlayer(nullptr);
    EXPECT_EQ(level->PeekAmbientPlayer(), nullptr);
    EXPECT_FALSE(ambient->IsActive());
}

TEST_F(LevelSoundTest, MusicListNamesFromDataStayInTheirFolder) {
    WriteSounds();
    struct Case {
        const char16_t* name;
        bool plays;
    };
    for (const Case& c : {Case{u"manor.xml", true}, Case{u"../manor.xml", false}, Case{u"/manor.xml", false}}) {
        // A level of version 13 without frames that names only its music.
        eventtest::RecordBuilder b;
        b.Int(13).Int(0).Int(0).Int(0).Int(0).Str(u"").Int(0).Int(0).Int(0).Byte(true).Str(c.name).Int(0);
        LevelRef level = leveltest::LoadLevel(b.Bytes(), nullptr, nullptr, 0, -1, m_pManager);
        ASSERT_TRUE(level) << leveltest::Text(c.name);
        EXPECT_EQ(m_pManager->IsMusicPlaying(), c.plays) << leveltest::Text(c.name);
        m_pManager->StopMusic();
    }
    const std::string log = m_Log.Text();
    for (const char* name : {"../manor.xml", "/manor.xml"}) {
        const std::string line = "CGLevel::ReadLevelDataFromFile() ->> refused file name \"" + std::string(name) + "\"";
        EXPECT_NE(log.find(line), std::string::npos) << log;
    }
}

}  // namespace
}  // namespace KV3
