/*
 * Exercises the sound manager, its cache and the sounds it hands out by mixing audio offline and
 * reading the samples. Test sounds are runs of constant level, so one sample shows the volume or
 * the position reached. Mix only advances the output; MixAndUpdate also lets the manager react,
 * which is what ends fades and enforces loop limits. GetSound adds a reference for its caller on
 * top of the cache's, so the tests release what they get. Group volumes and the cache belong to
 * the manager, and one change there reaches sounds already playing.
 */
#include <gtest/gtest.h>

#include "audio/CGBassSound.h"
#include "audio/CGFXSndPlayer.h"
#include "audio/CGMusicListPlayer.h"
#include "audio/CGSndManager.h"
#include "audio/SoundFlags.h"
#include "foundation/CStrLocTable.h"
#include "foundation/SearchFolders.h"
#include "tests/audio/AudioTestBed.h"

namespace KV3 {
namespace {

using namespace audiotest;
using plat::sound::AudioFileFormat;

class SndManager : public AudioTestBed {};

TEST_F(SndManager, OneSoundPerFlagsAndNameWhateverTheGroup) {
    WriteSound("click.wav", {{1000, 0.5f}});
    CGBassSound* a = m_pManager->GetSound(u"click.wav", kSndFlag_Sample, nSndGroup_FX);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetRefCount(), 2) << "the cache's reference and the caller's";
    CGBassSound* b = m_pManager->GetSound(u"click.wav", kSndFlag_Sample, nSndGroup_Voice);
    EXPECT_EQ(b, a) << "the group is not part of the key";
    EXPECT_EQ(a->GetRefCount(), 3);
    EXPECT_EQ(a->GetGroup(), nSndGroup_FX) << "the group is fixed when the sound is made";
    CGBassSound* looped = m_pManager->GetSound(u"click.wav", kSndFlag_Sample | kSndFlag_Loop, nSndGroup_FX);
    EXPECT_NE(looped, a);
    CGBassSound* stream = m_pManager->GetSound(u"click.wav", 0, nSndGroup_FX);
    EXPECT_NE(stream, a);
    EXPECT_NE(stream, looped);
    // Three entries for one file: the sample, the looping sample, and the stream that flags of 0
    // ask for.
    EXPECT_EQ(m_pManager->GetCachedSoundCount(), 3);
    // Flags with the top bit set and without still find their own sounds.
    EXPECT_EQ(m_pManager->GetSound(u"click.wav", kSndFlag_Sample | kSndFlag_Loop, nSndGroup_FX), looped);
    EXPECT_EQ(m_pManager->GetSound(u"click.wav", 0, nSndGroup_FX), stream);
    EXPECT_EQ(m_pManager->GetCachedSoundCount(), 3);
    // One release for each of the six successful calls. a and b are the same pointer, and so are
    // the repeated names, which leaves only the cache's references.
    for (CGBassSound* s : {a, b, looped, looped, stream, stream}) s->Release();
    EXPECT_EQ(m_pManager->GetSound(nullptr, 0, nSndGroup_FX), nullptr);
}

TEST_F(SndManager, NamesAreMappedThroughTheSoundTable) {
    WriteSound("real_click.wav", {{2000, 0.5f}});
    WriteText("audio.loc", "click=real_click.wav\r\nother=missing.wav\r\n");
    ASSERT_TRUE(m_pManager->LoadSoundTable());
    CStrLocTable* table = m_pManager->GetSoundTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetCount(), 2);
    table->Release();

    CGBassSound* mapped = m_pManager->GetSound(u"click", kSndFlag_Sample, nSndGroup_FX);
    ASSERT_NE(mapped, nullptr);
    // The length identifies the file: real_click.wav has 2000 frames, so a match shows that
    // "click" was translated before loading.
    EXPECT_NEAR(mapped->GetLength(), 2000.0f / kRate, 1e-6);
    CGBassSound* direct = m_pManager->GetSound(u"real_click.wav", kSndFlag_Sample, nSndGroup_FX);
    EXPECT_EQ(direct, mapped) << "the cache key is the mapped file name";
    mapped->Release();
    direct->Release();
}

TEST_F(SndManager, AMissingSoundTableLeavesNamesAsTheyAre) {
    WriteSound("plain.wav", {{500, 0.5f}});
    // A missing table is not an error. The load still returns true, and names are then taken as
    // file names.
    EXPECT_TRUE(m_pManager->LoadSoundTable());
    CGBassSound* sound = m_pManager->GetSound(u"plain.wav", kSndFlag_Sample, nSndGroup_FX);
    EXPECT_GT(sound->GetLength(), 0.0f);
    sound->Release();
}

