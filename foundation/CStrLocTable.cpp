#include "foundation/CStrLocTable.h"

#include <string>

#include "foundation/CGByteBuffer.h"
#include "foundation/CGDiskFile.h"
#include "foundation/CGFile.h"
#include "foundation/DataFileOpen.h"
#include "foundation/DataFiles.h"
#include "foundation/SearchFolders.h"
#include "foundation/StrFunctions.h"
#include "platform/os/FileSystem.h"

namespace KV3 {
namespace {

constexpr const char16_t* kSettingsFileName = u"settings.cfg";
constexpr const char16_t* kSettingsTempName = u"settings.cfg.tmp";

// Orders two entries by key; an entry whose key has no text equals anything.
int32_t CompareEntries(const void* key, const void* element) {
    const CStrLocEntry* a = *static_cast<CStrLocEntry* const*>(key);
    const CStrLocEntry* b = *static_cast<CStrLocEntry* const*>(element);
    return Str_Compare(a->key.GetBuffer(), b->key.GetBuffer());
}

// Orders a key text against an entry.
int32_t CompareTextWithEntry(const void* key, const void* element) {
    const char16_t* text = *static_cast<const char16_t* const*>(key);
    const CStrLocEntry* entry = *static_cast<CStrLocEntry* const*>(element);
    return Str_Compare(text, entry->key.GetBuffer());
}

bool Skippable(char16_t unit) {
    return unit == u'\n' || unit == u'\r' || unit == u' ' || unit == u'\t';
}

// First index in [from, n) holding the unit, or n.
int32_t FindUnit(const char16_t* units, int32_t from, int32_t n, char16_t unit) {
    for (int32_t i = from; i < n; ++i) {
        if (units[i] == unit) return i;
    }
    return n;
}

// First index in [from, n) holding a line end, LF or CR, or n. A CR ends
// the line whatever follows it: before an LF (the pair's LF is skipped
// with the next key's fronting units), before the next line of a file with
// CR-only line ends, or as the last unit of a file cut inside a CR-LF.
int32_t FindLineEnd(const char16_t* units, int32_t from, int32_t n) {
    for (int32_t i = from; i < n; ++i) {
        if (units[i] == u'\n' || units[i] == u'\r') return i;
    }
    return n;
}

// First index in [from, end) that is not skippable, or end.
int32_t SkipFrom(const char16_t* units, int32_t from, int32_t end) {
    while (from < end && Skippable(units[from])) ++from;
    return from;
}

bool AppendUnits(CGByteBuffer& buffer, const char16_t* text, int32_t units) {
    if (units <= 0) return true;
    const uint32_t bytes = static_cast<uint32_t>(units) * sizeof(char16_t);
    return buffer.Append(bytes, text) == bytes;
}

}  // namespace

CStrLocTable::CStrLocTable() : m_arrEntries(CompareEntries, 32) {}

CStrLocTable::~CStrLocTable() { DeleteEntries(); }

void CStrLocTable::Clear() { DeleteEntries(); }

void CStrLocTable::DeleteEntries() {
    for (CStrLocEntry* entry : m_arrEntries) delete entry;
    m_arrEntries.Free();
}

CStrLocEntry* CStrLocTable::FindEntry(const char16_t* key) const {
    if (!key || m_arrEntries.GetCount() == 0) return nullptr;
    int32_t index = -1;
    const int32_t found =
        SortedArray_BinarySearch(&key, m_arrEntries.GetItems(), m_arrEntries.GetCount(),
                                 sizeof(CStrLocEntry*), CompareTextWithEntry, &index);
    return found == kSearchFound ? m_arrEntries.GetItems()[index] : nullptr;
}

bool CStrLocTable::InsertEntry(CStrLocEntry* entry) {
    if (m_arrEntries.Insert(entry) >= 0) return true;
    delete entry;
    return false;
}

bool CStrLocTable::SetString(const char16_t* key, const char16_t* value) {
    if (!key || !value) return false;
    if (CStrLocEntry* entry = FindEntry(key)) return entry->value.Assign(value);
    auto* entry = new CStrLocEntry;
    if (!entry->key.Assign(key) || !entry->value.Assign(value)) {
        delete entry;
        return false;
    }
    return InsertEntry(entry);
}

const char16_t* CStrLocTable::GetString(const char16_t* key) const {
    const CStrLocEntry* entry = FindEntry(key);
    return entry ? entry->value.GetText() : nullptr;
}

int32_t CStrLocTable::GetInt(const char16_t* key, int32_t defaultValue) const {
    const CStrLocEntry* entry = FindEntry(key);
    if (!entry || !entry->value.IsNotEmpty()) return defaultValue;
    return entry->value.ScanInt(u"%i", defaultValue);
}

bool CStrLocTable::TryGetInt(const char16_t* key, int32_t* value) const {
    if (!value) return false;
    const CStrLocEntry* entry = FindEntry(key);
    if (!entry || !entry->value.IsNotEmpty()) return false;
    return entry->value.TryParseInt(value);
}

float CStrLocTable::GetFloat(const char16_t* key, float defaultValue) const {
    const CStrLocEntry* entry = FindEntry(key);
    if (!entry || !entry->value.IsNotEmpty()) return defaultValue;
    return entry->value.ScanFloat(u"%f", defaultValue);
}

bool CStrLocTable::SetInt(const char16_t* key, int32_t value) {
    if (!key) return false;
    CGString text;
    if (!text.AppendInt(value)) return false;
    return SetString(key, text.GetText());
}

bool CStrLocTable::SetFloat(const char16_t* key, float value) {
    if (!key) return false;
    CGString text;
    if (!text.AppendFloat(value)) return false;
    return SetString(key, text.GetText());
}

const char16_t* CStrLocTable::GetKeyAt(int32_t index) const {
    const CStrLocEntry* const* slot = m_arrEntries.GetItemAddress(index);
    return slot ? (*slot)->key.GetText() : nullptr;
}

const char16_t* CStrLocTable::GetValueAt(int32_t index) const {
    const CStrLocEntry* const* slot = m_arrEntries.GetItemAddress(index);
    return slot ? (*slot)->value.GetText() : nullptr;
}

bool CStrLocTable::StoreLine(const char16_t* key, int32_t keyUnits, const char16_t* value,
                             int32_t valueUnits) {
    auto* entry = new CStrLocEntry;
    if (!entry->key.AssignN(key, keyUnits) || !entry->value.AssignN(value, valueUnits)) {
        delete entry;
        return false;
    }
    if (CStrLocEntry* existing = FindEntry(entry->key.GetBuffer())) {
        existing->value = std::move(entry->value);
        delete entry;
        return true;
    }
    return InsertEntry(entry);
}

bool CStrLocTable::Read(CGFile* file, bool append) {
    if (!append) DeleteEntries();
    if (!file || !file->IsOpen()) return false;
    CGByteBuffer buffer;
    if (!file->ReadAll(buffer)) return false;
    // An odd trailing byte is no whole unit and is left out.
    const auto n = static_cast<int32_t>(buffer.GetSize() / 2);
    const auto* units = reinterpret_cast<const char16_t*>(buffer.GetData());

    int32_t p = 0;
    // The search only moves forward, so the next line end found stays
    // valid until the search passes it: parsing stays linear in the text.
    int32_t nextLineEnd = -1;
    for (;;) {
        const int32_t equals = FindUnit(units, p, n, u'=');
        if (equals >= n) break;
        int32_t keyStart = SkipFrom(units, p, equals);
        if (equals - keyStart >= kMaxTextUnits) {
            // Moving the start one unit at a time until the key fits ends
            // at the last kMaxTextUnits - 1 units, fronting units skipped.
            keyStart = SkipFrom(units, equals - (kMaxTextUnits - 1), equals);
        }
        if (keyStart == equals) {
            p = equals + 1;
            continue;
        }
        const int32_t valueStart = equals + 1;
        if (nextLineEnd < valueStart) nextLineEnd = FindLineEnd(units, valueStart, n);
        // The value is the line as it stands, without its line end.
        const int32_t lineEnd = nextLineEnd;
        const int32_t valueUnits = lineEnd - valueStart;
        if (valueUnits == 0 || valueUnits >= kMaxTextUnits) {
            p = equals + 2;
            continue;
        }
        StoreLine(units + keyStart, equals - keyStart, units + valueStart, valueUnits);
        if (lineEnd >= n) break;
        p = lineEnd + 1;
    }
    return true;
}

bool CStrLocTable::Load(const char16_t* path, CStrLocTable* table, bool append) {
    if (!path || !table) return false;
    CGDiskFile file;
    if (!DataFile_Open(file, u"CStrLocTable::Load()", path, {.confine = false})) return false;
    return table->Read(&file, append);
}

uint32_t CStrLocTable::GetTextSize() const {
    uint64_t bytes = 0;
    for (const CStrLocEntry* entry : m_arrEntries) {
        bytes += 2ull * static_cast<uint32_t>(entry->key.GetLength()) +
                 2ull * static_cast<uint32_t>(entry->value.GetLength()) + 6;
    }
    return bytes > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(bytes);
}

bool CStrLocTable::Write(CGFile* file) const {
    if (!file || !file->IsOpen()) return false;
    const uint32_t size = GetTextSize();
    if (size > UINT32_MAX - 32) return false;
    CGByteBuffer text;
    if (!text.Alloc(size + 32)) return false;
    text.SetSize(0);
    static constexpr char16_t kEquals[] = u"=";
    static constexpr char16_t kLineEnd[] = u"\r\n";
    for (const CStrLocEntry* entry : m_arrEntries) {
        if (!AppendUnits(text, entry->key.GetText(), entry->key.GetLength()) ||
            !AppendUnits(text, kEquals, 1) ||
            !AppendUnits(text, entry->value.GetText(), entry->value.GetLength()) ||
            !AppendUnits(text, kLineEnd, 2)) {
            return false;
        }
    }
    return file->WriteBuffer(text) == text.GetSize();
}

bool CStrLocTable::SaveSettingsFile() const {
    const std::string finalPath = Dir_ResolveName(kSettingsFileName);
    const std::string tempPath = Dir_ResolveName(kSettingsTempName);
    bool written = false;
    {
        CGDiskFile file;
        file.SetScrambled(true);
        if (!file.Create(kSettingsTempName, GENERIC_WRITE)) return false;
        written = file.Tell() == FileScramble_GetHeaderSize() && Write(&file) && file.Sync();
    }
    if (written && plat::RenameFile(tempPath, finalPath)) return true;
    plat::RemoveFile(tempPath);
    return false;
}

}  // namespace KV3
