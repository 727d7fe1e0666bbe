/*
 * Implements copying, record transfer and editor access for four events: a dialog, a channel, a
 * list of target names and a system command. The dialog event holds plain values, while the other
 * three own heap objects, so their code is mostly about who holds a reference and when an object
 * is made, replaced or dropped. Editor queries arrive by property name; each override answers for
 * its own names and hands the rest to CGEvent. In the system command event the operation code also
 * decides whether a command object exists, so edits to it go through SetOpCode.
 */
#include "scene/CGShowDialogEvent.h"

#include "foundation/CEditParamValue.h"
#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/PropertyRowBuilder.h"
#include "scene/EventEditTables.h"
#include "foundation/StrFunctions.h"

namespace KV3 {
namespace {

// The property row and the object-kind queries share this constant, so the name shown to the
// editor is the one it asks back with.
constexpr const char16_t* kChanelName = u"m_pChanelData";
constexpr const char16_t* kTargetsName = u"m_arrTargets";
// Bounds the indexes 0 to 3 that the editor can pass to KindFromIndex; a channel kind added there
// stays out of the editor's list until this count grows too.
constexpr int32_t kChannelKindCount = 4;

constexpr const char16_t* kTargetCmdNames[] = {u"Add Target List", u"Del Target List"};
// Matched to the names above by position.
constexpr int32_t kTargetCmdValues[] = {CGTargetListEvent::kAddTargetList, CGTargetListEvent::kDelTargetList};
constexpr SEditChoices kTargetEnums[] = {EditChoices(u"m_nCmd", kTargetCmdNames, kTargetCmdValues)};

constexpr const char16_t* kOpNames[] = {u"Set SysCommand", u"Add SysCommandEvents", u"Delete SysCommand",
                                        u"Exec SubRoutine"};
// Matched to kOpNames by position; a new operation needs an entry at the same place in both
// arrays.
constexpr int32_t kOpValues[] = {CGSysCommandEvent::kSetSysCommand, CGSysCommandEvent::kAddSysCommandEvents,
                                 CGSysCommandEvent::kDeleteSysCommand, CGSysCommandEvent::kExecSubRoutine};
constexpr SEditChoices kOpEnums[] = {EditChoices(u"m_nOpCode", kOpNames, kOpValues)};

constexpr SEditorKind kDialogEditorKinds[] = {
    {u"m_strOnCloseVarName", u"CGString_ObjectName"},
    {u"m_strTemplateDlgName", u"CGString_TemplateObjectName"},
};
constexpr SEditorKind kSysCmdEditorKinds[] = {
    {u"m_strSubRoutineFrame", u"CGString_FramePath"},
    {u"m_strSubRoutineID", u"CGString_SelectSubRoutine"},
    {u"m_strCallFrame", u"CGString_FramePath"},
};

bool IsTargets(const char16_t* name) { return Str_IsName(name, kTargetsName); }

}  // namespace

// ---- Show dialog ----

CGShowDialogEvent::CGShowDialogEvent()
    : CGEvent(EGLEID_ShowDialogEvent, u"show_dialog_event_", EGFrameAddr_System, EGEventHandler_System) {}

void CGShowDialogEvent::CopyFrom(CGEvent* source) {
    CGEvent::CopyFrom(source);
    const CGShowDialogEvent* other = SourceOfKind<CGShowDialogEvent>(source, EGLEID_ShowDialogEvent);
    if (!other) return;
    m_nPosSrc = other->m_nPosSrc;
    m_vPos = other->m_vPos;
    m_blPosByAppendix = other->m_blPosByAppendix;
    m_strLocID.Assign(other->m_strLocID);
    m_strOnCloseVarName.Assign(other->m_strOnCloseVarName);
    m_strTemplateDlgName.Assign(other->m_strTemplateDlgName);
}

// m_blPosByAppendix comes last, away from the position it belongs to, because it is present only
// from version 2. A version 1 record ends after the template dialog name and leaves the flag
// unchanged.
bool CGShowDialogEvent::TransferOwn(CRecordTransfer& t) {
    return TransferVersion(t, kVersion) && t.Int32(m_nPosSrc) && t.Vector3(m_vPos) && t.String(m_strLocID) &&
           t.String(m_strOnCloseVarName) && t.String(m_strTemplateDlgName) &&
           (!t.From(2) || t.Bool(m_blPosByAppendix));
}

const char16_t* CGShowDialogEvent::GetEditorKind(const char16_t* name) {
    const char16_t* kind = EditorKind_Find(kDialogEditorKinds, name);
    return kind ? kind : CGEvent::GetEditorKind(name);
}

// The choices for the position source come from a shared lookup instead of a table in this file.
const SEditChoices* CGShowDialogEvent::FindEnum(const char16_t* name) {
    const SEditChoices* own = EventPosSrc_FindEnum(name);
    return own ? own : CGEvent::FindEnum(name);
}

const CPropertyRowTable& CGShowDialogEvent::GetPropertyRows() {
    using R = TPropertyRows<CGShowDialogEvent>;
    using K = CGShowDialogEvent;
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"ShowDialog properties"),
        EditRow_ShownAs(R::Field<nEPT_Int, &K::m_nPosSrc>(u"m_nPosSrc", u"Position source"), nEPT_Enum),
        R::Field<nEPT_Vector3, &K::m_vPos>(u"m_vPos", u"Position"),
        R::Field<nEPT_Bool, &K::m_blPosByAppendix>(u"m_blPosByAppendix", u"Pos By Appendix"),
        R::Field<nEPT_String, &K::m_strLocID>(u"m_strLocID", u"Loc String ID"),
        R::Field<nEPT_String, &K::m_strOnCloseVarName>(u"m_strOnCloseVarName", u"OnClose Var Name"),
        R::Field<nEPT_String, &K::m_strTemplateDlgName>(u"m_strTemplateDlgName", u"Template Dialog Name"),
        R::End(u"__ShowDialog properties"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// ---- Channel data ----

CGChanelDataEvent::CGChanelDataEvent()
    : CGEvent(EGLEID_ChanelDataEvent, u"chanel_event_", EGFrameAddr_System, EGEventHandler_System) {}

void CGChanelDataEvent::CopyFrom(CGEvent* source) {
    CGEvent::CopyFrom(source);
    const CGChanelDataEvent* other = SourceOfKind<CGChanelDataEvent>(source, EGLEID_ChanelDataEvent);
    if (!other) return;
    m_strChanelID.Assign(other->m_strChanelID);
    // The channel is cloned so that later edits to one event do not reach the other. A source
    // without a channel gives null, and assigning that drops the one held here.
    CGChanelData* clone = other->m_pChanelData ? other->m_pChanelData->Clone() : nullptr;
    m_pChanelData.Assign(clone);
    // Assign has taken the event's own reference, so the one that came with the clone is given up;
    // without this the channel would never be freed.
    if (clone) clone->Release();
}

// The channel's record carries no length: a channel of an unknown kind
// cannot be skipped, so it fails the event.
bool CGChanelDataEvent::TransferOwn(CRecordTransfer& t) {
    // For writing, this tells whether a channel follows in the record.
    bool present = static_cast<bool>(m_pChanelData);
    if (!TransferVersion(t, kVersion) || !t.String(m_strChanelID)) return false;
    return t.Optional(present, [&] {
        // The channel reads and writes the file directly, not through the transfer, so its success
        // or failure has to be handed back through Check.
        if (t.IsWriting()) return t.Check(m_pChanelData->Write(&t.File()));
        CGChanelData* channel = CGChanelData::ReadFromFile(&t.File());
        if (!channel) return t.Check(false);
        m_pChanelData.Assign(channel);
        channel->Release();
        return true;
    });
}

// m_nMethod is not among this event's own rows; it is a channel setting whose choices are looked
// up through the event that holds the channel.
const SEditChoices* CGChanelDataEvent::FindEnum(const char16_t* name) {
    if (Str_IsName(name, u"m_nMethod")) return CGChanelData::FindEnum(name);
    return CGEvent::FindEnum(name);
}

int32_t CGChanelDataEvent::GetObjectKindCount(const char16_t* name) {
    return Str_IsName(name, kChanelName) ? kChannelKindCount : CGEvent::GetObjectKindCount(name);
}

// An index is only a place in the editor's list. It is turned into a kind here, and that kind is
// what GetObjectKindName and CreatePropertyObject expect.
int32_t CGChanelDataEvent::GetObjectKindByIndex(const char16_t* name, int32_t index) {
    return Str_IsName(name, kChanelName) ? CGChanelData::KindFromIndex(index)
                                         : CGEvent::GetObjectKindByIndex(name, index);
}

const char16_t* CGChanelDataEvent::GetObjectKindName(const char16_t* name, int32_t kind) {
    return Str_IsName(name, kChanelName) ? CGChanelData::GetKindName(kind) : CGEvent::GetObjectKindName(name, kind);
}

// Replaces the held channel by a new one of the given kind. The old one is let go only after
// creation has succeeded, so a kind that cannot be made leaves the event as it was.
bool CGChanelDataEvent::CreatePropertyObject(const char16_t* name, int32_t kind) {
    if (!Str_IsName(name, kChanelName)) return CGEvent::CreatePropertyObject(name, kind);
    CGChanelData* channel = CGChanelData::CreateByKind(kind);
    if (!channel) return false;
    m_pChanelData.Assign(channel);
    channel->Release();
    return true;
}

namespace {

// An event with no channel still succeeds and hands out an empty reference.
bool GetChanelRow(CGChanelDataEvent& event, CEditParamValue& value) {
    value.SetObjectRef(event.m_pChanelData.Peek());
    return true;
}

// Holds the value's channel (none for an empty value); another object is
// refused.
bool SetChanelRow(CGChanelDataEvent& event, const CEditParamValue& value) {
    // The cast gives null both for an empty value and for an object of another class; the next
    // line tells them apart, so that only the empty value clears the channel.
    CGChanelData* channel = dynamic_cast<CGChanelData*>(value.m_Object.Peek());
    if (value.m_Object && !channel) return false;
    // Here the event shares the value's object, unlike CopyFrom, which clones. No Release follows,
    // because the pointer was only borrowed from the value.
    event.m_pChanelData.Assign(channel);
    return true;
}

}  // namespace

const CPropertyRowTable& CGChanelDataEvent::GetPropertyRows() {
    using R = TPropertyRows<CGChanelDataEvent>;
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"ChanelData properties"),
        R::Field<nEPT_String, &CGChanelDataEvent::m_strChanelID>(u"m_strChanelID", u"Chanel ID"),
        R::Custom<nEPT_Object, GetChanelRow, SetChanelRow>(kChanelName, u"Chanel Data"),
        R::End(u"__ChanelData properties"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// ---- Target list ----

CGTargetListEvent::CGTargetListEvent()
    : CGEvent(EGLEID_TargetListEvent, u"targetlist_event_", EGFrameAddr_FramePath, EGEventHandler_LOID) {}

// Appends a heap copy of the name, with null stored as an empty string. The array owns the copy
// once Push succeeds; if it fails, the copy is still ours and is deleted here.
bool CGTargetListEvent::AddTarget(const char16_t* name) {
    CGString* target = new CGString(name ? name : u"");
    if (m_arrTargets.Push(target)) return true;
    delete target;
    return false;
}

// Null means there is no entry at the index, while an empty string is a valid entry. The text
// belongs to the stored string and must not be kept past its removal.
const char16_t* CGTargetListEvent::GetTarget(int32_t index) const {
    const CGString* target = m_arrTargets.GetAt(index);
    return target ? target->GetText() : nullptr;
}

void CGTargetListEvent::CopyFrom(CGEvent* source) {
    CGEvent::CopyFrom(source);
    const CGTargetListEvent* other = SourceOfKind<CGTargetListEvent>(source, EGLEID_TargetListEvent);
    if (!other) return;
    m_nCmd = other->m_nCmd;
    // Emptied first so that the source's names replace the old ones instead of following them.
    // AddTarget makes new strings, so the two lists share none.
    m_arrTargets.DeleteAll();
    for (int32_t i = 0; i < other->m_arrTargets.GetCount(); ++i) AddTarget(other->GetTarget(i));
}

bool CGTargetListEvent::TransferOwn(CRecordTransfer& t) {
    int32_t count = m_arrTargets.GetCount();
    if (!TransferVersion(t, kVersion) || !t.Int32(m_nCmd)) return false;
    return t.List(count, sizeof(int32_t), [&](int32_t index) {
        // While writing, the index runs below the list's own count, so the entry exists and can be
        // dereferenced. While reading there is no entry yet, so the name goes through a local
        // string.
        if (t.IsWriting()) return t.String(*m_arrTargets.GetAt(index));
        CGString name;
        return t.String(name) && t.Check(AddTarget(name.GetText()));
    });
}

const SEditChoices* CGTargetListEvent::FindEnum(const char16_t* name) {
    const SEditChoices* own = EditChoices_Find(kTargetEnums, name);
    return own ? own : CGEvent::FindEnum(name);
}

const CPropertyRowTable& CGTargetListEvent::GetPropertyRows() {
    using R = TPropertyRows<CGTargetListEvent>;
    // The list's row carries only a name and a type; the elements are reached through the array
    // methods below, which compare against the same kTargetsName.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"TargetList properties"),
        EditRow_ShownAs(R::Field<nEPT_Int, &CGTargetListEvent::m_nCmd>(u"m_nCmd", u"Command"), nEPT_Enum),
        R::Plain(kTargetsName, nEPT_Array, u"TargetList"),
        R::End(u"__TargetList properties"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

int32_t CGTargetListEvent::GetArrayElementType(const char16_t* name) {
    return IsTargets(name) ? nEPT_String : CGEvent::GetArrayElementType(name);
}

int32_t CGTargetListEvent::GetArraySize(const char16_t* name) {
    return IsTargets(name) ? m_arrTargets.GetCount() : CGEvent::GetArraySize(name);
}

bool CGTargetListEvent::SetArrayElement(const char16_t* name, int32_t index, const CEditParamValue& value) {
    return IsTargets(name) ? false : CGEvent::SetArrayElement(name, index, value);
}

bool CGTargetListEvent::GetArrayElement(const char16_t* name, int32_t index, CEditParamValue& value) {
    if (!IsTargets(name)) return CGEvent::GetArrayElement(name, index, value);
    const char16_t* target = GetTarget(index);
    if (!target) return false;
    value.SetString(target);
    return true;
}

// Appends an empty name and returns its index, or -1 if it could not be added. With two targets
// present the new one makes the count 3, so the result is 2.
int32_t CGTargetListEvent::AddNewArrayElement(const char16_t* name) {
    if (!IsTargets(name)) return CGEvent::AddNewArrayElement(name);
    return AddTarget(u"") ? m_arrTargets.GetCount() - 1 : -1;
}

bool CGTargetListEvent::RemoveArrayElement(const char16_t* name, int32_t index) {
    if (!IsTargets(name)) return CGEvent::RemoveArrayElement(name, index);
    return m_arrTargets.RemoveAt(index, true);
}

bool CGTargetListEvent::ClearArray(const char16_t* name) {
    if (!IsTargets(name)) return CGEvent::ClearArray(name);
    m_arrTargets.DeleteAll();
    return true;
}

bool CGTargetListEvent::SwapArrayElements(const char16_t* name, int32_t i, int32_t j) {
    if (!IsTargets(name)) return CGEvent::SwapArrayElements(name, i, j);
    return m_arrTargets.Swap(i, j);
}

// ---- System command ----

CGSysCommandEvent::CGSysCommandEvent()
    : CGEvent(EGLEID_SysCommandEvent, u"syscmd_event_", EGFrameAddr_System, EGEventHandler_System) {
    // A new event starts with an empty command, so the editor has an object to show before any
    // operation is chosen.
    EnsureCommand();
}

// Clears the command before giving up the reference. Anyone else still holding the same object is
// therefore left with a cleared command, not with its former content.
void CGSysCommandEvent::DropCommand() {
    if (!m_pSysCmd) return;
    m_pSysCmd->Clear();
    m_pSysCmd.Release();
}

// Returns the held command, making one if there is none, so the result can be used without a null
// check. A command already held is returned untouched, with its content.
CGSysCommand& CGSysCommandEvent::EnsureCommand() {
    if (!m_pSysCmd) {
        CGSysCommand* command = new CGSysCommand();
        m_pSysCmd.Assign(command);
        command->Release();
    }
    return *m_pSysCmd.Peek();
}

// Keeps the command in step with the operation: kExecSubRoutine has none, the others have one.
// Going from kSetSysCommand to kAddSysCommandEvents keeps the command's content, but a detour
// through kExecSubRoutine loses it, since the way back creates a new one.
void CGSysCommandEvent::SetOpCode(int32_t opCode) {
    m_nOpCode = opCode;
    if (opCode == kExecSubRoutine) {
        DropCommand();
        return;
    }
    EnsureCommand();
}

void CGSysCommandEvent::CopyFrom(CGEvent* source) {
    CGEvent::CopyFrom(source);
    CGSysCommandEvent* other = SourceOfKind<CGSysCommandEvent>(source, EGLEID_SysCommandEvent);
    if (!other) return;
    // Dropped up front because the source may have no command, in which case this event must end
    // up without one too.
    DropCommand();
    // Set directly and not through SetOpCode, as the command is taken from the source in the next
    // step and a fresh one would only be replaced.
    m_nOpCode = other->m_nOpCode;
    if (other->m_pSysCmd) {
        CGSysCommand* copy = CGSysCommand::CreateCopy(other->m_pSysCmd.Peek());
        m_pSysCmd.Assign(copy);
        copy->Release();
    }
    m_strSubRoutineID.Assign(other->m_strSubRoutineID);
    m_strSubRoutineFrame.Assign(other->m_strSubRoutineFrame);
    m_strCallFrame.Assign(other->m_strCallFrame);
}

// The operation code is transferred as a bare number, so a stored flag, not the code, says whether
// a command follows. On reading, the command is filled in place, and EnsureCommand supplies one if
// needed. The three strings follow from version 2 in the order id, call frame, subroutine frame,
// which differs from the order of the rows and must stay as it is.
bool CGSysCommandEvent::TransferOwn(CRecordTransfer& t) {
    bool present = static_cast<bool>(m_pSysCmd);
    return TransferVersion(t, kVersion) && t.Int32(m_nOpCode) &&
           t.Optional(present,
                      [&] { return t.IsWriting() ? t.Object(*m_pSysCmd.Peek()) : t.Object(EnsureCommand()); }) &&
           (!t.From(2) || (t.String(m_strSubRoutineID) && t.String(m_strCallFrame) && t.String(m_strSubRoutineFrame)));
}

const char16_t* CGSysCommandEvent::GetEditorKind(const char16_t* name) {
    const char16_t* kind = EditorKind_Find(kSysCmdEditorKinds, name);
    return kind ? kind : CGEvent::GetEditorKind(name);
}

const SEditChoices* CGSysCommandEvent::FindEnum(const char16_t* name) {
    const SEditChoices* own = EditChoices_Find(kOpEnums, name);
    return own ? own : CGEvent::FindEnum(name);
}

namespace {

// Has no setter beside it: the editor gets the command object to work on but does not put another
// in its place. During kExecSubRoutine chosen through SetOpCode the reference is empty.
bool GetCommandRow(CGSysCommandEvent& event, CEditParamValue& value) {
    value.SetObjectRef(event.GetCommand());
    return true;
}

}  // namespace

const CPropertyRowTable& CGSysCommandEvent::GetPropertyRows() {
    using R = TPropertyRows<CGSysCommandEvent>;
    using K = CGSysCommandEvent;
    // The operation's row writes through SetOpCode instead of the field, so that choosing another
    // operation in the editor also creates or drops the command.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"SysCmd properties"),
        EditRow_ShownAs(R::Access<nEPT_Int, &K::m_nOpCode, &K::SetOpCode>(u"m_nOpCode", u"Operation"), nEPT_Enum),
        R::Custom<nEPT_Object, GetCommandRow>(u"m_pSysCmd", u"SysCommand"),
        R::Field<nEPT_String, &K::m_strSubRoutineFrame>(u"m_strSubRoutineFrame", u"SubRoutine Frame"),
        R::Field<nEPT_String, &K::m_strSubRoutineID>(u"m_strSubRoutineID", u"SubRoutineID"),
        R::Field<nEPT_String, &K::m_strCallFrame>(u"m_strCallFrame", u"Call Frame"),
        R::End(u"__SysCmd properties"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
