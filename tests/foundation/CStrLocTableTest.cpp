/*
 * Checks a sorted table of UTF-16 keys and values in three settings: parsing text, typed access in
 * memory, and saving to and loading from disk. Parse turns a text into file bytes, reads them into
 * a fresh table and copies the entries out, so the parsing rules can be listed as text and
 * expected entries. Tables are made with new and ended with Release. The disk tests share a
 * fixture that makes a temporary folder the current one and sets up the file scrambling before
 * each test.
 */
#include "foundation/CStrLocTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "foundation/CGDiskFile.h"
#include "foundation/CGMemFile.h"
#include "foundation/DataFiles.h"
#include "foundation/SearchFolders.h"
#include "tests/support/TempFolder.h"

using namespace KV3;

namespace {

constexpr uint32_t kCStrLocTableReadWrite = GENERIC_READ | GENERIC_WRITE;

using Entries = std::vector<std::pair<std::u16string, std::u16string>>;

// The table's entries in its own order.
Entries EntriesOf(const CStrLocTable& table) {
    // The order is the table's own, so comparing the result also checks the sorting and not just
    // the contents.
    Entries entries;
    for (int32_t i = 0; i < table.GetCount(); ++i) {
        entries.emplace_back(table.GetKeyAt(i), table.GetValueAt(i));
    }
    return entries;
}

// A memory file holding the bytes, positioned at its start.
void Fill(CGMemFile& file, const std::vector<uint8_t>& bytes) {
    // The ASSERT macros need a function that returns void, which is why the file is filled through
    // a parameter.
    ASSERT_EQ(file.Write(bytes.data(), static_cast<uint32_t>(bytes.size())), bytes.size());
    file.Seek(0, FILE_BEGIN);
}

std::vector<uint8_t> BytesOf(const std::u16string& text) {
    std::vector<uint8_t> bytes;
    for (char16_t unit : text) {
        // Low byte first: u'a' becomes 61 00, and the byte-order mark U+FEFF becomes FF FE.
        bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<uint8_t>(unit >> 8));
    }
    return bytes;
}

// Parses the text as a file's whole content into a fresh table.
Entries Parse(const std::u16string& text) {
    CGMemFile file(64, kCStrLocTableReadWrite);
    Fill(file, BytesOf(text));
    CStrLocTable* table = new CStrLocTable;
    EXPECT_TRUE(table->Read(&file, false));
    // Copied into strings before the Release below, which ends the table the keys and values come
    // from.
    Entries entries = EntriesOf(*table);
    table->Release();
    return entries;
}

// A memory file that counts the write calls it gets.
class CountingFile : public CGMemFile {
public:
    CountingFile() : CGMemFile(64, GENERIC_READ | GENERIC_WRITE) {}
    uint32_t Write(const void* data, uint32_t count) override {
        // Counts calls, not bytes, and also those that fall short.
        ++calls;
        return CGMemFile::Write(data, count);
    }
    int calls = 0;
};

}  // namespace

