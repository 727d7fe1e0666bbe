/*
 * Checks how lists of sound commands run, save, load, copy and expose their properties. The
 * fixture gives its tests a palette of three looping entries, two in the music group and one in
 * the effects group. A list built by MakeList runs on that palette or through the manager, and the
 * test then asks the palette or manager what plays, because the run itself returns false even when
 * it worked. The list-only tests use plain TEST and no audio device. Objects are reference
 * counted, so the tests release what they create or look up.
 */
#include <gtest/gtest.h>

#include "audio/CGBassSound.h"
#include "audio/CGFXSndPlayer.h"
#include "audio/CGSndCmd.h"
#include "audio/CGSndCmdArray.h"
#include "audio/CGSoundCPI.h"
#include "audio/CGSoundPalette.h"
#include "audio/SoundFlags.h"
#include "foundation/CEditParamValue.h"
#include "foundation/RecordIO.h"
#include "tests/audio/AudioTestBed.h"
#include "tests/foundation/EditParamsConformance.h"

namespace KV3 {
namespace {

using namespace audiotest;

// Returns a list with one reference, which the caller must release. The command is a plain int32_t
// so that tests can also pass codes outside the enum, such as 7.
CGSndCmdArray* MakeList(std::initializer_list<std::pair<int32_t, const char16_t*>> commands) {
    auto* list = new CGSndCmdArray();
    for (const auto& [command, id] : commands) {
        auto* cmd = new CGSndCmd();
        cmd->SetCmd(command);
        cmd->SetSndID(id);
        list->Add(cmd);
        // The list keeps its own reference, so the local one has to go or the command would leak.
        cmd->Release();
    }
    return list;
}

class SndCmd : public AudioTestBed {
protected:
    void SetUp() override {
        AudioTestBed::SetUp();
        for (const char* name : {"m1.wav", "m2.wav", "fx.wav"}) WriteSound(name, {{4000, 0.5f}});
        m_pPalette = new CGSoundPalette();
        m_pPalette->SetManager(m_pManager);
        for (const auto& [id, group] : {std::pair{u"m1", nSndGroup_Music}, std::pair{u"m2", nSndGroup_Music},
                                        std::pair{u"fx", nSndGroup_FX}}) {
            const std::u16string file = std::u16string(id) + u".wav";
            // Looping keeps the 4000-frame sounds from running out during a test, and the fade-out
            // flag makes a stop visible through FadingOut.
            CGSoundCPI* entry = CGSoundCPI::Create(m_pManager, id, file.c_str(), group,
                                                   kSndCPI_Static | kSndCPI_PlayLooping | kSndCPI_OnStopFadeOut);
            m_pPalette->Add(entry);
            entry->Release();
        }
    }
    void TearDown() override {
        // The palette and its entries go first, while the manager they were made with still
        // exists.
        m_pPalette->Release();
        AudioTestBed::TearDown();
    }
    bool Playing(const char16_t* id) { return m_pPalette->IsPlaying(id); }
    // The id must name an entry of the palette, because the result is used without a null check.
    // FindByName hands out a reference, hence the release.
    bool FadingOut(const char16_t* id) {
        CGSoundCPI* entry = m_pPalette->FindByName(id);
        const bool fading = entry->GetSound()->IsFadingOut();
        entry->Release();
        return fading;
    }

