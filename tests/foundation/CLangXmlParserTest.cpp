/*
 * Checks how a list of languages is read from UTF-16 XML, both from a file in memory and through
 * Load, which looks in the search folders. The in-memory tests pass readable text through
 * ParseText, which encodes it and runs Parse, and then Languages copies the parsed entries into
 * plain structs that can be compared as a whole. The tests separate three outcomes: a filled list,
 * success with an empty list when the list markers are absent, and failure when the markup in the
 * list is broken or the file cannot be read. The Load tests share a fixture that points the global
 * search folders at a temporary folder.
 */
#include "foundation/CLangXmlParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/CGMemFile.h"
#include "foundation/DataFiles.h"
#include "foundation/SearchFolders.h"
#include "platform/os/Text.h"
#include "tests/foundation/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace {

using KV3::CLang;
using KV3::CLangXmlParser;

// A plain copy of one entry. The defaulted comparison lets EXPECT_EQ check whole vectors, so
// count, order and fields are tested together.
struct Language {
    std::string title, folder;
    bool isDefault;
    bool operator==(const Language&) const = default;
};

// Found by GoogleTest through the namespace of Language, so a failed comparison prints readable
// entries instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Language& l) {
    return out << "{" << l.title << ", " << l.folder << ", " << l.isDefault << "}";
}

// The file form: UTF-16 little-endian units, optionally after a byte-order mark.
std::vector<uint8_t> FileBytes(const std::string& utf8, bool byteOrderMark = true) {
    std::u16string units = plat::Utf8ToUtf16(utf8);
    // The mark goes in as the first unit, before the split into bytes, so it comes out as FF FE
    // like any other unit.
    if (byteOrderMark) units.insert(units.begin(), u'\xFEFF');
    std::vector<uint8_t> bytes;
    for (const char16_t unit : units) {
        // Splitting by mask and shift puts the low byte first whatever the byte order of the
        // machine: "A" becomes 41 00.
        bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<uint8_t>(unit >> 8));
    }
    return bytes;
}

// The bytes and the memory file are gone when this returns, so the parser may not depend on them
// afterwards; the callers read its entries only later.
bool ParseText(CLangXmlParser& parser, const std::string& utf8, bool byteOrderMark = true) {
    const std::vector<uint8_t> bytes = FileBytes(utf8, byteOrderMark);
    KV3::CGMemFile file(64, KV3::GENERIC_READ | KV3::GENERIC_WRITE);
    file.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    // Writing leaves the position behind the last byte, so it has to go back to the start before
    // Parse reads.
    file.Seek(0, KV3::FILE_BEGIN);
    return parser.Parse(&file);
}

std::vector<Language> Languages(const CLangXmlParser& parser) {
    std::vector<Language> result;
    for (int32_t i = 0; i < parser.GetCount(); ++i) {
        // GetAt hands the caller a reference of its own, which is given back below once the texts
        // have been copied into strings.
        CLang* language = parser.GetAt(i);
        result.push_back({plat::Utf16ToUtf8(language->GetTitle().GetText()),
                          plat::Utf16ToUtf8(language->GetFolder().GetText()), language->IsDefault()});
        language->Release();
    }
    return result;
}

