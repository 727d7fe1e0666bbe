// Saved games written into a real per-user folder and read back with the
// engine's readers; failures made by a file-size limit and a vanished folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <vector>

#include "foundation/CGDiskFile.h"
#include "foundation/CGMemFile.h"
#include "game/profiles/CUserProfile.h"
#include "game/play/LevelFileCopy.h"
#include "game/saves/CLevelSaver.h"
#include "minigames/freeform/CGGameRotateKeysLevelObject.h"
#include "render/CGERenderer.h"
#include "gui/CGUIContainerDataBlock.h"
#include "gui/CGUIControlDataBlock.h"
#include "gui/CGUIWnd3.h"
#include "platform/os/Random.h"
#include "scene/CGLevel.h"
#include "scene/CGLevelFrame.h"
#include "tests/foundation/LogCapture.h"
#include "tests/game/profiles/ProfileTestSupport.h"
#include "tests/support/Counted.h"
#include "tests/support/FileSizeLimit.h"
#include "tools/samplehud/SampleHud.h"
#include "tools/samplelevel/SampleBonusPuzzles.h"
#include "tools/samplelevel/SampleBonusScene.h"
#include "tools/samplelevel/SampleLevel.h"

namespace {

using KV3::CGLevel;

// A level cleaned up before its release.
struct SLevel {
    explicit SLevel(CGLevel* made) : level(made) {}
    // The destructor below suppresses the implicit move constructor, and SmallLevel returns its
    // level by name, so the move is asked for here. Declaring it also deletes the copy, so two
    // holders cannot both clean up the same level.
    SLevel(SLevel&&) = default;
    // The body runs before the member is destroyed, so the level is cleaned up while this holder
    // still has its reference. The test covers a holder that has no level.
    ~SLevel() {
        if (level.get()) level->CleanUp(nullptr);
    }
    CGLevel* get() const { return level.get(); }
    CGLevel& operator*() const { return *level.get(); }
    CGLevel* operator->() const { return level.get(); }
    kv3test::Counted<CGLevel> level;
};

// A level of a root frame and child frames, with its logic machine.
SLevel SmallLevel(const char16_t* name, int32_t frames = 1) {
    SLevel made(new CGLevel());
    CGLevel* level = made.get();
    auto* root = new KV3::CGLevelFrame();
    root->SetName(u"Root");
    for (int32_t i = 0; i < frames; ++i) {
        auto* child = new KV3::CGLevelFrame();
        // Names repeat after 26 frames: with 120 frames, frame 26 is SceneA again and frame 119 is
        // SceneP. A test that needs to find one frame by name must ask for 26 frames or fewer.
        child->SetName((u"Scene" + std::u16string(1, static_cast<char16_t>(u'A' + i % 26))).c_str());
        root->AddChildFrame(child);
        // Once the parent has the frame, the reference from `new` is given up, so the frame goes
        // when the level lets go of it. The root is handed to the level in the same way below.
        child->Release();
    }
    level->SetRootFrame(root);
    root->Release();
    level->SetLevelName(name);
    level->CreateLogicVM(nullptr);
    return made;
}

// Each test gets a fresh folder with one player in it. The saver writes its files there and
// commits through a callback into the same profile store, so a test can compare three things after
// a save: the profile in memory, the profile on the disk and the files lying in the folder.
class LevelSaver : public gametest::ProfileFolder {
protected:
    void SetUp() override {
        ProfileFolder::SetUp();
        profile = store.CreatePlayer(u"Ann");
        ASSERT_NE(profile, nullptr);
        // The callback is asked at each profile write and reads refuseProfile at that moment, so a
        // test can turn refusal on for one save and off again. It dereferences the profile, which
        // is why the profile is asserted first.
        saver = std::make_unique<CLevelSaver>(
            folder.Path16(), [this] { return !refuseProfile && store.WriteProfile(nullptr, *profile); });
        border.reset(kv3tools::SampleHud_Border());
        ASSERT_NE(border.get(), nullptr);
    }
    // GoogleTest calls TearDown even when an assertion stopped SetUp, so the border may not have
    // been made yet.
    void TearDown() override {
        if (border) border->Clear();
    }

    // The folder's files by family, each with its count.
    std::map<std::string, int> Families() const {
        // A family without files has no key at all rather than a zero. Comparing the whole map
        // therefore also proves that no other kind of file is lying about, since an unknown name
        // would add the key "other".
        std::map<std::string, int> families;
        for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
            const std::string name = entry.path().filename().string();
            std::string family = "other";
            // The order matters: "profile_game" is also the start of the three longer names, so it
            // has to come after them. Tried first, it would claim "profile_game_index_..." and the
            // border files would be counted as scene files.
            for (const char* prefix : {"profile_game_index", "profile_game_evid", "profile_game_spec_house",
                                       "profile_game", "Profile"}) {
                // With the start position 0, rfind can match at the beginning of the name and
                // nowhere else, which makes it a prefix test.
                if (name.rfind(prefix, 0) == 0) {
                    family = prefix;
                    break;
                }
            }
            ++families[family];
        }
        return families;
    }
    bool Exists(const KV3::CGString& name) const { return folder.Exists(plat::Utf16ToUtf8(name.GetText())); }
    // One side is made a view so that the characters are compared; comparing the two GetText
    // results directly would compare addresses.
    static bool Same(const KV3::CGString& a, const KV3::CGString& b) {
        return std::u16string_view(a.GetText()) == b.GetText();
    }

