// Strings, string tables and the language list.
#include "foundation/CGString.h"
#include "foundation/CLangXmlParser.h"
#include "foundation/CStrLocTable.h"
#include "fuzz/FuzzFiles.h"
#include "fuzz/targets/Targets.h"

namespace KV3::fuzz {
namespace {

// A string record, then the rest line by line.
bool ReadStrings(const uint8_t* data, size_t size) {
    FuzzInputFile file(data, size);
    CGString record;
    const bool loaded = record.Load(file.get());
    CGString line;
    // Reading starts wherever Load left the position, even when Load failed. The cap of 64 lines
    // bounds the work on a long input, and the size check ends the loop early on a short one.
    for (int i = 0; i < 64 && file->Tell() < file->GetSize(false); ++i) line.ReadLine(file.get());
    // Only the leading record decides the result; the lines read after it do not change it.
    return loaded;
}

void WriteStringSeeds(Seeds& seeds) {
    // The texts cover an empty string, one with no line end, and one that mixes the endings \r\n,
    // \n and a lone \r.
    for (const char16_t* text : {u"", u"hello", u"line one\r\nline two\nthird\r"}) {
        AddBothForms(seeds, [text](CGFile& file) {
            CGString value(text);
            value.Save(&file);
            // The same text follows its record as plain lines, matching the order in which
            // ReadStrings consumes its input.
            file.WriteText(text, true);
        });
    }
}

bool ReadStringTable(const uint8_t* data, size_t size) {
    FuzzInputFile file(data, size);
    CStrLocTable table;
    // A table that fails to read ends here, so the loop below walks only tables that Read
    // accepted.
    if (!table.Read(file.get(), false)) return false;
    // Reading a value back as numbers walks what was stored.
    for (int32_t i = 0; i < table.GetCount(); ++i) table.GetInt(table.GetKeyAt(i), 0);
    return true;
}

void WriteStringTableSeeds(Seeds& seeds) {
    // An empty table writes no bytes, and a file without bytes is not read:
    // every seed holds entries.
    CStrLocTable table;
    table.SetString(u"cursor_arrow", u"cursors/arrow.cur");
    AddBothForms(seeds, [&table](CGFile& file) { table.Write(&file); });
    // The table is reused, so the second seed holds the cursor entry plus these three: an integer,
    // a float and an empty value.
    table.SetInt(u"count", 0x7F);
    table.SetFloat(u"speed", 2.5f);
    table.SetString(u"empty", u"");
    AddBothForms(seeds, [&table](CGFile& file) { table.Write(&file); });
}

bool ReadLanguages(const uint8_t* data, size_t size) {
    FuzzInputFile file(data, size);
    CLangXmlParser parser;
    return parser.Parse(file.get());
}

void WriteLanguageSeeds(Seeds& seeds) {
    // The first list has no entries; the second has a self-closing and a paired LANG, and a
    // character reference (&#231; is ç). A hex escape swallows every hex digit after it, so \xFEFF
    // ends correctly only because '<' follows.
    const char16_t* lists[] = {
        u"\xFEFF<LANGUAGES></LANGUAGES>",
        u"\xFEFF<?xml version=\"1.0\" encoding=\"UTF-16\"?>\r\n<LANGUAGES>\r\n"
        u"<LANG title=\"English\" folder=\"en\" default=\"1\"/>\r\n"
        u"<LANG title=\"Fran&#231;ais\" folder=\"fr\"></LANG>\r\n</LANGUAGES>\r\n",
    };
    for (const char16_t* text : lists) {
        AddBothForms(seeds, [text](CGFile& file) { file.WriteText(text, false); });
    }
}

}  // namespace

FuzzTarget StringsTarget() { return {"strings", ReadStrings, WriteStringSeeds}; }
FuzzTarget StringTableTarget() { return {"string_table", ReadStringTable, WriteStringTableSeeds}; }
FuzzTarget LanguagesTarget() { return {"languages", ReadLanguages, WriteLanguageSeeds}; }

}  // namespace KV3::fuzz
