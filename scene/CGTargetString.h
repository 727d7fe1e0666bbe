#pragma once
#include <cstdint>

#include "foundation/CGRefArray.h"
#include "foundation/CGString.h"
#include "foundation/CRefCounter.h"

namespace KV3 {

class CGFile;

// One objective of the GUI's target list: a string id, its translation and
// its display state.
// Record: int32 version 2, int32 state, float alpha, the id; from version 2
// the int32 order counter. The translation is not stored.
class CGTargetString : public CRefCounter {
public:
    static constexpr int32_t kVersion = 2;
    static constexpr int32_t kStateShown = 1;
    static constexpr int32_t kStateHidden = 2;
    static constexpr int32_t kStateAdded = 3;
    // The shortest record: version, state, alpha, empty id.
    static constexpr uint32_t kMinRecordBytes = 16;

    CGTargetString() = default;
    explicit CGTargetString(const char16_t* id) : m_strID(id) {}

    // Stores the state; "shown" also sets alpha 1, "hidden" alpha 0.
    void SetState(int32_t state);
    bool Write(CGFile* file);
    // False for a closed file, a short record or a version outside
    // 1..kVersion (with a log line), which leaves the entry as it was; a
    // version-1 record reads with order counter 0.
    bool Read(CGFile* file);

    int32_t m_nState = 0;
    int32_t m_nOrderCounter = 0;
    CGString m_strID;
    CGString m_strText;
    float m_fAlpha = 0.0f;
};

// The level's ordered list of target strings, newest first.
class CGTargetStringList {
public:
    int32_t GetCount() const { return m_arrTargets.GetCount(); }
    // The entry at the index with a reference (the caller releases it), or
    // null.
    CGTargetString* Get(int32_t index) const { return m_arrTargets.GetAt(index); }
    int32_t IndexOf(const CGTargetString* entry) const;
    // The first entry of the id with a reference, or null (entries without
    // an id are skipped).
    CGTargetString* Find(const char16_t* id) const;
    // Inserts the entry at the front with state "added" and order counter
    // 0; with `shift` every entry already listed counts one up first.
    bool Add(CGTargetString* entry, bool shift);
    // Appends the entry as it is (the level reader keeps the stored order
    // and states); false for null.
    bool Append(CGTargetString* entry) { return m_arrTargets.Add(entry); }
    // When the front entry's counter is above 0, every counter counts one
    // up first; then the entry at the index leaves the list.
    bool RemoveAt(int32_t index);
    bool Remove(const CGTargetString* entry);
    void RemoveAll() { m_arrTargets.RemoveAll(); }

private:
    CGRefArray<CGTargetString> m_arrTargets{8};
};

}  // namespace KV3