    // Members are destroyed in reverse order, so the saver, whose callback uses the profile, goes
    // before it.
    std::unique_ptr<CUserProfile> profile;
    std::unique_ptr<CLevelSaver> saver;
    kv3test::Counted<KV3::CGUIWnd3> border;
    // While set, the callback returns false without reaching the store, so a profile write fails
    // though the disk is fine. Tests set it back after the save under test.
    bool refuseProfile = false;
};

TEST_F(LevelSaver, TwoSavesInARowLeaveOneFileOfEachKind) {
    auto level = SmallLevel(u"levels\\manor.lvl");
    auto evidence = SmallLevel(u"evidence");
    ASSERT_TRUE(saver->SaveLevel(*profile, *level, evidence.get(), border.get(), nullptr));
    // A copy, not a reference: the second save puts new names into the same entry, and the old
    // ones are needed further down.
    const CSavedLevelEntry first = profile->m_arrSavesMain.at(0);
    ASSERT_TRUE(saver->SaveLevel(*profile, *level, evidence.get(), border.get(), nullptr));
    ASSERT_EQ(profile->m_arrSavesMain.size(), 1u);
    const CSavedLevelEntry& entry = profile->m_arrSavesMain[0];
    // Here "profile_game" counts the scene file, "profile_game_evid" the evidence file and
    // "profile_game_index" the border file. A count of 2 would mean that the second save left a
    // file of the first behind.
    EXPECT_EQ(Families(),
              (std::map<std::string, int>{
                  {"Profile", 1}, {"profile_game", 1}, {"profile_game_evid", 1}, {"profile_game_index", 1}}));
    for (const KV3::CGString* name : {&entry.m_strStateFile, &entry.m_strEvidenceFile, &entry.m_strBorderFile}) {
        EXPECT_TRUE(Exists(*name)) << plat::Utf16ToUtf8(name->GetText());
        EXPECT_NE(std::u16string(name->GetText()).find(u"_levels_manor.lvl"), std::u16string::npos);
    }
    // Were the two names equal, the file found under the first name would be the second save's
    // own, and its existence would prove nothing; the check for absence applies when they differ.
    const bool sameName = std::u16string(first.m_strStateFile.GetText()) == entry.m_strStateFile.GetText();
    EXPECT_TRUE(sameName || !Exists(first.m_strStateFile)) << "the first save's scene file is gone";
    // The names noted before the files were written must be cleared by the commit. Left in the
    // profile, they would still mark the good files as those of an unfinished save.
    EXPECT_FALSE(profile->m_strPendingState.IsNotEmpty());

    // The profile on the disk names the same files.
    CUserProfile read;
    ASSERT_TRUE(store.ReadProfile(profile->m_strFileName.GetText(), read));
    ASSERT_EQ(read.m_arrSavesMain.size(), 1u);
    EXPECT_EQ(std::u16string(read.m_arrSavesMain[0].m_strStateFile.GetText()), entry.m_strStateFile.GetText());
    EXPECT_EQ(std::u16string(read.m_arrSavesMain[0].m_strLevel.GetText()), u"levels\\manor.lvl");

    // The scene file is the level writer's version 13, unscrambled; the
    // border file one scrambled block of the border window.
    const std::vector<uint8_t> scene = folder.ReadBytes(plat::Utf16ToUtf8(entry.m_strStateFile.GetText()));
    // The length is asserted before the first byte is read, because indexing an empty vector is
    // undefined.
    ASSERT_GE(scene.size(), 4u);
    EXPECT_EQ(scene[0], CGLevel::kFileVersion);
    KV3::CGDiskFile file;
    ASSERT_TRUE(
        file.Open(folder.Sub16(plat::Utf16ToUtf8(entry.m_strBorderFile.GetText())).c_str(), KV3::GENERIC_READ, false));
    // Nobody told this file object about scrambling, so the flag was found in the file itself
    // while opening it.
    EXPECT_TRUE(file.IsScrambled());
    std::unique_ptr<KV3::CGUIControlDataBlock> block(KV3::CGUIControlDataBlock::ReadNew(&file));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->GetType(), KV3::GUIBlock_Container);
}

TEST_F(LevelSaver, ChaptersKeepSeparateEntriesAndOnlyWrittenNamesAreTaken) {
    auto level = SmallLevel(u"manor");
    ASSERT_TRUE(saver->SaveLevel(*profile, *level, nullptr, nullptr, nullptr));
    // The flag chooses which of the profile's two lists a save goes to. The same level is saved
    // again under it, so the main chapter's entry and file must survive a save with an equal level
    // name.
    profile->m_bBonusChapter = true;
    ASSERT_TRUE(saver->SaveLevel(*profile, *level, nullptr, nullptr, nullptr));
    ASSERT_EQ(profile->m_arrSavesMain.size(), 1u);
    ASSERT_EQ(profile->m_arrSavesBonus.size(), 1u);
    EXPECT_NE(std::u16string(profile->m_arrSavesMain[0].m_strStateFile.GetText()),
              profile->m_arrSavesBonus[0].m_strStateFile.GetText());
    EXPECT_FALSE(profile->m_arrSavesBonus[0].m_strEvidenceFile.IsNotEmpty()) << "no evidence level: no name";
    EXPECT_FALSE(profile->m_arrSavesBonus[0].m_strBorderFile.IsNotEmpty());
    // Two scene files, one for each chapter. No evidence or border family appears, as both parts
    // were passed as null.
    EXPECT_EQ(Families(), (std::map<std::string, int>{{"Profile", 1}, {"profile_game", 2}}));
}

