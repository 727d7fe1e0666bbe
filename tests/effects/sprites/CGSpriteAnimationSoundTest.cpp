/*
 * Checks when a sprite animation's frames start their sounds, and how sound commands and the
 * palette come back from saved records. The first two tests hang a one-command list on a frame,
 * let Update visit that frame, and ask the manager or the palette whether the sound is playing.
 * The last test never updates: it writes an animation out, reads it into a fresh one and looks at
 * what was restored and who received the manager.
 */
#include <gtest/gtest.h>

#include "audio/CGSndCmd.h"
#include "audio/CGSndCmdArray.h"
#include "audio/CGSoundCPI.h"
#include "audio/CGSoundPalette.h"
#include "audio/SoundFlags.h"
#include "foundation/CEditParamValue.h"
#include "tests/audio/AudioTestBed.h"
#include "tests/effects/sprites/SpriteTestSupport.h"

namespace KV3 {
namespace {

using audiotest::AudioTestBed;
using spritetest::AddFrame;
using spritetest::Held;

// Each object is released as soon as its container has it, so the frame ends up holding the list
// and the list holding the command.
void GiveSound(CGSpriteAnimFrame* frame, int32_t command, const char16_t* id) {
    auto* list = new CGSndCmdArray();
    auto* cmd = new CGSndCmd();
    cmd->SetCmd(command);
    cmd->SetSndID(id);
    list->Add(cmd);
    cmd->Release();
    frame->SetSndCmd(list);
    list->Release();
}

class SpriteAnimationSound : public AudioTestBed {
protected:
    void SetUp() override {
        AudioTestBed::SetUp();
        // The manager plays a.wav and z.wav by file name; p.wav is reached only through the
        // palette id "pal".
        for (const char* name : {"a.wav", "z.wav", "p.wav"}) WriteSound(name, {{44100, 0.5f}});
    }
};

TEST_F(SpriteAnimationSound, SoundsRunOncePerVisitThroughTheManager) {
    Held animation(new CGSpriteAnimation());
    GiveSound(AddFrame(*animation.get(), 0.0f), CGSndCmd::nSC_PlayFX, u"z.wav");
    GiveSound(AddFrame(*animation.get(), 1.0f), CGSndCmd::nSC_PlayFX, u"a.wav");
    animation->SetSoundManager(m_pManager);

    // Frame 0 has no delay, so this short step passes it at once and rests 0.01 into frame 1; both
    // visits start a sound.
    animation->Update(0.01f, nullptr, nullptr);
    EXPECT_EQ(animation->GetCurrentFrameIndex(), 1) << "the zero-delay frame is passed";
    EXPECT_TRUE(m_pManager->IsSoundPlaying(u"z.wav")) << "and still plays its sound";
    EXPECT_TRUE(m_pManager->IsSoundPlaying(u"a.wav"));

    // Stopping the sound by hand exposes a replay: the next step only reaches 0.02 of frame 1's
    // 1.0, so nothing may start it again.
    m_pManager->StopSound(u"a.wav");
    animation->Update(0.01f, nullptr, nullptr);
    EXPECT_FALSE(m_pManager->IsSoundPlaying(u"a.wav")) << "a frame that stays plays its sounds once";

    m_pManager->StopSound(u"z.wav");
    animation->Update(1.0f, nullptr, nullptr);  // leaves frame 1, wraps through frame 0 onto frame 1
    EXPECT_TRUE(m_pManager->IsSoundPlaying(u"z.wav"));
    EXPECT_TRUE(m_pManager->IsSoundPlaying(u"a.wav")) << "a new visit plays again";
}

TEST_F(SpriteAnimationSound, APaletteTakesPrecedenceOverTheManager) {
    Held animation(new CGSpriteAnimation());
    // No file is called "pal", so the command can only be heard if the id is looked up in the
    // palette, although a manager is set too.
    GiveSound(AddFrame(*animation.get(), 1.0f), CGSndCmd::nSC_PlayFX, u"pal");
    animation->SetSoundManager(m_pManager);
    CEditParamValue enable;
    enable.SetBool(true);
    ASSERT_TRUE(animation->SetProperty(u"m_pArrSndPalette_ENABLE", enable));
    CGSoundPalette* palette = animation->PeekSoundPalette();
    ASSERT_NE(palette, nullptr);
    palette->SetManager(m_pManager);
    CGSoundCPI* entry = CGSoundCPI::Create(m_pManager, u"pal", u"p.wav", nSndGroup_FX, kSndCPI_Static);
    palette->Add(entry);
    entry->Release();

    animation->Update(0.1f, nullptr, nullptr);
    EXPECT_TRUE(palette->IsPlaying(u"pal"));
    // No Update runs between pause and resume, so the sound returns through ResumeSounds and not
    // through a new visit to the frame.
    animation->PauseSounds();
    EXPECT_FALSE(palette->IsPlaying(u"pal"));
    animation->ResumeSounds();
    EXPECT_TRUE(palette->IsPlaying(u"pal"));

    enable.SetBool(false);
    ASSERT_TRUE(animation->SetProperty(u"m_pArrSndPalette_ENABLE", enable));
    EXPECT_EQ(animation->PeekSoundPalette(), nullptr);
}

TEST_F(SpriteAnimationSound, SoundCommandsAndPaletteSurviveTheFileAndStateRecords) {
    Held animation(new CGSpriteAnimation());
    GiveSound(AddFrame(*animation.get(), 0.5f), CGSndCmd::nSC_Stop, u"a.wav");
    CEditParamValue enable;
    enable.SetBool(true);
    animation->SetProperty(u"m_pArrSndPalette_ENABLE", enable);
    CGSoundCPI* entry = CGSoundCPI::Create(m_pManager, u"pal", u"p.wav", nSndGroup_FX, kSndCPI_Static);
    animation->PeekSoundPalette()->Add(entry);
    entry->Release();

    CGMemFile file(256, spritetest::kReadWrite);
    ASSERT_TRUE(CGSpriteAnimation::Save(&file, animation.get()));
    // Save leaves the position behind the record, so the file must be rewound before Load can read
    // it.
    file.Seek(0, FILE_BEGIN);
    Held loaded(new CGSpriteAnimation());
    ASSERT_TRUE(CGSpriteAnimation::Load(&file, loaded.get(), nullptr, m_pManager, false));
    EXPECT_EQ(loaded->PeekSoundManager(), m_pManager);
    ASSERT_NE(loaded->PeekSoundPalette(), nullptr);
    EXPECT_EQ(loaded->PeekSoundPalette()->GetCount(), 1);
    EXPECT_EQ(loaded->PeekSoundPalette()->GetManager(), m_pManager);
    CGSndCmdArray* commands = loaded->PeekFrame(0)->PeekSndCmd();
    ASSERT_NE(commands, nullptr);
    ASSERT_EQ(commands->GetCount(), 1);
    EXPECT_EQ(commands->GetAt(0)->GetCmd(), CGSndCmd::nSC_Stop);

    CGMemFile data(256, spritetest::kReadWrite);
    CGMemFile header(64, spritetest::kReadWrite);
    // The two streams have the same type but change places: SaveState takes data then header,
    // LoadState takes the header first and the data third. The compiler would not notice a swap.
    ASSERT_TRUE(CGSpriteAnimation::SaveState(&data, &header, animation.get()));
    data.Seek(0, FILE_BEGIN);
    header.Seek(0, FILE_BEGIN);
    Held restored(new CGSpriteAnimation());
    ASSERT_TRUE(CGSpriteAnimation::LoadState(&header, restored.get(), &data, nullptr, m_pManager, false));
    EXPECT_EQ(restored->PeekSoundManager(), nullptr) << "the state load does not attach the manager";
    ASSERT_NE(restored->PeekSoundPalette(), nullptr);
    EXPECT_EQ(restored->PeekSoundPalette()->GetManager(), m_pManager) << "the palette still gets it";
    ASSERT_NE(restored->PeekFrame(0)->PeekSndCmd(), nullptr);
    EXPECT_EQ(restored->PeekFrame(0)->PeekSndCmd()->GetCount(), 1);
}

}  // namespace
}  // namespace KV3