TEST(CStrLocTableRead, LinesBecomeSortedEntriesByTheFormatsRules) {
    // Most cases follow from one rule: breaks, spaces and tabs are skipped before a key, and the
    // key then runs to the next =, across line breaks if need be. In "=x\nb=2" the empty key is
    // dropped, reading goes on behind its =, and "x\nb" becomes the next key. A byte-order mark is
    // not among the skipped units, so it stays in the key. The expected entries stand in key
    // order, whatever their order in the text.
    const struct {
        const char* rule;
        std::u16string text;
        Entries expected;
    } cases[] = {
        {"CR LF ends a line", u"a=1\r\nb=2", {{u"a", u"1"}, {u"b", u"2"}}},
        {"later keys win", u"a=1\na=3", {{u"a", u"3"}}},
        {"empty values are skipped", u"a=\nb=2", {{u"b", u"2"}}},
        {"empty value before CR LF", u"a=\r\nb=2", {{u"b", u"2"}}},
        {"spaces around = are kept", u"  key = value", {{u"key ", u" value"}}},
        {"byte-order mark joins the first key", u"\uFEFFa=1", {{u"\uFEFFa", u"1"}}},
        {"line without = joins the next key", u"junk\r\nb=2", {{u"junk\r\nb", u"2"}}},
        {"a CR ends a line as LF and CR LF do", u"a=x\ry=z\r\nb=1\r", {{u"a", u"x"}, {u"b", u"1"}, {u"y", u"z"}}},
        {"breaks, spaces and tabs before a key are skipped", u"\r\n\t b=2\n\n c=3",
         {{u"b", u"2"}, {u"c", u"3"}}},
        {"empty key is skipped", u"=\nb=2", {{u"b", u"2"}}},
        {"after an empty key its value runs into the next key", u"=x\nb=2", {{u"x\nb", u"2"}}},
        {"last line without break", u"z=26\r\ny=25", {{u"y", u"25"}, {u"z", u"26"}}},
        {"value may hold =", u"url=a=b", {{u"url", u"a=b"}}},
        {"unit order, capitals first", u"b=1\nB=2\na=3", {{u"B", u"2"}, {u"a", u"3"}, {u"b", u"1"}}},
        {"no = at all", u"nothing here", {}},
    };
    // EXPECT and not ASSERT, so one broken rule does not hide the ones after it.
    for (const auto& c : cases) EXPECT_EQ(Parse(c.text), c.expected) << c.rule;
}

// A value is its line as it stands, without the line end, whichever line
// ends the file uses and wherever a cut leaves it; well-formed lines read
// as they always did.
TEST(CStrLocTableRead, AValueEndsAtItsLineEndWhereverTheFileIsCut) {
    // Ends in CR LF. Taking one unit off leaves a lone CR at the end, taking two leaves no line
    // end; the last value must come out the same in all three forms, with no CR attached to it.
    const std::u16string lines = u"se_num_steps=3\r\n0_step_data=levels\\sample.lvl\r\n";
    const struct {
        const char* what;
        std::u16string text;
        Entries expected;
    } cases[] = {
        {"whole CR LF lines", lines, {{u"0_step_data", u"levels\\sample.lvl"}, {u"se_num_steps", u"3"}}},
        {"cut inside the last CR LF", lines.substr(0, lines.size() - 1),
         {{u"0_step_data", u"levels\\sample.lvl"}, {u"se_num_steps", u"3"}}},
        {"cut before the last CR LF", lines.substr(0, lines.size() - 2),
         {{u"0_step_data", u"levels\\sample.lvl"}, {u"se_num_steps", u"3"}}},
        {"CR-only line ends", u"se_num_steps=3\r0_step_data=levels\\sample.lvl\r",
         {{u"0_step_data", u"levels\\sample.lvl"}, {u"se_num_steps", u"3"}}},
        {"CR-only line ends, the last one cut", u"se_num_steps=3\r0_step_data=levels\\sample.lvl",
         {{u"0_step_data", u"levels\\sample.lvl"}, {u"se_num_steps", u"3"}}},
        {"LF line ends", u"a=1\nb=2\n", {{u"a", u"1"}, {u"b", u"2"}}},
        {"line ends mixed", u"a=1\rb=2\r\nc=3\nd=4\r", {{u"a", u"1"}, {u"b", u"2"}, {u"c", u"3"}, {u"d", u"4"}}},
        {"a CR before a CR LF", u"a=1\r\r\nb=2", {{u"a", u"1"}, {u"b", u"2"}}},
        {"an empty value before a lone CR", u"a=\rb=2\r", {{u"b", u"2"}}},
        {"a value of a lone CR cut at the end", u"a=1\r\nb=\r", {{u"a", u"1"}}},
        {"spaces before the line end are the value's", u"a= 1 \rb=2", {{u"a", u" 1 "}, {u"b", u"2"}}},
    };
    // Where a break is doubled, as in "a=1\r\r\nb=2", the first CR ends the value and the rest is
    // skipped ahead of b. A value with nothing before its line end makes no entry, even when the
    // file stops right there.
    for (const auto& c : cases) EXPECT_EQ(Parse(c.text), c.expected) << c.what;
}

