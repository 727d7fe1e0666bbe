#pragma once
#include <cstdint>

#include "effects/logic/CGEffectEvent.h"
#include "effects/EffectTypes.h"
#include "foundation/CEditParams.h"
#include "foundation/CGRefArray.h"
#include "foundation/PropertyRows.h"

namespace KV3 {

class CGEffect;
class CGFile;
class CRecordTransfer;

// An ordered list of effect events, sent in order.
// Record: int32 version 1, int32 count, then the event records.
class CGEffectEventArray : public CEditParams {
    KV3_PROPERTY_INTERFACE(CEditParams)

public:
    static constexpr int32_t kClassID = 0x100C;
    static constexpr int32_t kRecordVersion = 1;

    CGEffectEventArray();
    ~CGEffectEventArray() override;

    // Reads an event array record and appends its events to the array
    // (events of an unknown kind are left out). False when the file is not
    // open or the record is damaged (logged).
    static bool Read(CGFile* file, CGEffectEventArray* array);
    // HandleEvent of every event on the effect, in order; the results or-ed.
    // False for a null effect or array.
    static bool Send(CGEffect* effect, CGEffectEventArray* array, const EffectEventContext* context);

    bool Save(CGFile* file);
    // A new array (count 1) holding clones of the events; null clones are left out.
    CGEffectEventArray* Clone() override;

    int32_t GetCount() const { return m_arrEvents.GetCount(); }
    // The event without a reference of its own, or null.
    CGEffectEvent* PeekAt(int32_t index) const { return m_arrEvents.CGArray<CGEffectEvent*>::GetAt(index); }
    // Appends the event with a reference of its own; false for null.
    bool Add(CGEffectEvent* event) { return m_arrEvents.Add(event); }
    void RemoveAll() { m_arrEvents.Free(); }

    int32_t GetClassID() override { return kClassID; }
    int32_t GetArrayElementType(const char16_t* name) override;
    int32_t GetArraySize(const char16_t* name) override;
    bool GetArrayElement(const char16_t* name, int32_t index, CEditParamValue& value) override;
    bool RemoveArrayElement(const char16_t* name, int32_t index) override;
    bool ClearArray(const char16_t* name) override;
    bool SwapArrayElements(const char16_t* name, int32_t i, int32_t j) override;
    int32_t GetArrayElementKindCount(const char16_t* name) override;
    int32_t GetArrayElementKindByIndex(const char16_t* name, int32_t index) override;
    const char16_t* GetArrayElementKindName(const char16_t* name, int32_t kind) override;
    bool AddArrayElementOfKind(const char16_t* name, int32_t kind) override;

private:
    // The version word and the counted events; a reader appends them.
    bool Transfer(CRecordTransfer& t);

    CGRefArray<CGEffectEvent> m_arrEvents{8};
};

}  // namespace KV3