TEST_F(SndManager, FailedLoadsAreCachedAsSilentSounds) {
    // A failed load yields an object, not null. Its channel is 0 and its play, pause and volume
    // calls return false, so callers can hold it like another sound.
    CGBassSound* missing = m_pManager->GetSound(u"nowhere.wav", kSndFlag_Sample, nSndGroup_FX);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->GetChannel(), 0u);
    EXPECT_FALSE(missing->Play(false));
    EXPECT_FALSE(missing->IsPlaying());
    EXPECT_FALSE(missing->SetVolume(1.0f));
    EXPECT_FALSE(missing->Pause());
    EXPECT_EQ(missing->FadeOutAndStop(), false);
    EXPECT_EQ(Peak(MixAndUpdate(1000)), 0.0f);
    // Written now, the file is still not read: the silent sound is cached.
    WriteSound("nowhere.wav", {{500, 0.5f}});
    CGBassSound* again = m_pManager->GetSound(u"nowhere.wav", kSndFlag_Sample, nSndGroup_FX);
    EXPECT_EQ(again, missing);
    EXPECT_EQ(again->GetChannel(), 0u);
    missing->Release();
    again->Release();
}

TEST_F(SndManager, BadSoundFilesGiveSilentSoundsAndALogLine) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool logged;  // undecodable data are logged; a file that cannot be read is not
    };
    std::vector<uint8_t> wav = EncodeSound({{4000, 0.5f}});
    std::vector<uint8_t> ogg = EncodeSound({{4000, 0.5f}}, AudioFileFormat::OggVorbis);
    ASSERT_GT(wav.size(), 100u);
    ASSERT_GT(ogg.size(), 100u);
    std::vector<uint8_t> noise(3000);
    // The bytes come from a formula, so the noise is the same on every run: the first is 13 and
    // the second 7932 modulo 256, which is 252.
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>(i * 7919 + 13);
    // The truncated cases cut real encoded files at different depths. Even the Ogg file that keeps
    // half its bytes counts as undecodable, not as a shorter sound.
    const std::vector<Case> cases = {
        {"empty.wav", {}, false},
        {"noise.wav", noise, true},
        {"header_only.wav", std::vector<uint8_t>(wav.begin(), wav.begin() + 44), true},
        {"cut.ogg", std::vector<uint8_t>(ogg.begin(), ogg.begin() + static_cast<long>(ogg.size() / 2)), true},
        {"riff_only.wav", std::vector<uint8_t>(wav.begin(), wav.begin() + 12), true},
    };
    for (const Case& c : cases) {
        m_Folder.WriteBytes(c.name, c.bytes);
        // Samples and streams must both fail. The flags are part of the cache key, so the second
        // round makes a fresh attempt and does not just return the first round's silent sound.
        for (const uint32_t flags : {kSndFlag_Sample, 0u}) {
            CGBassSound* sound = m_pManager->GetSound(U16(c.name).c_str(), flags, nSndGroup_FX);
            ASSERT_NE(sound, nullptr) << c.name;
            EXPECT_EQ(sound->GetChannel(), 0u) << c.name << " flags " << flags;
            EXPECT_FALSE(sound->Play(false)) << c.name;
            EXPECT_EQ(sound->GetLength(), 0.0f) << c.name;
            sound->Release();
        }
        // The search includes the file name, so a line logged for an earlier case can't satisfy
        // this one.
        const bool logged = m_Log.Text().find(std::string("can't decode sound file ") + c.name) != std::string::npos;
        EXPECT_EQ(logged, c.logged) << c.name;
    }
    EXPECT_EQ(Peak(MixAndUpdate(5000)), 0.0f);
}

TEST_F(SndManager, AZeroLengthSoundFailsToLoad) {
    const float none = 0.0f;
    // The result is a proper file with no frames in it. The pointer refers to a real float
    // although the count is 0, so the encoder is not handed null.
    const std::vector<uint8_t> bytes = plat::sound::EncodeAudio(AudioFileFormat::Wav16, kRate, 1, &none, 0);
    ASSERT_FALSE(bytes.empty());
    m_Folder.WriteBytes("zero.wav", bytes);
    CGBassSound* sound = m_pManager->GetSound(u"zero.wav", kSndFlag_Sample, nSndGroup_FX);
    EXPECT_EQ(sound->GetChannel(), 0u);
    EXPECT_FALSE(sound->Play(false));
    sound->Release();
}

TEST_F(SndManager, WithoutAnInitialisedDeviceEverySoundIsSilent) {
    WriteSound("click.wav", {{1000, 0.5f}});
    CSndOfflineDevice device;
    auto* manager = new CGSndManager(&device);
    manager->Initialize(nullptr);
    // Freeing the device after Initialize leaves a working manager with no output behind it.
    device.Free();  // the output failed to open
    EXPECT_FALSE(manager->IsDeviceReady());
    // The current folder is set so that click.wav can be found; the silence then comes from the
    // device and not from a missing file.
    Dir_SetCurrent(m_Folder.Path16().c_str(), true);
    CGBassSound* sound = manager->GetSound(u"click.wav", kSndFlag_Sample, nSndGroup_FX);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->GetChannel(), 0u);
    EXPECT_FALSE(sound->Play(false));
    sound->Release();
    // CleanUp comes before the last Release, and the count of 0 shows that nothing else still
    // holds the manager.
    manager->CleanUp();
    EXPECT_EQ(manager->Release(), 0);
}

