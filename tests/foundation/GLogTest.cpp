/*
 * Checks the log functions by writing lines and comparing the raw UTF-16 units of the files they
 * leave. The log keeps its folder, stored file name and indent between calls, so the fixture
 * points it at a fresh folder before each test, then brings the indent back to zero and hands the
 * log back to the shared test folder. Expected texts begin with the byte-order mark, which makes a
 * missing file fail the comparison too.
 */
#include "foundation/GLog.h"
#include "tests/support/TestLogFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "foundation/SearchFolders.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// Each test logs into a fresh folder of its own.
class GLogTest : public testing::Test {
protected:
    void SetUp() override {
        // A failure here ends SetUp, and the test body is then not run.
        ASSERT_TRUE(m_temp.Valid());
        m_folder = m_temp.Path();
        KV3::GLog_SetDirectory(plat::Utf8ToUtf16(m_folder.string()).c_str());
    }
    // The loop brings back only a positive indent; a test that unindents first has to even that
    // out itself.
    void TearDown() override {
        while (KV3::GLog_GetIndent() > 0) KV3::GLog_Unindent();
        RestoreTestLogFolder();
    }

    // The file's UTF-16 units, the byte-order mark included.
    std::u16string ReadUnits(const std::string& name) const {
        std::ifstream in(m_folder / name, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The division drops an odd last byte, and a file that cannot be opened gives an empty
        // string.
        std::u16string units(bytes.size() / 2, u'\0');
        for (size_t i = 0; i < units.size(); ++i) {
            // The low byte comes first, so FF FE reads as U+FEFF. Going through unsigned char
            // keeps bytes from 0x80 up from being sign-extended into the high half.
            units[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                             static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
        }
        return units;
    }

    kv3test::TempFolder m_temp{"glog"};
    fs::path m_folder;
};

const std::u16string kBom(1, u'\xFEFF');

TEST_F(GLogTest, LinesCarryIndentTabsAndCrLf) {
    ASSERT_TRUE(KV3::GLog_Open(nullptr, true));
    KV3::GLog_Indent();
    KV3::GLog_Indent();
    KV3::GLog_Write(nullptr, u"x=%d", 5);
    KV3::GLog_Unindent();
    // One indent level is left here. %s takes a UTF-16 string, and %f prints six decimals, so 0.5
    // becomes 0.500000.
    KV3::GLog_Write(nullptr, u"%s|%f", u"\u00e9t\u00e9", 0.5);
    KV3::GLog_Unindent();
    KV3::GLog_Write(nullptr, u"top");
    EXPECT_EQ(ReadUnits("log.txt"), kBom + u"\t\tx=5\r\n\t\u00e9t\u00e9|0.500000\r\ntop\r\n");
}

TEST_F(GLogTest, EmptyTextWritesOnlyTheIndent) {
    KV3::GLog_Indent();
    KV3::GLog_Indent();
    // An empty text gets no line end, so three calls at indent two leave 3 x 2 = 6 tabs in a row.
    KV3::GLog_Write(nullptr, u"");
    KV3::GLog_Write(nullptr, u"%s", u"");
    KV3::GLog_WriteList(nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(ReadUnits("log.txt"), kBom + u"\t\t\t\t\t\t");
}

TEST_F(GLogTest, NegativeIndentWritesNoTabs) {
    KV3::GLog_Unindent();
    KV3::GLog_Write(nullptr, u"a");
    // Evens out the Unindent above, which the loop in TearDown would not do.
    KV3::GLog_Indent();
    EXPECT_EQ(ReadUnits("log.txt"), kBom + u"a\r\n");
}

TEST_F(GLogTest, MissingFileIsCreatedWithByteOrderMarkAndThenAppended) {
    ASSERT_FALSE(fs::exists(m_folder / "fresh.txt"));
    KV3::GLog_Write(u"fresh.txt", u"one");
    KV3::GLog_Write(u"fresh.txt", u"two %i", 2);
    EXPECT_EQ(ReadUnits("fresh.txt"), kBom + u"one\r\ntwo 2\r\n");
    EXPECT_FALSE(fs::exists(m_folder / "log.txt"));
}

TEST_F(GLogTest, OpenStartsTheFileAfresh) {
    ASSERT_TRUE(KV3::GLog_Open(nullptr, false));
    KV3::GLog_Write(nullptr, u"first run");
    // The second open empties the file, so "first run" is gone and there is one byte-order mark,
    // not two.
    ASSERT_TRUE(KV3::GLog_Open(nullptr, false));
    KV3::GLog_Write(nullptr, u"second run");
    EXPECT_EQ(ReadUnits("log.txt"), kBom + u"second run\r\n");
}

TEST_F(GLogTest, StoreFlagDecidesWhereUnnamedLinesGo) {
    ASSERT_TRUE(KV3::GLog_Open(u"game.txt", true));
    KV3::GLog_Write(nullptr, u"a");
    // Without the flag the name is used once and not remembered.
    ASSERT_TRUE(KV3::GLog_Open(u"logic.txt", false));
    KV3::GLog_Write(nullptr, u"b");
    KV3::GLog_Write(u"logic.txt", u"c");
    // With the flag but no name, "log.txt" is started and the stored name stays.
    ASSERT_TRUE(KV3::GLog_Open(nullptr, true));
    KV3::GLog_Write(nullptr, u"d");

    // The unnamed lines a, b and d followed the stored name, and c went to the file it named. The
    // third open started log.txt, but no line was sent there, so it holds just the mark.
    EXPECT_EQ(ReadUnits("game.txt"), kBom + u"a\r\nb\r\nd\r\n");
    EXPECT_EQ(ReadUnits("logic.txt"), kBom + u"c\r\n");
    EXPECT_EQ(ReadUnits("log.txt"), kBom);
}

TEST_F(GLogTest, ShutdownForgetsTheStoredName) {
    ASSERT_TRUE(KV3::GLog_Open(u"game.txt", true));
    KV3::GLog_Shutdown();
    // Sets the folder again so that the result depends only on what Shutdown did to the stored
    // name.
    KV3::GLog_SetDirectory(plat::Utf8ToUtf16(m_folder.string()).c_str());
    KV3::GLog_Write(nullptr, u"after");
    EXPECT_EQ(ReadUnits("game.txt"), kBom);
    EXPECT_EQ(ReadUnits("log.txt"), kBom + u"after\r\n");
}

TEST_F(GLogTest, LongTextsAndDeepIndentsAreCut) {
    const std::u16string longText(5000, u'a');
    KV3::GLog_Write(nullptr, u"%s", longText.c_str());
    // A cut never leaves half a surrogate pair behind.
    std::u16string pairs(KV3::kLogMaxTextUnits - 1, u'b');
    pairs += u"\U0001F600";
    KV3::GLog_Write(nullptr, u"%s", pairs.c_str());
    // The tabs stop at kLogMaxIndent while "deep" is kept whole. TearDown then unwinds the 600
    // levels.
    for (int i = 0; i < 600; ++i) KV3::GLog_Indent();
    KV3::GLog_Write(nullptr, u"deep");

    const std::u16string expected = kBom + std::u16string(KV3::kLogMaxTextUnits, u'a') + u"\r\n" +
                                    std::u16string(KV3::kLogMaxTextUnits - 1, u'b') + u"\r\n" +
                                    std::u16string(KV3::kLogMaxIndent, u'\t') + u"deep\r\n";
    EXPECT_EQ(ReadUnits("log.txt"), expected);
}

// Log files stay open between lines: each line still lands at the file's
// end, and a new folder takes the following lines.
TEST_F(GLogTest, KeptFilesFollowOtherWritersAndFolderChanges) {
    KV3::GLog_Write(nullptr, u"one");
    {
        // Appends while the log may still hold the file open. The bytes 78 00 are one UTF-16 x
        // without a line end, so "two" has to follow it on the same line.
        std::ofstream other(m_folder / "log.txt", std::ios::binary | std::ios::app);
        other.write("x\0", 2);
    }
    KV3::GLog_Write(nullptr, u"two");
    EXPECT_EQ(ReadUnits("log.txt"), kBom + u"one\r\nxtwo\r\n");

    const fs::path moved = m_folder / "moved";
    fs::create_directory(moved);
    KV3::GLog_SetDirectory(plat::Utf8ToUtf16(moved.string()).c_str());
    KV3::GLog_Write(nullptr, u"three");
    EXPECT_EQ(ReadUnits("moved/log.txt"), kBom + u"three\r\n");
    EXPECT_EQ(ReadUnits("log.txt"), kBom + u"one\r\nxtwo\r\n");
}

TEST_F(GLogTest, NamesWithBackslashesReachSubfolders) {
    fs::create_directory(m_folder / "Debug");
    // The name differs from the folder on disk in its separator and in its case, and still has to
    // reach it.
    KV3::GLog_Write(u"DEBUG\\logic.txt", u"x");
    EXPECT_EQ(ReadUnits("Debug/logic.txt"), kBom + u"x\r\n");
}

TEST_F(GLogTest, AbsoluteNameIgnoresTheFolder) {
    const fs::path other = m_folder / "other";
    fs::create_directory(other);
    const std::u16string absolute = plat::Utf8ToUtf16((other / "abs.txt").string());
    // The name is not stored here, so the write below gives the full path again.
    ASSERT_TRUE(KV3::GLog_Open(absolute.c_str(), false));
    KV3::GLog_Write(absolute.c_str(), u"y");
    EXPECT_EQ(ReadUnits("other/abs.txt"), kBom + u"y\r\n");
}

TEST_F(GLogTest, UnwritableFolderLosesTheLineQuietly) {
    // This folder is deliberately not created, and the last check shows that logging did not
    // create it either.
    const fs::path missing = m_folder / "missing";
    KV3::GLog_SetDirectory(plat::Utf8ToUtf16(missing.string()).c_str());
    EXPECT_FALSE(KV3::GLog_Open(nullptr, true));
    KV3::GLog_Write(nullptr, u"lost");
    EXPECT_FALSE(fs::exists(missing));
}

TEST_F(GLogTest, LoggingLeavesTheFileLayerFoldersAlone) {
    // Both folders of the file layer and the process's working directory are noted first, since
    // opening a log file must not move them.
    const std::u16string current = KV3::Dir_GetCurrent();
    const std::u16string remembered = KV3::Dir_GetRemembered();
    const fs::path working = fs::current_path();
    KV3::GLog_Open(nullptr, true);
    KV3::GLog_Write(nullptr, u"line");
    EXPECT_TRUE(fs::exists(m_folder / "log.txt"));
    EXPECT_EQ(KV3::Dir_GetCurrent(), current);
    EXPECT_EQ(KV3::Dir_GetRemembered(), remembered);
    EXPECT_EQ(fs::current_path(), working);
}

TEST_F(GLogTest, WithoutAFolderLinesGoToTheCurrentFolder) {
    // The current folder outlasts the fixture, so it is kept here and put back further down.
    const std::u16string before = KV3::Dir_GetCurrent();
    ASSERT_TRUE(KV3::Dir_SetCurrent(plat::Utf8ToUtf16(m_folder.string()).c_str(), false));
    KV3::GLog_SetDirectory(nullptr);
    KV3::GLog_Write(u"nofolder.txt", u"z");
    // A relative log folder is fixed against the current folder when it is set.
    fs::create_directory(m_folder / "logs");
    KV3::GLog_SetDirectory(u"logs");
    // Moving away before the write is what proves the point: if "logs" were resolved at write
    // time, rel.txt would be looked for under the earlier folder.
    KV3::Dir_SetCurrent(before.c_str(), false);
    KV3::GLog_Write(u"rel.txt", u"r");
    EXPECT_EQ(ReadUnits("nofolder.txt"), kBom + u"z\r\n");
    EXPECT_EQ(ReadUnits("logs/rel.txt"), kBom + u"r\r\n");
}

}  // namespace