TEST_F(LevelSaver, TheHouseIsSavedAloneAndReplacesItsFile) {
    auto house = SmallLevel(u"house");
    ASSERT_TRUE(saver->SaveHouse(*profile, *house));
    const std::u16string first = profile->m_strHouseFile.GetText();
    ASSERT_TRUE(saver->SaveHouse(*profile, *house));
    EXPECT_EQ(Families(), (std::map<std::string, int>{{"Profile", 1}, {"profile_game_spec_house", 1}}));
    EXPECT_TRUE(Exists(profile->m_strHouseFile));
    // The house is saved without a level name, so the underscore that would come before the name
    // is followed directly by the extension.
    EXPECT_TRUE(std::u16string(profile->m_strHouseFile.GetText()).ends_with(u"_.dat"));
    EXPECT_TRUE(first == profile->m_strHouseFile.GetText() || !folder.Exists(plat::Utf16ToUtf8(first)));
}

// The game's save: the level's pending names are written, then one
// profile write takes the level and the house together; a level write that
// fails leaves the house save standing.
TEST_F(LevelSaver, TheLevelAndTheHouseAreTakenByOneProfileWrite) {
    // With 120 frames the scene file is longer than 6000 bytes, while the one-frame house and the
    // profile stay below it. The second case thus fails the level and lets the house through.
    auto level = SmallLevel(u"manor", 120);
    auto evidence = SmallLevel(u"evidence");
    auto house = SmallLevel(u"house");
    const struct {
        const char* why;
        rlim_t limit;
        bool levelTaken;
    } cases[] = {{"both written", RLIM_INFINITY, true}, {"scene write cut short", 6000, false}};
    for (const auto& c : cases) {
        // Copied before the save. In the first case the level has no save yet, so the copied names
        // are empty and must differ from the entry's afterwards; in the second they are the names
        // of the first case's save and must be unchanged.
        const CSavedLevelEntry before = CLevelSaver::FindSaveEntry(*profile, u"manor");
        // The store's counter runs on across saves, so each case measures a difference.
        const uint32_t writes = store.GetFilesWritten();
        CLevelSaver::Outcome saved;
        {
            // The inner block confines the limit to the save itself, so the reads and checks that
            // follow work on an unrestricted disk.
            kv3test::FileSizeLimit limit(c.limit);
            const CLevelSaver::LevelParts parts{level.get(), evidence.get(), border.get(), nullptr};
            saved = saver->SaveGame(*profile, &parts, house.get());
        }
        EXPECT_EQ(store.GetFilesWritten() - writes, 2u) << c.why << ": the pending names, then the commit";
        EXPECT_EQ(saved.level, c.levelTaken) << c.why;
        EXPECT_TRUE(saved.house) << c.why;
        const CSavedLevelEntry& entry = profile->m_arrSavesMain.at(0);
        EXPECT_EQ(Same(before.m_strStateFile, entry.m_strStateFile), !c.levelTaken) << c.why;
        CUserProfile read;
        ASSERT_TRUE(store.ReadProfile(profile->m_strFileName.GetText(), read)) << c.why;
        EXPECT_TRUE(Same(read.m_strHouseFile, profile->m_strHouseFile) && Exists(read.m_strHouseFile)) << c.why;
        EXPECT_TRUE(Same(read.m_arrSavesMain.at(0).m_strStateFile, entry.m_strStateFile)) << c.why;
        EXPECT_FALSE(read.m_strPendingState.IsNotEmpty()) << c.why;
        // The counts are the same for both cases. A save that is taken removes the files it
        // replaces, and one that is cut short removes what it had already written, so one file of
        // each kind is left either way.
        EXPECT_EQ(Families(), (std::map<std::string, int>{{"Profile", 1},
                                                          {"profile_game", 1},
                                                          {"profile_game_evid", 1},
                                                          {"profile_game_index", 1},
                                                          {"profile_game_spec_house", 1}}))
            << c.why;
    }
}

