/*
 * Checks the rule that keeps data file names inside their folder, first on the name check itself
 * and then through the language list parser that applies it. The folder helper supplies the names
 * to refuse and to accept and makes its own "data" folder current, while a log capture collects
 * what is reported. A separate test resolves the same names on disk, so that a refusal can't be
 * explained by a missing file.
 */
#include "foundation/DataFileName.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "foundation/CGMemFile.h"
#include "foundation/CLangXmlParser.h"
#include "foundation/SearchFolders.h"
#include "platform/os/Text.h"
#include "tests/foundation/ConfinedNameFolder.h"
#include "tests/foundation/LogCapture.h"

namespace {

using kv3test::ConfinedNameFolder;

TEST(DataFileName, RefusesAbsoluteAndClimbingNamesWithALogLine) {
    ConfinedNameFolder folder({1, 2, 3});
    ASSERT_TRUE(folder.Ready());
    LogCapture log;
    for (const std::u16string& name : folder.RefusedNames()) {
        EXPECT_FALSE(KV3::DataFileName_IsConfined(name.c_str(), u"Loader()")) << plat::Utf16ToUtf8(name);
        // The log keeps growing through the loop, so the count of one also shows that no other
        // name produces this line. The opening quote in the searched text keeps "..\x.png" from
        // matching inside the line for "a\..\..\x.png".
        EXPECT_EQ(LogCapture::CountOf(log.Text(), ConfinedNameFolder::RefusalLine("Loader()", name)), 1u)
            << plat::Utf16ToUtf8(name);
    }
    for (const std::u16string& name : ConfinedNameFolder::AcceptedNames()) {
        EXPECT_TRUE(KV3::DataFileName_IsConfined(name.c_str(), u"Loader()")) << plat::Utf16ToUtf8(name);
        EXPECT_EQ(log.Text().find(plat::Utf16ToUtf8(name)), std::string::npos) << "accepted names are not logged";
    }
    EXPECT_NE(log.Text().find("Loader() ->> refused file name \"..\\x.png\": absolute or leaving its folder"),
              std::string::npos);
}

TEST(DataFileName, NullAndEmptyNamesNameNoFileAndAreNotLogged) {
    LogCapture log;
    EXPECT_FALSE(KV3::DataFileName_IsConfined(nullptr, u"Loader()"));
    EXPECT_FALSE(KV3::DataFileName_IsConfined(u"", u"Loader()"));
    EXPECT_EQ(log.Text().find("refused"), std::string::npos);
}

// The refusals above are made by the name alone: the folder the loader tests
// use puts a file at every place the names lead to that can exist.
TEST(DataFileName, TheTestFolderHasAFileWhereTheRefusedNamesLead) {
    ConfinedNameFolder folder({1, 2, 3});
    ASSERT_TRUE(folder.Ready());
    for (const std::u16string& name : folder.RefusedNames()) {
        // The helper puts no file at these two places, as both lie outside its folder.
        if (name == u"/etc/passwd" || name == u"\\\\server\\x") continue;
        EXPECT_TRUE(std::filesystem::is_regular_file(KV3::Dir_ResolveName(name.c_str()))) << plat::Utf16ToUtf8(name);
    }
    for (const std::u16string& name : ConfinedNameFolder::AcceptedNames()) {
        EXPECT_TRUE(std::filesystem::is_regular_file(KV3::Dir_ResolveName(name.c_str()))) << plat::Utf16ToUtf8(name);
    }
}

bool ParseLanguages(KV3::CLangXmlParser& parser, const std::u16string& xml) {
    KV3::CGMemFile file(64, KV3::GENERIC_READ | KV3::GENERIC_WRITE);
    // Parse gets raw UTF-16 without a byte order mark or terminator. The size is in bytes, two for
    // each char16_t.
    file.Write(xml.data(), static_cast<uint32_t>(xml.size() * 2));
    // Writing leaves the position at the end, so without this Parse would start reading there.
    file.Seek(0, KV3::FILE_BEGIN);
    return parser.Parse(&file);
}

TEST(DataFileName, LanguagesWhoseFolderLeavesTheDataTreeAreLeftOut) {
    ConfinedNameFolder folder({});
    LogCapture log;
    std::u16string xml = u"<LANGUAGES>";
    for (const std::u16string& name : folder.RefusedNames()) xml += u"<LANG title=\"bad\" folder=\"" + name + u"\"/>";
    // A language with no folder attribute is kept with an empty folder, although the name check
    // itself answers false for an empty name.
    xml += u"<LANG title=\"en\" folder=\"loc\\en\" default=\"1\"/><LANG title=\"none\"/>";
    xml += u"<LANG title=\"odd\" folder=\"x..y\"/></LANGUAGES>";
    KV3::CLangXmlParser parser;
    ASSERT_TRUE(ParseLanguages(parser, xml));
    std::vector<std::string> kept;
    for (int32_t i = 0; i < parser.GetCount(); ++i) {
        KV3::CLang* language = parser.GetAt(i);
        kept.push_back(plat::Utf16ToUtf8(language->GetTitle().GetText()) + ":" +
                       plat::Utf16ToUtf8(language->GetFolder().GetText()));
        // GetAt hands over a reference that the caller must release, so the title and folder are
        // copied into strings first.
        language->Release();
    }
    EXPECT_EQ(kept, (std::vector<std::string>{"en:loc\\en", "none:", "odd:x..y"}));
    KV3::CLang* fallback = parser.GetDefault();
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(plat::Utf16ToUtf8(fallback->GetTitle().GetText()), "en");
    fallback->Release();
    for (const std::u16string& name : folder.RefusedNames()) {
        EXPECT_EQ(LogCapture::CountOf(log.Text(), ConfinedNameFolder::RefusalLine("CLangXmlParser::Parse", name)), 1u)
            << plat::Utf16ToUtf8(name);
    }
}

}  // namespace
