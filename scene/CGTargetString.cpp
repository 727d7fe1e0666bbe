/*
 * Saves target strings as versioned records and keeps them in an ordered list. A record is read
 * into locals and copied to the entry only once it is complete. The list sets an entry's state and
 * order counter when it goes in at the front. Removal by pointer looks up the index first and then
 * goes through removal by index.
 */
#include "scene/CGTargetString.h"

#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/GLog.h"
#include "foundation/StrFunctions.h"

namespace KV3 {

void CGTargetString::SetState(int32_t state) {
    m_nState = state;
    if (state == kStateShown) m_fAlpha = 1.0f;
    // Other states, such as kStateAdded, leave the alpha as it was.
    if (state == kStateHidden) m_fAlpha = 0.0f;
}

bool CGTargetString::Write(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kVersion);
    return t.Version() && t.Int32(m_nState) && t.Float(m_fAlpha) && t.String(m_strID) && t.Int32(m_nOrderCounter);
}

bool CGTargetString::Read(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    int32_t state = 0;
    float alpha = 0.0f;
    CGString id;
    int32_t counter = 0;
    if (!t.Version() || t.GetVersion() < 1 || t.GetVersion() > kVersion) {
        GLog_Write(nullptr, u"CGTargetString::Read: unknown target-string record version %d", t.GetVersion());
        return false;
    }
    // For a version-1 record From(2) is false, so no counter is read and the local 0 stands.
    if (!(t.Int32(state) && t.Float(alpha) && t.String(id) && (!t.From(2) || t.Int32(counter)))) return false;
    m_nState = state;
    m_fAlpha = alpha;
    m_strID = std::move(id);
    m_nOrderCounter = counter;
    return true;
}

int32_t CGTargetStringList::IndexOf(const CGTargetString* entry) const {
    for (int32_t i = 0; i < m_arrTargets.GetCount(); ++i) {
        if (m_arrTargets.GetItems()[i] == entry) return i;
    }
    return -1;
}

CGTargetString* CGTargetStringList::Find(const char16_t* id) const {
    if (!id) return nullptr;
    for (CGTargetString* entry : m_arrTargets) {
        if (!entry->m_strID.IsNotEmpty() || Str_Compare(entry->m_strID.GetText(), id) != 0) continue;
        entry->AddRef();
        return entry;
    }
    return nullptr;
}

bool CGTargetStringList::Add(CGTargetString* entry, bool shift) {
    if (!entry) return false;
    entry->m_nState = CGTargetString::kStateAdded;
    entry->m_nOrderCounter = 0;
    if (shift) {
        // This runs before the insert, so the new entry keeps 0: counters 0, 1 become 1, 2 and the
        // list then reads 0, 1, 2.
        for (CGTargetString* listed : m_arrTargets) ++listed->m_nOrderCounter;
    }
    return m_arrTargets.InsertAt(entry, 0);
}

bool CGTargetStringList::RemoveAt(int32_t index) {
    CGTargetString* const* front = m_arrTargets.GetItemAddress(0);
    if (front && (*front)->m_nOrderCounter > 0) {
        for (CGTargetString* listed : m_arrTargets) ++listed->m_nOrderCounter;
    }
    return m_arrTargets.RemoveAt(index);
}

bool CGTargetStringList::Remove(const CGTargetString* entry) {
    const int32_t index = IndexOf(entry);
    // The index test comes first, so an unlisted entry changes no counters.
    return index >= 0 && RemoveAt(index);
}

}  // namespace KV3
