/*
 * Keeps text hints sorted by key in a vector, while a separate order id decides which hint is
 * current. Lookups, inserts and removals share one binary search and so depend on the key order.
 * Moving a hint to the top only lowers its id and leaves its place in the vector alone. Reading
 * merges a record into a copy of the table and swaps it in at the end.
 */
#include "scene/CTxtHelpArray.h"

#include <algorithm>
#include <utility>

#include "foundation/CGFile.h"
#include "foundation/GLog.h"
#include "foundation/RecordIO.h"
#include "foundation/StrFunctions.h"

namespace KV3 {
namespace {

size_t KeyBound(const std::vector<CTxtHelpArray::SEntry>& entries, const char16_t* key, bool& found) {
    // The search is valid only while the entries are sorted by Str_Compare, the same comparison
    // used here.
    auto it = std::lower_bound(entries.begin(), entries.end(), key, [](const CTxtHelpArray::SEntry& entry,
                                                                        const char16_t* k) {
        return Str_Compare(entry.key.GetText(), k) < 0;
    });
    // The end test must come first, as a key greater than all others gives an iterator that cannot
    // be dereferenced.
    found = it != entries.end() && Str_Compare(it->key.GetText(), key) == 0;
    return static_cast<size_t>(it - entries.begin());
}

}  // namespace

size_t CTxtHelpArray::LowerBound(const char16_t* key, bool& found) const { return KeyBound(m_arrEntries, key, found); }

bool CTxtHelpArray::Insert(std::vector<SEntry>& entries, SEntry&& entry) {
    bool found = false;
    const size_t at = KeyBound(entries, entry.key.GetText(), found);
    if (found) return false;
    entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(at), std::move(entry));
    return true;
}

bool CTxtHelpArray::Add(int32_t id, const char16_t* key, const char16_t* text) {
    SEntry entry;
    entry.id = id;
    // A null key is stored as the empty key. FindIdByKey refuses that key, but RemoveByKey accepts
    // it.
    entry.key.Assign(key ? key : u"");
    entry.text.Assign(text ? text : u"");
    return Insert(m_arrEntries, std::move(entry));
}

int32_t CTxtHelpArray::IndexOfTop() const {
    int32_t top = -1;
    for (int32_t i = 0; i < GetCount(); ++i) {
        // With <= a later entry wins a tie: ids 5, 3, 3 give index 2.
        if (top < 0 || m_arrEntries[i].id <= m_arrEntries[top].id) top = i;
    }
    return top;
}

const char16_t* CTxtHelpArray::GetTopText() const {
    const int32_t top = IndexOfTop();
    return top < 0 ? nullptr : m_arrEntries[top].text.GetText();
}

int32_t CTxtHelpArray::GetIdAt(int32_t index) const {
    return index >= 0 && index < GetCount() ? m_arrEntries[index].id : -1;
}

int32_t* CTxtHelpArray::FindIdByKey(const char16_t* key) {
    if (!key || !*key) return nullptr;
    bool found = false;
    const size_t at = LowerBound(key, found);
    // The pointer goes into the vector, so it holds only until entries are added, removed or read.
    return found ? &m_arrEntries[at].id : nullptr;
}

bool CTxtHelpArray::RemoveByKey(const char16_t* key) {
    if (!key) return false;
    bool found = false;
    const size_t at = LowerBound(key, found);
    if (!found) return false;
    m_arrEntries.erase(m_arrEntries.begin() + static_cast<std::ptrdiff_t>(at));
    return true;
}

bool CTxtHelpArray::MoveToTop(const char16_t* key) {
    if (!key || !*key) return false;
    const int32_t topId = GetIdAt(IndexOfTop());
    int32_t* id = FindIdByKey(key);
    // With a top id of 3 the entry gets 2, even if it was the top already.
    if (id) *id = topId - 1;
    return true;
}

bool CTxtHelpArray::MoveKeysToTop(const std::vector<const char16_t*>& keys) {
    int32_t next = GetIdAt(IndexOfTop());
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
        int32_t* id = FindIdByKey(*it);
        // The id drops only for keys that are found, so absent ones leave no gap. With a top id of
        // 10 and keys A, B, C, C gets 9, B 8 and A 7.
        if (id) *id = --next;
    }
    return true;
}

bool CTxtHelpArray::Write(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    if (!Record_WriteInt32(*file, 1) || !Record_WriteInt32(*file, GetCount())) return false;
    for (SEntry& entry : m_arrEntries) {
        if (!Record_WriteInt32(*file, entry.id) || !Record_WriteString(*file, entry.key) ||
            !Record_WriteString(*file, entry.text)) {
            return false;
        }
    }
    return true;
}

bool CTxtHelpArray::Read(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    std::vector<SEntry> entries;
    for (const SEntry& entry : m_arrEntries) entries.push_back({entry.id, entry.key, entry.text});
    int32_t version = 0;
    int32_t count = 0;
    // The count is checked against the minimum entry size before it is used to reserve memory.
    bool ok = Record_ReadInt32(*file, version) && Record_ReadCount(*file, count, kMinEntryBytes);
    if (ok) entries.reserve(entries.size() + static_cast<size_t>(count));
    for (int32_t i = 0; ok && i < count; ++i) {
        SEntry entry;
        ok = Record_ReadInt32(*file, entry.id) && Record_ReadString(*file, entry.key) &&
             Record_ReadString(*file, entry.text);
        // The result is ignored on purpose: a duplicate key drops that entry, and reading goes on
        // with the next.
        if (ok) Insert(entries, std::move(entry));
    }
    if (!ok) {
        GLog_Write(nullptr, u"CTxtHelpArray::Read: damaged text-help table");
        return false;
    }
    m_arrEntries = std::move(entries);
    return true;
}

}  // namespace KV3
