// How long the sample shows a text it shows for a fixed time: from the
// words of its string in every language the sample writes.
#include <algorithm>

#include "foundation/CGDiskFile.h"
#include "foundation/CLangXmlParser.h"
#include "foundation/CRefCounter.h"
#include "foundation/CStrLocTable.h"
#include "platform/os/Text.h"
#include "tools/gamedata/GameData.h"

namespace kv3tools {
namespace {

bool IsWordGap(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

int32_t WordCount(std::u16string_view text) {
    int32_t words = 0;
    bool inWord = false;
    for (const char16_t c : text) {
        // A word counts at its first character, so runs of gaps and gaps at either end add
        // nothing: "  a  bc " gives 2.
        if (!IsWordGap(c) && !inWord) ++words;
        inWord = !IsWordGap(c);
    }
    return words;
}

// The folders of the languages "languages.xml" lists; false when it cannot
// be read.
bool LanguageFolders(const std::string& exeFolder, std::vector<std::string>& folders) {
    KV3::CGDiskFile file;
    if (!file.Open(plat::Utf8ToUtf16(exeFolder + "/languages.xml").c_str(), KV3::GENERIC_READ, false)) return false;
    KV3::CGCountedRef<KV3::CLangXmlParser> languages;
    languages.Adopt(new KV3::CLangXmlParser());
    if (!languages->Parse(&file)) return false;
    for (int32_t i = 0; i < languages->GetCount(); ++i) {
        KV3::CGCountedRef<KV3::CLang> language;
        language.Adopt(languages->GetAt(i));
        folders.push_back(plat::Utf16ToUtf8(language->GetFolder().GetText()));
    }
    return true;
}

}  // namespace

float GameData_ReadingSeconds(std::u16string_view text) {
    // Words divided by words per minute are minutes, hence the 60. A text without words still gets
    // the lead time.
    return kReadingLeadSeconds + static_cast<float>(WordCount(text)) * 60.0f / kSlowReaderWordsPerMinute;
}

bool GameDataStrings::Read(const std::string& exeFolder, std::string& error) {
    // A repeated call replaces the earlier tables. When a later language fails to load, those read
    // before it stay in m_tables, so the result counts only after a true return.
    m_tables.clear();
    std::vector<std::string> folders;
    // An empty list is an error too: with no tables, ShowSeconds would return its minimum for
    // every text.
    if (!LanguageFolders(exeFolder, folders) || folders.empty()) {
        error = "cannot read the languages of " + exeFolder + "/languages.xml";
        return false;
    }
    for (const std::string& folder : folders) {
        const std::string path = exeFolder + "/" + folder + "/strings.loc";
        KV3::CGCountedRef<KV3::CStrLocTable> table;
        table.Adopt(new KV3::CStrLocTable());
        if (!KV3::CStrLocTable::Load(plat::Utf8ToUtf16(path).c_str(), table.Peek(), false)) {
            error = "cannot read " + path;
            return false;
        }
        std::map<std::u16string, std::u16string>& strings = m_tables.emplace_back();
        // Should a key occur twice in a table, the later value wins.
        for (int32_t i = 0; i < table->GetCount(); ++i) strings[table->GetKeyAt(i)] = table->GetValueAt(i);
    }
    return true;
}

// The longest reading time over the languages, never below `atLeast`, so that one duration suits
// them all. The keys' strings are timed as one text, and the lead time is therefore added once,
// not per key.
float GameDataStrings::ShowSeconds(const std::vector<std::u16string>& keys, float atLeast) const {
    float seconds = atLeast;
    for (const auto& strings : m_tables) {
        std::u16string shown;
        for (const std::u16string& key : keys) {
            const auto found = strings.find(key);
            // A key the table lacks is counted as its own text. The space keeps neighbouring
            // strings apart: "look here" and "now" make three words, where "look herenow" would
            // make two.
            shown += (found != strings.end() ? found->second : key) + u" ";
        }
        seconds = std::max(seconds, GameData_ReadingSeconds(shown));
    }
    return seconds;
}

}  // namespace kv3tools
