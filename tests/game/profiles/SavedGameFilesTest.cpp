// Which names a profile may have deleted: plain names of the save families
// inside the per-user folder, nothing else.
#include <gtest/gtest.h>

#include "game/profiles/SavedGameFiles.h"
#include "tests/foundation/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace {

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
    EXPECT_FALSE(SavedGameFile_IsDeletable(nullptr));
}

TEST(SavedGameFiles, DeletesInsideTheFolderAndLogsSkippedNames) {
    kv3test::TempFolder outer("kv3outer");
    outer.MakeFolder("user");
    outer.WriteText("profile_game_1", "outside");
    outer.WriteText("user/profile_game_1", "inside");
    const std::u16string user = outer.Sub16("user");
    LogCapture log;
    EXPECT_FALSE(SavedGameFile_Delete(user, u"../profile_game_1"));
    EXPECT_TRUE(outer.Exists("profile_game_1"));
    EXPECT_NE(log.Text().find("skipped \"../profile_game_1\""), std::string::npos);
    EXPECT_TRUE(SavedGameFile_Delete(user, u"profile_game_1"));
    EXPECT_FALSE(outer.Exists("user/profile_game_1"));
    EXPECT_FALSE(SavedGameFile_Delete(user, u"profile_game_1")) << "already gone";
    EXPECT_FALSE(SavedGameFile_Delete(u"", u"profile_game_1")) << "no folder";
}

}  // namespace
