/*
 * Copies, stores and describes to the editor three events that carry settings about productions.
 * In each one CopyFrom runs the base copy first and then takes its own fields, if the source turns
 * out to be of the same kind. One TransferOwn serves both reading and writing, so its field order
 * is the record layout. The property rows name the fields for the editor, which asks back by those
 * names for flag choices and editor kinds.
 */
#include "scene/CGSetHintRuleEvent.h"

#include "foundation/CEditParamValue.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/PropertyRowBuilder.h"
#include "scene/EventEditTables.h"

namespace KV3 {
namespace {

constexpr const char16_t* kProductionFlagNames[] = {u"Hint", u"Enable", u"OneTime"};
// Paired with the names above by position, so both arrays need the same order and length.
constexpr int32_t kProductionFlagValues[] = {EGProductionFlags_Hint, EGProductionFlags_Enable,
                                             EGProductionFlags_OneTime};
// Both masks draw on the same three flags. Ticking Hint and OneTime, for example, stores 0x1 | 0x4
// = 5 in the field.
constexpr SEditChoices kRuleFlags[] = {
    EditChoices(u"m_nOn", kProductionFlagNames, kProductionFlagValues),
    EditChoices(u"m_nOff", kProductionFlagNames, kProductionFlagValues),
};

constexpr SEditorKind kISpyEditorKinds[] = {{u"m_strNumberObjectID", u"CGString_ObjectName"}};

}  // namespace

// ---- Hint-rule event ----

CGSetHintRuleEvent::CGSetHintRuleEvent()
    : CGEvent(EGLEID_SetHintRuleEvent, u"hint_event_", EGFrameAddr_FramePath, EGEventHandler_System) {}

void CGSetHintRuleEvent::CopyFrom(CGEvent* source) {
    CGEvent::CopyFrom(source);
    // Without a match only the base part has been copied, and m_blValue keeps its old value.
    const CGSetHintRuleEvent* other = SourceOfKind<CGSetHintRuleEvent>(source, EGLEID_SetHintRuleEvent);
    if (other) m_blValue = other->m_blValue;
}

bool CGSetHintRuleEvent::TransferOwn(CRecordTransfer& t) { return TransferVersion(t, kVersion) && t.Bool(m_blValue); }

const CPropertyRowTable& CGSetHintRuleEvent::GetPropertyRows() {
    using R = TPropertyRows<CGSetHintRuleEvent>;
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"SetHintRule properties"),
        R::Field<nEPT_Bool, &CGSetHintRuleEvent::m_blValue>(u"m_blValue", u"Value"),
        R::End(u"__SetHintRule properties"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// ---- Rule-parameter event ----

CGRuleParamsEvent::CGRuleParamsEvent()
    : CGEvent(EGLEID_RuleParamsEvent, u"rule_event_", EGFrameAddr_FramePath, EGEventHandler_LOID) {}

void CGRuleParamsEvent::CopyFrom(CGEvent* source) {
    CGEvent::CopyFrom(source);
    // The source is matched by event kind, since CGISpyEvent reports the same class id 1073 and
    // the id alone could not tell them apart.
    const CGRuleParamsEvent* other = SourceOfKind<CGRuleParamsEvent>(source, EGLEID_RuleParamsEvent);
    if (!other) return;
    m_nOn = other->m_nOn;
    m_nOff = other->m_nOff;
}

bool CGRuleParamsEvent::TransferOwn(CRecordTransfer& t) {
    return TransferVersion(t, kVersion) && t.Int32(m_nOn) && t.Int32(m_nOff);
}

// The own table is asked first; a name it does not hold goes to the base class, so inherited flag
// fields still resolve.
const SEditChoices* CGRuleParamsEvent::FindFlags(const char16_t* name) {
    const SEditChoices* own = EditChoices_Find(kRuleFlags, name);
    return own ? own : CGEvent::FindFlags(name);
}

const CPropertyRowTable& CGRuleParamsEvent::GetPropertyRows() {
    using R = TPropertyRows<CGRuleParamsEvent>;
    // The masks are plain ints in the object and the record; only their display type is changed to
    // flags. The names here must match those in kRuleFlags, or FindFlags finds no choices for
    // them.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Rule properties"),
        EditRow_ShownAs(R::Field<nEPT_Int, &CGRuleParamsEvent::m_nOn>(u"m_nOn", u"Flags ON"), nEPT_Flags),
        EditRow_ShownAs(R::Field<nEPT_Int, &CGRuleParamsEvent::m_nOff>(u"m_nOff", u"Flags OFF"), nEPT_Flags),
        R::End(u"__Rule properties"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// ---- I-spy event ----

CGISpyEvent::CGISpyEvent()
    : CGEvent(EGLEID_ISpyEvent, u"ispy_event_", EGFrameAddr_FramePath, EGEventHandler_Frame) {}

void CGISpyEvent::CopyFrom(CGEvent* source) {
    CGEvent::CopyFrom(source);
    const CGISpyEvent* other = SourceOfKind<CGISpyEvent>(source, EGLEID_ISpyEvent);
    if (!other) return;
    m_nSubSetElementsCount = other->m_nSubSetElementsCount;
    m_blGenerateRootStrings = other->m_blGenerateRootStrings;
    m_strISpyContainerID.Assign(other->m_strISpyContainerID);
    m_strTemplateStringName.Assign(other->m_strTemplateStringName);
    m_strNumberObjectID.Assign(other->m_strNumberObjectID);
}

// The order is that of the record, not of the members or the property rows. A version 2 record,
// for example, holds the bool, the template name and the subset count, and leaves the container
// and number-object names as they were. A further field belongs at the end behind a higher version
// number, or older records would be read out of step.
bool CGISpyEvent::TransferOwn(CRecordTransfer& t) {
    return TransferVersion(t, kVersion) && t.Bool(m_blGenerateRootStrings) && t.String(m_strTemplateStringName) &&
           (!t.From(2) || t.Int32(m_nSubSetElementsCount)) && (!t.From(3) || t.String(m_strISpyContainerID)) &&
           (!t.From(4) || t.String(m_strNumberObjectID));
}

// Of the three strings only the number object's name has an editor kind of its own; the other two
// are left to the base class.
const char16_t* CGISpyEvent::GetEditorKind(const char16_t* name) {
    const char16_t* kind = EditorKind_Find(kISpyEditorKinds, name);
    return kind ? kind : CGEvent::GetEditorKind(name);
}

const CPropertyRowTable& CGISpyEvent::GetPropertyRows() {
    using R = TPropertyRows<CGISpyEvent>;
    using K = CGISpyEvent;
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"ISpy properties"),
        R::Field<nEPT_Int, &K::m_nSubSetElementsCount>(u"m_nSubSetElementsCount", u"Subset Elements Count"),
        R::Field<nEPT_Bool, &K::m_blGenerateRootStrings>(u"m_blGenerateRootStrings", u"Generate Root TextString"),
        R::Field<nEPT_String, &K::m_strISpyContainerID>(u"m_strISpyContainerID", u"ISpy Container ID"),
        R::Field<nEPT_String, &K::m_strTemplateStringName>(u"m_strTemplateStringName", u"Template TextString Name"),
        R::Field<nEPT_String, &K::m_strNumberObjectID>(u"m_strNumberObjectID", u"Number Object ID"),
        R::End(u"__ISpy properties"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
