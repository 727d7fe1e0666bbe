#pragma once
#include <cstdint>

#include "foundation/CGRefArray.h"
#include "foundation/CGString.h"
#include "foundation/CRefCounter.h"

namespace KV3 {

class CGFile;

// One language the game ships: the title shown to the player, the folder
// that holds its tables and media, and whether it is the default.
class CLang : public CRefCounter {
public:
    bool IsDefault() const { return m_nDefault != 0; }
    const CGString& GetTitle() const { return m_strTitle; }
    const CGString& GetFolder() const { return m_strFolder; }

    void SetDefault(bool isDefault) { m_nDefault = isDefault ? 1 : 0; }
    CGString& Title() { return m_strTitle; }
    CGString& Folder() { return m_strFolder; }

private:
    uint8_t m_nDefault = 0;
    CGString m_strTitle;
    CGString m_strFolder;
};

// The language list "languages.xml": a UTF-16 XML file whose LANGUAGES
// element holds one LANG element per language, with the attributes "title",
// "folder" and "default" (an integer in the "%i" form; non-zero marks the
// default). Other elements and attributes are ignored; names are
// case-sensitive.
//
// The file is read with an XML parser, keeping these results for files that
// are not well-formed:
// - A file without "<LANGUAGES", or without "</LANGUAGES>" after it, gives an
//   empty list and true, whatever else it holds.
// - A LANG element counts only when "/>" or "</LANG>" follows its start
//   somewhere in the file; reading stops at the first one that has neither
//   (an unterminated last language is dropped, the ones before it are kept).
// - When the parser stops on an error at or after "</LANGUAGES>" (a LANG tag
//   left open, a broken end tag, anything after the list), every language
//   inside the list has been read and is kept.
// - Any other malformed file gives false and a log line; languages read
//   before the error are not kept.
// An attribute given twice takes its last non-empty value; an empty value
// counts as absent. Character references and entities are decoded; text in
// values is otherwise kept as written. A language whose folder is absolute or
// contains a ".." component is left out with a log line (the folder ends up
// in file paths).
class CLangXmlParser : public CRefCounter {
public:
    static constexpr const char16_t* kFileName = u"languages.xml";

    CLangXmlParser() = default;
    ~CLangXmlParser() override { Clear(); }

    // Opens "languages.xml" for reading through the search folders, then its
    // disguised name; false when neither opens. New languages are appended;
    // nothing is cleared first.
    bool Load();
    // Reads the whole open file and appends its languages.
    bool Parse(CGFile* file);

    // The first default language with its count raised (the caller releases
    // it), or null.
    CLang* GetDefault() const;
    // Releases every language and frees the list.
    void Clear();

    int32_t GetCount() const { return m_arrLanguages.GetCount(); }
    // The language at the index with its count raised, or null.
    CLang* GetAt(int32_t index) const { return m_arrLanguages.GetAt(index); }

private:
    CGRefArray<CLang> m_arrLanguages;
};

}  // namespace KV3