TEST(CStrLocTableRead, KeysAndValuesOf1024UnitsOrMoreAreCut) {
    std::u16string longKey;
    // Cycles through the alphabet so that the result shows which end of the key was cut; a run of
    // one letter would not.
    for (int i = 0; i < 1030; ++i) longKey += static_cast<char16_t>(u'A' + i % 26);
    Entries entries = Parse(longKey + u"=v");
    ASSERT_EQ(entries.size(), 1u);
    // The last 1023 units are kept, so the first 7 of the 1030 are gone.
    EXPECT_EQ(entries[0].first, longKey.substr(1030 - 1023));

    // The cut may leave skippable units at the front; they are skipped too.
    // Appended in place: GCC 12 at -O2 takes the concatenation of
    // temporaries for a copy past a short string's buffer (-Warray-bounds).
    const std::u16string tail(1021, u'y');
    // 7 + 2 + 1021 units make 1030, so the cut removes exactly the seven x. What is left begins
    // with CR LF, which is then skipped like any break before a key, leaving the 1021 y.
    std::u16string skippable(7, u'x');
    skippable += u"\r\n";
    skippable += tail;
    skippable += u"=v";
    entries = Parse(skippable);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].first, tail);

    // The longest key that is kept whole; one unit more and its front would be cut.
    const std::u16string fits(1023, u'k');
    EXPECT_EQ(Parse(fits + u"=v"), (Entries{{fits, u"v"}}));

    const std::u16string longestValue(1023, u'v');
    EXPECT_EQ(Parse(u"a=" + longestValue), (Entries{{u"a", longestValue}}));
    // A value of 1024 units is dropped together with its key, unlike a long key, which is
    // shortened and kept.
    EXPECT_EQ(Parse(u"a=" + longestValue + u"v"), Entries{});

    // Reading goes on two units after the = of a value too long to keep, so
    // the rest of that line runs into the next key (and is cut with it).
    entries = Parse(u"a=" + std::u16string(1024, u'v') + u"\nb=2");
    ASSERT_EQ(entries.size(), 1u);
    // The key that runs on is longer than 1023 units and keeps only its end: the break and the b
    // take two units, which leaves 1021 for the v.
    std::u16string runOn(1021, u'v');
    runOn += u"\nb";
    EXPECT_EQ(entries[0].first, runOn);
    EXPECT_EQ(entries[0].second, u"2");
}

TEST(CStrLocTableRead, OddByteCountsLeaveTheHalfUnitOut) {
    std::vector<uint8_t> bytes = BytesOf(u"a=1\r\nb=2");
    // Eight units make 16 bytes, and this is the 17th. It must neither form a unit nor disturb the
    // value 2 in front of it.
    bytes.push_back('x');
    CGMemFile file(16, kCStrLocTableReadWrite);
    Fill(file, bytes);
    CStrLocTable* table = new CStrLocTable;
    ASSERT_TRUE(table->Read(&file, false));
    EXPECT_EQ(EntriesOf(*table), (Entries{{u"a", u"1"}, {u"b", u"2"}}));

    // A single byte holds no unit at all.
    CGMemFile tiny(16, kCStrLocTableReadWrite);
    Fill(tiny, {'='});
    // One byte counts as a readable file without entries, so the read succeeds. As it does not
    // append, the two entries from before are gone.
    EXPECT_TRUE(table->Read(&tiny, false));
    EXPECT_EQ(table->GetCount(), 0);
    table->Release();
}

TEST(CStrLocTableRead, AppendKeepsEntriesAndUnreadableFilesFail) {
    CStrLocTable* table = new CStrLocTable;
    // An entry made in memory, to be told apart from those the file brings.
    table->SetString(u"kept", u"1");

    CGMemFile file(16, kCStrLocTableReadWrite);
    Fill(file, BytesOf(u"new=2"));
    ASSERT_TRUE(table->Read(&file, true));
    EXPECT_EQ(EntriesOf(*table), (Entries{{u"kept", u"1"}, {u"new", u"2"}}));

    // The first read left the position at the end, so without the seek this one would find nothing
    // to read.
    file.Seek(0, FILE_BEGIN);
    ASSERT_TRUE(table->Read(&file, false));
    EXPECT_EQ(EntriesOf(*table), (Entries{{u"new", u"2"}}));

    CGMemFile empty(16, kCStrLocTableReadWrite);
    // A file of no bytes is a failure, unlike the single byte in the test above. Neither this nor
    // the null file may disturb the entry already held.
    EXPECT_FALSE(table->Read(&empty, true));
    EXPECT_FALSE(table->Read(nullptr, true));
    EXPECT_EQ(table->GetCount(), 1);
    table->Release();
}