TEST_F(SndManager, GroupVolumes) {
    // Valid groups run from 1 to 4 and start at full volume. For 0 and 5, setting returns false
    // and reading gives 0.
    for (int32_t group = 1; group <= 4; ++group) EXPECT_EQ(m_pManager->GetGroupVolume(group), 1.0f) << group;
    EXPECT_FALSE(m_pManager->SetGroupVolume(0, 0.5f));
    EXPECT_FALSE(m_pManager->SetGroupVolume(5, 0.5f));
    EXPECT_EQ(m_pManager->GetGroupVolume(0), 0.0f);
    EXPECT_EQ(m_pManager->GetGroupVolume(5), 0.0f);

    // Only the music setting is present, so effects and voice fall back to their defaults, while
    // the ambient group keeps the 1.0 it had.
    auto* settings = new CStrLocTable();
    settings->SetFloat(u"SoundMusic", 0.25f);
    m_pManager->LoadVolumeSettings(*settings);
    settings->Release();
    EXPECT_EQ(m_pManager->GetGroupVolume(nSndGroup_Music), 0.25f);
    EXPECT_EQ(m_pManager->GetGroupVolume(nSndGroup_FX), 0.5f) << "default of \"SoundFX\"";
    EXPECT_EQ(m_pManager->GetGroupVolume(nSndGroup_Voice), 0.7f) << "default of \"SoundVoice\"";
    EXPECT_EQ(m_pManager->GetGroupVolume(nSndGroup_Ambient), 1.0f) << "no setting names the ambient group";

    EXPECT_TRUE(m_pManager->SetGroupVolume(nSndGroup_Ambient, 0.4f));
    EXPECT_EQ(m_pManager->GetGroupVolume(nSndGroup_Ambient), 0.4f);
    // The factor multiplies the music volume: 0.25 * 0.5 = 0.125, and GetGroupVolume reports the
    // product.
    EXPECT_TRUE(m_pManager->SetMusicFactor(0.5f));
    EXPECT_EQ(m_pManager->GetGroupVolume(nSndGroup_Music), 0.125f);

    // Not-a-number is refused and the old volume stays. Once stored, it would turn every product
    // computed from it into not-a-number too.
    EXPECT_FALSE(m_pManager->SetGroupVolume(nSndGroup_FX, std::nanf("")));
    EXPECT_FALSE(m_pManager->SetMusicFactor(std::nanf("")));
    EXPECT_EQ(m_pManager->GetGroupVolume(nSndGroup_FX), 0.5f);
    EXPECT_EQ(m_pManager->GetGroupVolume(nSndGroup_Music), 0.125f);
    EXPECT_NE(m_Log.Text().find("is not a number"), std::string::npos);
}

TEST_F(SndManager, MixedSamplesFollowOwnAndGroupVolume) {
    WriteSound("tone.wav", {{20000, 0.5f}});
    WriteSound("amb.wav", {{20000, 0.5f}});
    CGBassSound* fx = m_pManager->GetSound(u"tone.wav", kSndFlag_Sample, nSndGroup_FX);
    CGBassSound* ambient = m_pManager->GetSound(u"amb.wav", kSndFlag_Sample, nSndGroup_Ambient);
    ASSERT_TRUE(fx->Play(false));
    EXPECT_NEAR(Mix(100)[50], 0.5f, 1e-3);
    m_pManager->SetGroupVolume(nSndGroup_FX, 0.5f);
    EXPECT_NEAR(Mix(100)[50], 0.25f, 1e-3) << "a playing sound follows its group at once";
    // The own volume is stored but not yet sent to the channel, so the output stays at 0.25.
    // Setting the group volume again, even to the same 0.5, applies it: 0.5 * 0.5 * 0.5 = 0.125.
    fx->SetOwnVolume(0.5f);
    EXPECT_NEAR(Mix(100)[50], 0.25f, 1e-3) << "the own volume counts from the next volume change";
    m_pManager->SetGroupVolume(nSndGroup_FX, 0.5f);
    EXPECT_NEAR(Mix(100)[50], 0.125f, 1e-3);
    fx->Stop();

    ASSERT_TRUE(ambient->Play(false));
    EXPECT_TRUE(m_pManager->SetGroupVolume(nSndGroup_Ambient, 0.5f));
    EXPECT_NEAR(Mix(100)[50], 0.25f, 1e-3) << "the ambient group takes a volume too";
    // Own volumes are kept within 0 to 1. Unlike a group volume, which refuses not-a-number and
    // keeps its old value, the own volume turns it into 0.
    ambient->SetOwnVolume(std::nanf(""));
    EXPECT_EQ(ambient->GetOwnVolume(), 0.0f);
    ambient->SetOwnVolume(7.0f);
    EXPECT_EQ(ambient->GetOwnVolume(), 1.0f);
    ambient->SetOwnVolume(-1.0f);
    EXPECT_EQ(ambient->GetOwnVolume(), 0.0f);
    // Play applies the stored own volume by itself; no change of the group volume is needed first.
    ambient->Play(false);
    EXPECT_EQ(Peak(Mix(100)), 0.0f);
    fx->Release();
    ambient->Release();
}

