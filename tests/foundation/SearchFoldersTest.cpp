/*
 * Checks how file opens and table loads pick a folder from the search list, the current folder and
 * the remembered folder, using real files in a temporary tree. Those three are process-wide state,
 * so the fixture sets them before a test and clears the list afterwards. Table tests write files
 * whose content is their own folder name, so the string read back through the loader shows which
 * copy was opened.
 */
#include "foundation/SearchFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "foundation/CGDiskFile.h"
#include "foundation/CStrLocTable.h"
#include "foundation/DataFiles.h"
#include "tests/support/TempFolder.h"

using namespace KV3;

namespace {

// A folder tree of one remembered folder "home" and the search folders
// "first" and "second"; each test writes the files it needs.
class SearchFolders : public testing::Test {
protected:
    void SetUp() override {
        // A failed ASSERT ends SetUp and makes gtest skip the test body, but TearDown still runs.
        ASSERT_TRUE(m_root.Valid());
        for (const char* folder : {"home", "first", "second", "elsewhere"}) m_root.MakeFolder(folder);
        // Passing true makes home the remembered folder as well as the current one; later
        // expectations rely on both.
        ASSERT_TRUE(Dir_SetCurrent(m_root.Sub16("home").c_str(), true));
        SearchFolders_Clear();
        ASSERT_TRUE(SearchFolders_Add(m_root.Sub16("first").c_str()));
        ASSERT_TRUE(SearchFolders_Add(m_root.Sub16("second").c_str()));
        ASSERT_TRUE(FileNameMap_Init());
    }
    void TearDown() override {
        SearchFolders_Clear();
        DataFiles_Shutdown();
    }

    // A table file whose only line names where it lies.
    void Place(const std::string& path) const {
        // For "second/names.loc" the text is "at=second", which the loader returns under the key
        // "at".
        const std::string text = "at=" + path.substr(0, path.find('/'));
        std::vector<uint8_t> bytes;
        for (char c : text) {
            bytes.push_back(static_cast<uint8_t>(c));
            // A zero high byte after each character gives little-endian UTF-16, which is correct
            // only for ASCII paths.
            bytes.push_back(0);
        }
        m_root.WriteBytes(path, bytes);
    }

    // Where the loader found "names.loc", or "" when nowhere.
    std::u16string FoundIn() const {
        CStrLocTable* table = new CStrLocTable;
        const bool loaded = CStrLocTable::Load(u"names.loc", table, false);
        const char16_t* at = loaded ? table->GetString(u"at") : nullptr;
        // The text is copied before Release, so the result does not depend on the table's
        // lifetime. A failed load and a missing key both give an empty string.
        std::u16string result = at ? at : u"";
        table->Release();
        return result;
    }

    kv3test::TempFolder m_root;
};

}  // namespace

TEST_F(SearchFolders, ListKeepsOrderAndRefusesNull) {
    EXPECT_FALSE(SearchFolders_Add(nullptr));
    ASSERT_EQ(SearchFolders_GetCount(), 2);
    // Indexes start at zero, so 1 is the second folder added, and 2 and -1 fall just outside the
    // list.
    EXPECT_EQ(std::u16string(SearchFolders_Get(1)), m_root.Sub16("second"));
    EXPECT_EQ(SearchFolders_Get(2), nullptr);
    EXPECT_EQ(SearchFolders_Get(-1), nullptr);
    SearchFolders_Clear();
    EXPECT_EQ(SearchFolders_GetCount(), 0);
}