TEST(CStrLocTable, TypedValuesReadAndWriteInTheirTextForms) {
    CStrLocTable* table = new CStrLocTable;
    // Numbers are kept as text and converted on each request, with the base taken from the prefix:
    // 0x1F is 31, and the leading zero makes 010 equal to 8.
    ASSERT_TRUE(table->SetString(u"hex", u"0x1F"));
    ASSERT_TRUE(table->SetString(u"octal", u"010"));
    // An empty value can be set here, although reading a file skips lines that have one.
    ASSERT_TRUE(table->SetString(u"empty", u""));
    ASSERT_TRUE(table->SetString(u"word", u"abc"));
    ASSERT_TRUE(table->SetInt(u"negative", -123));
    ASSERT_TRUE(table->SetFloat(u"half", 0.5f));
    ASSERT_TRUE(table->SetFloat(u"tenth", 0.1f));

    EXPECT_EQ(table->GetInt(u"hex", 7), 31);
    EXPECT_EQ(table->GetInt(u"octal", 7), 8);
    EXPECT_EQ(table->GetInt(u"absent", 7), 7);
    // An empty or non-numeric text gives the default just as a missing key does, so GetInt cannot
    // tell these cases apart. TryGetInt reports them as false, though it does not say which one it
    // was.
    EXPECT_EQ(table->GetInt(u"empty", 7), 7);
    EXPECT_EQ(table->GetInt(u"word", 7), 7);
    EXPECT_EQ(std::u16string(table->GetString(u"negative")), u"-123");
    EXPECT_EQ(table->GetInt(u"negative", 0), -123);
    EXPECT_EQ(std::u16string(table->GetString(u"half")), u"0.5");
    EXPECT_FLOAT_EQ(table->GetFloat(u"half", 0.0f), 0.5f);
    // 0.1f has no exact binary form; the text is the short 0.1 and not a longer run of digits.
    EXPECT_EQ(std::u16string(table->GetString(u"tenth")), u"0.1");
    EXPECT_FLOAT_EQ(table->GetFloat(u"absent", 2.5f), 2.5f);
    // An empty text and not null; null is what an absent key gives.
    EXPECT_EQ(std::u16string(table->GetString(u"empty")), u"");

    int32_t value = 0;
    EXPECT_TRUE(table->TryGetInt(u"hex", &value));
    EXPECT_EQ(value, 31);
    EXPECT_FALSE(table->TryGetInt(u"word", &value));
    EXPECT_FALSE(table->TryGetInt(u"empty", &value));
    EXPECT_FALSE(table->TryGetInt(u"absent", &value));
    // With nowhere to put the result the call fails, even though the key is there and its value is
    // a number.
    EXPECT_FALSE(table->TryGetInt(u"hex", nullptr));
    EXPECT_FALSE(table->TryGetInt(nullptr, &value));
    table->Release();
}

TEST(CStrLocTable, SettingReplacesOrInsertsInOrderAndRefusesNull) {
    CStrLocTable* table = new CStrLocTable;
    EXPECT_FALSE(table->SetString(nullptr, u"x"));
    EXPECT_FALSE(table->SetString(u"x", nullptr));
    EXPECT_FALSE(table->SetInt(nullptr, 1));
    EXPECT_FALSE(table->SetFloat(nullptr, 1.0f));
    EXPECT_EQ(table->GetString(nullptr), nullptr);

    // Five calls but four keys: the second c replaces the first. The keys come in unsorted, so an
    // insert at the front, in the middle and at the end all take place.
    for (const char16_t* key : {u"m", u"c", u"x", u"a", u"c"}) ASSERT_TRUE(table->SetString(key, key));
    ASSERT_TRUE(table->SetString(u"m", u"changed"));
    EXPECT_EQ(EntriesOf(*table),
              (Entries{{u"a", u"a"}, {u"c", u"c"}, {u"m", u"changed"}, {u"x", u"x"}}));
    // With four entries 4 is the first index past the end. It and -1 give null, so callers can
    // test the result instead of the range.
    EXPECT_EQ(table->GetKeyAt(4), nullptr);
    EXPECT_EQ(table->GetValueAt(-1), nullptr);

    table->Clear();
    EXPECT_EQ(table->GetCount(), 0);
    EXPECT_EQ(table->GetString(u"a"), nullptr);
    table->Release();
}