TEST_F(SndManager, PanIsClampedAndAppliedAtOnce) {
    WriteSound("tone.wav", {{20000, 0.5f}});
    CGBassSound* sound = m_pManager->GetSound(u"tone.wav", kSndFlag_Sample, nSndGroup_FX);
    sound->Play(false);
    EXPECT_TRUE(sound->SetPan(5.0f));
    EXPECT_EQ(sound->GetPan(), 1.0f);
    // Both channels are needed here, so the device is mixed directly. 100 frames give 200
    // interleaved floats, and frame 50 sits at index 100 for the left and 101 for the right.
    std::vector<float> stereo(200);
    m_Device.Mix(stereo.data(), 100);
    EXPECT_EQ(stereo[100], 0.0f) << "left is silent fully right";
    EXPECT_NEAR(stereo[101], 0.5f, 1e-3);
    // Not-a-number falls back to 0, the centre, and still counts as a successful call.
    EXPECT_TRUE(sound->SetPan(std::nanf("")));
    EXPECT_EQ(sound->GetPan(), 0.0f);
    sound->Release();
}

TEST_F(SndManager, AGroupVolumeChangedMidFadeKeepsTheFadesEnd) {
    WriteSound("tone.wav", {{20000, 0.5f}});
    CGBassSound* sound = m_pManager->GetSound(u"tone.wav", kSndFlag_Sample | kSndFlag_FadeInOnPlay, nSndGroup_FX);
    sound->SetFadeInTime(0.1f);  // 4410 frames
    ASSERT_TRUE(sound->Play(false));
    EXPECT_TRUE(sound->IsFadingIn());
    // Half of the 4410 frames brings the channel to level 0.5. Frame 1000 is at 1000 / 4410 of the
    // way, so the sample is about 0.113.
    const std::vector<float> first = MixAndUpdate(2205);
    EXPECT_NEAR(first[1000], 0.5f * 1000 / 4410, 1e-3);
    EXPECT_NEAR(sound->GetChannelVolume(), 0.5f, 1e-4);

    // Both the present level and the target are halved, 0.5 to 0.25 and 1.0 to 0.5, while the time
    // left stays at 2205 frames. Restarting the fade instead would make it end late.
    ASSERT_TRUE(m_pManager->SetGroupVolume(nSndGroup_FX, 0.5f));
    EXPECT_TRUE(sound->IsFadingIn());
    EXPECT_NEAR(sound->GetChannelVolume(), 0.25f, 1e-4) << "the level scales with the group";
    const std::vector<float> second = Mix(2205);
    for (size_t k = 0; k < second.size(); k += 200) {
        // From 0.25 to 0.5 over the 2205 frames left, times the signal 0.5.
        EXPECT_NEAR(second[k], 0.5f * (0.25f + 0.25f * k / 2205.0f), 2e-3) << k;
    }
    // Mix alone does not tell the manager that the fade is over. The explicit update does, with
    // 0.05 s matching the 2205 frames just mixed.
    m_pManager->Update(0.05f);
    EXPECT_FALSE(sound->IsFadingIn()) << "the fade ended when it would have ended";
    EXPECT_NEAR(Mix(100)[50], 0.25f, 1e-3);
    sound->Release();
}

TEST_F(SndManager, AGroupVolumeChangedMidFadeOutKeepsItsEndAndThenStops) {
    WriteSound("tone.wav", {{40000, 0.5f}});
    CGBassSound* sound = m_pManager->GetSound(u"tone.wav", kSndFlag_Sample | kSndFlag_FadeOutOnStop, nSndGroup_FX);
    sound->SetFadeOutTime(0.1f);
    sound->Play(false);
    sound->FadeOutAndStop();
    EXPECT_TRUE(sound->IsFadingOut());
    MixAndUpdate(2205);
    // Halfway down the level is 0.5, and halving the group gives 0.25. The remaining 2205 frames
    // lead from there to 0, so frame 1100 reads about 0.063.
    m_pManager->SetGroupVolume(nSndGroup_FX, 0.5f);
    EXPECT_NEAR(sound->GetChannelVolume(), 0.25f, 1e-4);
    const std::vector<float> rest = MixAndUpdate(2205);
    EXPECT_NEAR(rest[1100], 0.5f * 0.25f * (1.0f - 1100 / 2205.0f), 2e-3);
    EXPECT_FALSE(sound->IsPlaying()) << "stopped at the end of the fade";
    EXPECT_FALSE(sound->IsFadingOut());
    sound->Release();
}