// While the profile holds the played level's progress its file records
// that progress, and only a save the profile takes moves it on: a level
// save cut short, a commit refused and a house save leave it; letting the
// level go brings the profile back to it.
TEST_F(LevelSaver, TheProfileRecordsTheProgressOfTheLastLevelSaveTaken) {
    auto level = SmallLevel(u"manor", 120);
    auto house = SmallLevel(u"house");
    // Each call reads the profile from the disk again, so the value is what a restart would find.
    // EXPECT is used because ASSERT returns without a value, which a lambda with a result cannot
    // do.
    const auto recorded = [&] {
        CUserProfile read;
        EXPECT_TRUE(store.ReadProfile(profile->m_strFileName.GetText(), read));
        return read.m_nNotes;
    };
    // The limit object lives until the lambda returns, so it covers the save and nothing after it.
    // A null parts pointer asks for the house alone.
    const auto save = [&](rlim_t limit, bool withLevel) {
        kv3test::FileSizeLimit cut(limit);
        const CLevelSaver::LevelParts parts{level.get(), nullptr, border.get(), nullptr};
        return saver->SaveGame(*profile, withLevel ? &parts : nullptr, house.get());
    };
    // The held copy is taken while the notes are still 0. Raising the live value to 1 afterwards
    // makes the two differ, which shows whether a profile write records the held progress or the
    // live one.
    profile->HoldLevelProgress(profile->CopyLevelProgress());
    profile->m_nNotes = 1;
    ASSERT_TRUE(store.WriteProfile(nullptr, *profile));
    EXPECT_EQ(recorded(), 0) << "not saved with the level yet";
    EXPECT_EQ(profile->m_nNotes, 1) << "the profile itself goes on";

    // The taken save moves the held progress from 0 to 1, and from here on 1 is the value that the
    // refused saves below must leave in place.
    ASSERT_TRUE(save(RLIM_INFINITY, true).level);
    EXPECT_EQ(recorded(), 1);
    const struct {
        const char* why;
        rlim_t limit;
        bool withLevel;
        bool refuseCommit;
    } kept[] = {{"scene write cut short", 6000, true, false},
                {"commit refused", RLIM_INFINITY, true, true},
                {"the house alone", RLIM_INFINITY, false, false}};
    for (const auto& c : kept) {
        profile->m_nNotes = 3;
        refuseProfile = c.refuseCommit;
        // The result is ignored on purpose, since the cases differ in it: the house alone
        // succeeds, for example. What counts is that the live value of 3 does not reach the file.
        save(c.limit, c.withLevel);
        refuseProfile = false;
        // The refused case wrote no profile at all, so one is written here. It goes straight to
        // the store, and shows that an ordinary profile write after the save still records 1, not
        // 3.
        ASSERT_TRUE(store.WriteProfile(nullptr, *profile)) << c.why;
        EXPECT_EQ(recorded(), 1) << c.why;
        EXPECT_EQ(profile->GetHeldLevelProgress()->m_nNotes, 1) << c.why;
    }
    // The live notes are 3 at this point. Releasing puts the held 1 back into the profile and
    // drops the copy, so the 7 set next is written as it stands.
    profile->ReleaseLevelProgress();
    EXPECT_EQ(profile->m_nNotes, 1) << "back to the last save taken";
    EXPECT_EQ(profile->GetHeldLevelProgress(), nullptr);
    profile->m_nNotes = 7;
    ASSERT_TRUE(store.WriteProfile(nullptr, *profile));
    EXPECT_EQ(recorded(), 7) << "recorded as it is again";
}

// `--seed` and the games that reseed the generator make the stamps of a
// save repeat; the clock may stay in the same second.
TEST_F(LevelSaver, HouseSavesWithARepeatingGeneratorKeepTheFileTheProfileNames) {
    auto house = SmallLevel(u"house", 3);
    const struct {
        const char* why;
        bool refuse;
    } cases[] = {{"profile written", false}, {"profile write refused", true}};
    for (const auto& c : cases) {
        // Both saves of a round start from the same seed, so the random part of their names is
        // equal, and within one second the time is too. Without a check for a taken name the
        // second save would write over the file that the profile still names.
        plat::Random::Seed(7);
        ASSERT_TRUE(saver->SaveHouse(*profile, *house)) << c.why;
        const std::vector<uint8_t> bytes = folder.ReadBytes(plat::Utf16ToUtf8(profile->m_strHouseFile.GetText()));
        ASSERT_FALSE(bytes.empty()) << c.why;
        plat::Random::Seed(7);
        refuseProfile = c.refuse;
        EXPECT_EQ(saver->SaveHouse(*profile, *house), !c.refuse) << c.why;
        refuseProfile = false;
        // Whichever name the profile holds now, its file must have the same contents: the house
        // did not change between the saves, and a refused save must leave the older file whole.
        EXPECT_EQ(folder.ReadBytes(plat::Utf16ToUtf8(profile->m_strHouseFile.GetText())), bytes) << c.why;
        // A refused profile write must also take back the house file it had just made, or this
        // count would be 2.
        EXPECT_EQ(Families().at("profile_game_spec_house"), 1) << c.why;
    }
}

TEST_F(LevelSaver, LevelSavesWithARepeatingGeneratorTakeNewNames) {
    auto level = SmallLevel(u"manor");
    auto evidence = SmallLevel(u"evidence");
    std::set<std::u16string> before;
    for (int i = 0; i < 3; ++i) {
        plat::Random::Seed(11);
        ASSERT_TRUE(saver->SaveLevel(*profile, *level, evidence.get(), border.get(), nullptr));
        const CSavedLevelEntry& entry = profile->m_arrSavesMain.at(0);
        std::set<std::u16string> names;
        for (const KV3::CGString* name : {&entry.m_strStateFile, &entry.m_strEvidenceFile, &entry.m_strBorderFile}) {
            EXPECT_TRUE(Exists(*name)) << plat::Utf16ToUtf8(name->GetText());
            // Compared with the save directly before, whose files still exist while the new names
            // are chosen. Names from two saves back are not compared, as their files have been
            // deleted and may come up again.
            EXPECT_FALSE(before.contains(name->GetText())) << "a name of the save before: "
                                                           << plat::Utf16ToUtf8(name->GetText());
            names.insert(name->GetText());
        }
        EXPECT_EQ(names.size(), 3u);
        before = names;
    }
    EXPECT_EQ(Families(),
              (std::map<std::string, int>{
                  {"Profile", 1}, {"profile_game", 1}, {"profile_game_evid", 1}, {"profile_game_index", 1}}));
}