TEST(CStrLocTable, WriteEmitsSortedLinesInOneCallAndReadsBackTheSame) {
    CStrLocTable* table = new CStrLocTable;
    // Set in reverse order, so that the sorted output below cannot come from insertion order.
    table->SetString(u"b", u"two");
    table->SetString(u"a", u"one");
    // Two bytes for each unit of key and value, plus 6 for the =, CR and LF of the line: 8 + 6 for
    // each of the two entries, 28 bytes in all. This must equal what Write produces.
    EXPECT_EQ(table->GetTextSize(), 2u * (1 + 3) + 6 + 2u * (1 + 3) + 6);

    CountingFile file;
    ASSERT_TRUE(table->Write(&file));
    // The whole text goes out in one call, so the table has to build it completely before writing.
    EXPECT_EQ(file.calls, 1);
    const std::vector<uint8_t> expected = BytesOf(u"a=one\r\nb=two\r\n");
    ASSERT_EQ(file.GetSize(false), expected.size());
    EXPECT_EQ(std::vector<uint8_t>(file.GetData(), file.GetData() + expected.size()), expected);

    file.Seek(0, FILE_BEGIN);
    CStrLocTable* copy = new CStrLocTable;
    ASSERT_TRUE(copy->Read(&file, false));
    EXPECT_EQ(EntriesOf(*copy), EntriesOf(*table));
    copy->Release();

    CGMemFile readOnly(16, GENERIC_READ);
    EXPECT_FALSE(table->Write(&readOnly)) << "a write that falls short is a failure";
    // Never opened, so the write has no file to go to and must report that.
    CGDiskFile closed;
    EXPECT_FALSE(table->Write(&closed));
    table->Release();
}

namespace {

class StrLocTableFiles : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.Valid());
        // Relative names such as settings.cfg are looked up from here, so this comes before
        // anything that touches a file. The search folders are cleared next, so that none left by
        // an earlier test can supply a file.
        ASSERT_TRUE(Dir_SetCurrent(m_folder.Path16().c_str(), true));
        SearchFolders_Clear();
        FileScramble_SetVersion();
        // The key, the signature and the name map have to be ready before a test saves or loads.
        // ASSERT ends the set-up at the first one that fails.
        ASSERT_TRUE(FileScramble_InitKey());
        ASSERT_TRUE(FileScramble_InitSignature());
        ASSERT_TRUE(FileNameMap_Init());
        m_table = new CStrLocTable;
    }
    void TearDown() override {
        m_table->Release();
        DataFiles_Shutdown();
    }

    kv3test::TempFolder m_folder;
    CStrLocTable* m_table = nullptr;
};

}  // namespace

TEST_F(StrLocTableFiles, SettingsRoundTripThroughAScrambledFile) {
    m_table->SetFloat(u"SoundFX", 0.5f);
    m_table->SetInt(u"NotFirstTimeRun", 1);
    m_table->SetString(u"CurUserProfile", u"Anna");
    ASSERT_TRUE(m_table->SaveSettingsFile());

    // Read as raw bytes, past the table's own loading, to see what is really on disk.
    const std::vector<uint8_t> raw = m_folder.ReadBytes("settings.cfg");
    // The file is 136 bytes longer than the text, so scrambling does not change the length of the
    // text itself.
    ASSERT_EQ(raw.size(), 136u + m_table->GetTextSize());
    EXPECT_EQ(std::vector<uint8_t>(raw.begin(), raw.begin() + 4), (std::vector<uint8_t>{1, 0, 0, 0}));
    const std::vector<uint8_t> plain = BytesOf(u"CurUserProfile");
    // The key must not be found anywhere in the file in its plain UTF-16 form.
    EXPECT_EQ(std::search(raw.begin(), raw.end(), plain.begin(), plain.end()), raw.end());
    // Saving goes through a temporary file, which must be gone after a success.
    EXPECT_FALSE(m_folder.Exists("settings.cfg.tmp"));

    CStrLocTable* loaded = new CStrLocTable;
    // Loading gives the plain entries back, so the caller does not have to unscramble anything.
    ASSERT_TRUE(CStrLocTable::Load(u"settings.cfg", loaded, false));
    EXPECT_EQ(EntriesOf(*loaded), EntriesOf(*m_table));
    EXPECT_FLOAT_EQ(loaded->GetFloat(u"SoundFX", 0.0f), 0.5f);
    loaded->Release();
}