TEST_F(SndManager, FadesOfNoLengthOrFromSilenceDivideByNothing) {
    WriteSound("tone.wav", {{40000, 0.5f}});
    CGBassSound* sound =
        m_pManager->GetSound(u"tone.wav", kSndFlag_Sample | kSndFlag_Fades, nSndGroup_FX);
    // A fade-in to silence is no fade.
    m_pManager->SetGroupVolume(nSndGroup_FX, 0.0f);
    sound->Play(false);
    EXPECT_FALSE(sound->IsFadingIn());
    m_pManager->SetGroupVolume(nSndGroup_FX, 1.0f);
    // No fade is running, so the new group volume reaches the channel directly and the signal is
    // at its full 0.5.
    EXPECT_NEAR(Mix(10)[5], 0.5f, 1e-3);
    // A fade-out from silence stops at once.
    sound->SetOwnVolume(0.0f);
    // The group volume is already 1. Setting it again is what brings the own volume of 0 to the
    // channel, so that the fade-out really starts from silence.
    m_pManager->SetGroupVolume(nSndGroup_FX, 1.0f);
    sound->FadeOutAndStop();
    EXPECT_FALSE(sound->IsPlaying());
    // A fade-out scaled to silence carries on silent; changed once more, it
    // is a fade from silence and the sound stops.
    sound->SetOwnVolume(1.0f);
    sound->Play(true);
    sound->FadeOutAndStop();
    Mix(100);
    // The fade keeps running from 0 to 0. That leaves no level to scale back up, which is why the
    // next change has to end it.
    m_pManager->SetGroupVolume(nSndGroup_FX, 0.0f);
    EXPECT_TRUE(sound->IsFadingOut());
    EXPECT_EQ(sound->GetChannelVolume(), 0.0f);
    EXPECT_EQ(Peak(Mix(100)), 0.0f);
    m_pManager->SetGroupVolume(nSndGroup_FX, 1.0f);
    EXPECT_FALSE(sound->IsFadingOut());
    EXPECT_FALSE(sound->IsPlaying());
    // A fade-in scaled to silence runs from 0 to 0; changed again, its start
    // and end are equal, so it is no fade and the level is set.
    sound->SetFadeInTime(1.0f);
    sound->Play(false);
    EXPECT_TRUE(sound->IsFadingIn());
    Mix(100);
    m_pManager->SetGroupVolume(nSndGroup_FX, 0.0f);
    EXPECT_TRUE(sound->IsFadingIn());
    m_pManager->SetGroupVolume(nSndGroup_FX, 0.5f);
    EXPECT_FALSE(sound->IsFadingIn());
    EXPECT_EQ(sound->GetChannelVolume(), 0.5f);
    sound->Release();
}

TEST_F(SndManager, PlayResumesAPausedSoundAndRestartsAPlayingOne) {
    // The first half reads 0.25, the second 0.75: a sample tells where the sound is.
    WriteSound("halves.wav", {{4000, 0.25f}, {4000, 0.75f}});
    // Samples and streams must agree on resuming and restarting, so the same steps run for both.
    for (const uint32_t flags : {kSndFlag_Sample, 0u}) {
        CGBassSound* sound = m_pManager->GetSound(u"halves.wav", flags, nSndGroup_FX);
        ASSERT_TRUE(sound->Play(false));
        // 5000 frames pass the step at 4000, so the last sample comes from the louder half.
        EXPECT_NEAR(Mix(5000).back(), 0.75f, 1e-3) << flags;
        ASSERT_TRUE(sound->Pause());
        EXPECT_TRUE(sound->IsPaused());
        EXPECT_FALSE(sound->IsPlaying());
        EXPECT_EQ(Peak(Mix(1000)), 0.0f);
        ASSERT_TRUE(sound->Play(false));
        EXPECT_NEAR(Mix(10)[0], 0.75f, 1e-3) << "a paused sound resumes where it was";
        // The sound is now playing and no longer paused, so the same call that just resumed it
        // sends it back to frame 0, where the level is 0.25.
        ASSERT_TRUE(sound->Play(false));
        EXPECT_NEAR(Mix(10)[0], 0.25f, 1e-3) << "a playing sound restarts from its beginning";
        sound->Stop();
        EXPECT_FALSE(sound->IsPlaying());
        sound->Release();
    }
}

