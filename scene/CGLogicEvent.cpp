/*
 * Carries the data of four event kinds, which change object flags, counters, logic variables and
 * frame flags: how it is copied, stored and shown for editing. Copying runs the base class first
 * and then takes the kind's own fields, if the source is of a fitting kind. A transfer handles the
 * version before the fields, whose order is fixed by the record, and fields added later are gated
 * by version. The choice tables and the property rows refer to a field by the same name string, so
 * a renamed field must change in both.
 */
#include "scene/CGLogicEvent.h"

#include "foundation/CEditParamValue.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/PropertyRowBuilder.h"
#include "scene/EventEditTables.h"
#include "scene/FrameFlags.h"
#include "scene/LevelObjectFlags.h"

namespace KV3 {
namespace {

// The four masks share one set of flag names and values; they differ just in the field name under
// which FindFlags finds them.
constexpr SEditChoices kLogicFlags[] = {
    EditChoices(u"m_nOn", kLevObjFlagNames, kLevObjFlagValues),
    EditChoices(u"m_nOff", kLevObjFlagNames, kLevObjFlagValues),
    EditChoices(u"m_nAvailableOn", kLevObjFlagNames, kLevObjFlagValues),
    EditChoices(u"m_nAvailableOff", kLevObjFlagNames, kLevObjFlagValues),
};

constexpr const char16_t* kCounterOpNames[] = {u"Add", u"Set"};
// Names and values pair up by position, so a new operation goes into both arrays at the same
// place.
constexpr int32_t kCounterOpValues[] = {CGCounterEvent::kOpAdd, CGCounterEvent::kOpSet};
constexpr SEditChoices kCounterEnums[] = {EditChoices(u"m_nOpCode", kCounterOpNames, kCounterOpValues)};

constexpr const char16_t* kVarOpNames[] = {u"Set", u"OR", u"AND", u"NOT", u"XOR"};
// Same order as the names above: AND is third in both arrays.
constexpr int32_t kVarOpValues[] = {CGLogicVarEvent::kOpSet, CGLogicVarEvent::kOpOr, CGLogicVarEvent::kOpAnd,
                                    CGLogicVarEvent::kOpNot, CGLogicVarEvent::kOpXor};
constexpr SEditChoices kVarEnums[] = {EditChoices(u"m_nCmdID", kVarOpNames, kVarOpValues)};

constexpr SEditChoices kFrameFlagTables[] = {
    EditChoices(u"m_nFlags", kFrameFlagNames, kFrameFlagValues),
    EditChoices(u"m_nFlagsOff", kFrameFlagNames, kFrameFlagValues),
};

}  // namespace

// ---- Logic event ----

CGLogicEvent::CGLogicEvent() : CGLogicEvent(EGLEID_LogicEvent, u"logic_event_") {}

// Lets a kind built on this one pass its own kind and name, while the addressing by frame path and
// LOID stays the same.
CGLogicEvent::CGLogicEvent(int32_t kind, const char16_t* name)
    : CGEvent(kind, name, EGFrameAddr_FramePath, EGEventHandler_LOID) {}

void CGLogicEvent::CopyFrom(CGEvent* source) {
    CGEvent::CopyFrom(source);
    const CGLogicEvent* other = SourceOfKind<CGLogicEvent>(source, EGLEID_LogicEvent);
    // An appear event carries the same four masks, so it is accepted as a source too. With a
    // source of some other kind, the base part is copied and the masks here keep their values.
    if (!other) other = SourceOfKind<CGLogicEvent>(source, EGLEID_AppearLOEvent);
    if (!other) return;
    m_nOn = other->m_nOn;
    m_nOff = other->m_nOff;
    m_nAvailableOn = other->m_nAvailableOn;
    m_nAvailableOff = other->m_nAvailableOff;
}

bool CGLogicEvent::TransferOwn(CRecordTransfer& t) {
    if (!TransferVersion(t, kVersion) || !t.Int32(m_nOn) || !t.Int32(m_nOff)) return false;
    // The available masks are in the record from version 2 on. For a version 1 record they are not
    // read and keep the values the event already had.
    if (t.From(2) && !(t.Int32(m_nAvailableOn) && t.Int32(m_nAvailableOff))) return false;
    // Masks are converted after reading, whatever the record's version; writing puts them out as
    // they are. A failed read returns above, before the conversion.
    if (t.IsReading()) {
        for (int32_t* mask : {&m_nOn, &m_nOff, &m_nAvailableOn, &m_nAvailableOff}) {
            *mask = LevObjFlags_ConvertOld(*mask);
        }
    }
    return true;
}

const SEditChoices* CGLogicEvent::FindFlags(const char16_t* name) {
    // The own table is asked first; a name it doesn't hold goes to the base class, so inherited
    // flag fields are still found.
    const SEditChoices* own = EditChoices_Find(kLogicFlags, name);
    return own ? own : CGEvent::FindFlags(name);
}

const CPropertyRowTable& CGLogicEvent::GetPropertyRows() {
    using R = TPropertyRows<CGLogicEvent>;
    using K = CGLogicEvent;
    // The masks are plain integers in the class and are shown as flags. The rows are static, so
    // the returned reference stays valid after the call.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Logic properties"),
        EditRow_ShownAs(R::Field<nEPT_Int, &K::m_nOn>(u"m_nOn", u"Flags ON"), nEPT_Flags),
        EditRow_ShownAs(R::Field<nEPT_Int, &K::m_nOff>(u"m_nOff", u"Flags OFF"), nEPT_Flags),
        EditRow_ShownAs(R::Field<nEPT_Int, &K::m_nAvailableOn>(u"m_nAvailableOn", u"Available flags ON"),
                        nEPT_Flags),
        EditRow_ShownAs(R::Field<nEPT_Int, &K::m_nAvailableOff>(u"m_nAvailableOff", u"Available flags OFF"),
                        nEPT_Flags),
        R::End(u"__Logic properties"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// ---- Counter event ----

CGCounterEvent::CGCounterEvent()
    : CGEvent(EGLEID_CounterEvent, u"counter_event_", EGFrameAddr_FramePath, EGEventHandler_LOID) {}

void CGCounterEvent::CopyFrom(CGEvent* source) {
    CGEvent::CopyFrom(source);
    const CGCounterEvent* other = SourceOfKind<CGCounterEvent>(source, EGLEID_CounterEvent);
    if (!other) return;
    m_nOpCode = other->m_nOpCode;
    m_nValue = other->m_nValue;
}

bool CGCounterEvent::TransferOwn(CRecordTransfer& t) {
    // The value comes before the operation in the record, unlike in the property rows. For version
    // 1, From(2) is false, so the operation is not read and keeps its value, and the transfer
    // still succeeds.
    return TransferVersion(t, kVersion) && t.Int32(m_nValue) && (!t.From(2) || t.Int32(m_nOpCode));
}

const SEditChoices* CGCounterEvent::FindEnum(const char16_t* name) {
    const SEditChoices* own = EditChoices_Find(kCounterEnums, name);
    return own ? own : CGEvent::FindEnum(name);
}

const CPropertyRowTable& CGCounterEvent::GetPropertyRows() {
    using R = TPropertyRows<CGCounterEvent>;
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"CounterEvent properties"),
        EditRow_ShownAs(R::Field<nEPT_Int, &CGCounterEvent::m_nOpCode>(u"m_nOpCode", u"Operation"), nEPT_Enum),
        R::Field<nEPT_Int, &CGCounterEvent::m_nValue>(u"m_nValue", u"Value"),
        R::End(u"__CounterEvent properties"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// ---- Logic-variable event ----

CGLogicVarEvent::CGLogicVarEvent()
    : CGEvent(EGLEID_LogicVarEvent, u"logicvar_event_", EGFrameAddr_FramePath, EGEventHandler_Frame) {}

void CGLogicVarEvent::CopyFrom(CGEvent* source) {
    CGEvent::CopyFrom(source);
    const CGLogicVarEvent* other = SourceOfKind<CGLogicVarEvent>(source, EGLEID_LogicVarEvent);
    if (!other) return;
    m_nCmdID = other->m_nCmdID;
    m_blValue = other->m_blValue;
}

bool CGLogicVarEvent::TransferOwn(CRecordTransfer& t) {
    // Both fields belong to the record from its first version, so neither is gated.
    return TransferVersion(t, kVersion) && t.Int32(m_nCmdID) && t.Bool32(m_blValue);
}

const SEditChoices* CGLogicVarEvent::FindEnum(const char16_t* name) {
    const SEditChoices* own = EditChoices_Find(kVarEnums, name);
    return own ? own : CGEvent::FindEnum(name);
}

const CPropertyRowTable& CGLogicVarEvent::GetPropertyRows() {
    using R = TPropertyRows<CGLogicVarEvent>;
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"LogicVar properties"),
        EditRow_ShownAs(R::Field<nEPT_Int, &CGLogicVarEvent::m_nCmdID>(u"m_nCmdID", u"Operation"), nEPT_Enum),
        R::Field<nEPT_Bool, &CGLogicVarEvent::m_blValue>(u"m_blValue", u"Value"),
        R::End(u"__LogicVar properties"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// ---- Frame-parameter event ----

CGFrameParamsEvent::CGFrameParamsEvent()
    : CGEvent(EGLEID_FrameParamsEvent, u"frame_event_", EGFrameAddr_FramePath, EGEventHandler_Frame) {}

void CGFrameParamsEvent::CopyFrom(CGEvent* source) {
    CGEvent::CopyFrom(source);
    const CGFrameParamsEvent* other = SourceOfKind<CGFrameParamsEvent>(source, EGLEID_FrameParamsEvent);
    if (!other) return;
    m_nFlags = other->m_nFlags;
    m_nFlagsOff = other->m_nFlagsOff;
}

bool CGFrameParamsEvent::TransferOwn(CRecordTransfer& t) {
    // The mask of flags to switch off came with version 2; reading an older record leaves it
    // unchanged.
    return TransferVersion(t, kVersion) && t.Int32(m_nFlags) && (!t.From(2) || t.Int32(m_nFlagsOff));
}

const SEditChoices* CGFrameParamsEvent::FindFlags(const char16_t* name) {
    const SEditChoices* own = EditChoices_Find(kFrameFlagTables, name);
    return own ? own : CGEvent::FindFlags(name);
}

const CPropertyRowTable& CGFrameParamsEvent::GetPropertyRows() {
    using R = TPropertyRows<CGFrameParamsEvent>;
    using K = CGFrameParamsEvent;
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Frame properties"),
        EditRow_ShownAs(R::Field<nEPT_Int, &K::m_nFlags>(u"m_nFlags", u"FlagsOn"), nEPT_Flags),
        EditRow_ShownAs(R::Field<nEPT_Int, &K::m_nFlagsOff>(u"m_nFlagsOff", u"FlagsOff"), nEPT_Flags),
        R::End(u"__Frame properties"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
