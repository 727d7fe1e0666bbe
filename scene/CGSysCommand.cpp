/*
 * Keeps a named, flagged list of events that can be copied, saved, edited and run as one unit. The
 * events sit in a reference-counted array that the constructor makes and Clear lets go of, so code
 * that fills the command goes through EnsureEvents, while code that only looks must cope with a
 * null array. Running and saving the events themselves is passed on to that array.
 */
#include "scene/CGSysCommand.h"

#include "foundation/CEditParamValue.h"
#include "foundation/CGFile.h"
#include "foundation/GLog.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/RecordIO.h"
#include "scene/EventEditTables.h"

namespace KV3 {
namespace {

constexpr const char16_t* kFlagNames[] = {u"OneTime", u"Disabled"};
// kDisabled is the top bit, so as an int32 it turns into -2147483648. The bits stay the same, and
// SetFlagsRow casts them back to unsigned.
constexpr int32_t kFlagValues[] = {static_cast<int32_t>(CGSysCommand::kOneTime),
                                   static_cast<int32_t>(CGSysCommand::kDisabled)};
constexpr SEditChoices kFlags[] = {EditChoices(u"m_nCmdFlags", kFlagNames, kFlagValues)};

bool GetFlagsRow(CGSysCommand& command, CEditParamValue& value) {
    value.SetInt(static_cast<int32_t>(command.m_nCmdFlags));
    return true;
}

bool SetFlagsRow(CGSysCommand& command, const CEditParamValue& value) {
    // Replaces the whole flag word, including bits that have no name in kFlags.
    command.m_nCmdFlags = static_cast<uint32_t>(value.m_nValue);
    return true;
}

bool GetEventsRow(CGSysCommand& command, CEditParamValue& value) {
    value.SetObjectRef(command.GetEvents());
    return true;
}

}  // namespace

CGSysCommand::CGSysCommand() : m_strCmdID(u"SysCmd_") {
    CGEventArray* events = new CGEventArray();
    // Assign takes a reference of its own, and the Release after it gives up the one from
    // creation, leaving the member as sole owner. Releasing first would destroy the array before
    // it is held.
    m_pEventsArray.Assign(events);
    events->Release();
}

CGSysCommand* CGSysCommand::CreateCopy(CGSysCommand* source) {
    CGSysCommand* copy = new CGSysCommand();
    // The result is not looked at: a null source still yields a new command, with the default name
    // and an empty array. The caller owns the one reference.
    copy->CopyFrom(source);
    return copy;
}

CGEventArray& CGSysCommand::EnsureEvents() {
    if (!m_pEventsArray) {
        CGEventArray* events = new CGEventArray();
        m_pEventsArray.Assign(events);
        events->Release();
    }
    return *m_pEventsArray.Peek();
}

bool CGSysCommand::CopyFrom(CGSysCommand* source) {
    if (!source) return false;
    // Must come before the copying, which would otherwise replace the array's events from the
    // array itself.
    if (source == this) return true;
    m_nCmdFlags = source->m_nCmdFlags;
    m_strCmdID.Assign(source->m_strCmdID);
    EnsureEvents().CopyFrom(source->GetEvents());
    return true;
}

void CGSysCommand::Clear() {
    // Emptying before releasing means that anyone else still holding this array finds it without
    // events too.
    if (m_pEventsArray) m_pEventsArray->RemoveAll();
    m_pEventsArray.Release();
    m_strCmdID.Assign(u"");
    m_nCmdFlags = 0;
}

bool CGSysCommand::Write(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    CGEventArray* events = GetEvents();
    // Stops at the first failed write; what was written before it stays in the file.
    return Record_WriteInt32(*file, 1) && Record_WriteString(*file, m_strCmdID) &&
           Record_WriteUInt32(*file, m_nCmdFlags) &&
           Record_WriteOptional(*file, events, [&](CGEventArray* held, CGFile&) { return held->Write(file); });
}

bool CGSysCommand::Read(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    int32_t version = 0;
    // Everything is read into locals and stored only after the whole record has succeeded, which
    // is what keeps the command unchanged on damage.
    CGString name;
    uint32_t flags = 0;
    bool present = false;
    CGEventArray read;
    const bool ok = Record_ReadInt32(*file, version) && Record_ReadString(*file, name) &&
                    Record_ReadUInt32(*file, flags) &&
                    Record_ReadOptional(*file, present, [&](CGFile&) { return read.Read(file); });
    if (!ok) {
        GLog_Write(nullptr, u"CGSysCommand::Read: damaged system command");
        return false;
    }
    m_strCmdID.Assign(name);
    m_nCmdFlags = flags;
    if (present) {
        CGEventArray& events = EnsureEvents();
        // Appends: with two events held and three read, the command ends up with five. Name and
        // flags are replaced instead.
        for (int32_t i = 0; i < read.GetCount(); ++i) events.Add(read.PeekAt(i));
    }
    return true;
}

const CPropertyRowTable& CGSysCommand::GetPropertyRows() {
    using R = TPropertyRows<CGSysCommand>;
    static constexpr SPropertyRow kRows[] = {
        {u"SysCmd properties", nEPT_GroupBegin},
        R::Field<nEPT_String, &CGSysCommand::m_strCmdID>(u"m_strCmdID", u"Command ID"),
        EditRow_ShownAs(R::Custom<nEPT_Int, GetFlagsRow, SetFlagsRow>(u"m_nCmdFlags", u"Flags"), nEPT_Flags),
        R::Custom<nEPT_Object, GetEventsRow>(u"m_pEventsArray", u"Events Array"),
        {u"__SysCmd properties", nEPT_GroupEnd},
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// This and the next two look up the same table, so count, names and values match for one property
// name.
int32_t CGSysCommand::GetFlagCount(const char16_t* name) {
    const SEditChoices* choices = EditChoices_Find(kFlags, name);
    return choices ? choices->count : CEditParams::GetFlagCount(name);
}

const char16_t* const* CGSysCommand::GetFlagNames(const char16_t* name) {
    const SEditChoices* choices = EditChoices_Find(kFlags, name);
    return choices ? choices->names : CEditParams::GetFlagNames(name);
}

const int32_t* CGSysCommand::GetFlagValues(const char16_t* name) {
    const SEditChoices* choices = EditChoices_Find(kFlags, name);
    return choices ? choices->values : CEditParams::GetFlagValues(name);
}

// The flags are not consulted: a command marked kDisabled still runs its events when this is
// called.
bool CGSysCommand::Execute(CGLevelFrame* frame, CGLogicVM* vm) {
    CGEventArray* events = m_pEventsArray.Peek();
    return events && events->Execute(vm, frame);
}

}  // namespace KV3