TEST_F(SndManager, ALoopLimitEndsTheLoopAfterThatManyPassesWithAFadeOut) {
    WriteSound("loop.wav", {{1000, 0.5f}});
    CGBassSound* sound =
        m_pManager->GetSound(u"loop.wav", kSndFlag_Sample | kSndFlag_FadeOutOnStop, nSndGroup_FX);
    sound->SetFadeOutTime(0.05f);  // 2205 frames
    ASSERT_TRUE(sound->PlayLooped(3));
    // Each block is exactly one pass of 1000 frames, so the count rises by one per update and the
    // first two passes stay at full level.
    for (int pass = 1; pass <= 2; ++pass) {
        EXPECT_NEAR(MixAndUpdate(1000)[999], 0.5f, 1e-3);
        EXPECT_EQ(sound->GetPassCount(), pass);
        EXPECT_FALSE(sound->IsFadingOut());
    }
    MixAndUpdate(1000);
    EXPECT_EQ(sound->GetPassCount(), 3);
    EXPECT_TRUE(sound->IsFadingOut()) << "the third pass ended: the fade-out begins";
    // 2000 of the 2205 fade frames run here, which crosses two more loop ends. If those restarted
    // the fade, it would not reach its end; frame 1100 at about 0.25 shows one unbroken ramp.
    const std::vector<float> fade = MixAndUpdate(2000);
    EXPECT_TRUE(sound->IsPlaying()) << "it goes on looping while it fades";
    EXPECT_GT(fade[100], fade[1900]);
    EXPECT_NEAR(fade[1100], 0.5f * (1.0f - 1100 / 2205.0f), 2e-3);
    EXPECT_TRUE(sound->IsFadingOut()) << "further passes leave the running fade alone";
    // The 205 frames left of the fade fit in this block. The stop that follows also resets the
    // pass count to 0.
    MixAndUpdate(500);
    EXPECT_FALSE(sound->IsPlaying());
    EXPECT_EQ(sound->GetPassCount(), 0);
    EXPECT_EQ(Peak(MixAndUpdate(1000)), 0.0f);
    sound->Release();
}

TEST_F(SndManager, LoopLimitsWithoutAFadeOutStopAtOnceAndTheDefaultLoopsOn) {
    WriteSound("loop.wav", {{1000, 0.5f}});
    CGBassSound* limited = m_pManager->GetSound(u"loop.wav", kSndFlag_Sample, nSndGroup_FX);
    // Without the fade-out flag, reaching the limit stops the sound in the update after the second
    // pass.
    limited->PlayLooped(2);
    MixAndUpdate(1000);
    MixAndUpdate(1000);
    EXPECT_FALSE(limited->IsPlaying());
    limited->Release();

    // Same name and flags as before, so this is the cached sound again. The limit of -1 means no
    // limit, and the old limit of 2 must not linger.
    CGBassSound* endless = m_pManager->GetSound(u"loop.wav", kSndFlag_Sample, nSndGroup_FX);
    endless->PlayLooped(-1);
    for (int pass = 1; pass <= 20; ++pass) MixAndUpdate(1000);
    EXPECT_TRUE(endless->IsPlaying());
    EXPECT_EQ(endless->GetPassCount(), 20) << "every pass counts, also after a stop took a new channel";
    endless->Stop();
    endless->PlayLooped(-1);
    MixAndUpdate(1000);
    EXPECT_EQ(endless->GetPassCount(), 1);
    endless->Release();
}

TEST_F(SndManager, PassesStillCountAfterAStopTookAFreshChannel) {
    WriteSound("loop.wav", {{1000, 0.5f}});
    CGBassSound* sound = m_pManager->GetSound(u"loop.wav", kSndFlag_Sample, nSndGroup_FX);
    // Each round ends with a stop. If the counting stayed with the channel used before it, later
    // rounds would never reach their limit and would loop on.
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(sound->PlayLooped(2));
        MixAndUpdate(1000);
        EXPECT_EQ(sound->GetPassCount(), 1) << round;
        MixAndUpdate(1000);
        EXPECT_FALSE(sound->IsPlaying()) << "the limit ends round " << round;
    }
    sound->Release();
}

TEST_F(SndManager, ACacheHitTakesANewPlaybackAndOnlyALoopLeftBehindStops) {
    // At 0.25, two playbacks add up to 0.5, so the mix shows how many are running.
    WriteSound("shot.wav", {{8000, 0.25f}});
    CGBassSound* first = m_pManager->GetSound(u"shot.wav", kSndFlag_Sample, nSndGroup_FX);
    first->Play(false);
    Mix(1000);
    // The cache returns the same object but gives it a new playback. Stop then ends only the newer
    // one, and the earlier playback is left to run out.
    CGBassSound* second = m_pManager->GetSound(u"shot.wav", kSndFlag_Sample, nSndGroup_FX);
    ASSERT_EQ(second, first);
    second->Play(false);
    EXPECT_NEAR(Mix(100)[50], 0.5f, 1e-3) << "both playbacks are heard";
    second->Stop();
    EXPECT_NEAR(Mix(100)[50], 0.25f, 1e-3) << "the first playback plays on";
    Mix(8000);  // the first playback ends
    EXPECT_EQ(Peak(Mix(100)), 0.0f);
    first->Release();
    second->Release();

    WriteSound("hum.wav", {{1000, 0.25f}});
    CGBassSound* hum = m_pManager->GetSound(u"hum.wav", kSndFlag_Sample | kSndFlag_Loop, nSndGroup_FX);
    hum->Play(false);
    MixAndUpdate(3000);
    // A one-shot left behind ends by itself, but a loop would play for ever with no object left to
    // stop it. The cache hit therefore silences it before the new playback starts.
    CGBassSound* again = m_pManager->GetSound(u"hum.wav", kSndFlag_Sample | kSndFlag_Loop, nSndGroup_FX);
    EXPECT_EQ(Peak(Mix(1000)), 0.0f) << "the loop left behind stopped";
    again->Play(false);
    EXPECT_NEAR(Mix(100)[50], 0.25f, 1e-3);
    again->Stop();
    EXPECT_EQ(Peak(Mix(1000)), 0.0f) << "and the new one stops when asked";
    hum->Release();
    again->Release();
}

