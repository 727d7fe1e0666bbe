// Event arrays: record, sending and the reflected event list.
#include "effects/logic/CGEffectEventArray.h"

#include "effects/CGEffect.h"
#include "effects/EffectRecordParts.h"
#include "foundation/CEditParamValue.h"
#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/GLog.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"

namespace KV3 {
namespace {

// The smallest event record: kind, version, empty name, address type,
// handler mode and id count, then the shortest own part (a version-1
// command: version and command id).
constexpr uint32_t kMinEventBytes = 6 * 4 + 2 * 4;

// The null test comes first, so Str_Compare is not handed a null name. A null name counts as some
// other property and goes on to CEditParams.
bool IsEvents(const char16_t* name) { return name && Str_Compare(name, u"m_arrEvents") == 0; }

}  // namespace

CGEffectEventArray::CGEffectEventArray() = default;
CGEffectEventArray::~CGEffectEventArray() = default;

bool CGEffectEventArray::Transfer(CRecordTransfer& t) {
    // One function serves both directions: Save passes a writer and Read a reader. The version
    // goes first, and a failure there stops before the event list is touched. The callback handles
    // reading only, one event per call.
    return t.Version() && Transfer_RecordList(t, m_arrEvents, kMinEventBytes, [this](CGFile& f) {
               // An unknown kind consumed only its kind word; the rest of its
               // record cannot be told from what follows.
               CGEffectEvent* event = CGEffectEvent::ReadFromFile(&f);
               if (!event) return false;
               m_arrEvents.Add(event);
               // Add took a reference of its own, so the one from ReadFromFile is given back here.
               // Without this the event would outlive the array.
               event->Release();
               return true;
           });
}

bool CGEffectEventArray::Read(CGFile* file, CGEffectEventArray* array) {
    if (!file || !file->IsOpen() || !array) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    // Nothing is rolled back here on failure: events appended before the damaged one stay in the
    // array.
    if (array->Transfer(t)) return true;
    GLog_Write(nullptr, u"CGEffectEventArray::Read() ->> damaged event list");
    return false;
}

bool CGEffectEventArray::Send(CGEffect* effect, CGEffectEventArray* array, const EffectEventContext* context) {
    if (!effect || !array) return false;
    bool handled = false;
    // Events may change the tree, never this array; each is held while it runs.
    for (int32_t i = 0; i < array->GetCount(); ++i) {
        // GetAt of the reference array hands out a counted event, unlike PeekAt, which goes to the
        // plain base array. That is why the pass ends in Release.
        CGEffectEvent* event = array->m_arrEvents.GetAt(i);
        if (!event) continue;
        // HandleEvent stands left of the || so that it runs for each event. With the operands
        // turned round, the first true result would keep the later events from being sent.
        handled = effect->HandleEvent(event, context) || handled;
        event->Release();
    }
    return handled;
}

bool CGEffectEventArray::Save(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kRecordVersion);
    return Transfer(t);
}

CGEffectEventArray* CGEffectEventArray::Clone() {
    auto* copy = new CGEffectEventArray();
    for (CGEffectEvent* event : m_arrEvents) {
        CGEffectEvent* clone = event->Clone();
        // Clones keep the source order but not always the index. If the second of three events
        // yields no clone, the copy holds the first and third at indices 0 and 1.
        if (!clone) continue;
        copy->Add(clone);
        clone->Release();
    }
    return copy;
}

// The events are edited through the array operations only.
const CPropertyRowTable& CGEffectEventArray::GetPropertyRows() {
    using R = TPropertyRows<CGEffectEventArray>;
    static constexpr SPropertyRow kRows[] = {R::Plain(u"m_arrEvents", nEPT_Array, u"Events")};
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

int32_t CGEffectEventArray::GetArrayElementType(const char16_t* name) {
    return IsEvents(name) ? nEPT_Object : CEditParams::GetArrayElementType(name);
}

int32_t CGEffectEventArray::GetArraySize(const char16_t* name) {
    return IsEvents(name) ? GetCount() : CEditParams::GetArraySize(name);
}

bool CGEffectEventArray::GetArrayElement(const char16_t* name, int32_t index, CEditParamValue& value) {
    if (!IsEvents(name)) return CEditParams::GetArrayElement(name, index, value);
    // The event is only peeked at, so there is nothing to release on either path. A null event
    // ends as false with the value left untouched.
    CGEffectEvent* event = PeekAt(index);
    if (!event) return false;
    value.SetObjectRef(event);
    return true;
}

bool CGEffectEventArray::RemoveArrayElement(const char16_t* name, int32_t index) {
    if (!IsEvents(name)) return CEditParams::RemoveArrayElement(name, index);
    return m_arrEvents.RemoveAt(index);
}

bool CGEffectEventArray::ClearArray(const char16_t* name) {
    if (!IsEvents(name)) return CEditParams::ClearArray(name);
    RemoveAll();
    return true;
}

bool CGEffectEventArray::SwapArrayElements(const char16_t* name, int32_t i, int32_t j) {
    if (!IsEvents(name)) return CEditParams::SwapArrayElements(name, i, j);
    return m_arrEvents.Swap(i, j);
}

int32_t CGEffectEventArray::GetArrayElementKindCount(const char16_t* name) {
    return IsEvents(name) ? CGEffectEvent::kKindCount : CEditParams::GetArrayElementKindCount(name);
}

int32_t CGEffectEventArray::GetArrayElementKindByIndex(const char16_t* name, int32_t index) {
    // Kinds are numbered from 0 without gaps, so the list index is itself the kind that
    // GetArrayElementKindName and AddArrayElementOfKind take.
    return IsEvents(name) ? index : CEditParams::GetArrayElementKindByIndex(name, index);
}

const char16_t* CGEffectEventArray::GetArrayElementKindName(const char16_t* name, int32_t kind) {
    return IsEvents(name) ? CGEffectEvent::GetKindName(kind) : CEditParams::GetArrayElementKindName(name, kind);
}

bool CGEffectEventArray::AddArrayElementOfKind(const char16_t* name, int32_t kind) {
    if (!IsEvents(name)) return CEditParams::AddArrayElementOfKind(name, kind);
    CGEffectEvent* event = CGEffectEvent::CreateByKind(kind);
    if (!event) return false;
    const bool added = Add(event);
    // The creation reference is dropped whether or not Add succeeded. After a failed Add this
    // frees the event, after a good one the array keeps it alive.
    event->Release();
    return added;
}

}  // namespace KV3