    CGSoundPalette* m_pPalette = nullptr;
};

TEST_F(SndCmd, CommandsRunOnAPaletteInOrder) {
    // PlayFX starts m1 although it is a music entry, and fx joins it without stopping it. The last
    // id matches no entry and must simply be passed over.
    CGSndCmdArray* list = MakeList({{CGSndCmd::nSC_PlayFX, u"m1"},
                                    {CGSndCmd::nSC_PlayFX, u"fx"},
                                    {CGSndCmd::nSC_NOP, u"m2"},
                                    {7, u"m2"},
                                    {CGSndCmd::nSC_PlayFX, u"no such entry"}});
    EXPECT_FALSE(CGSndCmdArray::RunOnPalette(m_pPalette, list)) << "the result carries no news";
    EXPECT_TRUE(Playing(u"m1"));
    EXPECT_TRUE(Playing(u"fx"));
    EXPECT_FALSE(Playing(u"m2")) << "NOP and unknown commands do nothing";
    list->Release();

    // m1 still plays from the first list. PlayMusic acts on the group of the entry: m2 and m1
    // share the music group, so m1 fades, while fx is left alone.
    CGSndCmdArray* music = MakeList({{CGSndCmd::nSC_PlayMusic, u"m2"}});
    CGSndCmdArray::RunOnPalette(m_pPalette, music);
    EXPECT_TRUE(Playing(u"m2"));
    EXPECT_TRUE(FadingOut(u"m1")) << "the other music fades out";
    EXPECT_FALSE(FadingOut(u"fx")) << "effects are another group";
    music->Release();

    CGSndCmdArray* stop = MakeList({{CGSndCmd::nSC_Stop, u"fx"}});
    CGSndCmdArray::RunOnPalette(m_pPalette, stop);
    EXPECT_TRUE(FadingOut(u"fx"));
    // A null palette is accepted. As false is also the normal result, this mainly shows that the
    // call survives it.
    EXPECT_FALSE(CGSndCmdArray::RunOnPalette(nullptr, stop));
    stop->Release();
}

TEST_F(SndCmd, CommandsRunThroughTheManagerPlayEffects) {
    // Here the ids are file names, not palette ids like "fx": the sounds land in the FX player's
    // own palette, and the fixture's palette takes no part.
    CGSndCmdArray* list = MakeList({{CGSndCmd::nSC_PlayFX, u"fx.wav"}, {CGSndCmd::nSC_PlayMusic, u"m1.wav"}});
    EXPECT_FALSE(CGSndCmdArray::RunOnSoundManager(list, m_pManager));
    EXPECT_TRUE(m_pManager->IsSoundPlaying(u"fx.wav"));
    EXPECT_TRUE(m_pManager->IsSoundPlaying(u"m1.wav"));
    CGSoundCPI* music = m_pManager->GetFXPlayer()->GetPalette()->FindByName(u"m1.wav");
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->GetSndType(), nSndGroup_FX) << "\"PlayMusic\" plays like \"PlayFX\", in the effects group";
    music->Release();
    list->Release();