TEST_F(SndManager, StreamsPlayFromOggFiles) {
    WriteSound("music.ogg", {{44100, 0.5f}}, AudioFileFormat::OggVorbis);
    CGBassSound* stream = m_pManager->GetSound(u"music.ogg", 0, nSndGroup_Music);
    ASSERT_NE(stream->GetChannel(), 0u);
    // 44100 frames last one second, so the length is known although the file is compressed.
    EXPECT_NEAR(stream->GetLength(), 1.0f, 1e-3);
    stream->Play(false);
    const std::vector<float> out = MixAndUpdate(2000);
    EXPECT_NEAR(out[1500], 0.5f, 0.02f) << "lossy, but close";
    m_pManager->SetGroupVolume(nSndGroup_Music, 0.5f);
    EXPECT_NEAR(Mix(2000)[1000], 0.25f, 0.02f);
    stream->Release();
}

TEST_F(SndManager, DeactivationPausesAllOutput) {
    WriteSound("halves.wav", {{4000, 0.25f}, {4000, 0.75f}});
    CGBassSound* sound = m_pManager->GetSound(u"halves.wav", kSndFlag_Sample, nSndGroup_FX);
    sound->Play(false);
    Mix(3000);
    // 3000 frames have played. Had the 5000 silent ones counted, the sound would be at its end;
    // instead the next block starts at frame 3000, still at 0.25, and index 1500 is frame 4500, at
    // 0.75.
    m_pManager->SetOutputActive(false);
    EXPECT_EQ(Peak(Mix(5000)), 0.0f);
    EXPECT_TRUE(sound->IsPlaying()) << "channels keep their state";
    m_pManager->SetOutputActive(true);
    const std::vector<float> out = Mix(2000);
    EXPECT_NEAR(out[0], 0.25f, 1e-3) << "nothing advanced while paused";
    EXPECT_NEAR(out[1500], 0.75f, 1e-3);
    sound->Release();
}

TEST_F(SndManager, FxRequestsPlayAtOnceOrAfterTheirDelay) {
    WriteSound("ping.wav", {{20000, 0.5f}});
    EXPECT_TRUE(m_pManager->PlaySoundDelayed(u"ping.wav", 0.5f));
    CGFXSndPlayer* fx = m_pManager->GetFXPlayer();
    EXPECT_EQ(fx->GetRequestCount(), 1);
    EXPECT_FALSE(m_pManager->IsSoundPlaying(u"ping.wav"));
    m_pManager->PausePlayers();  // requests count down while paused too
    // Of the 0.5 s delay, 0.2 s remain after this update, and the second one passes the due time.
    m_pManager->Update(0.3f);
    EXPECT_FALSE(m_pManager->IsSoundPlaying(u"ping.wav"));
    m_pManager->Update(0.3f);
    EXPECT_EQ(fx->GetRequestCount(), 0);
    // A paused player reports nothing as playing, so the players resume before the check.
    m_pManager->ResumePlayers();
    EXPECT_TRUE(m_pManager->IsSoundPlaying(u"ping.wav"));

    // Delays of zero, below zero or not-a-number play at once and leave no request waiting. The
    // calls return true although this test writes no other.wav.
    for (const float delay : {0.0f, -1.0f, std::nanf("")}) {
        EXPECT_TRUE(m_pManager->PlayVoiceDelayed(u"other.wav", delay));
        EXPECT_EQ(fx->GetRequestCount(), 0) << delay;
    }
    EXPECT_FALSE(m_pManager->PlaySoundDelayed(nullptr, 1.0f));
    EXPECT_FALSE(m_pManager->PlaySound(nullptr));
}

TEST_F(SndManager, FxEntriesKeepTheGroupTheyWereMadeInAndReplayFromTheStart) {
    WriteSound("halves.wav", {{4000, 0.25f}, {4000, 0.75f}});
    m_pManager->SetGroupVolume(nSndGroup_Voice, 0.5f);
    ASSERT_TRUE(m_pManager->PlayVoice(u"halves.wav"));
    // Frame 5000 lies in the 0.75 half, and the voice group at 0.5 makes it 0.375.
    EXPECT_NEAR(Mix(5000).back(), 0.375f, 1e-3);
    // PlaySound finds the entry PlayVoice made and does not move it to the effects group. The
    // restart reads 0.25 * 0.5 = 0.125; at the full effects volume it would be 0.25.
    ASSERT_TRUE(m_pManager->PlaySound(u"halves.wav"));
    EXPECT_NEAR(Mix(10)[0], 0.125f, 1e-3) << "restarted, still in the voice group";
    EXPECT_TRUE(m_pManager->StopSound(u"halves.wav"));
    EXPECT_FALSE(m_pManager->IsSoundPlaying(u"halves.wav"));
    EXPECT_FALSE(m_pManager->StopSound(u"unknown.wav"));
    EXPECT_TRUE(m_pManager->PlaySoundLooped(u"halves.wav"));
    // Three times the length of the file, so only a looping sound can still be playing.
    MixAndUpdate(8000 * 3);
    EXPECT_TRUE(m_pManager->IsSoundPlaying(u"halves.wav"));
    // Null is accepted here and stops the loop without naming it, while an unknown name returns
    // false.
    EXPECT_TRUE(m_pManager->StopSound(nullptr));
    EXPECT_FALSE(m_pManager->IsSoundPlaying(u"halves.wav"));
}