// A save cut short after its pending names were written, where those names
// repeat the entry's (made before names were created exclusively), then a
// save that fails: the entry's files stay.
TEST_F(LevelSaver, PendingNamesTheEntryHoldsAreNotDeleted) {
    auto level = SmallLevel(u"manor");
    auto evidence = SmallLevel(u"evidence");
    ASSERT_TRUE(saver->SaveLevel(*profile, *level, evidence.get(), border.get(), nullptr));
    const CSavedLevelEntry good = profile->m_arrSavesMain.at(0);
    // Puts the profile into the state of an interrupted save by hand: the pending names and the
    // entry now name the same three files. Clearing away pending files without looking at the
    // entry would delete the last good save.
    profile->m_strPendingState = good.m_strStateFile;
    profile->m_strPendingEvidence = good.m_strEvidenceFile;
    profile->m_strPendingBorder = good.m_strBorderFile;
    {
        // Sixteen bytes are too few for the profile as well as for the level's files, so the save
        // cannot commit anything.
        kv3test::FileSizeLimit limit(16);
        EXPECT_FALSE(saver->SaveLevel(*profile, *level, evidence.get(), border.get(), nullptr));
    }
    for (const KV3::CGString* name : {&good.m_strStateFile, &good.m_strEvidenceFile, &good.m_strBorderFile}) {
        EXPECT_TRUE(Exists(*name)) << plat::Utf16ToUtf8(name->GetText());
    }
    EXPECT_EQ(std::u16string(profile->m_arrSavesMain.at(0).m_strStateFile.GetText()), good.m_strStateFile.GetText());
}

TEST_F(LevelSaver, AFailedSaveKeepsTheLastGoodFilesAndEntry) {
    // A scene file far larger than the others, so a size limit between them
    // fails the scene write alone; a limit below the profile fails all.
    auto level = SmallLevel(u"manor", 120);
    auto evidence = SmallLevel(u"evidence");
    ASSERT_TRUE(saver->SaveLevel(*profile, *level, evidence.get(), border.get(), nullptr));
    const CSavedLevelEntry good = profile->m_arrSavesMain.at(0);
    const std::vector<uint8_t> goodScene = folder.ReadBytes(plat::Utf16ToUtf8(good.m_strStateFile.GetText()));
    // The 6000-byte case below depends on the size of this file. Should the level format shrink,
    // this assertion stops the test instead of letting that case pass for the wrong reason.
    ASSERT_GT(goodScene.size(), 8000u);
    // The log line names the file that failed and the system's reason; under
    // the smallest limit the log cannot grow either.
    const struct {
        const char* why;
        rlim_t limit;
        bool removeFolder;
        const char* logLine;
        const char* reason;
    } cases[] = {{"scene write cut short", 6000, false, "Saved game: cannot write \"profile_game_", "File too large"},
                 {"every write refused", 16, false, nullptr, nullptr},
                 {"folder gone", RLIM_INFINITY, true, "Saved game: no new \"profile_game\" file can be made",
                  "No such file or directory"}};
    for (const auto& c : cases) {
        const std::string moved = folder.Path() + ".away";
        // The folder is renamed, not deleted, so the good files can be compared afterwards. It is
        // moved back before the first assertion, since one that stops the test would otherwise
        // leave it under the other name.
        if (c.removeFolder) std::filesystem::rename(folder.Path(), moved);
        bool saved = true;
        LogCapture log;
        {
            kv3test::FileSizeLimit limit(c.limit);
            saved = saver->SaveLevel(*profile, *level, evidence.get(), border.get(), nullptr);
        }
        if (c.removeFolder) std::filesystem::rename(moved, folder.Path());
        EXPECT_FALSE(saved) << c.why;
        if (c.logLine) {
            const std::string text = log.Text();
            const size_t line = text.find(c.logLine);
            ASSERT_NE(line, std::string::npos) << c.why << "\n" << text;
            // Cuts out the rest of the one log line, so that the reason is looked for beside the
            // file's name and not in another message. Without a line end, find gives npos and
            // substr takes what is left of the text.
            const std::string rest = text.substr(line, text.find('\n', line) - line);
            EXPECT_NE(rest.find(std::string(": ") + c.reason), std::string::npos) << c.why << ": " << rest;
        }
        const CSavedLevelEntry& entry = profile->m_arrSavesMain.at(0);
        EXPECT_STREQ(plat::Utf16ToUtf8(entry.m_strStateFile.GetText()).c_str(),
                     plat::Utf16ToUtf8(good.m_strStateFile.GetText()).c_str()) << c.why;
        EXPECT_STREQ(plat::Utf16ToUtf8(entry.m_strBorderFile.GetText()).c_str(),
                     plat::Utf16ToUtf8(good.m_strBorderFile.GetText()).c_str()) << c.why;
        EXPECT_EQ(folder.ReadBytes(plat::Utf16ToUtf8(good.m_strStateFile.GetText())), goodScene) << c.why;
        EXPECT_TRUE(Exists(good.m_strEvidenceFile) && Exists(good.m_strBorderFile)) << c.why;
        const std::map<std::string, int> families = Families();
        EXPECT_EQ(families.at("profile_game"), 1) << c.why;
        EXPECT_EQ(families.at("profile_game_evid"), 1) << c.why;
        EXPECT_EQ(families.at("profile_game_index"), 1) << c.why;
        EXPECT_EQ(families.count("other"), 0u) << c.why << ": no temporary file is left";
    }
    // The next save works again and replaces the good files.
    ASSERT_TRUE(saver->SaveLevel(*profile, *level, evidence.get(), border.get(), nullptr));
    EXPECT_EQ(Families().at("profile_game"), 1);
}

