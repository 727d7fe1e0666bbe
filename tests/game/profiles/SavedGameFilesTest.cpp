// Which names a profile may have deleted: plain names of the save families
// inside the per-user folder, nothing else.
#include <gtest/gtest.h>

#include "foundation/CGString.h"
#include "game/profiles/SavedGameFiles.h"
#include "game/saves/SavedGameWriter.h"
#include "tests/foundation/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace {

// The family prefix alone is not enough: the index family passes with .gid and fails with .dat,
// the spec_house family the other way round. Case counts too, so "Profile_game_1" fails where
// "profile_game_1_2_lvl" passes.
TEST(SavedGameFiles, OnlyPlainNamesOfTheSaveFamilies) {
    struct Case {
        const char16_t* name;
        bool deletable;
    };
    const Case cases[] = {
        {u"profile_game_1_2_lvl", true},
        {u"profile_game_evid_1_lvl", true},
        {u"profile_game_index_1_lvl.gid", true},
        {u"profile_game_index_1_lvl.dat", false},
        {u"profile_game_spec_house_1_.dat", true},
        {u"profile_game_spec_house_1_.gid", false},
        {u"Profile_game_1", false},
        {u"settings.cfg", false},
        {u"Profile_1.udt", false},
        {u"../profile_game_1", false},
        {u"sub/profile_game_1", false},
        {u"sub\\profile_game_1", false},
        {u"/tmp/profile_game_1", false},
        {u"C:profile_game_1", false},
        {u"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(plat::Utf16ToUtf8(c.name));
        EXPECT_EQ(SavedGameFile_IsDeletable(c.name), c.deletable);
    }
    // Null stands outside the table because the loop also converts each name to UTF-8 for its
    // trace.
    EXPECT_FALSE(SavedGameFile_IsDeletable(nullptr));
}

// The seconds of the time stamp in the names the saver and the profile
// store make, whatever follows the stamp; names without one give none.
TEST(SavedGameFiles, StampSecondsOfSavedGameAndProfileNames) {
    KV3::CGString profile(u"Profile");
    ASSERT_TRUE(profile.AppendTimeStampAt(5, 1700000000) && profile.Append(u".udt"));
    // The level text may hold digits of its own, as "levels_2024" does, and they must not be taken
    // for the stamp. For 3000000000 the name holds 3000000000 - 4294967296 = -1294967296, and the
    // reader has to give back the positive value.
    const struct {
        std::u16string name;
        int64_t seconds;  // -1: no stamp
    } cases[] = {
        {SavedGame_NameAt(u"profile_game", 5, 1700000000, u"lvl", u""), 1700000000},
        {SavedGame_NameAt(u"profile_game_evid", 0, 1700000001, u"levels_2024", u""), 1700000001},
        {SavedGame_NameAt(u"profile_game_index", 65533, 1700000002, u"lvl", u".gid"), 1700000002},
        {SavedGame_NameAt(u"profile_game_spec_house", 5, 1700000003, u"", u".dat"), 1700000003},
        // Past 2038 the stamp writes the seconds' 32 bits as a negative number.
        {SavedGame_NameAt(u"profile_game", 5, 3000000000, u"lvl", u""), 3000000000},
        {profile.GetText(), 1700000000},
        {u"profile_game_4_lvl", -1},
        {u"profile_game_1_2_3x_lvl", -1},
        {u"profile_game_1_1700000000_lvl", -1},
        {u"Profile_empty.udt", -1},
        {u"other.udt", -1},
        {u"settings.cfg", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(plat::Utf16ToUtf8(c.name));
        // Compared only where a stamp is expected, so the test sets no rule for its value after a
        // false return.
        int64_t seconds = 0;
        EXPECT_EQ(SavedGameFile_StampSeconds(c.name, seconds), c.seconds >= 0);
        if (c.seconds >= 0) {
            EXPECT_EQ(seconds, c.seconds);
        }
    }
}

TEST(SavedGameFiles, DeletesInsideTheFolderAndLogsSkippedNames) {
    // The user folder sits inside this one, so "../profile_game_1" leads to a real file, and a
    // delete that followed the path would show as a missing file.
    kv3test::TempFolder outer("kv3outer");
    outer.MakeFolder("user");
    outer.WriteText("profile_game_1", "outside");
    outer.WriteText("user/profile_game_1", "inside");
    const std::u16string user = outer.Sub16("user");
    // Set up before the first delete, whose log line is checked below.
    LogCapture log;
    EXPECT_FALSE(SavedGameFile_Delete(user, u"../profile_game_1"));
    EXPECT_TRUE(outer.Exists("profile_game_1"));
    EXPECT_NE(log.Text().find("skipped \"../profile_game_1\""), std::string::npos);
    EXPECT_TRUE(SavedGameFile_Delete(user, u"profile_game_1"));
    EXPECT_FALSE(outer.Exists("user/profile_game_1"));
    // True means that a file was really removed, so repeating a successful delete gives false.
    EXPECT_FALSE(SavedGameFile_Delete(user, u"profile_game_1")) << "already gone";
    EXPECT_FALSE(SavedGameFile_Delete(u"", u"profile_game_1")) << "no folder";
}

}  // namespace