TEST_F(SearchFolders, LoadersTryThePlainNameEverywhereBeforeTheDisguisedName) {
    struct Case {
        std::vector<std::string> files;
        std::u16string expected;
    };
    // The fourth row is the decisive one: the plain name in home beats names.hml in first, though
    // first is searched earlier. The eighth row needs a match that ignores case, and the last
    // shows that an unlisted folder is not searched.
    const Case cases[] = {
        {{"first/names.loc", "second/names.loc", "home/names.loc"}, u"first"},
        {{"second/names.loc", "home/names.loc"}, u"second"},
        {{"home/names.loc"}, u"home"},
        {{"first/names.hml", "home/names.loc"}, u"home"},
        {{"first/names.hml", "second/names.hml", "home/names.hml"}, u"first"},
        {{"second/names.hml", "home/names.hml"}, u"second"},
        {{"home/names.hml"}, u"home"},
        {{"second/NAMES.Loc"}, u"second"},
        {{"elsewhere/names.loc"}, u""},
    };
    for (const Case& c : cases) {
        for (const char* folder : {"home", "first", "second", "elsewhere"}) {
            for (const char* name : {"names.loc", "names.hml", "NAMES.Loc"}) {
                // Removing a file that does not exist is not an error, so every combination can be
                // tried to clear the previous row's files.
                std::filesystem::remove(m_root.Sub(std::string(folder) + "/" + name));
            }
        }
        // The files were deleted directly through std::filesystem, so path lookups remembered from
        // the previous row must be dropped before the next load.
        plat::ForgetPathCache();
        for (const std::string& file : c.files) Place(file);
        EXPECT_EQ(FoundIn(), c.expected) << c.files.front();
        // The current folder must be home after a hit in a search folder and after a complete miss
        // alike.
        EXPECT_EQ(std::u16string(Dir_GetCurrent()), m_root.Sub16("home"));
    }
}

TEST_F(SearchFolders, FoundFlagIsSetOnlyForSearchFolderHits) {
    Place("second/names.loc");
    Place("home/other.loc");
    CGDiskFile file;
    ASSERT_TRUE(file.Open(u"names.loc", GENERIC_READ, true));
    EXPECT_TRUE(file.IsFoundInSearchFolder());
    EXPECT_EQ(std::u16string(Dir_GetCurrent()), m_root.Sub16("home"));

    // The same object is opened again, so the flag set by the previous hit must go back to false.
    ASSERT_TRUE(file.Open(u"other.loc", GENERIC_READ, true));
    EXPECT_FALSE(file.IsFoundInSearchFolder());

    // A search folder that does not exist is skipped, not searched in the
    // folder that happened to be current.
    SearchFolders_Clear();
    SearchFolders_Add(m_root.Sub16("gone").c_str());
    ASSERT_TRUE(file.Open(u"other.loc", GENERIC_READ, true));
    EXPECT_FALSE(file.IsFoundInSearchFolder());
}

TEST_F(SearchFolders, SearchingOpensGoBackToTheRememberedFolderFirst) {
    Place("home/names.loc");
    Place("elsewhere/names.loc");
    SearchFolders_Clear();
    // Passing false moves only the current folder, leaving home remembered, so the two opens below
    // can give different answers.
    ASSERT_TRUE(Dir_SetCurrent(m_root.Sub16("elsewhere").c_str(), false));

    CGDiskFile plain;
    ASSERT_TRUE(plain.Open(u"names.loc", GENERIC_READ, false));
    EXPECT_EQ(std::u16string(Dir_GetCurrent()), m_root.Sub16("elsewhere"));

    EXPECT_EQ(FoundIn(), u"home") << "an empty search list still restores the remembered folder";
    EXPECT_EQ(std::u16string(Dir_GetCurrent()), m_root.Sub16("home"));
}

TEST_F(SearchFolders, SetCurrentResolvesRelativeFoldersAndRemembersOnlyWhenAsked) {
    EXPECT_FALSE(Dir_SetCurrent(nullptr, false));
    EXPECT_FALSE(Dir_SetCurrent(u"", false));
    EXPECT_FALSE(Dir_SetCurrent(u"no_such_folder", true));
    EXPECT_EQ(std::u16string(Dir_GetCurrent()), m_root.Sub16("home"));

    // Starting from home, this covers backslashes, a trailing separator and different case; the
    // reported path still has the spelling "first" and no trailing separator.
    ASSERT_TRUE(Dir_SetCurrent(u"..\\First\\", false));
    EXPECT_EQ(std::u16string(Dir_GetCurrent()), m_root.Sub16("first"));
    EXPECT_EQ(std::u16string(Dir_GetRemembered()), m_root.Sub16("home"));

    // This resolves from first, the current folder, and the true flag now replaces home as the
    // remembered folder.
    ASSERT_TRUE(Dir_SetCurrent(u"../second", true));
    EXPECT_EQ(std::u16string(Dir_GetRemembered()), m_root.Sub16("second"));
    m_root.WriteText("second/x.bin", "x");
    CGDiskFile file;
    EXPECT_TRUE(file.Open(u"x.bin", GENERIC_READ, false));
}
