/*
 * Implements the events that make an object fly, either to replace another object or to enter the
 * inventory, each in a plain form and an automatic form that works with name suffixes.
 * CGFlightEvent carries what they share: the flight switches, the template choice and three lists
 * of extension events, each with an execution type. A concrete kind adds its own fields in
 * CopyFrom, TransferOwn and GetPropertyRows, which have to be kept in step when a field is added.
 * The order of calls in TransferOwn is the record layout. Editor calls on arrays arrive by name,
 * are matched by FindEvents and otherwise go on to CGEvent.
 */
#include "scene/CGReplaceLOEvent.h"

#include <array>
#include <string>

#include "foundation/CEditParamValue.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/PropertyRowBuilder.h"
#include "scene/EventEditTables.h"

namespace KV3 {
namespace {

// These names are both the keys FindEvents compares and the row names in FlightRows, so the
// editor's array calls reach the right list only while both use the same constants.
constexpr const char16_t* kStartName = u"m_arrOnStartEventsExt";
constexpr const char16_t* kFlyName = u"m_arrOnFlyEventsExt";
constexpr const char16_t* kDropName = u"m_arrOnDropEventsExt";

// Names and values pair up by position, here and in the lists below, so a new choice needs an
// entry at the same place in both arrays.
constexpr const char16_t* kExecNames[] = {u"Not Execute", u"Add Events", u"Replace Events"};
constexpr int32_t kExecValues[] = {EGEventExec_NotExecute, EGEventExec_AddEvents, EGEventExec_ReplaceEvents};
constexpr const char16_t* kAddrNames[] = {u"Default", u"By Object ID"};
constexpr int32_t kAddrValues[] = {EGSysReplaceAddr_Default, EGSysReplaceAddr_ByObjectID};
// Each key has to equal the name of a row that FlightRows shows as an enum, since the choices are
// looked up by that name.
constexpr SEditChoices kFlightEnums[] = {
    EditChoices(u"m_nOnStartEventExec", kExecNames, kExecValues),
    EditChoices(u"m_nOnFlyEventExec", kExecNames, kExecValues),
    EditChoices(u"m_nOnDropEventExec", kExecNames, kExecValues),
    EditChoices(u"m_nSysReplaceLOAddr", kAddrNames, kAddrValues),
};
constexpr const char16_t* kPosTypeNames[] = {u"First", u"Center", u"Last"};
constexpr int32_t kPosTypeValues[] = {EGInvPosType_First, EGInvPosType_Center, EGInvPosType_Last};
// Kept apart from kFlightEnums because only the two inventory kinds have this field; their
// FindEnum looks here before asking the shared part.
constexpr SEditChoices kInventoryEnums[] = {EditChoices(u"m_nInvPosType", kPosTypeNames, kPosTypeValues)};

// One table serves all flight kinds, so it also lists fields that only some of them have, such as
// m_strISpyListContainerID of the automatic replace.
constexpr SEditorKind kFlightEditorKinds[] = {
    {u"m_strReplacedLOID", u"CGString_ObjectName"},
    {u"m_strNewLOID", u"CGString_ObjectName"},
    {u"m_strFlyLOID", u"CGString_ObjectName"},
    {u"m_strISpyListContainerID", u"CGString_ObjectName"},
    {u"m_strSysReplaceLOID", u"CGString_TemplateObjectName"},
};

constexpr const char16_t* kDefaultTemplate = u"replace_default";

// Empties `to` and fills it with clones of the events of `from`.
void CloneEvents(CGRefArray<CGEvent>& to, const CGRefArray<CGEvent>& from) {
    // Emptying first makes a repeated copy replace the earlier clones instead of piling up behind
    // them.
    to.RemoveAll();
    for (CGEvent* event : from) {
        CGEvent* clone = event->Clone();
        // An event that yields no clone is left out, so the copy can be shorter than its source
        // and positions may shift.
        if (!clone) continue;
        to.Add(clone);
        // The list holds its own reference after Add, so the one that came with the clone is given
        // back.
        clone->Release();
    }
}

}  // namespace

// ---- Shared part ----

const char16_t* CGFlightEvent::GetTemplateName() const {
    // The built-in name steps in only for default addressing with no id set. Default addressing
    // with the id "fx" answers "fx", and addressing by object id answers the stored text even when
    // it is empty.
    if (m_nSysReplaceLOAddr == EGSysReplaceAddr_Default && !m_strSysReplaceLOID.IsNotEmpty()) return kDefaultTemplate;
    return m_strSysReplaceLOID.GetText();
}

// Derives the common part of an object id by cutting at underscores. "room_key_obj" becomes
// "room_key", and with cutPrefix "key". An id without an underscore, such as "key", comes out
// unchanged either way, and a null id gives an empty name.
void CGFlightEvent::GetAutoBaseName(const char16_t* objectId, bool cutPrefix, CGString& out) {
    std::u16string name(objectId ? objectId : u"");
    const size_t last = name.rfind(u'_');
    if (last != std::u16string::npos) name.resize(last);
    if (cutPrefix && last != std::u16string::npos) {
        // Searches the already shortened name, so it finds the last underscore still left and
        // drops all that stands before it: "a_b_c_obj" is first cut to "a_b_c" and then to "c",
        // not to "b_c".
        const size_t prefix = name.rfind(u'_');
        if (prefix != std::u16string::npos) name.erase(0, prefix + 1);
    }
    out.Assign(name.c_str());
}

void CGFlightEvent::CopyFrom(CGEvent* source) {
    CGEvent::CopyFrom(source);
    // Asks for this event's own kind, not for just any flight event. When the answer is null, the
    // flight fields stay as they were after the base copy.
    CGFlightEvent* other = SourceOfKind<CGFlightEvent>(source, GetKind());
    if (!other) return;
    m_blDelFlyLO = other->m_blDelFlyLO;
    m_blCloneFlyLO = other->m_blCloneFlyLO;
    m_blRotateFlyLO = other->m_blRotateFlyLO;
    m_blScaleFlyLO = other->m_blScaleFlyLO;
    m_nSysReplaceLOAddr = other->m_nSysReplaceLOAddr;
    m_strSysReplaceLOID.Assign(other->m_strSysReplaceLOID);
    m_nOnStartEventExec = other->m_nOnStartEventExec;
    m_nOnFlyEventExec = other->m_nOnFlyEventExec;
    m_nOnDropEventExec = other->m_nOnDropEventExec;
    // The lists are cloned event by event, so changing an extension event of the copy leaves the
    // source's event alone.
    CloneEvents(m_arrOnFlyEventsExt, other->m_arrOnFlyEventsExt);
    CloneEvents(m_arrOnDropEventsExt, other->m_arrOnDropEventsExt);
    CloneEvents(m_arrOnStartEventsExt, other->m_arrOnStartEventsExt);
}

// All flight kinds store these four switches through this one call, so a change of order or number
// here changes the records of each of them. The chain stops at the first failed transfer.
bool CGFlightEvent::TransferFlySwitches(CRecordTransfer& t) {
    return t.Bool(m_blDelFlyLO) && t.Bool(m_blCloneFlyLO) && t.Bool(m_blRotateFlyLO) && t.Bool(m_blScaleFlyLO);
}

bool CGFlightEvent::TransferEvents(CRecordTransfer& t, CGRefArray<CGEvent>& events) {
    // The list's size is what gets written; when reading, it is only a starting value for the
    // count that List handles.
    int32_t count = events.GetCount();
    return t.List(count, CGEvent::kMinRecordBytes, [&](int32_t index) {
        // One callback serves both directions. Writing picks the event by index, while reading
        // ignores the index and appends, so events already in the list stay in front of those
        // read.
        if (t.IsWriting()) return t.Check(events.GetItems()[index]->Write(&t.File()));
        CGEvent* event = CGEvent::ReadFromFile(&t.File());
        if (!event) return t.Check(false);
        const bool added = events.Add(event);
        // Given back whether or not Add took the event, since the list keeps a reference of its
        // own; a refused event is not left behind with an extra reference.
        event->Release();
        return t.Check(added);
    });
}

const SEditChoices* CGFlightEvent::FindEnum(const char16_t* name) {
    // Own names are tried first and the rest go to the base. For the inventory kinds the lookup
    // thus runs through kInventoryEnums, kFlightEnums and then CGEvent.
    const SEditChoices* own = EditChoices_Find(kFlightEnums, name);
    return own ? own : CGEvent::FindEnum(name);
}

const char16_t* CGFlightEvent::GetEditorKind(const char16_t* name) {
    // The automatic replace has a field of the same name, and a table keyed by name cannot tell
    // the two kinds apart, so the kind is tested here. For the automatic replace the name goes on
    // to the table and then to the base.
    if (GetKind() == EGLEID_AutoAddToInventoryEvent && name && Str_Compare(name, u"m_strNewLOIDSuff") == 0) {
        return u"CGString_ObjectName";
    }
    const char16_t* kind = EditorKind_Find(kFlightEditorKinds, name);
    return kind ? kind : CGEvent::GetEditorKind(name);
}

// Decides for the array methods below whether a name means one of the extension lists. Null tells
// them to pass the call on to CGEvent, so a further list needs a branch here as well as a row in
// FlightRows.
CGRefArray<CGEvent>* CGFlightEvent::FindEvents(const char16_t* name) {
    if (!name) return nullptr;
    if (Str_Compare(name, kStartName) == 0) return &m_arrOnStartEventsExt;
    if (Str_Compare(name, kFlyName) == 0) return &m_arrOnFlyEventsExt;
    if (Str_Compare(name, kDropName) == 0) return &m_arrOnDropEventsExt;
    return nullptr;
}

int32_t CGFlightEvent::GetArrayElementType(const char16_t* name) {
    return FindEvents(name) ? nEPT_Object : CGEvent::GetArrayElementType(name);
}

int32_t CGFlightEvent::GetArraySize(const char16_t* name) {
    CGRefArray<CGEvent>* events = FindEvents(name);
    return events ? events->GetCount() : CGEvent::GetArraySize(name);
}

bool CGFlightEvent::GetArrayElement(const char16_t* name, int32_t index, CEditParamValue& value) {
    CGRefArray<CGEvent>* events = FindEvents(name);
    if (!events) return CGEvent::GetArrayElement(name, index, value);
    CGEvent* const* slot = events->GetItemAddress(index);
    // An index without a slot answers false and leaves `value` as the caller passed it.
    if (!slot) return false;
    value.SetObjectRef(*slot);
    return true;
}

bool CGFlightEvent::RemoveArrayElement(const char16_t* name, int32_t index) {
    CGRefArray<CGEvent>* events = FindEvents(name);
    return events ? events->RemoveAt(index) : CGEvent::RemoveArrayElement(name, index);
}

bool CGFlightEvent::ClearArray(const char16_t* name) {
    CGRefArray<CGEvent>* events = FindEvents(name);
    if (!events) return CGEvent::ClearArray(name);
    events->RemoveAll();
    // Succeeds for a list that was already empty too; the result says that the name was known, not
    // that something was removed.
    return true;
}

bool CGFlightEvent::SwapArrayElements(const char16_t* name, int32_t i, int32_t j) {
    CGRefArray<CGEvent>* events = FindEvents(name);
    return events ? events->Swap(i, j) : CGEvent::SwapArrayElements(name, i, j);
}

int32_t CGFlightEvent::GetArrayElementKindCount(const char16_t* name) {
    return FindEvents(name) ? CGEvent::GetKindCount() : CGEvent::GetArrayElementKindCount(name);
}

int32_t CGFlightEvent::GetArrayElementKindByIndex(const char16_t* name, int32_t index) {
    // For these lists the position in the editor's choice is the kind itself: choice 3 is kind 3,
    // which GetArrayElementKindName and AddArrayElementOfKind then pass straight to CGEvent. The
    // count above comes from the same class, so the three have to agree on this numbering.
    return FindEvents(name) ? index : CGEvent::GetArrayElementKindByIndex(name, index);
}

const char16_t* CGFlightEvent::GetArrayElementKindName(const char16_t* name, int32_t kind) {
    return FindEvents(name) ? CGEvent::GetKindName(kind) : CGEvent::GetArrayElementKindName(name, kind);
}

bool CGFlightEvent::AddArrayElementOfKind(const char16_t* name, int32_t kind) {
    CGRefArray<CGEvent>* events = FindEvents(name);
    if (!events) return CGEvent::AddArrayElementOfKind(name, kind);
    CGEvent* event = CGEvent::CreateByKind(kind);
    // A kind that cannot be created leaves the list as it was.
    if (!event) return false;
    const bool added = events->Add(event);
    // Gives back the creation reference in both cases: an added event is then held by the list,
    // and a refused one is let go.
    event->Release();
    return added;
}

// The four flight switches, in the order every flight kind lists them.
template <class K>
constexpr std::array<SPropertyRow, 4> FlySwitchRows() {
    using R = TPropertyRows<K>;
    // Built per kind K because the rows refer to the fields through the concrete class, whose own
    // table they become part of. The array size in the return type has to follow the number of
    // rows.
    return {
        R::template Field<nEPT_Bool, &K::m_blDelFlyLO>(u"m_blDelFlyLO", u"Delete Flying Object"),
        R::template Field<nEPT_Bool, &K::m_blCloneFlyLO>(u"m_blCloneFlyLO", u"Clone Flying Object"),
        R::template Field<nEPT_Bool, &K::m_blRotateFlyLO>(u"m_blRotateFlyLO", u"Rotate Flying Object"),
        R::template Field<nEPT_Bool, &K::m_blScaleFlyLO>(u"m_blScaleFlyLO", u"Scale Flying Object"),
    };
}

// The execution types with their lists and the template fields, in the
// order every flight kind lists them.
template <class K>
constexpr std::array<SPropertyRow, 8> FlightRows() {
    using R = TPropertyRows<K>;
    // The execution types and the address are plain integers in the event but are shown as enums,
    // with FindEnum supplying the choices under the same name. The three lists are Plain rows
    // without a member pointer, because their contents are reached through FindEvents. Each
    // execution type stands directly before the list it governs.
    return {
        EditRow_ShownAs(R::template Field<nEPT_Int, &K::m_nOnStartEventExec>(u"m_nOnStartEventExec",
                                                                             u"Extended OnStartEvents Exec Type"),
                        nEPT_Enum),
        R::Plain(kStartName, nEPT_Array, u"Extended OnStartEvents"),
        EditRow_ShownAs(R::template Field<nEPT_Int, &K::m_nOnFlyEventExec>(u"m_nOnFlyEventExec",
                                                                           u"Extended OnFlyEvents Exec Type"),
                        nEPT_Enum),
        R::Plain(kFlyName, nEPT_Array, u"Extended OnFlyEvents"),
        EditRow_ShownAs(R::template Field<nEPT_Int, &K::m_nOnDropEventExec>(u"m_nOnDropEventExec",
                                                                            u"Extended OnDropEvents Exec Type"),
                        nEPT_Enum),
        R::Plain(kDropName, nEPT_Array, u"Extended OnDropEvents"),
        EditRow_ShownAs(
            R::template Field<nEPT_Int, &K::m_nSysReplaceLOAddr>(u"m_nSysReplaceLOAddr", u"Sys ReplaceLO Addr"),
            nEPT_Enum),
        R::template Field<nEPT_String, &K::m_strSysReplaceLOID>(u"m_strSysReplaceLOID", u"SysReplaceLOID"),
    };
}

// ---- Replace ----

CGReplaceLOEvent::CGReplaceLOEvent() : CGFlightEvent(EGLEID_ReplaceLOEvent, u"replace_obj_event_") {}

// The base call copies the common and flight fields first; the ids and the delete switch follow
// only if the source is a replace event as well.
void CGReplaceLOEvent::CopyFrom(CGEvent* source) {
    CGFlightEvent::CopyFrom(source);
    const CGReplaceLOEvent* other = SourceOfKind<CGReplaceLOEvent>(source, EGLEID_ReplaceLOEvent);
    if (!other) return;
    m_strReplacedLOID.Assign(other->m_strReplacedLOID);
    m_strNewLOID.Assign(other->m_strNewLOID);
    m_strFlyLOID.Assign(other->m_strFlyLOID);
    m_blDelReplacedLO = other->m_blDelReplacedLO;
}

// Reads and writes with one chain, in which `!t.From(n) ||` lets an older record pass without the
// later fields. A version 1 record ends after the flight switches, version 2 adds the fly and drop
// parts, version 3 the start part and the template. Reading version 2 therefore leaves the start
// list and the template untouched. New fields belong at the end behind a higher version, or older
// records would be read out of step.
bool CGReplaceLOEvent::TransferOwn(CRecordTransfer& t) {
    return TransferVersion(t, kVersion) && t.String(m_strReplacedLOID) && t.String(m_strNewLOID) &&
           t.String(m_strFlyLOID) && t.Bool(m_blDelReplacedLO) && TransferFlySwitches(t) &&
           (!t.From(2) || (t.Int32(m_nOnFlyEventExec) && t.Int32(m_nOnDropEventExec) &&
                           TransferEvents(t, m_arrOnFlyEventsExt) && TransferEvents(t, m_arrOnDropEventsExt))) &&
           (!t.From(3) || (t.Int32(m_nOnStartEventExec) && TransferEvents(t, m_arrOnStartEventsExt) &&
                           t.Int32(m_nSysReplaceLOAddr) && t.String(m_strSysReplaceLOID)));
}

const CPropertyRowTable& CGReplaceLOEvent::GetPropertyRows() {
    using R = TPropertyRows<CGReplaceLOEvent>;
    using K = CGReplaceLOEvent;
    static constexpr SPropertyRow kHead[] = {
        R::Group(u"ReplaceLO properties"),
        R::Field<nEPT_String, &K::m_strReplacedLOID>(u"m_strReplacedLOID", u"Replaced ObjID"),
        R::Field<nEPT_String, &K::m_strNewLOID>(u"m_strNewLOID", u"New ObjID"),
        R::Field<nEPT_String, &K::m_strFlyLOID>(u"m_strFlyLOID", u"Flying ObjID"),
        R::Field<nEPT_Bool, &K::m_blDelReplacedLO>(u"m_blDelReplacedLO", u"Delete Replaced Object"),
    };
    static constexpr SPropertyRow kTail[] = {R::End(u"__ReplaceLO properties")};
    // The join order is the order of the rows in the table. Both the rows and the table are static
    // constants, so each call returns a reference to the same table and the caller has nothing to
    // free.
    static constexpr auto kRows = PropertyRows_Join(kHead, FlySwitchRows<K>(), FlightRows<K>(), kTail);
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// ---- Automatic replace ----

CGAutoReplaceLOEvent::CGAutoReplaceLOEvent() : CGFlightEvent(EGLEID_AutoReplaceLOEvent, u"autoreplace_obj_event_") {}

// Suffixes, prefix switch and list container are taken over only from another automatic replace;
// the plain replace event is a different kind, even though the two share the flight fields.
void CGAutoReplaceLOEvent::CopyFrom(CGEvent* source) {
    CGFlightEvent::CopyFrom(source);
    const CGAutoReplaceLOEvent* other = SourceOfKind<CGAutoReplaceLOEvent>(source, EGLEID_AutoReplaceLOEvent);
    if (!other) return;
    m_strReplacedLOIDSuff.Assign(other->m_strReplacedLOIDSuff);
    m_strNewLOIDSuff.Assign(other->m_strNewLOIDSuff);
    m_blCutPrefix = other->m_blCutPrefix;
    m_blDelReplacedLO = other->m_blDelReplacedLO;
    m_strISpyListContainerID.Assign(other->m_strISpyListContainerID);
}

// Version numbers count separately for each kind: here version 1 already holds all three lists and
// the template, version 2 adds only m_blCutPrefix and version 3 the container id. That is why
// m_blCutPrefix sits near the record's end although the editor lists it beside the suffixes.
// Reading a version 1 record leaves both later fields as they were.
bool CGAutoReplaceLOEvent::TransferOwn(CRecordTransfer& t) {
    return TransferVersion(t, kVersion) && t.String(m_strReplacedLOIDSuff) && t.String(m_strNewLOIDSuff) &&
           t.Bool(m_blDelReplacedLO) && TransferFlySwitches(t) && t.Int32(m_nOnFlyEventExec) &&
           t.Int32(m_nOnDropEventExec) && TransferEvents(t, m_arrOnFlyEventsExt) &&
           TransferEvents(t, m_arrOnDropEventsExt) && t.Int32(m_nOnStartEventExec) &&
           TransferEvents(t, m_arrOnStartEventsExt) && t.Int32(m_nSysReplaceLOAddr) && t.String(m_strSysReplaceLOID) &&
           (!t.From(2) || t.Bool(m_blCutPrefix)) && (!t.From(3) || t.String(m_strISpyListContainerID));
}

const CPropertyRowTable& CGAutoReplaceLOEvent::GetPropertyRows() {
    using R = TPropertyRows<CGAutoReplaceLOEvent>;
    using K = CGAutoReplaceLOEvent;
    static constexpr SPropertyRow kHead[] = {
        R::Group(u"AutoReplaceLO properties"),
        R::Field<nEPT_String, &K::m_strReplacedLOIDSuff>(u"m_strReplacedLOIDSuff", u"Replaced Obj Suffix"),
        R::Field<nEPT_String, &K::m_strNewLOIDSuff>(u"m_strNewLOIDSuff", u"New Obj Suffix"),
        R::Field<nEPT_Bool, &K::m_blCutPrefix>(u"m_blCutPrefix", u"Cut Prefix"),
        R::Field<nEPT_Bool, &K::m_blDelReplacedLO>(u"m_blDelReplacedLO", u"Delete Replaced Object"),
    };
    // The container id goes into the tail piece so that it follows the shared flight rows but
    // still stands before the row that ends the group.
    static constexpr SPropertyRow kTail[] = {
        R::Field<nEPT_String, &K::m_strISpyListContainerID>(u"m_strISpyListContainerID", u"ISpyList Container"),
        R::End(u"__AutoReplaceLO properties"),
    };
    static constexpr auto kRows = PropertyRows_Join(kHead, FlySwitchRows<K>(), FlightRows<K>(), kTail);
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// ---- Add to inventory ----

CGAddToInventoryEvent::CGAddToInventoryEvent()
    : CGFlightEvent(EGLEID_AddToInventoryEvent, u"add_to_inv_obj_event_") {}

void CGAddToInventoryEvent::CopyFrom(CGEvent* source) {
    CGFlightEvent::CopyFrom(source);
    const CGAddToInventoryEvent* other = SourceOfKind<CGAddToInventoryEvent>(source, EGLEID_AddToInventoryEvent);
    if (!other) return;
    m_strNewLOID.Assign(other->m_strNewLOID);
    m_strFlyLOID.Assign(other->m_strFlyLOID);
    m_nInvPosType = other->m_nInvPosType;
}

// m_nInvPosType comes before the first version test, so version 1 records hold it too. From there
// on the later versions add the same parts in the same order as in the replace event.
bool CGAddToInventoryEvent::TransferOwn(CRecordTransfer& t) {
    return TransferVersion(t, kVersion) && t.String(m_strNewLOID) && t.String(m_strFlyLOID) &&
           TransferFlySwitches(t) && t.Int32(m_nInvPosType) &&
           (!t.From(2) || (t.Int32(m_nOnFlyEventExec) && t.Int32(m_nOnDropEventExec) &&
                           TransferEvents(t, m_arrOnFlyEventsExt) && TransferEvents(t, m_arrOnDropEventsExt))) &&
           (!t.From(3) || (t.Int32(m_nOnStartEventExec) && TransferEvents(t, m_arrOnStartEventsExt) &&
                           t.Int32(m_nSysReplaceLOAddr) && t.String(m_strSysReplaceLOID)));
}

const SEditChoices* CGAddToInventoryEvent::FindEnum(const char16_t* name) {
    const SEditChoices* own = EditChoices_Find(kInventoryEnums, name);
    return own ? own : CGFlightEvent::FindEnum(name);
}

const CPropertyRowTable& CGAddToInventoryEvent::GetPropertyRows() {
    using R = TPropertyRows<CGAddToInventoryEvent>;
    using K = CGAddToInventoryEvent;
    static constexpr SPropertyRow kHead[] = {
        R::Group(u"AddToInventory properties"),
        R::Field<nEPT_String, &K::m_strNewLOID>(u"m_strNewLOID", u"New ObjID"),
        R::Field<nEPT_String, &K::m_strFlyLOID>(u"m_strFlyLOID", u"Flying ObjID"),
    };
    // A piece of its own, because the position type is shown between the flight switches and the
    // flight rows, and both of those come from shared templates.
    static constexpr SPropertyRow kPosType[] = {
        EditRow_ShownAs(R::Field<nEPT_Int, &K::m_nInvPosType>(u"m_nInvPosType", u"Pos Type"), nEPT_Enum),
    };
    static constexpr SPropertyRow kTail[] = {R::End(u"__AddToInventory properties")};
    static constexpr auto kRows = PropertyRows_Join(kHead, FlySwitchRows<K>(), kPosType, FlightRows<K>(), kTail);
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// ---- Automatic add to inventory ----

CGAutoAddToInventoryEvent::CGAutoAddToInventoryEvent()
    : CGFlightEvent(EGLEID_AutoAddToInventoryEvent, u"autoadd_to_inv_obj_event_") {}

// Runs the flight copy first, so the lists are already cloned when the suffix and the position
// type are added.
void CGAutoAddToInventoryEvent::CopyFrom(CGEvent* source) {
    CGFlightEvent::CopyFrom(source);
    const CGAutoAddToInventoryEvent* other =
        SourceOfKind<CGAutoAddToInventoryEvent>(source, EGLEID_AutoAddToInventoryEvent);
    if (!other) return;
    m_strNewLOIDSuff.Assign(other->m_strNewLOIDSuff);
    m_nInvPosType = other->m_nInvPosType;
}

// Builds the name from this event's own object id, with the prefix cut in every case:
// "room_key_obj" and the suffix "_inv" give "key_inv". The suffix is appended as it stands, so a
// separating underscore has to be part of it.
void CGAutoAddToInventoryEvent::GetInventoryObjectName(CGString& out) const {
    GetAutoBaseName(m_strLOID.GetText(), true, out);
    out.Append(m_strNewLOIDSuff.GetText());
}

// Every field is read whatever the version word says.
bool CGAutoAddToInventoryEvent::TransferOwn(CRecordTransfer& t) {
    // With no version test in the chain, a record that ends before the template id fails to read.
    // A field added later would need a From test, as in the other kinds, to keep existing records
    // readable.
    return TransferVersion(t, kVersion) && t.String(m_strNewLOIDSuff) && TransferFlySwitches(t) &&
           t.Int32(m_nInvPosType) && t.Int32(m_nOnFlyEventExec) && t.Int32(m_nOnDropEventExec) &&
           TransferEvents(t, m_arrOnFlyEventsExt) && TransferEvents(t, m_arrOnDropEventsExt) &&
           t.Int32(m_nOnStartEventExec) && TransferEvents(t, m_arrOnStartEventsExt) && t.Int32(m_nSysReplaceLOAddr) &&
           t.String(m_strSysReplaceLOID);
}

const SEditChoices* CGAutoAddToInventoryEvent::FindEnum(const char16_t* name) {
    const SEditChoices* own = EditChoices_Find(kInventoryEnums, name);
    return own ? own : CGFlightEvent::FindEnum(name);
}

const CPropertyRowTable& CGAutoAddToInventoryEvent::GetPropertyRows() {
    using R = TPropertyRows<CGAutoAddToInventoryEvent>;
    using K = CGAutoAddToInventoryEvent;
    static constexpr SPropertyRow kHead[] = {
        R::Group(u"AutoAddToInventory properties"),
        R::Field<nEPT_String, &K::m_strNewLOIDSuff>(u"m_strNewLOIDSuff", u"New Obj Suffix"),
    };
    static constexpr SPropertyRow kPosType[] = {
        EditRow_ShownAs(R::Field<nEPT_Int, &K::m_nInvPosType>(u"m_nInvPosType", u"Pos Type"), nEPT_Enum),
    };
    static constexpr SPropertyRow kTail[] = {R::End(u"__AutoAddToInventory properties")};
    // Same row order as the plain inventory event, with the suffix in place of the two object ids,
    // so a shared row added to FlightRows shows up in both tables.
    static constexpr auto kRows = PropertyRows_Join(kHead, FlySwitchRows<K>(), kPosType, FlightRows<K>(), kTail);
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