TEST_F(LevelSaver, NamesFromTheProfileThatLeaveTheFolderAreNeverDeleted) {
    kv3test::TempFolder outside{"kv3outside"};
    // The outside file carries a saved game's prefix, so its name alone does not protect it; the
    // path must. The file "notes.txt" is the opposite case: inside the folder, but not named like
    // a saved game.
    outside.WriteText("profile_game_x", "keep");
    folder.WriteText("notes.txt", "keep");
    // Goes up one step and down into the other folder, so it reaches the file when both temporary
    // folders have the same parent.
    const std::string escape = "../" + std::filesystem::path(outside.Path()).filename().string() + "/profile_game_x";
    const std::u16string absolute = outside.Sub16("profile_game_x");
    profile->m_strPendingState.Assign(plat::Utf8ToUtf16(escape).c_str());
    profile->m_strPendingEvidence.Assign(absolute.c_str());
    profile->m_strPendingBorder.Assign(u"notes.txt");
    // The reference points into the profile, so filling it plants bad names in the entry too. The
    // save then meets them on both of its ways to old files: the pending names and the names it
    // replaces.
    CSavedLevelEntry& entry = CLevelSaver::FindSaveEntry(*profile, u"manor");
    entry.m_strStateFile.Assign(plat::Utf8ToUtf16(escape).c_str());
    entry.m_strEvidenceFile.Assign(u"notes.txt");
    auto level = SmallLevel(u"manor");
    auto evidence = SmallLevel(u"evidence");
    ASSERT_TRUE(saver->SaveLevel(*profile, *level, evidence.get(), nullptr, nullptr));
    EXPECT_TRUE(outside.Exists("profile_game_x"));
    EXPECT_TRUE(folder.Exists("notes.txt"));
}

TEST(SavedGameNames, LevelNamesBecomePlainFileNames) {
    // Slashes, backslashes and colons each become one underscore, and so does a pair of dots,
    // while a single dot stays. So "../../etc/x" gives four underscores, one for each pair and
    // each slash, then "etc_x". A null name counts as empty.
    const struct {
        const char16_t* level;
        const char16_t* plain;
    } cases[] = {{u"levels\\manor.lvl", u"levels_manor.lvl"}, {u"../../etc/x", u"____etc_x"},
                 {u"c:\\a", u"c__a"},                         {u"a..b", u"a_b"},
                 {u"plain", u"plain"},                         {nullptr, u""}};
    for (const auto& c : cases) EXPECT_EQ(SavedGame_PlainLevelName(c.level), c.plain);
    const std::u16string name = SavedGame_NameAt(u"profile_game_index", 16384, 0, u"a/b", u".gid");
    EXPECT_TRUE(name.starts_with(u"profile_game_index_"));
    EXPECT_TRUE(name.ends_with(u"_a_b.gid"));
    EXPECT_EQ(name.find(u'/'), std::u16string::npos);
}

// A reserved name keeps the stamp's form (random part, local time fields,
// seconds) and is new even when the generator and the clock repeat.
TEST(SavedGameNames, ReservedNamesAreNewFilesOfTheStampedForm) {
    kv3test::TempFolder folder{"kv3names"};
    SavedGameWriter writer;
    writer.folder = folder.Path16();
    // Three groups of digits, then the level name "a/b" with its slash replaced. The dot is
    // escaped so that it matches nothing but a dot.
    const std::regex form("profile_game_index_[0-9]+_[0-9]+_[0-9]+_a_b\\.gid");
    std::set<std::string> names;
    for (int i = 0; i < 4; ++i) {
        plat::Random::Seed(3);
        const std::string name = plat::Utf16ToUtf8(writer.ReserveName(u"profile_game_index", u"a/b", u".gid").c_str());
        EXPECT_TRUE(std::regex_match(name, form)) << name;
        // Reserving creates the file at once, which is what makes the name taken for the next
        // round, although the same seed gives the same random part.
        EXPECT_TRUE(folder.Exists(name)) << name;
        names.insert(name);
    }
    EXPECT_EQ(names.size(), 4u);
    // The folder does not exist, so no file can be made in it; an empty name is how the caller
    // learns of it.
    writer.folder = folder.Sub16("gone");
    EXPECT_TRUE(writer.ReserveName(u"profile_game", u"x", u"").empty()) << "a folder that refuses the file";
}

}  // namespace

