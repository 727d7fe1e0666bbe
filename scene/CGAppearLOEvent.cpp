/*
 * Copies, stores and describes to the editor two scene events, one for appearance and one that
 * changes object properties. Each TransferOwn is a single chain of fields whose order is the
 * record's layout. The editor side is table driven: GetPropertyRows lists the fields, and the Find
 * functions and GetEditorKind look a property name up in this code's tables before asking the base
 * class. The name strings tie these tables together, so a renamed property must change in the rows
 * and in its choice table alike.
 */
#include "scene/CGAppearLOEvent.h"

#include "foundation/CEditParamValue.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/PropertyRowBuilder.h"
#include "scene/EventEditTables.h"

namespace KV3 {
namespace {

// Names and values are paired by index, here and in the tables below, so an entry is added or
// moved in both arrays at once.
constexpr const char16_t* kEffectAddrNames[] = {u"Default", u"By Object ID"};
constexpr int32_t kEffectAddrValues[] = {CGAppearLOEvent::kEffectAddrDefault, CGAppearLOEvent::kEffectAddrByObjectID};
constexpr SEditChoices kAppearEnums[] = {
    EditChoices(u"m_nSysAppearEffectLOAddr", kEffectAddrNames, kEffectAddrValues),
};

using C = CGChangePropertyEvent;
constexpr const char16_t* kChangeOpNames[] = {u"Set", u"Set if empty"};
constexpr int32_t kChangeOpValues[] = {C::kOpSet, C::kOpSetIfEmpty};
constexpr const char16_t* kCategoryNames[] = {
    u"Default",           u"Text Items",          u"Inventory Items",     u"Silhouette Items",
    u"No Arrangeable Items", u"Initial Place Items", u"Character Items", u"Placeable Inventory Items",
};
// The stored category is simply the position in the name list: 2 is "Inventory Items".
constexpr int32_t kCategoryValues[] = {0, 1, 2, 3, 4, 5, 6, 7};
constexpr SEditChoices kChangeEnums[] = {
    EditChoices(u"m_nCmdID", kChangeOpNames, kChangeOpValues),
    EditChoices(u"m_nInventoryCategory", kCategoryNames, kCategoryValues),
};
constexpr const char16_t* kFieldNames[] = {
    u"Mouse Cur",
    u"Mouse Cur Disable",
    u"Enable Modal Dialog",
    u"Disable Modal Dialog",
    u"OnClose Enable Modal Dialog Var",
    u"OnClose Disable Modal Dialog Var",
    u"Inventory Category",
    u"Enable Sound",
    u"Disable Sound",
};
// These are mask bits and not in rising order: the enabled-state entries precede the
// disabled-state ones although their bits are higher (8 before 4, 256 before 128). The order must
// follow kFieldNames, or the editor would set the wrong bit. A mask of 9 means "Mouse Cur" (1)
// with "Enable Modal Dialog" (8).
constexpr int32_t kFieldValues[] = {
    C::kFieldMouseCur,         C::kFieldMouseCurDisable,   C::kFieldEnableModalDialog,
    C::kFieldDisableModalDialog, C::kFieldEnableOnCloseVar, C::kFieldDisableOnCloseVar,
    C::kFieldInventoryCategory, C::kFieldEnableSound,      C::kFieldDisableSound,
};
constexpr SEditChoices kChangeFlags[] = {EditChoices(u"m_nFieldMask", kFieldNames, kFieldValues)};

// Strings that name an object or a template object. The two cursor names are not listed, so
// GetEditorKind passes them to the base class.
constexpr SEditorKind kChangeEditorKinds[] = {
    {u"m_strEnableModalDialog", u"CGString_TemplateObjectName"},
    {u"m_strDisableModalDialog", u"CGString_TemplateObjectName"},
    {u"m_strEnableModalDlgOnCloseVarName", u"CGString_ObjectName"},
    {u"m_strDisableModalDlgOnCloseVarName", u"CGString_ObjectName"},
    {u"m_strEnableSound", u"CGString_ObjectName"},
    {u"m_strDisableSound", u"CGString_ObjectName"},
};

}  // namespace

// ---- Appear event ----

CGAppearLOEvent::CGAppearLOEvent() : CGLogicEvent(EGLEID_AppearLOEvent, u"appear_") {}

// The base part is copied before the kind is checked, so a source that SourceOfKind turns down
// still hands over its common fields, while the appear fields here keep their values.
void CGAppearLOEvent::CopyFrom(CGEvent* source) {
    CGLogicEvent::CopyFrom(source);
    const CGAppearLOEvent* other = SourceOfKind<CGAppearLOEvent>(source, EGLEID_AppearLOEvent);
    if (!other) return;
    m_blAppear = other->m_blAppear;
    m_nSysAppearEffectLOAddr = other->m_nSysAppearEffectLOAddr;
    m_strAppearEffectLOID.Assign(other->m_strAppearEffectLOID);
}

bool CGAppearLOEvent::TransferOwn(CRecordTransfer& t) {
    if (!CGLogicEvent::TransferOwn(t)) return false;
    // A nested transfer gives the appear part a version number of its own, separate from that of
    // the logic event's part before it.
    CRecordTransfer appear = t.Sub(0);
    return t.Check(TransferAppear(appear));
}

// The chain stops at the first field that fails; fields before it have already been taken over.
bool CGAppearLOEvent::TransferAppear(CRecordTransfer& t) {
    return TransferVersion(t, kAppearVersion) && t.Bool(m_blAppear) && t.Int32(m_nSysAppearEffectLOAddr) &&
           t.String(m_strAppearEffectLOID);
}

// The own table comes first; names it does not hold, such as those of inherited properties, are
// answered by the base class.
const SEditChoices* CGAppearLOEvent::FindEnum(const char16_t* name) {
    const SEditChoices* own = EditChoices_Find(kAppearEnums, name);
    return own ? own : CGLogicEvent::FindEnum(name);
}

const CPropertyRowTable& CGAppearLOEvent::GetPropertyRows() {
    using R = TPropertyRows<CGAppearLOEvent>;
    using K = CGAppearLOEvent;
    // The effect address is an int shown as an enum, so its row name has to match the entry in
    // kAppearEnums that FindEnum searches.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"AppearLO properties"),
        R::Field<nEPT_Bool, &K::m_blAppear>(u"m_blAppear", u"Appearance"),
        EditRow_ShownAs(
            R::Field<nEPT_Int, &K::m_nSysAppearEffectLOAddr>(u"m_nSysAppearEffectLOAddr", u"Appear Effect Addr"),
            nEPT_Enum),
        R::Field<nEPT_String, &K::m_strAppearEffectLOID>(u"m_strAppearEffectLOID", u"Appear Effect Name"),
        R::End(u"__AppearLO properties"),
    };
    // Static, so the returned reference stays valid after the call and all events of the class
    // share one table.
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// ---- Change-property event ----

CGChangePropertyEvent::CGChangePropertyEvent()
    : CGEvent(EGLEID_ChangePropertyEvent, u"change_event_", EGFrameAddr_FramePath, EGEventHandler_LOID) {}

// Copies every own field whatever the field mask says, so strings whose bit is off survive a copy
// too. A new field needs a line here as well as in TransferOwn.
void CGChangePropertyEvent::CopyFrom(CGEvent* source) {
    CGEvent::CopyFrom(source);
    const CGChangePropertyEvent* other = SourceOfKind<CGChangePropertyEvent>(source, EGLEID_ChangePropertyEvent);
    if (!other) return;
    m_nCmdID = other->m_nCmdID;
    m_nFieldMask = other->m_nFieldMask;
    m_strMouseCur.Assign(other->m_strMouseCur);
    m_strMouseCurDisable.Assign(other->m_strMouseCurDisable);
    m_strEnableModalDialog.Assign(other->m_strEnableModalDialog);
    m_strDisableModalDialog.Assign(other->m_strDisableModalDialog);
    m_strEnableModalDlgOnCloseVarName.Assign(other->m_strEnableModalDlgOnCloseVarName);
    m_strDisableModalDlgOnCloseVarName.Assign(other->m_strDisableModalDlgOnCloseVarName);
    m_strDisableSound.Assign(other->m_strDisableSound);
    m_strEnableSound.Assign(other->m_strEnableSound);
    m_nInventoryCategory = other->m_nInventoryCategory;
}

bool CGChangePropertyEvent::TransferOwn(CRecordTransfer& t) {
    // Each "!From(n) || ..." step counts as success when the record is older than n, so the chain
    // goes on without reading. A version 3 record gives everything up to the two on-close names;
    // category and sounds keep the values the event already had. The disabled-state dialog stands
    // before the enabled one because it belongs to every version. A further field would go at the
    // end, behind a raised kVersion.
    return TransferVersion(t, kVersion) && t.Int32(m_nCmdID) && t.Int32(m_nFieldMask) && t.String(m_strMouseCur) &&
           t.String(m_strMouseCurDisable) && t.String(m_strDisableModalDialog) &&
           (!t.From(2) || t.String(m_strEnableModalDialog)) &&
           (!t.From(3) || (t.String(m_strEnableModalDlgOnCloseVarName) &&
                           t.String(m_strDisableModalDlgOnCloseVarName))) &&
           (!t.From(4) || t.Int32(m_nInventoryCategory)) &&
           (!t.From(5) || (t.String(m_strEnableSound) && t.String(m_strDisableSound)));
}

const char16_t* CGChangePropertyEvent::GetEditorKind(const char16_t* name) {
    const char16_t* kind = EditorKind_Find(kChangeEditorKinds, name);
    return kind ? kind : CGEvent::GetEditorKind(name);
}

const SEditChoices* CGChangePropertyEvent::FindEnum(const char16_t* name) {
    const SEditChoices* own = EditChoices_Find(kChangeEnums, name);
    return own ? own : CGEvent::FindEnum(name);
}

// Only the field mask is a set of flags; the operation and the category are single choices and go
// through FindEnum.
const SEditChoices* CGChangePropertyEvent::FindFlags(const char16_t* name) {
    const SEditChoices* own = EditChoices_Find(kChangeFlags, name);
    return own ? own : CGEvent::FindFlags(name);
}

const CPropertyRowTable& CGChangePropertyEvent::GetPropertyRows() {
    using R = TPropertyRows<CGChangePropertyEvent>;
    using K = CGChangePropertyEvent;
    // Rows are listed in editor order, which is not the record's: the category comes last here but
    // before the sounds in TransferOwn. Moving a row therefore leaves stored events readable.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Change properties"),
        EditRow_ShownAs(R::Field<nEPT_Int, &K::m_nCmdID>(u"m_nCmdID", u"Operation"), nEPT_Enum),
        EditRow_ShownAs(R::Field<nEPT_Int, &K::m_nFieldMask>(u"m_nFieldMask", u"Field Mask"), nEPT_Flags),
        R::Field<nEPT_String, &K::m_strMouseCur>(u"m_strMouseCur", u"Mouse Cur"),
        R::Field<nEPT_String, &K::m_strMouseCurDisable>(u"m_strMouseCurDisable", u"Mouse Cur Disable"),
        R::Field<nEPT_String, &K::m_strEnableModalDialog>(u"m_strEnableModalDialog", u"Enable Modal Dialog"),
        R::Field<nEPT_String, &K::m_strDisableModalDialog>(u"m_strDisableModalDialog", u"Disable Modal Dialog"),
        R::Field<nEPT_String, &K::m_strEnableModalDlgOnCloseVarName>(u"m_strEnableModalDlgOnCloseVarName",
                                                                     u"OnClose Enable Modal Dialog Var "),
        R::Field<nEPT_String, &K::m_strDisableModalDlgOnCloseVarName>(u"m_strDisableModalDlgOnCloseVarName",
                                                                      u"OnClose Disable Modal Dialog Var"),
        R::Field<nEPT_String, &K::m_strEnableSound>(u"m_strEnableSound", u"Enable Sound"),
        R::Field<nEPT_String, &K::m_strDisableSound>(u"m_strDisableSound", u"Disable Sound"),
        EditRow_ShownAs(R::Field<nEPT_Int, &K::m_nInventoryCategory>(u"m_nInventoryCategory", u"Inventory Category"),
                        nEPT_Enum),
        R::End(u"__Change properties"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