TEST_F(StrLocTableFiles, SettingsGoToTheCurrentFolderAndReplaceTheOldFile) {
    m_folder.MakeFolder("user");
    m_folder.WriteText("user/settings.cfg", "old");
    // The current folder changes after the set-up, so the save must use the folder current at that
    // moment and not one remembered from the start.
    ASSERT_TRUE(Dir_SetCurrent(u"user", false));
    m_table->SetString(u"LocalFolder", u"English");
    ASSERT_TRUE(m_table->SaveSettingsFile());
    // The old content was 3 bytes long; the size shows that it was replaced and not added to.
    EXPECT_EQ(m_folder.ReadBytes("user/settings.cfg").size(), 136u + m_table->GetTextSize());
    EXPECT_FALSE(m_folder.Exists("settings.cfg"));
}

TEST_F(StrLocTableFiles, FailedSaveReturnsFalseAndKeepsTheOldFile) {
    m_folder.WriteText("settings.cfg", "old");
    m_table->SetString(u"k", u"v");

    // The temporary file cannot be made.
    m_folder.MakeFolder("settings.cfg.tmp/inside");
    // A folder with something in it holds the temporary name, so that file cannot be created. The
    // save has to stop there, before it touches the old settings.
    EXPECT_FALSE(m_table->SaveSettingsFile());
    EXPECT_EQ(m_folder.ReadBytes("settings.cfg"), (std::vector<uint8_t>{'o', 'l', 'd'}));
    // Clears the way, so that the next save gets past this step and fails only at the replacement.
    std::filesystem::remove_all(m_folder.Sub("settings.cfg.tmp"));

    // The temporary file cannot replace the old one.
    std::filesystem::remove(m_folder.Sub("settings.cfg"));
    m_folder.MakeFolder("settings.cfg/inside");
    // The folders were changed through std::filesystem directly, so cached paths must be dropped
    // or the save could act on the old state.
    plat::ForgetPathCache();
    EXPECT_FALSE(m_table->SaveSettingsFile());
    EXPECT_TRUE(std::filesystem::is_directory(m_folder.Sub("settings.cfg")));
    // When the replacement fails, the temporary file must be removed too and not left beside the
    // target.
    EXPECT_FALSE(m_folder.Exists("settings.cfg.tmp"));
}

TEST_F(StrLocTableFiles, LoadTriesTheDisguisedNameAndAMissingFileLeavesTheTable) {
    m_table->SetString(u"keep", u"me");
    // Append is off, yet the entry survives: the table may be cleared only once the file has been
    // found.
    EXPECT_FALSE(CStrLocTable::Load(u"missing.loc", m_table, false));
    EXPECT_FALSE(CStrLocTable::Load(nullptr, m_table, false));
    EXPECT_EQ(EntriesOf(*m_table), (Entries{{u"keep", u"me"}}));

    // Only the .hml name exists, while the load asks for .loc. The content is plain text, so
    // loading also takes a file that was not scrambled.
    m_folder.WriteBytes("strings.hml", BytesOf(u"hello=world\r\n"));
    ASSERT_TRUE(CStrLocTable::Load(u"strings.loc", m_table, true));
    // Append was on this time, so the loaded entry joins the one already there, in key order.
    EXPECT_EQ(EntriesOf(*m_table), (Entries{{u"hello", u"world"}, {u"keep", u"me"}}));
}
