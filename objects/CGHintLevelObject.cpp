// The hint template: a marker's look, the requests it serves and the events
// run when it marks objects.
#include "objects/CGHintLevelObject.h"

#include "foundation/CEditParamValue.h"
#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/PropertyRowBuilder.h"
#include "objects/ContainerLoadRollback.h"
#include "objects/EventListRecord.h"
#include "foundation/StrFunctions.h"
#include "objects/SecondStateStream.h"
#include "scene/CGEvent.h"
#include "scene/CGEventAddress.h"
#include "scene/CGLevelFrame.h"
#include "scene/LevelObjectClassIds.h"

namespace KV3 {
namespace {

// The inventory category "No Arrangeable Items".
constexpr int32_t kNoArrangeableItems = 4;
// The constructor puts these both in the flags set and in the flags available, so the two stay in
// step.
constexpr uint32_t kHintOwnFlags = EGLevObjFlags_Visible | EGLevObjFlags_WantTU;

// Whether the event names the marked object: by variable, as
// "var_hint_obj" or as no object at all.
bool AddressesMarkedObject(CGEvent& event) {
    CGEventAddress address;
    event.GetAddress(address);
    // The variable switch must be set in either case: an event that gives "var_hint_obj" as a
    // plain id doesn't match, nor does one with an empty id and no variable.
    return address.m_blLOIDVariable && (address.m_strLOID.GetLength() == 0 ||
                                        Str_Compare(address.m_strLOID.GetText(), CGHintLevelObject::kPlaceholder) == 0);
}

}  // namespace

CGHintLevelObject::CGHintLevelObject() {
    m_nCLSID = EGLevObjCLSID_Hint;
    m_nInventoryCategory = kNoArrangeableItems;
    m_nFlags |= kHintOwnFlags;
    m_nAvailableFlags |= kHintOwnFlags;
    m_vPos = {0.0f, 0.0f, 0.0f};
    m_strID.Assign(u"hint_");
}

// Virtual calls in a destructor stop at this class, and the qualified name makes that plain.
// CleanUp runs the container's part too.
CGHintLevelObject::~CGHintLevelObject() { CGHintLevelObject::CleanUp(); }

// Passes no target, so RunEventsThrough sends every event in the list, even one that names the
// placeholder.
bool CGHintLevelObject::RunOnActivateEventsCommon() {
    return MachineSending_Run(
        *this, [&](const MachineEventSender& send) { RunEventsThrough(send, m_arrOnActivateEventsCommon, nullptr); });
}

// Called with one marked object at a time; the target decides which events bypass the sender. A
// null target makes this run behave like the common one, only over the other list.
bool CGHintLevelObject::RunOnActivateEvents(CGLevelObject* target) {
    return MachineSending_Run(
        *this, [&](const MachineEventSender& send) { RunEventsThrough(send, m_arrOnActivateEvents, target); });
}

// Events run in list order, each going one of two ways. With a target T and a list of A, addressed
// to "var_hint_obj", and B, addressed elsewhere, T executes A first and then B goes to the sender.
void CGHintLevelObject::RunEventsThrough(const MachineEventSender& send, CGRefArray<CGEvent>& list,
                                         CGLevelObject* target) {
    // Run over a copy of the references: an event may change the lists.
    CGRefArray<CGEvent> events(8);
    events.CopyFrom(list);
    // One reference is held for the whole loop, so the frame stays alive while events run. It may
    // be null, and the sender is then given a null frame.
    CGCountedRef<CGLevelFrame> frame;
    frame.Adopt(GetFrameRef());
    for (int32_t i = 0; i < events.GetCount(); ++i) {
        CGEvent* event = events.GetItems()[i];
        // A list can hold empty slots, since its record stores a present flag per slot.
        if (!event) continue;
        if (target && AddressesMarkedObject(*event)) {
            target->ExecuteEvent(event);
            continue;
        }
        send(event, frame.Peek());
    }
}

// Clears the children and both lists; the letter counts and the automatic switch keep their
// values.
void CGHintLevelObject::CleanUp() {
    CGContainerLevelObject::CleanUp();
    m_arrOnActivateEvents.RemoveAll();
    m_arrOnActivateEventsCommon.RemoveAll();
}

CGLevelObject* CGHintLevelObject::Duplicate() {
    auto* copy = new CGHintLevelObject();
    // This must come before the "_clone" suffix is added, so that the suffix lands on the copied
    // name and not on the constructor's "hint_".
    copy->CopyContainerFrom(this);
    copy->m_strID.Append(u"_clone");
    copy->m_blAutoHintObject = m_blAutoHintObject;
    copy->m_nMinLettersCount = m_nMinLettersCount;
    copy->m_nMaxLettersCount = m_nMaxLettersCount;
    // The events are cloned, not shared, so editing an event of the copy leaves the one here as it
    // is.
    EventListRecord_CloneInto(copy->m_arrOnActivateEvents, m_arrOnActivateEvents);
    EventListRecord_CloneInto(copy->m_arrOnActivateEventsCommon, m_arrOnActivateEventsCommon);
    return copy;
}

// Stops at the first living child. A hint with no children, or with only empty slots, is not
// alive.
bool CGHintLevelObject::IsAlive() {
    for (int32_t i = 0; i < GetChildCount(); ++i) {
        CGCountedRef<CGLevelObject> child;
        child.Adopt(GetChild(i));
        if (child && child->IsAlive()) return true;
    }
    return false;
}

// One routine serves both directions: the transfer object decides whether the list is written or
// read. The class name and id are passed along to identify the owner.
bool CGHintLevelObject::TransferList(CRecordTransfer& t, CGRefArray<CGEvent>& list) {
    return EventListRecord_Transfer(t, list, u"CGHintLevelObject", m_strID.GetText());
}

bool CGHintLevelObject::Save(CGFile* file) {
    if (!CGContainerLevelObject::Save(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kOwnVersion);
    // The order of these calls is the record's layout and has to match LoadOwn. The chain stops at
    // the first failure, so nothing is written after it.
    return t.Version() && t.Int32(m_nMinLettersCount) && t.Int32(m_nMaxLettersCount) && t.Bool(m_blAutoHintObject) &&
           TransferList(t, m_arrOnActivateEvents) && TransferList(t, m_arrOnActivateEventsCommon);
}

bool CGHintLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) {
    // The count is taken before the container part adds children, so a failure drops just the new
    // ones. With 2 children present and 3 more read, a failing LoadOwn drops from index 2 on and
    // the first 2 stay.
    const int32_t before = GetChildCount();
    if (!CGContainerLevelObject::Load(file, renderer, sound, loadResources)) return false;
    if (LoadOwn(*file)) return true;
    ContainerLoad_DropChildrenFrom(*this, before);
    return false;
}

bool CGHintLevelObject::LoadOwn(CGFile& file) {
    // Read into a fresh object first: a damaged record leaves this one as
    // the container part made it.
    CGHintLevelObject read;
    CRecordTransfer t = CRecordTransfer::Reader(file);
    // Fields that an older record lacks are skipped and keep the fresh object's defaults. A
    // version 1 record gives the counts and the per-object list, with the switch false and the
    // common list empty; version 2 adds the common list, version 3 the switch. A new field needs a
    // higher kOwnVersion and its own From test.
    const bool ok = t.Version() && t.Int32(read.m_nMinLettersCount) && t.Int32(read.m_nMaxLettersCount) &&
                    (!t.From(3) || t.Bool(read.m_blAutoHintObject)) &&
                    read.TransferList(t, read.m_arrOnActivateEvents) &&
                    (!t.From(2) || read.TransferList(t, read.m_arrOnActivateEventsCommon));
    if (!ok) return false;
    // Everything has been read by now, so the values move over together. Defaults for skipped
    // fields overwrite what this object held before.
    m_nMinLettersCount = read.m_nMinLettersCount;
    m_nMaxLettersCount = read.m_nMaxLettersCount;
    m_blAutoHintObject = read.m_blAutoHintObject;
    // Copies references, so the events outlive `read`, whose destructor empties its own lists on
    // return.
    m_arrOnActivateEvents.CopyFrom(read.m_arrOnActivateEvents);
    m_arrOnActivateEventsCommon.CopyFrom(read.m_arrOnActivateEventsCommon);
    return true;
}

bool CGHintLevelObject::SaveState(CGFile* state, CGFile* second) {
    if (!CGContainerLevelObject::SaveState(state, second)) return false;
    // The state has its own version number, separate from kOwnVersion, and holds every field
    // whatever the record's version.
    CRecordTransfer t = CRecordTransfer::Writer(*state, 1);
    if (!(t.Version() && t.Int32(m_nMinLettersCount) && t.Int32(m_nMaxLettersCount) && t.Bool(m_blAutoHintObject) &&
          TransferList(t, m_arrOnActivateEvents) && TransferList(t, m_arrOnActivateEventsCommon))) {
        return false;
    }
    // The second stream gets its word only after the first stream's part is complete; LoadOwnState
    // reads them in the same order.
    return SecondState_Write(second, 1);
}

bool CGHintLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                                  bool loadResources) {
    // As in Load, marks where the children read by this call begin, so that a failure in the own
    // part can drop them.
    const int32_t before = GetChildCount();
    if (!CGContainerLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
    if (LoadOwnState(*state, second)) return true;
    ContainerLoad_DropChildrenFrom(*this, before);
    return false;
}

bool CGHintLevelObject::LoadOwnState(CGFile& state, CGFile* second) {
    CRecordTransfer t = CRecordTransfer::Reader(state);
    // No From tests here: every field is expected, in the order SaveState wrote it.
    if (!(t.Version() && t.Int32(m_nMinLettersCount) && t.Int32(m_nMaxLettersCount) && t.Bool(m_blAutoHintObject) &&
          TransferList(t, m_arrOnActivateEvents) && TransferList(t, m_arrOnActivateEventsCommon))) {
        return false;
    }
    return SecondState_Read(second);
}

// The one place that ties an array name to its list. Null means the name isn't one of these two,
// and the array methods below then hand the call to the container. A further list must be added
// here to be reachable by name.
CGRefArray<CGEvent>* CGHintLevelObject::FindList(const char16_t* name) {
    if (!name) return nullptr;
    if (Str_Compare(name, u"m_arrOnActivateEvents") == 0) return &m_arrOnActivateEvents;
    if (Str_Compare(name, u"m_arrOnActivateEventsCommon") == 0) return &m_arrOnActivateEventsCommon;
    return nullptr;
}

int32_t CGHintLevelObject::GetArrayElementType(const char16_t* name) {
    return FindList(name) ? nEPT_Object : CGContainerLevelObject::GetArrayElementType(name);
}

int32_t CGHintLevelObject::GetArraySize(const char16_t* name) {
    CGRefArray<CGEvent>* list = FindList(name);
    return list ? list->GetCount() : CGContainerLevelObject::GetArraySize(name);
}

bool CGHintLevelObject::GetArrayElement(const char16_t* name, int32_t index, CEditParamValue& value) {
    CGRefArray<CGEvent>* list = FindList(name);
    if (!list) return CGContainerLevelObject::GetArrayElement(name, index, value);
    // The bounds are tested before the slot is touched, and an empty slot fails like a bad index,
    // leaving `value` unset.
    if (index < 0 || index >= list->GetCount() || !list->GetItems()[index]) return false;
    value.SetObjectRef(list->GetItems()[index]);
    return true;
}

bool CGHintLevelObject::RemoveArrayElement(const char16_t* name, int32_t index) {
    CGRefArray<CGEvent>* list = FindList(name);
    // A name matched here is settled here: the list's own result is returned, and the container
    // isn't tried after a failure.
    return list ? list->RemoveAt(index) : CGContainerLevelObject::RemoveArrayElement(name, index);
}

bool CGHintLevelObject::ClearArray(const char16_t* name) {
    CGRefArray<CGEvent>* list = FindList(name);
    if (!list) return CGContainerLevelObject::ClearArray(name);
    list->RemoveAll();
    return true;
}

bool CGHintLevelObject::SwapArrayElements(const char16_t* name, int32_t i, int32_t j) {
    CGRefArray<CGEvent>* list = FindList(name);
    return list ? list->Swap(i, j) : CGContainerLevelObject::SwapArrayElements(name, i, j);
}

int32_t CGHintLevelObject::GetArrayElementKindCount(const char16_t* name) {
    return FindList(name) ? CGEvent::GetKindCount() : CGContainerLevelObject::GetArrayElementKindCount(name);
}

int32_t CGHintLevelObject::GetArrayElementKindByIndex(const char16_t* name, int32_t index) {
    // For events the index is itself the kind, and can go straight to GetArrayElementKindName or
    // AddArrayElementOfKind.
    return FindList(name) ? index : CGContainerLevelObject::GetArrayElementKindByIndex(name, index);
}

const char16_t* CGHintLevelObject::GetArrayElementKindName(const char16_t* name, int32_t kind) {
    return FindList(name) ? CGEvent::GetKindName(kind) : CGContainerLevelObject::GetArrayElementKindName(name, kind);
}

bool CGHintLevelObject::AddArrayElementOfKind(const char16_t* name, int32_t kind) {
    CGRefArray<CGEvent>* list = FindList(name);
    if (!list) return CGContainerLevelObject::AddArrayElementOfKind(name, kind);
    CGCountedRef<CGEvent> event;
    event.Adopt(CGEvent::CreateByKind(kind));
    // A kind that yields no event adds nothing and returns false. The local reference ends with
    // this method, so the list's own keeps the event alive.
    return event && list->Add(event.Peek());
}

// Nested so that its functions can be named as template arguments in the row table. Help ignores
// the object, as the text is the same for every hint.
struct CGHintLevelObject::Rows {
    static bool Help(CGHintLevelObject&, CEditParamValue& value) {
        value.SetText(kHelpText);
        return true;
    }
};

const CPropertyRowTable& CGHintLevelObject::GetPropertyRows() {
    using R = TPropertyRows<CGHintLevelObject>;
    using O = CGHintLevelObject;
    // One constant table shared by all hints. The two array rows carry just a name, with no member
    // pointer; their contents are reached through the array methods, so these names must match the
    // strings in FindList.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Hint Level Object"),
        R::Custom<nEPT_HelpText, Rows::Help>(u"str_object_help", u"Object Help"),
        R::Field<nEPT_Bool, &O::m_blAutoHintObject>(u"m_blAutoHintObject", u"Is AutoHint Object"),
        R::Field<nEPT_Int, &O::m_nMinLettersCount>(u"m_nMinLettersCount", u"Min Letters Count"),
        R::Field<nEPT_Int, &O::m_nMaxLettersCount>(u"m_nMaxLettersCount", u"Max Letters Count"),
        R::Plain(u"m_arrOnActivateEventsCommon", nEPT_Array, u"On Activate Common Events"),
        R::Plain(u"m_arrOnActivateEvents", nEPT_Array, u"On Activate Events"),
        R::End(u"__Hint Level Object"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