    CGSndCmdArray* stop = MakeList({{CGSndCmd::nSC_Stop, u"fx.wav"}});
    CGSndCmdArray::RunOnSoundManager(stop, m_pManager);
    EXPECT_FALSE(m_pManager->IsSoundPlaying(u"fx.wav"));
    EXPECT_TRUE(m_pManager->IsSoundPlaying(u"m1.wav"));
    EXPECT_FALSE(CGSndCmdArray::RunOnSoundManager(stop, nullptr));
    stop->Release();
}

TEST(SndCmdList, RecordsRoundTripAndLoadingAppends) {
    FileScramble_SetVersion();
    ASSERT_TRUE(FileScramble_InitKey());
    ASSERT_TRUE(FileScramble_InitSignature());
    CGSndCmdArray* list =
        MakeList({{CGSndCmd::nSC_PlayFX, u"one"}, {CGSndCmd::nSC_Stop, u""}, {CGSndCmd::nSC_PlayMusic, u"three"}});
    for (const bool scrambled : {false, true}) {
        RecordFile record(scrambled);
        ASSERT_TRUE(list->Save(&record.File()));
        // The target starts with one command to show that Load adds to the list: 1 + 3 = 4, and
        // saved command i is found at i + 1.
        CGSndCmdArray* loaded = MakeList({{CGSndCmd::nSC_NOP, u"kept"}});
        ASSERT_TRUE(loaded->Load(&record.Rewind()));
        // Nothing may be left over, or the next record in a file would be read from the wrong
        // place.
        EXPECT_EQ(Record_BytesLeft(record.File()), 0u);
        ASSERT_EQ(loaded->GetCount(), 4);
        EXPECT_EQ(std::u16string(loaded->GetAt(0)->GetSndID()), u"kept");
        for (int32_t i = 0; i < 3; ++i) {
            EXPECT_EQ(std::u16string(loaded->GetAt(i + 1)->GetSndID()), list->GetAt(i)->GetSndID());
            EXPECT_EQ(loaded->GetAt(i + 1)->GetCmd(), list->GetAt(i)->GetCmd());
        }
        loaded->Release();
    }
    // The command comes before the id.
    RecordFile plain(false);
    // Comparing bytes pins the layout itself. If Save and Load changed together, the round trip
    // above would still pass, yet files saved earlier could no longer be read.
    ASSERT_TRUE(list->GetAt(0)->Save(&plain.File()));
    std::vector<uint8_t> expected;
    PutInt(expected, 1);
    PutInt(expected, CGSndCmd::nSC_PlayFX);
    PutString(expected, "one");
    ASSERT_EQ(plain.File().GetSize(false), expected.size());
    EXPECT_EQ(std::memcmp(plain.File().GetData(), expected.data(), expected.size()), 0);
    list->Release();
}

TEST(SndCmdList, DamagedRecordsFail) {
    // A huge count, a negative one, and a count of 2 when the bytes hold a single command: with 2,
    // the first command is complete and the data end before the second.
    for (const int32_t count : {0x7FFFFFFF, -5, 2}) {
        std::vector<uint8_t> bytes;
        PutInt(bytes, 1);
        PutInt(bytes, count);
        PutInt(bytes, 1);
        PutInt(bytes, 1);
        PutString(bytes, "x");
        CGMemFile file(64, kReadWrite);
        FillFile(file, bytes);
        auto* list = new CGSndCmdArray();
        EXPECT_FALSE(list->Load(&file)) << count;
        list->Release();
    }
}

TEST(SndCmdList, CopiesAreIndependent) {
    CGSndCmdArray* source = MakeList({{CGSndCmd::nSC_PlayFX, u"a"}, {CGSndCmd::nSC_Stop, u"b"}});
    CGSndCmdArray* copy = CGSndCmdArray::CreateCopy(source);
    ASSERT_EQ(copy->GetCount(), 2);
    EXPECT_NE(copy->GetAt(0), source->GetAt(0));
    copy->GetAt(0)->SetSndID(u"changed");
    copy->GetAt(1)->SetCmd(CGSndCmd::nSC_NOP);
    EXPECT_EQ(std::u16string(source->GetAt(0)->GetSndID()), u"a");
    EXPECT_EQ(source->GetAt(1)->GetCmd(), CGSndCmd::nSC_Stop);
    EXPECT_TRUE(copy->CopyFrom(source));
    EXPECT_EQ(copy->GetCount(), 2) << "CopyFrom empties the list first";
    EXPECT_EQ(std::u16string(copy->GetAt(0)->GetSndID()), u"a");
    // A null source is reported as a failure, but the list is emptied all the same, so its earlier
    // contents are lost.
    EXPECT_FALSE(copy->CopyFrom(nullptr));
    EXPECT_EQ(copy->GetCount(), 0);
    EXPECT_EQ(CGSndCmdArray::CreateCopy(nullptr), nullptr);
    copy->Release();
    source->Release();
}

TEST(SndCmdList, PropertiesFollowTheReflectionRules) {
    auto* command = new CGSndCmd();
    ExpectEditParamsConformance(*command);
    EXPECT_EQ(command->GetClassID(), 0x902);
    EXPECT_EQ(command->GetPropertyCount(), 2);
    EXPECT_EQ(std::u16string(command->GetPropertyCaption(u"m_nCmd")), u"Command");
    ASSERT_EQ(command->GetEnumCount(u"m_nCmd"), 4);
    EXPECT_EQ(std::u16string(command->GetEnumNames(u"m_nCmd")[2]), u"PlayMusic");
    CEditParamValue value;
    // The text "3" is refused even though it reads as a number. The integer 3 is taken and selects
    // Stop, and that same integer is then refused by the text property.
    value.SetString(u"3");
    EXPECT_FALSE(command->SetProperty(u"m_nCmd", value)) << "integers only";
    value.SetInt(3);
    EXPECT_TRUE(command->SetProperty(u"m_nCmd", value));
    EXPECT_EQ(command->GetCmd(), CGSndCmd::nSC_Stop);
    EXPECT_FALSE(command->SetProperty(u"m_strSndID", value)) << "texts only";
    command->Release();

    auto* list = new CGSndCmdArray();
    ExpectEditParamsConformance(*list);
    EXPECT_EQ(list->GetClassID(), 0x903);
    EXPECT_EQ(std::u16string(list->GetPropertyCaption(u"m_arrCmd")), u"Sound Commands");
    EXPECT_EQ(list->AddNewArrayElement(u"m_arrCmd"), 0);
    EXPECT_EQ(list->AddNewArrayElement(u"m_arrCmd"), 1);
    EXPECT_EQ(list->AddNewArrayElement(u"m_arrCmd"), 2) << "the index of the new element";
    // Marking element 0 lets the swap be followed to index 2. With three elements, index 3 is one
    // past the end and is refused.
    list->GetAt(0)->SetSndID(u"first");
    EXPECT_TRUE(list->SwapArrayElements(u"m_arrCmd", 0, 2));
    EXPECT_EQ(std::u16string(list->GetAt(2)->GetSndID()), u"first");
    EXPECT_FALSE(list->SwapArrayElements(u"m_arrCmd", 0, 3));
    ASSERT_TRUE(list->GetArrayElement(u"m_arrCmd", 2, value));
    // The value yields the list's own element, not a copy, and GetObjectRef adds a reference that
    // must be released.
    CEditParams* element = value.GetObjectRef();
    EXPECT_EQ(element, list->GetAt(2));
    element->Release();
    EXPECT_TRUE(list->RemoveArrayElement(u"m_arrCmd", 0));
    EXPECT_EQ(list->GetArraySize(u"m_arrCmd"), 2);
    EXPECT_TRUE(list->ClearArray(u"m_arrCmd"));
    EXPECT_EQ(list->GetArraySize(u"m_arrCmd"), 0);
    list->Release();
}

}  // namespace
}  // namespace KV3
