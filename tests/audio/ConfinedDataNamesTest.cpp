// Sound, music-list and ambient file names come from data: names that are
// absolute or climb out of the audio folder are refused by the name alone,
// with a log line, while relative names inside it load as before.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/CGAmbientSndPlayer.h"
#include "audio/CGBassSound.h"
#include "audio/CGMusicListPlayer.h"
#include "audio/SoundFlags.h"
#include "tests/audio/AudioTestBed.h"
#include "tests/foundation/ConfinedNameFolder.h"

namespace KV3::audiotest {
namespace {

using kv3test::ConfinedNameFolder;

// Counts matches that do not overlap, since the search goes on behind the whole match: "aa" is
// found twice in "aaaa". The part must not be empty, because the search would then stay at one
// position forever.
size_t CountOf(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

class ConfinedSoundNames : public AudioTestBed {};

TEST_F(ConfinedSoundNames, SoundsOfRefusedNamesStaySilent) {
    ConfinedNameFolder data(EncodeSound({{4000, 0.5f}}));
    ASSERT_TRUE(data.Ready());
    ASSERT_TRUE(m_pManager->Initialize(data.DataFolder16().c_str()));
    for (const std::u16string& name : data.RefusedNames()) {
        SCOPED_TRACE(plat::Utf16ToUtf8(name));
        // A refused name still yields a sound object that the caller has to release. Channel 0
        // marks it as not loaded, and Play returns false.
        CGBassSound* sound = m_pManager->GetSound(name.c_str(), kSndFlag_Sample, nSndGroup_FX);
        ASSERT_NE(sound, nullptr) << "a sound that does not load is silent, as for a missing file";
        EXPECT_EQ(sound->GetChannel(), 0u);
        EXPECT_FALSE(sound->Play(false));
        sound->Release();
        // The log grows over the whole loop, but the line contains the name, so the count concerns
        // this name alone. Exactly 1 also shows that the Play above did not log the refusal again.
        EXPECT_EQ(CountOf(m_Log.Text(), ConfinedNameFolder::RefusalLine("CGBassSound::Load()", name)), 1u);
    }
    for (const std::u16string& name : ConfinedNameFolder::AcceptedNames()) {
        CGBassSound* sound = m_pManager->GetSound(name.c_str(), kSndFlag_Sample, nSndGroup_FX);
        ASSERT_NE(sound, nullptr);
        EXPECT_NE(sound->GetChannel(), 0u) << plat::Utf16ToUtf8(name);
        EXPECT_GT(sound->GetLength(), 0.0f) << plat::Utf16ToUtf8(name);
        sound->Release();
    }
}

TEST_F(ConfinedSoundNames, TheFileANameTableMapsToIsWhatIsChecked) {
    ConfinedNameFolder data(EncodeSound({{4000, 0.5f}}));
    ASSERT_TRUE(data.Ready());
    // Both keys are harmless names in themselves; what counts is the file they map to. "out" leads
    // to ..\x.png above the folder, while "in" stays inside with a\b.png. The table has to be
    // loaded before GetSound can map a key.
    data.Folder().WriteBytes("data/audio.loc", Utf16Bytes("out=..\\x.png\r\nin=a\\b.png\r\n"));
    ASSERT_TRUE(m_pManager->Initialize(data.DataFolder16().c_str()));
    ASSERT_TRUE(m_pManager->ChangeToAudioFolder());
    ASSERT_TRUE(m_pManager->LoadSoundTable());
    CGBassSound* out = m_pManager->GetSound(u"out", kSndFlag_Sample, nSndGroup_FX);
    CGBassSound* in = m_pManager->GetSound(u"in", kSndFlag_Sample, nSndGroup_FX);
    ASSERT_NE(out, nullptr);
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(out->GetChannel(), 0u);
    EXPECT_NE(in->GetChannel(), 0u);
    // The logged name is the mapped one and not the key "out" that was asked for.
    EXPECT_EQ(CountOf(m_Log.Text(), ConfinedNameFolder::RefusalLine("CGBassSound::Load()", u"..\\x.png")), 1u);
    out->Release();
    in->Release();
}

TEST_F(ConfinedSoundNames, MusicListsAndAmbientFilesOfRefusedNamesDoNotLoad) {
    // One text serves as music list and as ambient file. Its single section makes one entry, which
    // is the count checked at the end.
    ConfinedNameFolder data(Utf16Bytes("[a.wav]\r\nvolume=0.5\r\n"));
    ASSERT_TRUE(data.Ready());
    ASSERT_TRUE(m_pManager->Initialize(data.DataFolder16().c_str()));
    for (const std::u16string& name : data.RefusedNames()) {
        SCOPED_TRACE(plat::Utf16ToUtf8(name));
        EXPECT_FALSE(m_pManager->PlayMusicList(name.c_str()));
        EXPECT_EQ(CGAmbientSndPlayer::LoadFromFile(name.c_str(), m_pManager), nullptr);
        // The music list and the ambient file are opened through the same function, so the two
        // attempts above log the same line twice.
        EXPECT_EQ(CountOf(m_Log.Text(), ConfinedNameFolder::RefusalLine("CGSndTextPlayer::OpenDataFile()", name)), 2u);
    }
    for (const std::u16string& name : ConfinedNameFolder::AcceptedNames()) {
        SCOPED_TRACE(plat::Utf16ToUtf8(name));
        CGMusicListPlayer* list = CGMusicListPlayer::LoadMusicList(name.c_str(), m_pManager);
        ASSERT_NE(list, nullptr);
        list->Clear();
        list->Release();
        CGAmbientSndPlayer* ambient = CGAmbientSndPlayer::LoadFromFile(name.c_str(), m_pManager);
        ASSERT_NE(ambient, nullptr);
        EXPECT_EQ(ambient->GetEntryCount(), 1);
        ambient->Clear();
        ambient->Release();
    }
}

}  // namespace
}  // namespace KV3::audiotest
