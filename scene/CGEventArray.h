#pragma once
#include <cstdint>

#include "foundation/CEditParams.h"
#include "foundation/CGRefArray.h"
#include "foundation/PropertyRows.h"
#include "scene/CGEvent.h"

namespace KV3 {

class CGFile;
class CGLevelFrame;
class CGLogicVM;
class CRecordTransfer;

// An ordered list of events, each held by one reference of the array.
// Record: int32 version 1 (not looked at by the reader), int32 count, then
// each event's record, kind first.
class CGEventArray : public CEditParams {
    KV3_PROPERTY_INTERFACE(CEditParams)
public:
    static constexpr int32_t kClassID = 1080;

    CGEventArray() = default;
    // A new array (count 1) holding clones of the source's events.
    static CGEventArray* CreateCopy(CGEventArray* source);

    int32_t GetClassID() override { return kClassID; }

    // Releases every event held, then appends a clone of each of the
    // source's; false (and empty) for a null source. A copy from the array
    // itself leaves it empty.
    bool CopyFrom(CGEventArray* source);
    // Appends a clone of each of the source's events after the ones held;
    // false for null.
    bool AppendCopies(CGEventArray* source);

    // Appends the events of an array record. The events read are added only
    // when the whole record is sound: a closed file, a count that does not
    // fit in the file, an unknown kind or a damaged event fails the read,
    // leaves the array as it was and logs a line.
    bool Read(CGFile* file);
    bool Write(CGFile* file);
    // Sends every event in order through the logic machine with the frame
    // (null lets the machine use its active frame); the OR of the answers.
    // False for a null machine.
    bool Execute(CGLogicVM* vm, CGLevelFrame* frame);

    int32_t GetCount() const { return m_arrEvents.GetCount(); }
    // The event at `index` without a reference of its own, or null.
    CGEvent* PeekAt(int32_t index) const { return m_arrEvents.CGArray<CGEvent*>::GetAt(index); }
    // Appends the event with a reference of the array's; false for null.
    bool Add(CGEvent* event) { return m_arrEvents.Add(event); }
    void RemoveAll() { m_arrEvents.RemoveAll(); }

    // The list "m_arrEvents"; its elements are made by event kind.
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
    CGRefArray<CGEvent> m_arrEvents{8};
};

// An optional array in a record: a present flag, then the array's record
// when present. A reader appends to the array the holder has, or to a new
// one it makes.
bool EventArray_TransferOptional(CRecordTransfer& t, CGCountedRef<CGEventArray>& events);

}  // namespace KV3
