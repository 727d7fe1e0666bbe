/*
 * Answers property queries from one class's static rows: by-name calls find their row through
 * Lookup, and -1 or null sends the caller on to its base class.
 */
#include "foundation/PropertyRows.h"

#include "foundation/CEditParamValue.h"
#include "foundation/StrFunctions.h"

namespace KV3 {

const SPropertyRow* CPropertyRowTable::At(int32_t index) const {
    // Bounded by the listed count, so rows from the first unlisted one on are reached by name
    // only.
    if (index < 0 || index >= m_nCount) return nullptr;
    return &m_pRows[index];
}

const SPropertyRow* CPropertyRowTable::Lookup(const char16_t* name) const {
    if (!name) return nullptr;
    for (int32_t i = 0; i < m_nRows; ++i) {
        // The first match wins if a name repeats.
        if (Str_Compare(m_pRows[i].name, name) == 0) return &m_pRows[i];
    }
    return nullptr;
}

int32_t CPropertyRowTable::GetType(const char16_t* name) const {
    const SPropertyRow* row = Lookup(name);
    return row ? row->type : -1;
}

const char16_t* CPropertyRowTable::GetCaption(const char16_t* name) const {
    const SPropertyRow* row = Lookup(name);
    if (!row) return nullptr;
    return row->caption ? row->caption : row->name;
}

int32_t CPropertyRowTable::Get(void* owner, const char16_t* name, CEditParamValue& value) const {
    const SPropertyRow* row = Lookup(name);
    if (!row) return -1;
    return row->get && row->get(owner, value) ? 1 : 0;
}

int32_t CPropertyRowTable::Set(void* owner, const char16_t* name, const CEditParamValue& value) const {
    const SPropertyRow* row = Lookup(name);
    if (!row) return -1;
    if (!row->set) return 0;
    // Checked before the setter runs, since a setter may read the payload without testing its tag.
    if (row->acceptTag != nEPT_None && value.m_nType != row->acceptTag) return 0;
    if (!row->set(owner, value)) return 0;
    // Runs after the write so the hook sees the new value; refused writes return earlier.
    if (row->after) row->after(owner);
    return 1;
}

}  // namespace KV3
