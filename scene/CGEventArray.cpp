/*
 * Holds an ordered list of events and lets it be copied, stored, edited by property name and
 * executed. Loading goes through a temporary list, so the events already held are touched only
 * after the whole record has been read. The editor methods compare the property name with one list
 * name and pass other names to the base class, apart from the size query. Execution hands the
 * events one at a time to the logic machine and combines its answers.
 */
#include "scene/CGEventArray.h"

#include "foundation/CEditParamValue.h"
#include "foundation/CGFile.h"
#include "foundation/GLog.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/RecordIO.h"
#include "foundation/StrFunctions.h"
#include "scene/CGLogicVM.h"

namespace KV3 {
namespace {

constexpr const char16_t* kEventsName = u"m_arrEvents";
constexpr int32_t kGrowStep = 8;

bool IsEvents(const char16_t* name) { return name && Str_Compare(name, kEventsName) == 0; }

// The events of an array record, into `events` (empty). The list is made
// big enough for the count at once; the count was checked against the bytes
// left, so a damaged count cannot reserve much.
bool ReadEvents(CGFile& file, CGRefArray<CGEvent>& events) {
    int32_t version = 0;
    int32_t count = 0;
    if (!Record_ReadInt32(file, version) || !Record_ReadCount(file, count, CGEvent::kMinRecordBytes)) return false;
    // A count of 3 keeps the step at 8, while a count of 20 raises it to 20.
    events.SetGrowStep(count > kGrowStep ? count : kGrowStep);
    for (int32_t i = 0; i < count; ++i) {
        CGEvent* event = CGEvent::ReadFromFile(&file);
        if (!event) return false;
        const bool added = events.Add(event);
        // Add takes a reference for the list, so the one that came with the new event is given
        // back before the result is checked; returning first on failure would leak the event.
        event->Release();
        if (!added) return false;
    }
    return true;
}

}  // namespace

CGEventArray* CGEventArray::CreateCopy(CGEventArray* source) {
    CGEventArray* copy = new CGEventArray();
    copy->CopyFrom(source);
    return copy;
}

bool CGEventArray::CopyFrom(CGEventArray* source) {
    m_arrEvents.RemoveAll();
    return AppendCopies(source);
}

bool CGEventArray::AppendCopies(CGEventArray* source) {
    if (!source) return false;
    // Counted first, so appending the clones of an array to itself ends.
    const int32_t count = source->GetCount();
    for (int32_t i = 0; i < count; ++i) {
        CGEvent* clone = source->PeekAt(i)->Clone();
        // An event that cannot be cloned is skipped and the call still returns true, so the copy
        // can be shorter than its source.
        if (!clone) continue;
        m_arrEvents.Add(clone);
        clone->Release();
    }
    return true;
}

bool CGEventArray::Read(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    CGRefArray<CGEvent> events(kGrowStep);
    if (!ReadEvents(*file, events)) {
        GLog_Write(nullptr, u"CGEventArray::Read: damaged event array");
        return false;
    }
    return m_arrEvents.CopyFrom(events);
}

bool CGEventArray::Write(CGFile* file) { return m_arrEvents.SaveAll(file, &CGEvent::Write); }

const CPropertyRowTable& CGEventArray::GetPropertyRows() {
    using R = TPropertyRows<CGEventArray>;
    static constexpr SPropertyRow kRows[] = {R::Plain(kEventsName, nEPT_Array, u"LVM Events")};
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

int32_t CGEventArray::GetArrayElementType(const char16_t* name) {
    return IsEvents(name) ? nEPT_Object : CEditParams::GetArrayElementType(name);
}

// Unlike the other array methods, an unknown name gets -1 here without the base class being asked.
int32_t CGEventArray::GetArraySize(const char16_t* name) { return IsEvents(name) ? GetCount() : -1; }

bool CGEventArray::GetArrayElement(const char16_t* name, int32_t index, CEditParamValue& value) {
    if (!IsEvents(name)) return CEditParams::GetArrayElement(name, index, value);
    CGEvent* event = PeekAt(index);
    if (!event) return false;
    value.SetObjectRef(event);
    return true;
}

bool CGEventArray::RemoveArrayElement(const char16_t* name, int32_t index) {
    if (!IsEvents(name)) return CEditParams::RemoveArrayElement(name, index);
    return m_arrEvents.RemoveAt(index);
}

bool CGEventArray::ClearArray(const char16_t* name) {
    if (!IsEvents(name)) return CEditParams::ClearArray(name);
    m_arrEvents.RemoveAll();
    return true;
}

bool CGEventArray::SwapArrayElements(const char16_t* name, int32_t i, int32_t j) {
    if (!IsEvents(name)) return CEditParams::SwapArrayElements(name, i, j);
    return m_arrEvents.Swap(i, j);
}

int32_t CGEventArray::GetArrayElementKindCount(const char16_t* name) {
    return IsEvents(name) ? CGEvent::GetKindCount() : CEditParams::GetArrayElementKindCount(name);
}

int32_t CGEventArray::GetArrayElementKindByIndex(const char16_t* name, int32_t index) {
    // A kind's position and its number are the same thing here: index 3 yields kind 3, which can
    // go straight to AddArrayElementOfKind.
    return IsEvents(name) ? index : CEditParams::GetArrayElementKindByIndex(name, index);
}

const char16_t* CGEventArray::GetArrayElementKindName(const char16_t* name, int32_t kind) {
    return IsEvents(name) ? CGEvent::GetKindName(kind) : CEditParams::GetArrayElementKindName(name, kind);
}

bool CGEventArray::AddArrayElementOfKind(const char16_t* name, int32_t kind) {
    if (!IsEvents(name)) return CEditParams::AddArrayElementOfKind(name, kind);
    CGEvent* event = CGEvent::CreateByKind(kind);
    if (!event) return false;
    const bool added = m_arrEvents.Add(event);
    // The list has its own reference if Add succeeded; dropping the creator's reference in both
    // cases frees the event when it did not.
    event->Release();
    return added;
}

bool CGEventArray::Execute(CGLogicVM* vm, CGLevelFrame* frame) {
    if (!vm) return false;
    // Hold the array: an event may clean up whatever owns it.
    AddRef();
    bool result = false;
    // The count is read again on every pass, so events appended while the loop runs are sent too,
    // and a list that has been cleared ends it.
    for (int32_t i = 0; i < GetCount(); ++i) {
        CGEvent* event = PeekAt(i);
        // A true answer does not stop the loop; later events are still sent, and none of them can
        // turn the result back to false.
        if (event && vm->SendEvent(event, frame)) result = true;
    }
    // This may be the last reference, so the result sits in a local and no member may be used
    // after this line.
    Release();
    return result;
}

bool EventArray_TransferOptional(CRecordTransfer& t, CGCountedRef<CGEventArray>& events) {
    bool present = static_cast<bool>(events);
    return t.Optional(present, [&] {
        if (t.IsWriting()) return events->Write(&t.File());
        // Adopt takes over the count of 1 the new array starts with, so no extra Release is
        // needed.
        if (!events) events.Adopt(new CGEventArray());
        return events->Read(&t.File());
    });
}

}  // namespace KV3