TEST_F(SndManager, PausingThePlayersPausesTheirSoundsAndResumingPlaysThemOn) {
    WriteSound("halves.wav", {{4000, 0.25f}, {4000, 0.75f}});
    m_pManager->PlaySound(u"halves.wav");
    // Stopping in the second half tells the two outcomes apart: resuming reads 0.75 and restarting
    // would read 0.25.
    Mix(5000);
    m_pManager->PausePlayers();
    EXPECT_FALSE(m_pManager->IsSoundPlaying(u"halves.wav")) << "a paused player reports nothing playing";
    EXPECT_EQ(Peak(Mix(1000)), 0.0f);
    m_pManager->ResumePlayers();
    EXPECT_NEAR(Mix(10)[0], 0.75f, 1e-3);
}

TEST_F(SndManager, ReloadingTakesSoundsFoundThroughASearchFolderFromTheNewFolder) {
    m_Folder.MakeFolder("english");
    m_Folder.MakeFolder("french");
    // The two files share a name but differ in length, so the length shows which folder the sound
    // came from.
    m_Folder.WriteBytes("english/speech.wav", EncodeSound({{1000, 0.5f}}));
    m_Folder.WriteBytes("french/speech.wav", EncodeSound({{3000, 0.5f}}));
    WriteSound("common.wav", {{500, 0.5f}});
    SearchFolders_Add(m_Folder.Sub16("english").c_str());
    CGBassSound* speech = m_pManager->GetSound(u"speech.wav", kSndFlag_Sample, nSndGroup_Voice);
    CGBassSound* common = m_pManager->GetSound(u"common.wav", kSndFlag_Sample, nSndGroup_FX);
    EXPECT_TRUE(speech->IsFoundInSearchFolder());
    EXPECT_FALSE(common->IsFoundInSearchFolder());
    EXPECT_NEAR(speech->GetLength(), 1000.0f / kRate, 1e-6);

    SearchFolders_Clear();
    SearchFolders_Add(m_Folder.Sub16("french").c_str());
    speech->Play(false);
    // Only speech.wav came through a search folder, so the count is 1. The sound object stays the
    // same and takes new data, so pointers held by callers remain usable.
    EXPECT_EQ(m_pManager->ReloadSounds(), 1);
    EXPECT_NEAR(speech->GetLength(), 3000.0f / kRate, 1e-6);
    EXPECT_TRUE(speech->IsPlaying()) << "a sound that was playing plays again";
    EXPECT_NE(m_Log.Text().find("CSoundCache::ReloadSound() =>> speech.wav"), std::string::npos);
    speech->Release();
    common->Release();
}

TEST_F(SndManager, CleanUpStopsEverySoundAndLogsTheOnesStillHeld) {
    WriteSound("kept.wav", {{20000, 0.5f}});
    CGBassSound* kept = m_pManager->GetSound(u"kept.wav", kSndFlag_Sample, nSndGroup_FX);
    kept->Play(false);
    m_pManager->PlaySound(u"kept.wav");
    m_pManager->CleanUp();
    const std::string log = m_Log.Text();
    EXPECT_NE(log.find("CGSndManager::CleanUp() started"), std::string::npos);
    EXPECT_NE(log.find("\tCSoundCache::CleanUp() FREE sound = kept.wav, n_refs = 2"), std::string::npos)
        << log;
    EXPECT_NE(log.find("CGSndManager::CleanUp() ended"), std::string::npos);
    EXPECT_EQ(m_pManager->GetCachedSoundCount(), 0);
    // The cache is empty by now, but the caller's reference keeps the object alive, so it can
    // still be asked and must still be released.
    EXPECT_FALSE(kept->IsPlaying());
    EXPECT_FALSE(m_pManager->PlaySound(u"kept.wav")) << "the FX player has no manager after the clean-up";
    kept->Release();

    // The last release destroys the manager, with its own log lines.
    m_pManager->AddRef();
    EXPECT_EQ(m_pManager->Release(), 1);
    // A second manager on the same device is destroyed here to get the destructor's log line,
    // because the fixture's own has a reference left.
    auto* other = new CGSndManager(&m_Device);
    other->CleanUp();
    EXPECT_EQ(other->Release(), 0);
    EXPECT_NE(m_Log.Text().find("CGSndManager::~CGSndManager() ended"), std::string::npos);
}

}  // namespace
}  // namespace KV3
