// The appear-effect object: the event lists run when objects appear or
// disappear.
#include "objects/CGAppearEffectLevelObject.h"

#include "foundation/CEditParamValue.h"
#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/GLog.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"
#include "objects/MachineSending.h"
#include "objects/SecondStateStream.h"
#include "scene/CGEvent.h"
#include "scene/CGEventAddress.h"
#include "scene/CGLevelFrame.h"
#include "scene/LevelObjectClassIds.h"

namespace KV3 {
namespace {

// A slot of a list holds at least its present flag.
constexpr uint32_t kMinSlotBytes = 4;

// Appends clones of the source's events (an event that cannot be cloned is
// skipped).
void CloneEvents(CGRefArray<CGEvent>& into, CGRefArray<CGEvent>& from) {
    // Empty slots are skipped like events that cannot be cloned, so the copy may be shorter and
    // its indexes may differ from the source's.
    for (int32_t i = 0; i < from.GetCount(); ++i) {
        CGEvent* event = from.GetItems()[i];
        CGEvent* clone = event ? event->Clone() : nullptr;
        if (!clone) continue;
        into.Add(clone);
        // The list holds its own reference after Add, so the one from Clone is given back; without
        // this the clone would never be freed.
        clone->Release();
    }
}

}  // namespace

CGAppearEffectLevelObject::CGAppearEffectLevelObject() : CGLevelObject(EGLevObjCLSID_AppearEffect) {
    m_nInventoryCategory = EGLevObjInventoryCategory_Default;
}

CGAppearEffectLevelObject::~CGAppearEffectLevelObject() { CGAppearEffectLevelObject::CleanUp(); }

// Wraps the run in MachineSending_Run, which supplies the sender that RunEventsThrough uses for
// each event. The lambda captures its arguments by reference, so it is valid only while this call
// lasts.
bool CGAppearEffectLevelObject::RunEvents(CGLevelObject* appearing, bool appear) {
    return MachineSending_Run(*this,
                              [&](const MachineEventSender& send) { RunEventsThrough(send, appearing, appear); });
}

void CGAppearEffectLevelObject::RunEventsThrough(const MachineEventSender& send, CGLevelObject* appearing,
                                                 bool appear) {
    // The list is read through a copy of its references, so a run that
    // changes the lists does not disturb it.
    CGRefArray<CGEvent> events(8);
    // One of the two lists is chosen here; the events themselves are shared with it, not cloned.
    events.CopyFrom(appear ? m_arrOnAppearEvents : m_arrOnDisappearEvents);
    CGCountedRef<CGLevelFrame> frame;
    // GetFrameRef hands over a reference, which is adopted and so held until the loop is done and
    // then released.
    if (appearing) frame.Adopt(appearing->GetFrameRef());
    for (int32_t i = 0; i < events.GetCount(); ++i) {
        CGEvent* event = events.GetItems()[i];
        // With no appearing object there is no name to fill in and no frame to give, so events go
        // out as they stand, placeholders included.
        if (!appearing) {
            send(event, nullptr);
            continue;
        }
        CGEventAddress address;
        event->GetAddress(address);
        // Only an address marked as variable can be a placeholder, either empty or equal to
        // kPlaceholder. An event that names a fixed object is sent unchanged.
        const bool placeholder =
            address.m_blLOIDVariable &&
            (address.m_strLOID.GetLength() == 0 || Str_Compare(address.m_strLOID.GetText(), kPlaceholder) == 0);
        if (!placeholder) {
            send(event, frame.Peek());
            continue;
        }
        CGCountedRef<CGEvent> copy;
        // The name goes into a clone, so the listed event keeps its placeholder for the next
        // object that appears.
        copy.Adopt(event->Clone());
        if (!copy) continue;
        // If an object named "door" appears, the clone is addressed to "door" while the event in
        // the list still holds the placeholder.
        copy->m_strLOID.Assign(appearing->GetName());
        send(copy.Peek(), frame.Peek());
    }
}

void CGAppearEffectLevelObject::CleanUp() {
    CGLevelObject::CleanUp();
    m_arrOnAppearEvents.RemoveAll();
    m_arrOnDisappearEvents.RemoveAll();
}

CGLevelObject* CGAppearEffectLevelObject::Duplicate() {
    auto* copy = new CGAppearEffectLevelObject();
    copy->CGLevelObject::CopyFrom(this);
    copy->m_strName.Assign(m_strName);
    copy->m_strName.Append(u"_clone");
    // The events are cloned, not shared, so editing the copy's events leaves this object's events
    // as they are.
    CloneEvents(copy->m_arrOnAppearEvents, m_arrOnAppearEvents);
    CloneEvents(copy->m_arrOnDisappearEvents, m_arrOnDisappearEvents);
    return copy;
}

// A count, then per slot a present flag and the event's record. A reader
// appends what it reads, and fails on an event record that gives no event.
bool CGAppearEffectLevelObject::TransferList(CRecordTransfer& t, CGRefArray<CGEvent>& list) {
    int32_t count = list.GetCount();
    return t.List(count, kMinSlotBytes, [&](int32_t i) {
        if (t.IsWriting()) {
            CGEvent* event = list.GetItems()[i];
            bool present = event != nullptr;
            // An empty slot writes its flag and nothing more; an event's record follows only a
            // true flag.
            return t.Bool32(present) && (!present || event->Write(&t.File()));
        }
        bool present = false;
        if (!t.Bool32(present)) return false;
        // An empty slot reads as success but adds nothing, so the slots event, empty, event come
        // back as a list of two.
        if (!present) return true;
        CGEvent* event = CGEvent::ReadFromFile(&t.File());
        if (!event) {
            GLog_Write(nullptr, u"CGAppearEffectLevelObject::Load() ->> event %d of \"%s\" cannot be read", i,
                       m_strName.GetText());
            // Ends the load as failed; events read before this one stay in the list.
            return false;
        }
        list.Add(event);
        // Add took its own reference, so the one from ReadFromFile is released.
        event->Release();
        return true;
    });
}

// Used by the record and the saved state in both directions, so all four share one layout. The
// name comes first, which also lets the log message in TransferList show it while the lists are
// being read.
bool CGAppearEffectLevelObject::TransferLists(CRecordTransfer& t) {
    return t.String(m_strName) && TransferList(t, m_arrOnAppearEvents) && TransferList(t, m_arrOnDisappearEvents);
}

bool CGAppearEffectLevelObject::Save(CGFile* file) {
    if (!CGLevelObject::Save(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kOwnVersion);
    return t.Version() && TransferLists(t);
}

bool CGAppearEffectLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) {
    if (!CGLevelObject::Load(file, renderer, sound, loadResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    // The version is read but selects nothing: the same layout is expected whatever its value.
    return t.Version() && TransferLists(t);
}

bool CGAppearEffectLevelObject::SaveState(CGFile* state, CGFile* second) {
    if (!CGLevelObject::SaveState(state, second)) return false;
    // The saved state carries a version number of its own, given here apart from kOwnVersion.
    CRecordTransfer t = CRecordTransfer::Writer(*state, 1);
    if (!(t.Version() && TransferLists(t))) return false;
    return SecondState_Write(second, 1);
}

bool CGAppearEffectLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                                          bool loadResources) {
    if (!CGLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*state);
    if (!(t.Version() && TransferLists(t))) return false;
    // Takes from the second stream what SaveState wrote there last, which keeps that stream in
    // step for whatever is read next.
    return SecondState_Read(second);
}

// The one place that ties array names to lists. The array methods below ask it first and pass the
// call to the base on null, so a further list needs its name here and a row in GetPropertyRows.
CGRefArray<CGEvent>* CGAppearEffectLevelObject::FindList(const char16_t* name) {
    if (!name) return nullptr;
    if (Str_Compare(name, u"m_arrOnAppearEvents") == 0) return &m_arrOnAppearEvents;
    if (Str_Compare(name, u"m_arrOnDisappearEvents") == 0) return &m_arrOnDisappearEvents;
    return nullptr;
}

int32_t CGAppearEffectLevelObject::GetArrayElementType(const char16_t* name) {
    return FindList(name) ? nEPT_Object : CGLevelObject::GetArrayElementType(name);
}

int32_t CGAppearEffectLevelObject::GetArraySize(const char16_t* name) {
    CGRefArray<CGEvent>* list = FindList(name);
    return list ? list->GetCount() : CGLevelObject::GetArraySize(name);
}

bool CGAppearEffectLevelObject::GetArrayElement(const char16_t* name, int32_t index, CEditParamValue& value) {
    CGRefArray<CGEvent>* list = FindList(name);
    if (!list) return CGLevelObject::GetArrayElement(name, index, value);
    // An empty slot fails just like an index out of range, and value is left untouched in both
    // cases.
    if (index < 0 || index >= list->GetCount() || !list->GetItems()[index]) return false;
    // Gives out the listed event itself, not a clone, so changes made to it show in the list.
    value.SetObjectRef(list->GetItems()[index]);
    return true;
}

bool CGAppearEffectLevelObject::RemoveArrayElement(const char16_t* name, int32_t index) {
    CGRefArray<CGEvent>* list = FindList(name);
    // The index is not checked here; the answer of RemoveAt is the result.
    return list ? list->RemoveAt(index) : CGLevelObject::RemoveArrayElement(name, index);
}

bool CGAppearEffectLevelObject::ClearArray(const char16_t* name) {
    CGRefArray<CGEvent>* list = FindList(name);
    if (!list) return CGLevelObject::ClearArray(name);
    list->RemoveAll();
    // Succeeds for a list that was already empty too.
    return true;
}

bool CGAppearEffectLevelObject::SwapArrayElements(const char16_t* name, int32_t i, int32_t j) {
    CGRefArray<CGEvent>* list = FindList(name);
    if (!list) return CGLevelObject::SwapArrayElements(name, i, j);
    return list->Swap(i, j);
}

int32_t CGAppearEffectLevelObject::GetArrayElementKindCount(const char16_t* name) {
    return FindList(name) ? CGEvent::GetKindCount() : CGLevelObject::GetArrayElementKindCount(name);
}

int32_t CGAppearEffectLevelObject::GetArrayElementKindByIndex(const char16_t* name, int32_t index) {
    // Kinds are numbered by their index, so index 3 is kind 3. There is no range check; callers
    // stay below GetArrayElementKindCount.
    return FindList(name) ? index : CGLevelObject::GetArrayElementKindByIndex(name, index);
}

const char16_t* CGAppearEffectLevelObject::GetArrayElementKindName(const char16_t* name, int32_t kind) {
    return FindList(name) ? CGEvent::GetKindName(kind) : CGLevelObject::GetArrayElementKindName(name, kind);
}

bool CGAppearEffectLevelObject::AddArrayElementOfKind(const char16_t* name, int32_t kind) {
    CGRefArray<CGEvent>* list = FindList(name);
    if (!list) return CGLevelObject::AddArrayElementOfKind(name, kind);
    CGCountedRef<CGEvent> event;
    event.Adopt(CGEvent::CreateByKind(kind));
    // A kind that yields no event gives false and leaves the list alone. Otherwise the list keeps
    // its own reference, and the local one is released on return.
    return event && list->Add(event.Peek());
}

struct CGAppearEffectLevelObject::Rows {
    static bool Help(CGAppearEffectLevelObject&, CEditParamValue& value) {
        // The text is a fixed key, the same for every object, so the object parameter is left
        // unnamed.
        value.SetText(u"CGAppearEffectLevelObject::str_object_help");
        return true;
    }
};

const CPropertyRowTable& CGAppearEffectLevelObject::GetPropertyRows() {
    using R = TPropertyRows<CGAppearEffectLevelObject>;
    // The two array rows give just a name, a type and a title; their elements are reached through
    // the array methods above, so the names have to match those in FindList.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Appear Effect Level Object"),
        R::Plain(u"m_arrOnAppearEvents", nEPT_Array, u"On Appear Events"),
        R::Plain(u"m_arrOnDisappearEvents", nEPT_Array, u"On Disappear Events"),
        R::Custom<nEPT_HelpText, Rows::Help>(u"str_object_help", u"Object Help"),
        R::End(u"__Appear Effect Level Object"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
