/*
 * Checks how a palette of sound entries stores, plays, pauses, saves and loads them, and what the
 * entry, the palette and the effects player expose as properties. The fixture hands a fresh
 * palette the manager of the test bed; tests add entries, drive them by id, then look at the sound
 * behind an entry or at the mixed samples. Record tests write to a memory file and load it into a
 * second object with the same manager. Sounds are cached in that manager, so two palettes can
 * share one sound, and releasing one palette can silence the other.
 */
#include <gtest/gtest.h>

#include "audio/CGBassSound.h"
#include "audio/CGFXSndPlayer.h"
#include "audio/CGSndManager.h"
#include "audio/CGSoundCPI.h"
#include "audio/CGSoundPalette.h"
#include "audio/SoundFlags.h"
#include "foundation/CEditParamValue.h"
#include "foundation/RecordIO.h"
#include "tests/audio/AudioTestBed.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/support/RecordKit.h"

namespace KV3 {
namespace {

using namespace audiotest;

// The palette is built after the base SetUp, because it needs m_pManager, and released before the
// base TearDown, while the test bed its entries work with is still up. It is reference counted, so
// it is released and not deleted.
class SoundPalette : public AudioTestBed {
protected:
    void SetUp() override {
        AudioTestBed::SetUp();
        // Each pair is a length in samples and a level, so {4000, 0.5f} lasts 4000 / kRate
        // seconds. The duration check in the properties test relies on b.wav having this length.
        WriteSound("a.wav", {{4000, 0.5f}});
        WriteSound("b.wav", {{4000, 0.5f}});
        WriteSound("c.wav", {{4000, 0.5f}});
        m_pPalette = new CGSoundPalette();
        m_pPalette->SetManager(m_pManager);
    }
    void TearDown() override {
        m_pPalette->Release();
        AudioTestBed::TearDown();
    }

    // Adds an entry made by the manager; returns it without a reference.
    CGSoundCPI* AddEntry(const char16_t* id, const char16_t* file, int32_t group, uint32_t flags) {
        // Create hands over one reference and Add takes another, so the Release below leaves the
        // palette as the owner. Callers may use the returned pointer while the palette holds the
        // entry and must not release it. An id that is already present fails the expectation here,
        // so the duplicate test calls Create and Add itself.
        CGSoundCPI* entry = CGSoundCPI::Create(m_pManager, id, file, group, flags);
        EXPECT_NE(entry, nullptr);
        EXPECT_TRUE(m_pPalette->Add(entry));
        entry->Release();
        return entry;
    }

