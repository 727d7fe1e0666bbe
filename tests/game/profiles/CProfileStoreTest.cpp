// The profile files of the per-user folder: the scrambled file and its
// atomic replacement, the player list by content, names and their case,
// creation with exclusive stamps, loading and deleting players, and damaged
// files (one byte changed, no header, cut at every offset).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "foundation/CGDiskFile.h"
#include "foundation/DataFiles.h"
#include "game/profiles/CUserProfile.h"
#include "game/saves/SavedGameWriter.h"
#include "platform/os/FileSystem.h"
#include "tests/foundation/LogCapture.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/game/profiles/ProfileTestSupport.h"

namespace {

using gametest::ProfileFolder;

class ProfileStore : public ProfileFolder {
protected:
    std::unique_ptr<CUserProfile> Make(const char16_t* name) {
        auto profile = store.CreatePlayer(name);
        EXPECT_NE(profile, nullptr);
        return profile;
    }
    std::string FileOf(const CUserProfile& p) const {
        return plat::Utf16ToUtf8(p.m_strFileName.GetText());
    }
    // A saved-game name stamped at `seconds` as the saver makes it.
    static std::string Save(const char16_t* prefix, int64_t seconds, const char16_t* suffix = u"") {
        return plat::Utf16ToUtf8(SavedGame_NameAt(prefix, 7, seconds, u"lvl", suffix));
    }
    static CSavedLevelEntry Entry(const char16_t* state, const char16_t* evidence = u"",
                                  const char16_t* border = u"") {
        CSavedLevelEntry entry;
        entry.m_strStateFile.Assign(state);
        entry.m_strEvidenceFile.Assign(evidence);
        entry.m_strBorderFile.Assign(border);
        return entry;
    }
};

TEST_F(ProfileStore, WrittenFileCarriesTheHeaderAndReadsBack) {
    auto p = Make(u"Ann");
    p->m_nMainStep = 7;
    p->m_strPetName.Assign(u"Fido");
    ASSERT_TRUE(store.WriteProfile(nullptr, *p));
    const std::string name = FileOf(*p);
    EXPECT_EQ(name.rfind("Profile_", 0), 0u);
    EXPECT_EQ(name.substr(name.size() - 4), ".udt");
    KV3::CGDiskFile raw;
    ASSERT_TRUE(raw.Open(folder.Sub16(name).c_str(), KV3::GENERIC_READ, false));
    EXPECT_TRUE(raw.IsScrambled());
    raw.Close();
    CUserProfile back;
    ASSERT_TRUE(store.ReadProfile(p->m_strFileName.GetText(), back));
    EXPECT_EQ(std::u16string(back.m_strName.GetText()), u"Ann");
    EXPECT_EQ(back.m_nMainStep, 7);
    EXPECT_EQ(std::u16string(back.m_strPetName.GetText()), u"Fido");
    EXPECT_FALSE(Has(name + ".tmp")) << "the temporary file was renamed";
}

TEST_F(ProfileStore, AFailedWriteKeepsTheOldFile) {
    auto p = Make(u"Ann");
    const std::string name = FileOf(*p);
    const std::vector<uint8_t> before = folder.ReadBytes(name);
    // A folder in the temporary file's place makes its creation fail.
    folder.MakeFolder(name + ".tmp");
    p->m_nMainStep = 99;
    LogCapture log;
    EXPECT_FALSE(store.WriteProfile(nullptr, *p));
    EXPECT_EQ(folder.ReadBytes(name), before);
    EXPECT_NE(log.Text().find("WriteProfile: cannot write \"" + name + "\": Is a directory"), std::string::npos)
        << log.Text();
}

// A player that cannot be made leaves no file, and the log line says why:
// no room for the profile's bytes, or no folder for its file.
TEST_F(ProfileStore, AFailedCreationLogsTheSystemsReason) {
    // A name long enough that the profile outgrows a limit the log fits in.
    const std::u16string name(600, u'a');
    {
        LogCapture log;
        {
            kv3test::FileSizeLimit limit(1024);
            EXPECT_EQ(store.CreatePlayer(name.c_str()), nullptr);
        }
        EXPECT_NE(log.Text().find("\": File too large"), std::string::npos) << log.Text();
        EXPECT_NE(log.Text().find("WriteProfile: cannot write \"Profile_"), std::string::npos) << log.Text();
    }
    EXPECT_EQ(store.ListPlayers(), 0);
    EXPECT_FALSE(std::filesystem::directory_iterator(folder.Path()) != std::filesystem::directory_iterator())
        << "no file is left";
    store.SetFolder(folder.Sub16("gone"));
    LogCapture log;
    EXPECT_EQ(store.CreatePlayer(u"Ann"), nullptr);
    EXPECT_NE(log.Text().find("CreatePlayer: no new profile file for \"Ann\": No such file or directory"),
              std::string::npos)
        << log.Text();
}

TEST_F(ProfileStore, ListTakesUdtFilesByContentInAnyCase) {
    auto a = Make(u"Ann");
    auto b = Make(u"Bob");
    // Renamed to other names ending in .udt in other cases: still listed.
    ASSERT_TRUE(plat::RenameFile(folder.Sub(FileOf(*b)), folder.Sub("other.UDT")));
    folder.WriteBytes("junk.udt", {1, 2, 3, 4, 5, 6});
    folder.WriteBytes(FileOf(*a) + ".bak", folder.ReadBytes(FileOf(*a)));
    folder.MakeFolder("dir.udt");
    ASSERT_EQ(store.ListPlayers(), 2);
    std::vector<std::u16string> names;
    for (int32_t i = 0; i < store.GetPlayerCount(); ++i) names.emplace_back(store.GetPlayer(i).m_strName.GetText());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Ann", u"Bob"}));
}

TEST_F(ProfileStore, NamesExactForCreationAndFoldedAToZForTheFreeCheck) {
    auto p = Make(u"Anna\u00C9");
    struct Case {
        const char16_t* name;
        bool free;
        bool found;
    };
    const Case cases[] = {{u"Anna\u00C9", false, true},
                          {u"ANNA\u00C9", false, false},
                          {u"anna\u00E9", true, false},  // only A-Z fold
                          {u"Anna", true, false},
                          {u"", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(plat::Utf16ToUtf8(c.name));
        EXPECT_EQ(store.IsPlayerNameFree(c.name), c.free);
        EXPECT_EQ(store.FindPlayer(c.name) != nullptr, c.found);
    }
    EXPECT_EQ(store.CreatePlayer(u"Anna\u00C9"), nullptr) << "exact duplicate";
    EXPECT_NE(store.CreatePlayer(u"ANNA\u00C9"), nullptr) << "creation compares exactly";
    EXPECT_EQ(store.CreatePlayer(u""), nullptr);
    EXPECT_EQ(store.CreatePlayer(nullptr), nullptr);
}

TEST_F(ProfileStore, CreationNeverOverwritesAnExistingFile) {
    store.m_nStampRandomForTests = 5;
    store.m_nStampSecondsForTests = 1700000000;
    auto first = Make(u"Ann");
    const std::string taken = FileOf(*first);
    const std::vector<uint8_t> annBytes = folder.ReadBytes(taken);
    auto second = Make(u"Bob");
    EXPECT_NE(FileOf(*second), taken) << "the stamp taken was in use";
    EXPECT_EQ(folder.ReadBytes(taken), annBytes);
    EXPECT_EQ(store.ListPlayers(), 2);
}

TEST_F(ProfileStore, LoadAndTheCorruptFlag) {
    auto p = Make(u"Ann");
    bool corrupt = true;
    auto loaded = store.LoadPlayer(u"Ann", corrupt);
    ASSERT_NE(loaded, nullptr);
    EXPECT_FALSE(corrupt);
    EXPECT_EQ(loaded->m_strFileName.CompareText(p->m_strFileName.GetText()), 0);
    EXPECT_EQ(store.LoadPlayer(u"Nobody", corrupt), nullptr);
    EXPECT_TRUE(corrupt) << "a name whose file is gone";
    EXPECT_EQ(store.LoadPlayer(u"", corrupt), nullptr);
    EXPECT_FALSE(corrupt) << "no name loads nobody and reports nothing";
}

TEST_F(ProfileStore, DeleteRemovesSavesOfBothChaptersAndTheHouse) {
    auto p = Make(u"Ann");
    p->m_arrSavesMain.push_back(
        Entry(u"profile_game_1_lvl", u"profile_game_evid_1_lvl", u"profile_game_index_1_lvl.gid"));
    p->m_arrSavesBonus.push_back(Entry(u"profile_game_2_lvl"));
    p->m_strHouseFile.Assign(u"profile_game_spec_house_1_.dat");
    ASSERT_TRUE(store.WriteProfile(nullptr, *p));
    for (const char* name : {"profile_game_1_lvl", "profile_game_evid_1_lvl", "profile_game_index_1_lvl.gid",
                             "profile_game_2_lvl", "profile_game_spec_house_1_.dat"}) {
        folder.WriteText(name, "x");
    }
    auto other = Make(u"Bob");
    ASSERT_TRUE(store.DeletePlayer(u"Ann"));
    for (const char* name : {"profile_game_1_lvl", "profile_game_evid_1_lvl", "profile_game_index_1_lvl.gid",
                             "profile_game_2_lvl", "profile_game_spec_house_1_.dat"}) {
        EXPECT_FALSE(Has(name)) << name;
    }
    EXPECT_FALSE(Has(FileOf(*p)));
    EXPECT_EQ(store.GetPlayerCount(), 1);
    EXPECT_FALSE(store.DeletePlayer(u"Ann"));
}

// What kills leave in the folder goes at start-up; every name a profile
// holds (any letter case: the folder resolves names so) and every other
// file stays.
TEST_F(ProfileStore, StartUpRemovesTheSavesNoProfileNames) {
    auto ann = Make(u"Ann");
    ann->m_arrSavesMain.push_back(
        Entry(u"profile_game_1_lvl", u"profile_game_evid_1_lvl", u"PROFILE_GAME_INDEX_1_lvl.gid"));
    ann->m_strPendingState.Assign(u"profile_game_3_lvl");
    ASSERT_TRUE(store.WriteProfile(nullptr, *ann));
    auto bob = Make(u"Bob");
    bob->m_arrSavesBonus.push_back(Entry(u"profile_game_2_lvl"));
    bob->m_strHouseFile.Assign(u"profile_game_spec_house_1_.dat");
    ASSERT_TRUE(store.WriteProfile(nullptr, *bob));
    const std::vector<std::string> kept = {
        "profile_game_1_lvl",           "profile_game_evid_1_lvl", "profile_game_index_1_lvl.gid",
        "profile_game_2_lvl",           "profile_game_3_lvl",      "profile_game_spec_house_1_.dat",
        "profile_game_index_9_lvl.dat", "settings.cfg",            "damaged_profile_game_5_lvl",
        "notes.tmp",                    "Profile_notes.txt",       "empty.udt",
        FileOf(*ann),                   FileOf(*bob)};
    const std::vector<std::string> removed = {
        "profile_game_4_lvl",           "profile_game_evid_4_lvl",        "profile_game_index_4_lvl.gid",
        "profile_game_spec_house_2_.dat", "profile_game_5_lvl.tmp",       "profile_game_index_5_lvl.gid.tmp",
        "profile_game_spec_house_3_.dat.tmp", FileOf(*ann) + ".tmp"};
    // The empty file a creation cut after reserving its name leaves.
    const std::string reserved = "Profile_empty.udt";
    for (const std::string& name : kept) {
        if (!Has(name)) folder.WriteText(name, name == "empty.udt" || name == "Profile_notes.txt" ? "" : "x");
    }
    for (const std::string& name : removed) folder.WriteText(name, "x");
    folder.WriteText(reserved, "");
    EXPECT_EQ(store.RemoveUnnamedSaves(), static_cast<int32_t>(removed.size()) + 1);
    for (const std::string& name : kept) EXPECT_TRUE(Has(name)) << name;
    for (const std::string& name : removed) EXPECT_FALSE(Has(name)) << name;
    EXPECT_FALSE(Has(reserved));
    EXPECT_EQ(store.ListPlayers(), 2);
}

// A profile that does not read (one bit changed) is kept aside with a log
// line and is no player; its names are unknown, so every save it may own
// (stamped no earlier than its own name) stays, at this start and the
// later ones, while what no profile can own goes: saves older than every
// profile kept aside and not named, and what cut writes and creations left.
TEST_F(ProfileStore, StartUpKeepsTheSavesADamagedProfileMayOwn) {
    constexpr int64_t kMade = 1700000000;
    store.m_nStampSecondsForTests = kMade;
    auto ann = Make(u"Ann");
    const std::string annSave = Save(u"profile_game", kMade + 10);
    ann->m_arrSavesMain.push_back(Entry(plat::Utf8ToUtf16(annSave).c_str()));
    ASSERT_TRUE(store.WriteProfile(nullptr, *ann));
    auto bob = Make(u"Bob");
    const std::vector<std::string> bobSaves = {Save(u"profile_game", kMade + 20), Save(u"profile_game_evid", kMade + 20),
                                               Save(u"profile_game_index", kMade + 20, u".gid")};
    bob->m_arrSavesMain.push_back(Entry(plat::Utf8ToUtf16(bobSaves[0]).c_str(), plat::Utf8ToUtf16(bobSaves[1]).c_str(),
                                        plat::Utf8ToUtf16(bobSaves[2]).c_str()));
    ASSERT_TRUE(store.WriteProfile(nullptr, *bob));
    const std::string bobFile = FileOf(*bob);
    std::vector<uint8_t> damaged = folder.ReadBytes(bobFile);
    damaged.back() ^= 0x01;
    folder.WriteBytes(bobFile, damaged);
    // Stamped after the profiles were made: it may be Bob's.
    const std::string unknown = Save(u"profile_game", kMade + 30);
    const std::string older = Save(u"profile_game", kMade - 100);
    const std::vector<std::string> leftovers = {older, "profile_game_5_lvl.tmp", "Profile_cut.udt"};
    auto leave = [&] {
        for (const std::string& name : bobSaves) folder.WriteText(name, "x");
        for (const std::string& name : {annSave, unknown}) folder.WriteText(name, "x");
        for (const std::string& name : leftovers) folder.WriteText(name, name.ends_with(".udt") ? "" : "x");
    };
    leave();
    {
        LogCapture log;
        EXPECT_EQ(store.RemoveUnnamedSaves(), 3);
        const std::string line = "Profile: \"" + bobFile + "\" does not load; kept as \"damaged_" + bobFile + "\"";
        EXPECT_NE(log.Text().find(line), std::string::npos) << log.Text();
    }
    auto kept = [&](const std::string& why) {
        for (const std::string& name : bobSaves) EXPECT_TRUE(Has(name)) << why << ": " << name;
        EXPECT_TRUE(Has(annSave)) << why;
        EXPECT_TRUE(Has(unknown)) << why;
        for (const std::string& name : leftovers) EXPECT_FALSE(Has(name)) << why << ": " << name;
    };
    kept("set aside");
    EXPECT_FALSE(Has(bobFile));
    EXPECT_EQ(folder.ReadBytes("damaged_" + bobFile), damaged);
    EXPECT_EQ(store.ListPlayers(), 1);
    folder.WriteBytes("damaged_" + FileOf(*ann), folder.ReadBytes(FileOf(*ann)));
    EXPECT_EQ(store.ListPlayers(), 1) << "a file kept aside is listed by name, not content";
    std::remove(folder.Sub("damaged_" + FileOf(*ann)).c_str());

    // The next start: the profile kept aside still owns its saves.
    leave();
    EXPECT_EQ(store.RemoveUnnamedSaves(), 3);
    kept("kept aside before");
    EXPECT_TRUE(Has("damaged_" + bobFile));

    // A profile kept aside whose name carries no stamp may own any save.
    folder.WriteBytes("damaged_other.UDT", damaged);
    leave();
    EXPECT_EQ(store.RemoveUnnamedSaves(), 2);
    EXPECT_TRUE(Has(older));
    std::remove(folder.Sub("damaged_other.UDT").c_str());
    std::remove(folder.Sub(older).c_str());

    // A folder of the aside name keeps the damaged file from moving: no
    // saved game goes while a profile's names are unknown.
    folder.WriteText("Profile_stuck.udt", "not a profile");
    folder.MakeFolder("damaged_Profile_stuck.udt");
    leave();
    LogCapture log;
    EXPECT_EQ(store.RemoveUnnamedSaves(), 2);
    EXPECT_TRUE(Has(older));
    EXPECT_FALSE(Has("profile_game_5_lvl.tmp"));
    EXPECT_FALSE(Has("Profile_cut.udt"));
    EXPECT_TRUE(Has("Profile_stuck.udt"));
    EXPECT_NE(log.Text().find("no saved game is removed"), std::string::npos);
}

TEST_F(ProfileStore, DamagedFilesAreNotListedNorLoaded) {
    auto p = Make(u"Ann");
    const std::string name = FileOf(*p);
    const std::vector<uint8_t> good = folder.ReadBytes(name);
    const uint32_t header = KV3::FileScramble_GetHeaderSize();
    bool corrupt = false;
    // One byte changed anywhere after the header (CRC or body).
    for (size_t at = header; at < good.size(); at += 7) {
        std::vector<uint8_t> bytes = good;
        bytes[at] ^= 0x20;
        folder.WriteBytes(name, bytes);
        EXPECT_EQ(store.ListPlayers(), 0) << "byte " << at;
    }
    // Cut at every offset.
    for (size_t size = 0; size < good.size(); ++size) {
        folder.WriteBytes(name, std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(size)));
        EXPECT_EQ(store.LoadPlayer(u"Ann", corrupt), nullptr) << "cut at " << size;
    }
    // The payload without the scramble header.
    CUserProfile fresh;
    fresh.m_strName.Assign(u"Ann");
    std::vector<uint8_t> payload;
    ASSERT_TRUE(CProfileStore::BuildPayload(fresh, payload));
    folder.WriteBytes(name, payload);
    EXPECT_EQ(store.ListPlayers(), 0);
    folder.WriteBytes(name, good);
    EXPECT_EQ(store.ListPlayers(), 1);
}

}  // namespace
