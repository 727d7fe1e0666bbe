#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/CGString.h"
#include "foundation/CRefCounter.h"

namespace KV3 {

class CGFile;

// The level's keyed text hints, kept in ascending key order; the entry with
// the smallest order id is the current text hint.
// Record: int32 version 1 (any value is read), int32 count, then per entry
// int32 order id, key, text, written in key order.
class CTxtHelpArray : public CRefCounter {
public:
    struct SEntry {
        int32_t id = 0;
        CGString key;
        CGString text;
    };
    // The shortest entry record: order id and two empty texts.
    static constexpr uint32_t kMinEntryBytes = 12;

    int32_t GetCount() const { return static_cast<int32_t>(m_arrEntries.size()); }
    // Inserts the entry at its key's place; false when the key is present.
    bool Add(int32_t id, const char16_t* key, const char16_t* text);
    // The text of the current hint (smallest order id; among equal ids the
    // last in key order), or null when empty.
    const char16_t* GetTopText() const;
    int32_t IndexOfTop() const;
    // The order id at the index, or -1.
    int32_t GetIdAt(int32_t index) const;
    // The order id of the key's entry, or null for an empty or absent key.
    int32_t* FindIdByKey(const char16_t* key);
    bool RemoveByKey(const char16_t* key);
    // The key's entry (when present) takes the top's order id minus 1;
    // false for an empty key.
    bool MoveToTop(const char16_t* key);
    // From the last key to the first, each present key's entry takes the
    // next lower id below the top's, so the first key ends on top.
    bool MoveKeysToTop(const std::vector<const char16_t*>& keys);

    bool Write(CGFile* file);
    // Adds the entries of the record at their places; an entry whose key is
    // already present is dropped. A closed file, a count the file cannot
    // hold or a short entry fails and leaves the table as it was.
    bool Read(CGFile* file);

private:
    // The index of the key's entry, or where it would be inserted (with
    // `found` false).
    size_t LowerBound(const char16_t* key, bool& found) const;
    static bool Insert(std::vector<SEntry>& entries, SEntry&& entry);

    std::vector<SEntry> m_arrEntries;
};

}  // namespace KV3