    CGSoundPalette* m_pPalette = nullptr;
};

TEST(SoundCPIFlags, ConvertToSoundFlags) {
    struct Case {
        uint32_t entry;
        uint32_t sound;
    };
    // The static, looping and fade bits each have a sound flag as counterpart, while AutoPlay and
    // PlayMulti concern the entry alone and give 0. The row with all bits set shows that the
    // result is built from known bits and not copied: the other 32-bit input bits leave no trace.
    // 0x0F0F0F0C holds no bit with a counterpart, so it gives 0 too.
    const Case cases[] = {
        {0, 0},
        {kSndCPI_Static, kSndFlag_Sample},
        {kSndCPI_PlayLooping, kSndFlag_Loop},
        {kSndCPI_OnPlayFadeIn, kSndFlag_FadeInOnPlay},
        {kSndCPI_OnStopFadeOut, kSndFlag_FadeOutOnStop},
        {kSndCPI_AutoPlay | kSndCPI_PlayMulti, 0},
        {0xFFFFFFFFu, kSndFlag_Sample | kSndFlag_Loop | kSndFlag_Fades},
        {0x0F0F0F0Cu, 0},
    };
    auto* entry = new CGSoundCPI();
    for (const Case& c : cases) EXPECT_EQ(entry->ConvertFlags(c.entry), c.sound) << std::hex << c.entry;
    entry->Release();
}

TEST(SoundCPIFlags, CreateNeedsAManagerAndAFile) {
    // The id, file and group are usable here, so the null result is due to the null manager.
    EXPECT_EQ(CGSoundCPI::Create(nullptr, u"id", u"a.wav", 2, 0), nullptr);
    // An entry built directly, as opposed to one from Create, exists without a manager. It carries
    // the default id "snd_", and Play reports false because there is no sound to start.
    auto* entry = new CGSoundCPI();
    EXPECT_STREQ(reinterpret_cast<const char*>(entry->GetID()), reinterpret_cast<const char*>(u"snd_"));
    EXPECT_FALSE(entry->Play()) << "no manager, no sound";
    EXPECT_FALSE(entry->IsPlaying());
    entry->Release();
}

TEST_F(SoundPalette, EntriesAreKeptInIdOrderWithoutDuplicates) {
    // The entries go in as b, a, C and come out by code unit: C is 0x43, a is 0x61 and b is 0x62,
    // so the indexes 0, 1 and 2 hold C, a and b.
    AddEntry(u"b", u"b.wav", 2, 0);
    AddEntry(u"a", u"a.wav", 2, 0);
    AddEntry(u"C", u"c.wav", 2, 0);
    // The second "a" names another file, so the lookup below can tell which of the two entries was
    // kept. After a refused Add the caller still has its own reference to release.
    CGSoundCPI* again = CGSoundCPI::Create(m_pManager, u"a", u"c.wav", 2, 0);
    EXPECT_FALSE(m_pPalette->Add(again));
    again->Release();
    ASSERT_EQ(m_pPalette->GetCount(), 3);
    EXPECT_EQ(std::u16string(m_pPalette->GetAt(0)->GetID()), u"C") << "ordinal: capitals first";
    EXPECT_EQ(std::u16string(m_pPalette->GetAt(1)->GetID()), u"a");
    EXPECT_EQ(std::u16string(m_pPalette->GetAt(2)->GetID()), u"b");
    CGSoundCPI* found = m_pPalette->FindByName(u"a");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(std::u16string(found->GetFilename()), u"a.wav") << "the first entry of an id stays";
    // FindByName adds a reference for its caller: one from the palette and one from the lookup
    // make 2. Results of GetAt are used above without a Release.
    EXPECT_EQ(found->GetRefCount(), 2);
    found->Release();
    EXPECT_EQ(m_pPalette->FindByName(u"c"), nullptr) << "ids compare with letter case";
    EXPECT_EQ(m_pPalette->FindByName(nullptr), nullptr);
    EXPECT_FALSE(m_pPalette->Play(u"missing"));
    EXPECT_FALSE(m_pPalette->PlayExclusive(u"missing"));
    EXPECT_FALSE(m_pPalette->Stop(u"missing"));
    EXPECT_FALSE(m_pPalette->IsPlaying(nullptr));
}

TEST_F(SoundPalette, ExclusivePlayFadesOutTheOthersOfItsGroup) {
    // The entries loop, so none of them can end by itself during the test; a change of state comes
    // from PlayExclusive. m1 also has the fade-out flag, which decides how it is stopped.
    CGSoundCPI* m1 = AddEntry(u"m1", u"a.wav", nSndGroup_Music, kSndCPI_PlayLooping | kSndCPI_OnStopFadeOut);
    CGSoundCPI* m2 = AddEntry(u"m2", u"b.wav", nSndGroup_Music, kSndCPI_PlayLooping);
    CGSoundCPI* fx = AddEntry(u"fx", u"c.wav", nSndGroup_FX, kSndCPI_PlayLooping);
    m1->Play();
    fx->Play();
    // PlayExclusive starts m2 and stops what else plays in the music group. With its fade-out flag
    // m1 is still sounding at this point but on its way out, while fx belongs to another group and
    // is left alone.
    EXPECT_TRUE(m_pPalette->PlayExclusive(u"m2"));
    EXPECT_TRUE(m1->GetSound()->IsFadingOut()) << "same group: fading out";
    EXPECT_TRUE(m2->IsPlaying());
    EXPECT_TRUE(fx->IsPlaying()) << "another group plays on";
    EXPECT_FALSE(fx->GetSound()->IsFadingOut());
}

TEST_F(SoundPalette, StopFadesOutWhereEnabledAndStopsTheRestAtOnce) {
    CGSoundCPI* fading = AddEntry(u"fading", u"a.wav", 2, kSndCPI_OnStopFadeOut);
    CGSoundCPI* plain = AddEntry(u"plain", u"b.wav", 2, 0);
    // The fade-in takes 5 seconds and the fade-out 0.01. The short fade-out is over within the
    // 1000 samples mixed below; with the default of 5 seconds the entry would still be fading, and
    // the check for silence would fail.
    fading->SetFadeTimes(5.0f, 0.01f);
    fading->Play();
    plain->Play();
    // A null id means the whole palette for Stop, whereas FindByName finds nothing for it. An
    // entry that fades out still counts as playing until its fade has ended.
    EXPECT_TRUE(m_pPalette->Stop(nullptr));
    EXPECT_FALSE(plain->IsPlaying());
    EXPECT_TRUE(fading->IsPlaying());
    EXPECT_TRUE(fading->GetSound()->IsFadingOut());
    MixAndUpdate(1000);
    EXPECT_FALSE(fading->IsPlaying());
    // A sound fading out that is played again is stopped first and restarts.
    fading->Play();
    // Nothing is mixed between this Stop and the Play that follows, so Play meets the sound in the
    // middle of its fade.
    m_pPalette->Stop(u"fading");
    EXPECT_TRUE(m_pPalette->Play(u"fading"));
    EXPECT_FALSE(fading->GetSound()->IsFadingOut());
    EXPECT_TRUE(fading->IsPlaying());
}

TEST_F(SoundPalette, PlayingAPlayingEntryNeedsPlayMulti) {
    // The level tells the play position: samples 0 to 3999 are at 0.25 and 4000 to 7999 at 0.75.
    // After Mix(5000) a sound that goes on gives 0.75, and one that was restarted gives 0.25.
    WriteSound("halves.wav", {{4000, 0.25f}, {4000, 0.75f}});
    CGSoundCPI* single = AddEntry(u"single", u"halves.wav", 2, kSndCPI_Static);
    single->Play();
    Mix(5000);
    single->Play();
    EXPECT_NEAR(Mix(10)[0], 0.75f, 1e-3) << "not restarted";
    // The first sound must be silent before the second part, or its level would be added to the
    // samples measured there.
    single->GetSound()->Stop();
    CGSoundCPI* multi = AddEntry(u"multi", u"halves.wav", 2, kSndCPI_Static | kSndCPI_PlayMulti);
    multi->Play();
    Mix(5000);
    multi->Play();
    EXPECT_NEAR(Mix(10)[0], 0.25f, 1e-3) << "restarted";
}

TEST_F(SoundPalette, PauseRemembersWhatPlayedAndResumeReplaysOnlyThat) {
    CGSoundCPI* playing = AddEntry(u"p", u"a.wav", 2, kSndCPI_Static);
    CGSoundCPI* idle = AddEntry(u"q", u"b.wav", 2, kSndCPI_Static);
    playing->Play();
    // PauseAll notes for each entry whether it was playing and then stops it. ResumeAll goes by
    // that note, so "p" comes back and "q" stays silent.
    m_pPalette->PauseAll();
    EXPECT_TRUE(playing->WasPlaying());
    EXPECT_FALSE(idle->WasPlaying());
    EXPECT_FALSE(playing->IsPlaying());
    m_pPalette->ResumeAll();
    EXPECT_TRUE(playing->IsPlaying());
    EXPECT_FALSE(idle->IsPlaying());

    // An entry that lost its sound after a pause plays nothing at the next
    // pause, so it is not played once it has a sound again.
    m_pPalette->PauseAll();
    CEditParamValue file;
    file.SetFileName(u"", nullptr, 0);
    ASSERT_TRUE(playing->SetProperty(u"m_strFilename", file));
    ASSERT_EQ(playing->GetSound(), nullptr);
    // The pause before the file change marked the entry as having played. This one has to
    // overwrite the mark with false although there is no sound to ask; a mark left standing would
    // make ResumeAll start the entry once its file is set again.
    m_pPalette->PauseAll();
    EXPECT_FALSE(playing->WasPlaying());
    file.SetFileName(u"a.wav", nullptr, 0);
    ASSERT_TRUE(playing->SetProperty(u"m_strFilename", file));
    m_pPalette->ResumeAll();
    EXPECT_FALSE(playing->IsPlaying());
}

TEST_F(SoundPalette, RecordsRoundTripThroughPlainAndScrambledFiles) {
    CGSoundCPI* a = AddEntry(u"a", u"a.wav", nSndGroup_Voice, kSndCPI_Static | kSndCPI_OnPlayFadeIn);
    // The fades and the volume factor differ from the defaults of 5.0 and 1.0, so a loader that
    // skipped one of these fields could not pass by chance.
    a->SetFadeTimes(1.5f, 2.5f);
    CEditParamValue value;
    value.SetFloat(0.25f);
    ASSERT_TRUE(a->SetProperty(u"m_fLocalVolumeFactor", value));
    value.SetFloat(1.5f);
    ASSERT_TRUE(a->SetProperty(u"m_fFadeInTime", value));
    AddEntry(u"b", u"b.wav", nSndGroup_Music, kSndCPI_PlayLooping);
    CGSoundCPI* c = AddEntry(u"c", u"c.wav", nSndGroup_FX, 0);
    for (const bool scrambled : {false, true}) {
        // The loaded palette shares the sound, and releasing it stops it.
        c->Play();
        RecordFile record(scrambled);
        ASSERT_TRUE(m_pPalette->Save(&record.File()));
        auto* loaded = new CGSoundPalette();
        ASSERT_TRUE(loaded->Load(&record.Rewind(), m_pManager)) << scrambled;
        // Load has to use up exactly what Save wrote. Bytes left over would mean that the two
        // disagree on the layout, and whatever followed the palette in a longer stream would be
        // misread.
        EXPECT_EQ(Record_BytesLeft(record.File()), 0u);
        ASSERT_EQ(loaded->GetCount(), 3);
        // Both palettes are in id order, so equal indexes mean the same entry: 0 is "a", 1 is "b"
        // and 2 is "c". The floats are compared exactly, since a record must give back the same
        // value and not a rounded one.
        for (int32_t i = 0; i < 3; ++i) {
            const CGSoundCPI* x = m_pPalette->GetAt(i);
            const CGSoundCPI* y = loaded->GetAt(i);
            EXPECT_EQ(std::u16string(x->GetID()), std::u16string(y->GetID()));
            EXPECT_EQ(std::u16string(x->GetFilename()), std::u16string(y->GetFilename()));
            EXPECT_EQ(x->GetSndFlags(), y->GetSndFlags());
            EXPECT_EQ(x->GetSndType(), y->GetSndType());
            EXPECT_EQ(x->GetFadeInTime(), y->GetFadeInTime());
            EXPECT_EQ(x->GetFadeOutTime(), y->GetFadeOutTime());
            EXPECT_EQ(x->GetLocalVolumeFactor(), y->GetLocalVolumeFactor());
            EXPECT_EQ(y->GetManager(), m_pManager);
        }
        EXPECT_EQ(loaded->GetAt(1)->GetSound(), nullptr) << "an idle entry loads its sound on its first play";
        EXPECT_TRUE(loaded->GetAt(2)->IsPlaying()) << "an entry saved playing plays";
        EXPECT_EQ(loaded->GetAt(0)->GetLocalVolumeFactor(), 0.25f);
        loaded->Release();
    }
}

// Entries of every group with fades, a volume and a playing one; the
// palette record saves, loads and saves again the same bytes.
TEST_F(SoundPalette, RecordKitRoundTrips) {
    CGSoundCPI* a = AddEntry(u"a", u"a.wav", nSndGroup_Voice, kSndCPI_Static | kSndCPI_OnPlayFadeIn);
    a->SetFadeTimes(1.5f, 2.5f);
    AddEntry(u"b", u"b.wav", nSndGroup_Music, kSndCPI_PlayLooping);
    AddEntry(u"c", u"c.wav", nSndGroup_FX, 0)->Play();
    testing_support::ExpectRecordRoundTrip([&](CGFile& f) { return m_pPalette->Save(&f); },
                                           [&](CGFile& in, CGFile& out) {
                                               auto* loaded = new CGSoundPalette();
                                               // Save is skipped when Load fails. The result is
                                               // kept in a variable so that the palette is released
                                               // in either case.
                                               const bool done = loaded->Load(&in, m_pManager) && loaded->Save(&out);
                                               loaded->Release();
                                               return done;
                                           });
}

TEST_F(SoundPalette, VersionOneRecordsKeepTheDefaultFadesAndAutoPlayPlays) {
    std::vector<uint8_t> bytes;
    // Each entry gives its version, flags, group, id and file name, and from version 2 on a
    // playing byte. The two entries have different versions, so the reader has to choose the
    // fields by the version of the entry and not by that of the palette.
    PutInt(bytes, 1);  // palette version
    PutInt(bytes, 2);  // entries
    PutInt(bytes, 1);  // entry version 1: no playing byte, no fades
    PutInt(bytes, static_cast<int32_t>(kSndCPI_Static));
    PutInt(bytes, nSndGroup_FX);
    PutString(bytes, "first");
    PutString(bytes, "a.wav");
    PutInt(bytes, 2);  // version 2: a playing byte, still no fades
    PutInt(bytes, static_cast<int32_t>(kSndCPI_Static | kSndCPI_AutoPlay));
    PutInt(bytes, nSndGroup_Voice);
    PutString(bytes, "second");
    PutString(bytes, "b.wav");
    // The playing byte is 0, so the playback seen below comes from the AutoPlay flag.
    bytes.push_back(0);
    CGMemFile file(64, kReadWrite);
    FillFile(file, bytes);
    auto* loaded = new CGSoundPalette();
    ASSERT_TRUE(loaded->Load(&file, m_pManager));
    ASSERT_EQ(loaded->GetCount(), 2);
    const CGSoundCPI* first = loaded->GetAt(0);
    EXPECT_EQ(std::u16string(first->GetID()), u"first");
    // The record holds neither fades nor a volume for this entry, so the loaded entry keeps its
    // defaults: 5 seconds for both fades and a factor of 1.
    EXPECT_EQ(first->GetFadeInTime(), 5.0f);
    EXPECT_EQ(first->GetFadeOutTime(), 5.0f);
    EXPECT_EQ(first->GetLocalVolumeFactor(), 1.0f);
    EXPECT_FALSE(first->IsPlaying());
    EXPECT_TRUE(loaded->GetAt(1)->IsPlaying()) << "\"AutoPlay\"";
    EXPECT_EQ(loaded->GetAt(1)->GetSound()->GetGroup(), nSndGroup_Voice);
    loaded->Release();
}

TEST_F(SoundPalette, DamagedRecordsFailWithoutHugeAllocations) {
    AddEntry(u"a", u"a.wav", 2, 0);
    AddEntry(u"b", u"b.wav", 2, 0);
    RecordFile record(false);
    ASSERT_TRUE(m_pPalette->Save(&record.File()));
    const CGMemFile& whole = record.File();
    const std::vector<uint8_t> bytes(whole.GetData(), whole.GetData() + record.File().GetSize(false));
    // Shortened copies of a good record go to Load, which must refuse them wherever the cut falls.
    // The callback returns what Load said, after releasing the palette.
    testing_support::ExpectEveryTruncationFails(bytes, [&](CGFile& prefix) {
        auto* loaded = new CGSoundPalette();
        const bool accepted = loaded->Load(&prefix, m_pManager);
        loaded->Release();
        return accepted;
    });
    // The first 8 bytes, version and count, are replaced while the two saved entries stay.
    // 0x7FFFFFFF and -1 are impossible counts for so few bytes; 3 looks plausible, but the data
    // ends where the third entry should begin.
    for (const int32_t count : {0x7FFFFFFF, -1, 3}) {
        std::vector<uint8_t> huge;
        PutInt(huge, 1);
        PutInt(huge, count);
        huge.insert(huge.end(), bytes.begin() + 8, bytes.end());
        CGMemFile file(64, kReadWrite);
        FillFile(file, huge);
        auto* loaded = new CGSoundPalette();
        EXPECT_FALSE(loaded->Load(&file, m_pManager)) << count;
        loaded->Release();
    }
    // The record stops right after the length of the first id. It is six integers or 24 bytes
    // long, while the length claims 0x40000000, that is 1,073,741,824, so Load has to fail for
    // want of data.
    std::vector<uint8_t> longString;
    PutInt(longString, 1);
    PutInt(longString, 1);
    PutInt(longString, 3);
    PutInt(longString, 0);
    PutInt(longString, 2);
    PutInt(longString, 0x40000000);  // an id longer than the file
    CGMemFile file(64, kReadWrite);
    FillFile(file, longString);
    auto* loaded = new CGSoundPalette();
    EXPECT_FALSE(loaded->Load(&file, m_pManager));
    loaded->Release();
}

TEST_F(SoundPalette, EntryPropertiesReloadTheSoundExceptTheId) {
    CGSoundCPI* entry = AddEntry(u"e", u"a.wav", nSndGroup_FX, kSndCPI_Static);
    CGBassSound* before = entry->GetSound();
    CEditParamValue value;
    value.SetString(u"renamed");
    ASSERT_TRUE(entry->SetProperty(u"m_strID", value));
    EXPECT_EQ(entry->GetSound(), before) << "renaming does not reload";
    // The new group makes the entry ask for its sound again, but the manager answers with the one
    // it has cached for this file and these flags. That sound was made for the FX group, so the
    // entry and its sound now differ in group.
    value.SetInt(nSndGroup_Voice);
    ASSERT_TRUE(entry->SetProperty(u"m_dwSndType", value));
    ASSERT_NE(entry->GetSound(), nullptr);
    EXPECT_EQ(entry->GetSound()->GetGroup(), nSndGroup_FX) << "the cached sound keeps the group it was made in";
    // Adding the looping bit turns the converted flags from sample into sample plus loop, which
    // the cached sound does not match.
    value.SetInt(static_cast<int32_t>(kSndCPI_Static | kSndCPI_PlayLooping));
    ASSERT_TRUE(entry->SetProperty(u"m_dwSndFlags", value));
    EXPECT_NE(entry->GetSound(), before) << "other flags load another sound";
    EXPECT_TRUE(entry->GetSound()->IsLooped());
    // The type of the value decides, not whether it could be converted: 1.0 would fit an integer
    // and 1 would fit a float, yet both are refused.
    value.SetFloat(1.0f);
    EXPECT_FALSE(entry->SetProperty(u"m_dwSndType", value)) << "an enumeration takes integers only";
    EXPECT_FALSE(entry->SetProperty(u"m_fDuration", value)) << "read only";
    value.SetInt(1);
    EXPECT_FALSE(entry->SetProperty(u"m_fFadeInTime", value)) << "a float takes floats only";
    value.SetFileName(u"b.wav", nullptr, 0);
    ASSERT_TRUE(entry->SetProperty(u"m_strFilename", value));
    EXPECT_EQ(std::u16string(entry->GetFilename()), u"b.wav");

    CEditParamValue read;
    ASSERT_TRUE(entry->GetProperty(u"m_fDuration", read));
    EXPECT_NEAR(read.m_fValue, 4000.0f / kRate, 1e-6);
    // A button property reads as a true Bool, and writing that value back acts as a press. The
    // entry still loops from the flags set above, so it plays until the stop button is written.
    ASSERT_TRUE(entry->GetProperty(u"m_btnSoundPlay", read));
    EXPECT_EQ(read.m_nType, nEPT_Bool);
    EXPECT_TRUE(read.m_blValue);
    EXPECT_TRUE(entry->SetProperty(u"m_btnSoundPlay", read));
    EXPECT_TRUE(entry->IsPlaying());
    EXPECT_TRUE(entry->SetProperty(u"m_btnSoundStop", read));
    EXPECT_FALSE(entry->IsPlaying());
}

TEST(SoundReflection, EntryPaletteAndFxPlayerKeepThePropertyRules) {
    auto* entry = new CGSoundCPI();
    ExpectEditParamsConformance(*entry);
    EXPECT_EQ(entry->GetPropertyCount(), 12);
    EXPECT_EQ(entry->GetClassID(), 0x900);
    // The two arrays run in parallel: names[6], m_strFilename, must report types[6], which is 15.
    // The order is checked as well, with the class name first and its underscored form last.
    const char16_t* names[] = {u"CGSoundCPI",  u"m_strID",        u"m_fDuration",   u"m_fFadeInTime",
                               u"m_fFadeOutTime", u"m_fLocalVolumeFactor", u"m_strFilename", u"m_dwSndType",
                               u"m_dwSndFlags", u"m_btnSoundPlay", u"m_btnSoundStop", u"__CGSoundCPI"};
    const int32_t types[] = {1, 10, 4, 4, 4, 4, 15, 12, 13, 16, 16, 2};
    for (int32_t i = 0; i < 12; ++i) {
        EXPECT_EQ(std::u16string(entry->GetPropertyName(i)), names[i]) << i;
        EXPECT_EQ(entry->GetPropertyType(names[i]), types[i]) << i;
    }
    EXPECT_EQ(std::u16string(entry->GetPropertyCaption(u"m_strID")), u"ObjectID");
    EXPECT_EQ(std::u16string(entry->GetPropertyCaption(u"m_fLocalVolumeFactor")), u"Local Volume Factor");
    ASSERT_EQ(entry->GetEnumCount(u"m_dwSndType"), 4);
    EXPECT_EQ(entry->GetEnumValueType(u"m_dwSndType"), nEPT_Int);
    EXPECT_EQ(std::u16string(entry->GetEnumNames(u"m_dwSndType")[2]), u"SndType_Ambient");
    // Enumeration values are not their indexes: index 3 holds the value 4.
    EXPECT_EQ(entry->GetEnumValues(u"m_dwSndType")[3], 4);
    ASSERT_EQ(entry->GetFlagCount(u"m_dwSndFlags"), 6);
    EXPECT_EQ(std::u16string(entry->GetFlagNames(u"m_dwSndFlags")[1]), u"AutoPlay");
    // The flag values come as signed integers, in which 0x80000000 is negative, so this one is
    // cast before the comparison. 0x10000000 fits and needs no cast.
    EXPECT_EQ(static_cast<uint32_t>(entry->GetFlagValues(u"m_dwSndFlags")[1]), 0x80000000u);
    EXPECT_EQ(entry->GetFlagValues(u"m_dwSndFlags")[5], 0x10000000);
    entry->Release();

    auto* palette = new CGSoundPalette();
    ExpectEditParamsConformance(*palette);
    EXPECT_EQ(palette->GetClassID(), 0x901);
    EXPECT_EQ(palette->GetPropertyType(u"m_arraySounds"), nEPT_Array);
    EXPECT_EQ(palette->GetArrayElementType(u"m_arraySounds"), nEPT_Object);
    // A new element gets the default id "snd_" and its index is returned. The next one would have
    // the same id, so the rule of unique ids applies here too: the result is -1 and the size stays
    // at 1.
    EXPECT_EQ(palette->AddNewArrayElement(u"m_arraySounds"), 0);
    EXPECT_EQ(palette->AddNewArrayElement(u"m_arraySounds"), -1) << "a second \"snd_\" is refused";
    EXPECT_EQ(palette->GetArraySize(u"m_arraySounds"), 1);
    CEditParamValue value;
    ASSERT_TRUE(palette->GetArrayElement(u"m_arraySounds", 0, value));
    // GetObjectRef gives the caller a reference of its own, which is released below before the
    // element is removed from the palette.
    CEditParams* element = value.GetObjectRef();
    EXPECT_EQ(element->GetClassID(), 0x900);
    element->Release();
    EXPECT_TRUE(palette->RemoveArrayElement(u"m_arraySounds", 0));
    EXPECT_EQ(palette->GetArraySize(u"m_arraySounds"), 0);
    palette->Release();

    auto* fx = new CGFXSndPlayer();
    ExpectEditParamsConformance(*fx);
    EXPECT_EQ(fx->GetPropertyCount(), 3);
    EXPECT_EQ(fx->GetPropertyClassID(u"m_pSndPalette"), 0x901);
    ASSERT_TRUE(fx->GetProperty(u"m_pSndPalette", value));
    CEditParams* held = value.GetObjectRef();
    // The property hands out the palette the player itself uses, not a copy.
    EXPECT_EQ(held, fx->GetPalette());
    held->Release();
    EXPECT_FALSE(fx->SetProperty(u"m_pSndPalette", value)) << "read only";
    fx->Release();
}

TEST_F(SoundPalette, FxPlayerRecordHoldsTheActiveFlag) {
    CGFXSndPlayer* fx = m_pManager->GetFXPlayer();
    // Pausing makes the saved flag false, the opposite of the state Clear leaves behind, so the
    // loop can tell a loaded flag from a reset one.
    fx->Pause();
    for (const bool scrambled : {false, true}) {
        RecordFile record(scrambled);
        ASSERT_TRUE(fx->Save(&record.File()));
        EXPECT_EQ(record.File().GetSize(true), 5u);
        auto* loaded = new CGFXSndPlayer();
        ASSERT_TRUE(loaded->Load(&record.Rewind(), m_pManager));
        EXPECT_FALSE(loaded->IsActive());
        EXPECT_EQ(loaded->GetManager(), m_pManager);
        // Load passes the manager on to the palette inside the player, not just to the player.
        EXPECT_EQ(loaded->GetPalette()->GetManager(), m_pManager);
        loaded->Clear();
        EXPECT_TRUE(loaded->IsActive());
        EXPECT_EQ(loaded->GetManager(), nullptr);
        loaded->Release();
    }
    // The player was paused above and belongs to the manager, so it is made active again before
    // the last check, in which Save has to report that a closed file takes no data.
    fx->Resume();
    CGMemFile closed(16, kReadWrite);
    closed.Close();
    EXPECT_FALSE(fx->Save(&closed));
}

}  // namespace
}  // namespace KV3