TEST(CLangXmlParser, ReadsTheListInFileOrder) {
    // Some rows turn on a small difference. "Title" and "FOLDER" are not the known names, so only
    // title="b" counts; the empty second folder does not erase "f"; and the list ends at the first
    // closing LANGUAGES tag, which leaves out "z" and "y".
    const struct {
        const char* what;
        std::string xml;
        std::vector<Language> expected;
    } cases[] = {
        {"self-closing and separate end tags",
         R"(<?xml version="1.0" encoding="UTF-16"?>
<!-- shipped languages -->
<LANGUAGES version="2">
  <LANG title="English" folder="en" default="0"/>
  <LANG title="Deutsch" folder="de"></LANG>
  <LANG title="Fran&#231;ais" folder="fr" default="1">text is ignored</LANG>
</LANGUAGES>)",
         {{"English", "en", false}, {"Deutsch", "de", false}, {"Français", "fr", true}}},
        {"names are case-sensitive", R"(<LANGUAGES><LANG Title="A" FOLDER="a" title="b"/></LANGUAGES>)",
         {{"b", "", false}}},
        {"a value may hold >", R"(<LANGUAGES><LANG title="a>b" folder="x/>y"/></LANGUAGES>)",
         {{"a>b", "x/>y", false}}},
        {"the last non-empty value of a repeated attribute",
         R"(<LANGUAGES><LANG title="a" title="b" folder="f" folder=""/></LANGUAGES>)",
         {{"b", "f", false}}},
        {"LANG elements inside other elements count",
         R"(<LANGUAGES><GROUP><LANG title="a"/></GROUP><LANG title="b"/></LANGUAGES>)",
         {{"a", "", false}, {"b", "", false}}},
        {"only the first list is read",
         R"(<ROOT><LANGUAGES><LANG title="a"/></LANGUAGES><LANG title="z"/>)"
         R"(<LANGUAGES><LANG title="y"/></LANGUAGES></ROOT>)",
         {{"a", "", false}}},
        {"other elements are ignored", R"(<LANGUAGES><LANGUAGE title="n"/><LANG title="a"/></LANGUAGES>)",
         {{"a", "", false}}},
        {"values keep their white space", "<LANGUAGES><LANG title=\" a\tb \"/></LANGUAGES>",
         {{" a\tb ", "", false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Parsing adds to what the parser already holds, so each case needs a new one.
        CLangXmlParser parser;
        ASSERT_TRUE(ParseText(parser, c.xml));
        EXPECT_EQ(Languages(parser), c.expected);
    }
}

TEST(CLangXmlParser, AnyNonZeroIntegerMarksTheDefault) {
    // The number is read from the front of the value: " 7" skips the space, "2abc" stops after the
    // 2, and "yes" has no digits and counts as 0. The "0x10" row needs the hexadecimal prefix to
    // be understood, as a plain decimal read would stop at the x and give 0.
    const struct {
        const char* value;
        bool isDefault;
    } cases[] = {
        {"1", true}, {"-1", true}, {"0x10", true}, {"010", true}, {" 7", true}, {"2abc", true},
        {"0", false}, {"0x0", false}, {"", false}, {"yes", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        CLangXmlParser parser;
        ASSERT_TRUE(ParseText(parser, std::string(R"(<LANGUAGES><LANG title="a" default=")") + c.value +
                                          R"("/></LANGUAGES>)"));
        // Stops the test if the entry is missing, because the next line indexes the first element.
        ASSERT_EQ(parser.GetCount(), 1);
        EXPECT_EQ(Languages(parser)[0].isDefault, c.isDefault);
    }
}

TEST(CLangXmlParser, GetDefaultGivesTheFirstDefaultWithItsCountRaised) {
    CLangXmlParser parser;
    ASSERT_TRUE(ParseText(parser, R"(<LANGUAGES><LANG title="a" folder="A"/>
<LANG title="b" folder="B" default="1"/><LANG title="c" default="1"/></LANGUAGES>)"));
    // Both "b" and "c" are marked as default; the earlier one in the file wins.
    CLang* chosen = parser.GetDefault();
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(plat::Utf16ToUtf8(chosen->GetFolder().GetText()), "B");
    // One reference belongs to the list and one to the caller, who has to release it.
    EXPECT_EQ(chosen->GetRefCount(), 2);

    // Clearing drops the list's reference and empties the texts; the caller's
    // reference keeps the object.
    parser.Clear();
    EXPECT_EQ(parser.GetCount(), 0);
    EXPECT_EQ(chosen->GetRefCount(), 1);
    EXPECT_EQ(chosen->GetFolder().GetLength(), 0);
    // Gives back the last reference, so chosen must not be used after this.
    chosen->Release();

    CLangXmlParser none;
    ASSERT_TRUE(ParseText(none, R"(<LANGUAGES><LANG title="a" default="0"/><LANG title="b"/></LANGUAGES>)"));
    // An explicit 0 and an absent attribute both mean no default, and there is no fallback to the
    // first entry.
    EXPECT_EQ(none.GetDefault(), nullptr);
}

TEST(CLangXmlParser, ParsingAppends) {
    CLangXmlParser parser;
    const std::string xml = R"(<LANGUAGES><LANG title="a"/></LANGUAGES>)";
    ASSERT_TRUE(ParseText(parser, xml));
    ASSERT_TRUE(ParseText(parser, xml, false));  // no byte-order mark this time
    // The same title is kept twice, so entries are not merged, and the text without a mark is
    // still read as little-endian UTF-16.
    EXPECT_EQ(parser.GetCount(), 2);
}

TEST(CLangXmlParser, MissingMarkersGiveAnEmptyList) {
    // Parse needs an opening LANGUAGES tag followed by a complete closing one. The fifth row lacks
    // only the final >, the sixth has the two in the wrong order, and the self-closing form has no
    // closing tag at all. None of this is an error: Parse returns true with no entries. The empty
    // string still yields a file that holds the byte-order mark.
    const char* cases[] = {
        "",
        "plain text, not XML at all <<<",
        R"(<LANGS><LANG title="a"/></LANGS>)",
        R"(<LANGUAGES><LANG title="a"/>)",
        R"(<LANGUAGES><LANG title="a"/></LANGUAGES)",
        R"(</LANGUAGES><LANGUAGES><LANG title="a"/>)",
        R"(<LANGUAGES/>)",
    };
    for (const char* xml : cases) {
        SCOPED_TRACE(xml);
        CLangXmlParser parser;
        EXPECT_TRUE(ParseText(parser, xml));
        EXPECT_EQ(parser.GetCount(), 0);
    }
}

TEST(CLangXmlParser, UnterminatedTagsKeepWhatCameBefore) {
    // What decides in these rows is whether a properly closed language follows. "a" is kept
    // without its own end because "b" closes after it, while an open language with nothing closed
    // behind it is lost. "</LANG >" does not count as a close, so that list is empty. Markup
    // behind the list is not judged, so the broken tag there does no harm.
    const struct {
        const char* what;
        std::string xml;
        std::vector<Language> expected;
    } cases[] = {
        {"an open last language is dropped",
         R"(<LANGUAGES><LANG title="a" folder="A"/><LANG title="b" folder="B"></LANGUAGES>)",
         {{"a", "A", false}}},
        {"an open language before a closed one is kept",
         R"(<LANGUAGES><LANG title="a"><LANG title="b" default="1"/></LANGUAGES>)",
         {{"a", "", false}, {"b", "", true}}},
        {"an end tag with a space does not close for the list",
         R"(<LANGUAGES><LANG title="a"></LANG ></LANGUAGES>)",
         {}},
        {"broken markup after the list",
         R"(<LANGUAGES><LANG title="a"/></LANGUAGES><trailing)",
         {{"a", "", false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CLangXmlParser parser;
        ASSERT_TRUE(ParseText(parser, c.xml));
        EXPECT_EQ(Languages(parser), c.expected);
    }
}

TEST(CLangXmlParser, MalformedListFailsWithALogLine) {
    // In turn: an attribute without a value, a quote that never closes, a doubled <, and a stray &
    // inside a tag. All four have both list markers, so they get past the check that lets text
    // without a list succeed.
    const char* cases[] = {
        R"(<LANGUAGES><LANG title folder="x"/></LANGUAGES>)",
        R"(<LANGUAGES><LANG title="a"/><LANG title="b/></LANGUAGES>)",
        R"(<LANGUAGES><LANG title="a"/><<</LANGUAGES>)",
        R"(<LANGUAGES><LANG title="a" & /></LANGUAGES>)",
    };
    for (const char* xml : cases) {
        SCOPED_TRACE(xml);
        // Created before the parser runs, so that the line written during Parse is captured.
        LogCapture log;
        CLangXmlParser parser;
        EXPECT_FALSE(ParseText(parser, xml));
        // The failure is all or nothing: in the second and third rows "a" is well formed and comes
        // before the fault, yet it is not kept either.
        EXPECT_EQ(parser.GetCount(), 0);
        EXPECT_NE(log.Text().find("CLangXmlParser"), std::string::npos);
    }
}

TEST(CLangXmlParser, ClosedOrUnreadableFileFails) {
    CLangXmlParser parser;
    EXPECT_FALSE(parser.Parse(nullptr));
    KV3::CGMemFile closed(64, KV3::GENERIC_READ);
    closed.Close();
    EXPECT_FALSE(parser.Parse(&closed));
    // This file has no bytes at all, not even a byte-order mark, and fails, whereas a file with
    // only the mark parses to an empty list.
    KV3::CGMemFile empty(64, KV3::GENERIC_READ);
    EXPECT_FALSE(parser.Parse(&empty));
}

// Gives each Load test its own data folder as the only search folder, and captures the log from
// before SetUp until the test ends.
class CLangXmlParserLoad : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_folder.Valid());
        m_folder.MakeFolder("data");
        // The search folders are global, so entries left by another test must go first, or Load
        // could find a languages.xml elsewhere.
        KV3::SearchFolders_Clear();
        ASSERT_TRUE(KV3::SearchFolders_Add(m_folder.Sub16("data").c_str()));
        KV3::FileNameMap_Init();
    }
    // GoogleTest calls this even when an assertion in SetUp fails, and before the members are
    // destroyed, so the global list lets go of the temporary folder while it still exists.
    void TearDown() override {
        KV3::SearchFolders_Clear();
        KV3::DataFiles_Shutdown();
    }
    kv3test::TempFolder m_folder;
    LogCapture m_log;
};

TEST_F(CLangXmlParserLoad, FindsThePlainNameInTheSearchFolders) {
    // The file is written below "data", and Load gets no path, so it can only be found through the
    // search folders.
    m_folder.WriteBytes("data/languages.xml", FileBytes(R"(<LANGUAGES><LANG title="a" folder="A"/></LANGUAGES>)"));
    CLangXmlParser parser;
    ASSERT_TRUE(parser.Load());
    EXPECT_EQ(Languages(parser), (std::vector<Language>{{"a", "A", false}}));
}

TEST_F(CLangXmlParserLoad, FallsBackToTheDisguisedName) {
    const std::u16string disguised = KV3::FileNameMap_GetDisguisedName(CLangXmlParser::kFileName);
    // If both names were equal, the plain lookup would find the file and the test would prove
    // nothing about the fallback.
    ASSERT_NE(disguised, CLangXmlParser::kFileName);
    // Nothing is stored under the plain name, so Load can succeed only through the disguised one.
    m_folder.WriteBytes("data/" + plat::Utf16ToUtf8(disguised),
                        FileBytes(R"(<LANGUAGES><LANG title="d" folder="D" default="1"/></LANGUAGES>)"));
    CLangXmlParser parser;
    ASSERT_TRUE(parser.Load());
    EXPECT_EQ(Languages(parser), (std::vector<Language>{{"d", "D", true}}));
}

TEST_F(CLangXmlParserLoad, MissingFileFailsAndLeavesTheListEmpty) {
    CLangXmlParser parser;
    EXPECT_FALSE(parser.Load());
    EXPECT_EQ(parser.GetCount(), 0);
    // The log line has to name the file by its plain name, so that a reader can tell what is
    // missing.
    EXPECT_NE(m_log.Text().find("languages.xml"), std::string::npos);
}

}  // namespace