namespace {

// A level file, plain or behind the scramble header, whole or cut short,
// read the level step's way: copied into memory with its scramble flag,
// then read by the level reader.
TEST_F(LevelSaver, LevelFilesReadThroughMemoryKeepTheirScrambling) {
    auto level = SmallLevel(u"manor", 3);
    const struct {
        bool scrambled;
        bool cut;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    auto* renderer = new KV3::CGERenderer();
    for (const auto& c : cases) {
        const std::u16string path = folder.Sub16("level.lvl");
        {
            KV3::CGDiskFile file;
            file.SetScrambled(c.scrambled);
            ASSERT_TRUE(file.Create(path.c_str(), KV3::GENERIC_WRITE));
            ASSERT_TRUE(level->WriteLevelDataToFile(&file, nullptr, 0));
        }
        // Forty bytes are taken off the end, so the start of the file is intact and the scrambling
        // is still recognised on opening; the damage shows when the level is read. The block above
        // has closed the file by then.
        if (c.cut)
            std::filesystem::resize_file(folder.Sub("level.lvl"),
                                         std::filesystem::file_size(folder.Sub("level.lvl")) - 40);
        KV3::CGDiskFile file;
        ASSERT_TRUE(file.Open(path.c_str(), KV3::GENERIC_READ, false));
        EXPECT_EQ(file.IsScrambled(), c.scrambled);
        KV3::CGMemFile memory(1024, KV3::GENERIC_READ | KV3::GENERIC_WRITE);
        ASSERT_TRUE(LevelFile_CopyToMemory(file, memory));
        EXPECT_EQ(memory.IsScrambled(), c.scrambled);
        SLevel read(new CGLevel());
        EXPECT_EQ(read->Load(renderer, nullptr, &memory, nullptr, nullptr, nullptr, 0), !c.cut)
            << c.scrambled << c.cut;
    }
    renderer->Release();
}

// A saved level file holds the bytes the level writer puts into a memory
// file: the sample level (every kind of its scenes) and a synthetic level
// longer than two of the level stream's 256 KiB blocks.
TEST_F(LevelSaver, SavedLevelsHoldTheBytesTheLevelWriterPutsIntoMemory) {
    auto* renderer = new KV3::CGERenderer();
    kv3tools::SyntheticLevelSettings settings;
    settings.frames = 2;
    settings.objects = 20;
    const struct {
        const char* why;
        CGLevel* made;
        // The shift 2 << 18 gives 524288 bytes, twice 256 KiB, so the synthetic level must go past
        // the second block. With 0 the sample level merely has to be longer than nothing.
        size_t atLeast;
    } cases[] = {{"sample", kv3tools::SampleLevel_Build(*renderer), 0},
                 {"synthetic", kv3tools::SampleLevel_BuildSynthetic(*renderer, settings), 2u << 18}};
    for (const auto& c : cases) {
        SLevel level(c.made);
        ASSERT_TRUE(saver->SaveLevel(*profile, *level, nullptr, nullptr, nullptr)) << c.why;
        const KV3::CGString& saved = CLevelSaver::FindSaveEntry(*profile, level->GetLevelName()).m_strStateFile;
        KV3::CGMemFile memory(1u << 20, KV3::GENERIC_READ | KV3::GENERIC_WRITE);
        ASSERT_TRUE(level->WriteLevelDataToFile(&memory, nullptr, 0)) << c.why;
        const std::vector<uint8_t> expected(memory.GetData(), memory.GetData() + memory.GetSize(false));
        EXPECT_GT(expected.size(), c.atLeast) << c.why;
        EXPECT_TRUE(folder.ReadBytes(plat::Utf16ToUtf8(saved.GetText())) == expected) << c.why;
    }
    renderer->Release();
}

// The bonus scene's rotate-keys puzzle left with both keys in their holes
// and a turn half done: saved through the saver, read back the level
// step's way and its scene entered again, the puzzle finishes the turn and
// stands where it was left, not at its start.
TEST_F(LevelSaver, AHalfSolvedPuzzleComesBackFromItsSaveAsItWasLeft) {
    using Keys = KV3::CGGameRotateKeysLevelObject;
    auto* renderer = new KV3::CGERenderer();
    // Declared outside the block, because the first level is cleaned up at its end. What the
    // second half compares against is these angles and the saved file, not a level still in
    // memory.
    std::vector<float> turnedTo;
    {
        SLevel level(kv3tools::SampleLevel_Build(*renderer));
        level->PrepareNewGame();
        KV3::CGCountedRef<KV3::CGLevelFrame> bonus;
        bonus.Adopt(level->FindFrame(kv3tools::kSampleBonusFrame));
        ASSERT_TRUE(bonus);
        level->SetActiveFrame(bonus.Peek());
        KV3::CGCountedRef<KV3::CGLevelObject> found;
        found.Adopt(bonus->FindChildByName(kv3tools::kSampleBonusKeys));
        auto* keys = dynamic_cast<Keys*>(found.Peek());
        ASSERT_NE(keys, nullptr);
        // Positions of keys and holes are relative to the puzzle, while clicks are in the scene's
        // coordinates, so the origin is added to each.
        const KV3::CGVector3 origin = keys->Origin();
        for (int32_t i = 0; i < 2; ++i) {
            const Keys::CKeys& key = *keys->m_arrKeys.GetItems()[i];
            const Keys::CKeyHole& hole = *keys->m_arrHoles.GetItems()[i];
            // The first click takes a key up and the second puts it into the hole of the same
            // index, so both holes are filled when the loop ends.
            keys->OnMouseLBtnDown(origin.x + key.m_vPos.x, origin.y + key.m_vPos.y, 1);
            keys->OnMouseLBtnDown(origin.x + hole.m_vPos.x, origin.y + hole.m_vPos.y, 1);
        }
        const Keys::CKeyHole& first = *keys->m_arrHoles.GetItems()[0];
        // The same click on a hole now has another effect: no key is in hand and the hole is
        // filled, so the turn starts. The phase is asserted at once, as the rest of the test is
        // meaningless without a running turn.
        keys->OnMouseLBtnDown(origin.x + first.m_vPos.x, origin.y + first.m_vPos.y, 1);
        ASSERT_EQ(keys->m_nPhase, Keys::kTurning);
        level->OnTimeUpdate(keys->m_fRotateTime / 2.0f);
        // Halfway through the turn m_fAngle already holds the angle at which the hole will stop,
        // and m_fShown catches up with it by the end. The angles noted here can therefore be
        // compared with those of the finished turn.
        for (const Keys::CKeyHole* hole : keys->m_arrHoles) turnedTo.push_back(hole->m_fAngle);
        ASSERT_TRUE(saver->SaveLevel(*profile, *level, nullptr, nullptr, nullptr));
    }
    const KV3::CGString& saved = CLevelSaver::FindSaveEntry(*profile, u"sample").m_strStateFile;
    KV3::CGDiskFile file;
    ASSERT_TRUE(file.Open(folder.Sub16(plat::Utf16ToUtf8(saved.GetText())).c_str(), KV3::GENERIC_READ, false));
    KV3::CGMemFile memory(1024, KV3::GENERIC_READ | KV3::GENERIC_WRITE);
    ASSERT_TRUE(LevelFile_CopyToMemory(file, memory));
    SLevel read(new CGLevel());
    ASSERT_TRUE(read->Load(renderer, nullptr, &memory, nullptr, nullptr, nullptr, 0));
    KV3::CGCountedRef<KV3::CGLevelFrame> bonus, manor;
    bonus.Adopt(read->FindFrame(kv3tools::kSampleBonusFrame));
    manor.Adopt(read->FindFrame(u"Root\\Manor\\"));
    ASSERT_TRUE(bonus && manor);
    // The level was saved with the bonus scene active. Going to the manor first makes the next
    // call a real change of scene, so the entry into the bonus scene runs on the loaded puzzle.
    read->SetActiveFrame(manor.Peek());
    read->SetActiveFrame(bonus.Peek());
    KV3::CGCountedRef<KV3::CGLevelObject> found;
    found.Adopt(bonus->FindChildByName(kv3tools::kSampleBonusKeys));
    auto* keys = dynamic_cast<Keys*>(found.Peek());
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ(keys->m_nPhase, Keys::kTurning) << "the turn goes on";
    // Twenty steps of a tenth make two full turning times, while about half of one was left, so
    // the turn has time to end whatever the rounding.
    for (int32_t step = 0; step < 20; ++step) read->OnTimeUpdate(keys->m_fRotateTime / 10.0f);
    EXPECT_NE(keys->m_nPhase, Keys::kTurning) << "the turn ended";
    ASSERT_EQ(keys->m_arrHoles.GetCount(), 2);
    for (int32_t i = 0; i < 2; ++i) {
        const Keys::CKeyHole& hole = *keys->m_arrHoles.GetItems()[i];
        EXPECT_TRUE(hole.m_blInserted) << "the key stays in hole " << i;
        // The floats are compared exactly: the angle must come through the save and the load bit
        // for bit, and a puzzle put back to its start would show another value.
        EXPECT_EQ(hole.m_fAngle, turnedTo[static_cast<size_t>(i)]) << "hole " << i << " stands where it was turned";
        EXPECT_EQ(hole.m_fShown, hole.m_fAngle);
    }
    renderer->Release();
}

// The sample level (every kind of its scenes) cut at every hundredth of its
// length: each cut is refused and the half-read level lets go of all it read
// (the leak checker watches the program).
TEST_F(LevelSaver, TheSampleLevelCutAnywhereIsRefused) {
    auto* renderer = new KV3::CGERenderer();
    {
        SLevel whole(kv3tools::SampleLevel_Build(*renderer));
        ASSERT_TRUE(whole->SaveToFile(folder.Sub16("whole.lvl").c_str(), nullptr, 0));
    }
    const auto size = std::filesystem::file_size(folder.Sub("whole.lvl"));
    // Stops at 99, since 100 would be the whole file, which loads.
    for (uintmax_t hundredth = 1; hundredth < 100; ++hundredth) {
        // Each cut starts from a new copy of the whole file, as a file shortened in an earlier
        // round has lost its tail. Without the option copy_file would fail from the second round
        // on, because "cut.lvl" exists.
        std::filesystem::copy_file(folder.Sub("whole.lvl"), folder.Sub("cut.lvl"),
                                   std::filesystem::copy_options::overwrite_existing);
        // Multiplying before dividing keeps the cuts evenly spread: a file of 12345 bytes is cut
        // to 12221 at 99, while dividing first would give 12177.
        std::filesystem::resize_file(folder.Sub("cut.lvl"), size * hundredth / 100);
        KV3::CGDiskFile file;
        ASSERT_TRUE(file.Open(folder.Sub16("cut.lvl").c_str(), KV3::GENERIC_READ, false));
        // Declared after the file, so it is destroyed before the file closes. Each round ends with
        // the half-read level cleaned up, which is the part the leak checker looks at.
        SLevel read(new CGLevel());
        EXPECT_FALSE(read->Load(renderer, nullptr, &file, nullptr, nullptr, nullptr, 0)) << hundredth;
    }
    renderer->Release();
}

}  // namespace
