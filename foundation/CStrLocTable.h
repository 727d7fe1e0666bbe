#pragma once
#include <cstdint>

#include "foundation/CGArray.h"
#include "foundation/CGSortedArray.h"
#include "foundation/CGString.h"
#include "foundation/CRefCounter.h"

namespace KV3 {

class CGFile;

// One key=value pair, owned by its table.
struct CStrLocEntry {
    CGString key;
    CGString value;
};

// A counted table of unique UTF-16 keys with their values, kept in ascending
// key order (exact, case-sensitive, by unit). Read from and written to files
// of key=value lines in UTF-16 little-endian, through the scramble layer when
// the file carries its header.
class CStrLocTable : public CRefCounter {
public:
    // Keys and values of this many units or more are not read from files.
    static constexpr int32_t kMaxTextUnits = 1024;

    CStrLocTable();
    ~CStrLocTable() override;

    void Clear();
    void DeleteEntries();

    // Stores a copy of the value under the key (replacing the old value or
    // inserting at the sorted place); false when either is null.
    bool SetString(const char16_t* key, const char16_t* value);
    // The value of the key (valid until the entry changes), or null.
    const char16_t* GetString(const char16_t* key) const;
    // The value read as "%i" ("0x" hexadecimal and leading-zero octal too),
    // or the default when the key is absent or its value empty.
    int32_t GetInt(const char16_t* key, int32_t defaultValue) const;
    bool TryGetInt(const char16_t* key, int32_t* value) const;
    // The value read as "%f", or the default.
    float GetFloat(const char16_t* key, float defaultValue) const;
    // The number in decimal.
    bool SetInt(const char16_t* key, int32_t value);
    // The number formatted as "%g".
    bool SetFloat(const char16_t* key, float value);

    int32_t GetCount() const { return m_arrEntries.GetCount(); }
    // Key or value of the entry at that place in key order, or null.
    const char16_t* GetKeyAt(int32_t index) const;
    const char16_t* GetValueAt(int32_t index) const;

    // Replaces the entries (adds to them with the append flag) by the lines
    // of the rest of the file; false when the file is not open or cannot be
    // read whole.
    bool Read(CGFile* file, bool append);
    // Opens the path through the search folders, then its disguised name, and
    // reads it into the table. False (table untouched) when neither opens.
    static bool Load(const char16_t* path, CStrLocTable* table, bool append);
    // Bytes that Write produces.
    uint32_t GetTextSize() const;
    // Writes every entry as key=value CR LF, in key order, in one call; false
    // when the file is not open or not every byte was written.
    bool Write(CGFile* file) const;
    // Saves the table scrambled as "settings.cfg" in the current folder. The
    // text goes to a temporary file in the same folder first, is flushed to
    // the disk and then replaces the old file in one step; a failed save
    // returns false and leaves the old file as it was.
    bool SaveSettingsFile() const;

private:
    CStrLocEntry* FindEntry(const char16_t* key) const;
    // Stores a parsed line: replaces the value of an equal key or inserts.
    bool StoreLine(const char16_t* key, int32_t keyUnits, const char16_t* value,
                   int32_t valueUnits);
    bool InsertEntry(CStrLocEntry* entry);

    CGSortedArray<CGArray<CStrLocEntry*>> m_arrEntries;
};

}  // namespace KV3
