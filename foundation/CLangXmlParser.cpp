#include "foundation/CLangXmlParser.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "foundation/CGByteBuffer.h"
#include "foundation/CGDiskFile.h"
#include "foundation/DataFileName.h"
#include "foundation/DataFileOpen.h"
#include "foundation/GLog.h"
#include "platform/os/Text.h"

namespace KV3 {
namespace {

constexpr std::string_view kListStart = "<LANGUAGES";
constexpr std::string_view kListEnd = "</LANGUAGES>";
constexpr std::string_view kLangStart = "<LANG";

// The file's UTF-16 units up to the first 0 unit (the end of the text), without
// a leading byte-order mark, as UTF-8 for the parser.
std::string TextOf(const CGByteBuffer& buffer) {
    std::u16string units(buffer.GetSize() / 2, u'\0');
    if (!units.empty()) std::memcpy(units.data(), buffer.GetData(), units.size() * 2);
    units.resize(std::min(units.size(), units.find(u'\0')));
    if (!units.empty() && units.front() == u'\xFEFF') units.erase(0, 1);
    return plat::Utf16ToUtf8(units);
}

// One past the start of the last "/>" or "</LANG>" in the text, 0 when there
// is none. A LANG tag is terminated when one of them starts after its name.
size_t LastLangClose(const std::string& text) {
    size_t last = 0;
    for (const std::string_view close : {std::string_view("/>"), std::string_view("</LANG>")}) {
        const size_t at = text.rfind(close);
        if (at != std::string::npos) last = std::max(last, at + 1);
    }
    return last;
}

int32_t LineOf(const std::string& text, ptrdiff_t offset) {
    const size_t end = std::min(text.size(), static_cast<size_t>(std::max<ptrdiff_t>(offset, 0)));
    return 1 + static_cast<int32_t>(std::count(text.begin(), text.begin() + end, '\n'));
}

bool IsElementNamed(const pugi::xml_node& node, const char* name) {
    return node.type() == pugi::node_element && std::strcmp(node.name(), name) == 0;
}

// The last non-empty value of the attribute, or null.
const char* AttributeValue(const pugi::xml_node& node, const char* name) {
    const char* value = nullptr;
    for (const pugi::xml_attribute& attribute : node.attributes()) {
        if (std::strcmp(attribute.name(), name) == 0 && *attribute.value()) value = attribute.value();
    }
    return value;
}

void AssignAttribute(CGString& target, const pugi::xml_node& node, const char* name) {
    const char* value = AttributeValue(node, name);
    if (value) target.Assign(plat::Utf8ToUtf16(value).c_str());
}

bool DefaultAttribute(const pugi::xml_node& node) {
    const char* value = AttributeValue(node, "default");
    if (!value) return false;
    return CGString(plat::Utf8ToUtf16(value).c_str()).ScanInt(u"%i", 0) != 0;
}

// The folder becomes a search folder and the place of the language's tables,
// so one that is absolute or leaves the data tree is refused; an absent
// folder names nothing and is kept as it is.
bool IsUsableFolder(const CGString& folder) {
    return !folder.IsNotEmpty() || DataFileName_IsConfined(folder.GetText(), u"CLangXmlParser::Parse");
}

// The node after `node` in document order within `root`, or an empty node.
pugi::xml_node NextInside(pugi::xml_node node, const pugi::xml_node& root) {
    if (node.first_child()) return node.first_child();
    while (node != root) {
        if (node.next_sibling()) return node.next_sibling();
        node = node.parent();
    }
    return pugi::xml_node();
}

}  // namespace

bool CLangXmlParser::Load() {
    CGDiskFile file;
    if (!DataFile_Open(file, u"CLangXmlParser::Load", kFileName, {.confine = false, .logFailure = true})) return false;
    return Parse(&file);
}

bool CLangXmlParser::Parse(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    CGByteBuffer buffer;
    if (!file->ReadAll(buffer)) return false;
    const std::string text = TextOf(buffer);

    const size_t listStart = text.find(kListStart);
    if (listStart == std::string::npos) return true;
    const size_t listEnd = text.find(kListEnd, listStart);
    if (listEnd == std::string::npos) return true;

    pugi::xml_document document;
    const pugi::xml_parse_result result = document.load_buffer(
        text.data(), text.size(), pugi::parse_minimal | pugi::parse_escapes, pugi::encoding_utf8);
    if (!result && result.offset < static_cast<ptrdiff_t>(listEnd)) {
        GLog_Write(nullptr, u"CLangXmlParser::Parse: the language list is not well-formed: %s (line %d)",
                   result.description(), LineOf(text, result.offset));
        return false;
    }

    const pugi::xml_node list =
        document.find_node([](const pugi::xml_node& node) { return IsElementNamed(node, "LANGUAGES"); });
    if (!list) return true;
    const size_t lastClose = LastLangClose(text);
    for (pugi::xml_node node = list.first_child(); node; node = NextInside(node, list)) {
        if (!IsElementNamed(node, "LANG")) continue;
        // The element's name follows its "<".
        const ptrdiff_t nameAt = node.offset_debug();
        if (nameAt <= 0) break;
        const size_t tagStart = static_cast<size_t>(nameAt) - 1;
        if (tagStart + kLangStart.size() >= lastClose) break;

        CLang* language = new CLang;
        AssignAttribute(language->Title(), node, "title");
        AssignAttribute(language->Folder(), node, "folder");
        language->SetDefault(DefaultAttribute(node));
        if (IsUsableFolder(language->GetFolder())) m_arrLanguages.Add(language);
        language->Release();
    }
    return true;
}

CLang* CLangXmlParser::GetDefault() const {
    for (CLang* language : m_arrLanguages) {
        if (!language->IsDefault()) continue;
        language->AddRef();
        return language;
    }
    return nullptr;
}

void CLangXmlParser::Clear() {
    for (CLang* language : m_arrLanguages) {
        language->Title().Free();
        language->Folder().Free();
    }
    m_arrLanguages.Free();
}

}  // namespace KV3
