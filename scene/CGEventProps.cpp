// The reflected properties of the common part of every event.
#include "foundation/CEditParamValue.h"
#include "foundation/PropertyRowBuilder.h"
#include "scene/CGEvent.h"
#include "scene/EventEditTables.h"

namespace KV3 {
namespace {

constexpr const char16_t* kIdsName = u"m_arrStrLOIDS";

// Names and values are paired by position: the fifth name, "Frame Path", belongs to the fifth
// value, EGFrameAddr_FramePath. A new choice must go into both tables at the same place.
constexpr const char16_t* kFrameAddrNames[] = {u"All Tree",   u"Inventory",    u"Active", u"ActiveParent",
                                               u"Frame Path", u"User Handler", u"System", u"LVM Handler"};
constexpr int32_t kFrameAddrValues[] = {EGFrameAddr_AllTree,    EGFrameAddr_Inventory,   EGFrameAddr_Active,
                                        EGFrameAddr_ActiveParent, EGFrameAddr_FramePath, EGFrameAddr_UserHandler,
                                        EGFrameAddr_System,     EGFrameAddr_LVMHandler};
constexpr const char16_t* kHandlerNames[] = {u"All",    u"First Handler", u"LOID",
                                             u"System", u"Frame",         u"Current Object"};
constexpr int32_t kHandlerValues[] = {EGEventHandler_All,    EGEventHandler_FirstHandler, EGEventHandler_LOID,
                                      EGEventHandler_System, EGEventHandler_Frame,        EGEventHandler_CurrentObject};

// The property names here must match those in GetPropertyRows, because the enum getters find the
// choices by name alone.
constexpr SEditChoices kEnums[] = {
    EditChoices(u"m_nFrameAddr", kFrameAddrNames, kFrameAddrValues),
    EditChoices(u"m_nEventHandler", kHandlerNames, kHandlerValues),
};

// Properties not listed here get their editor kind from the base class.
constexpr SEditorKind kEditorKinds[] = {
    {u"m_strFrameID", u"CGString_FramePath"},
    {u"m_strLOID", u"CGString_ObjectName"},
    {kIdsName, u"CGStringArray_ObjectsName"},
};

// A null name counts as no match, so the array methods below pass it on to the base class.
bool IsIds(const char16_t* name) { return name && Str_Compare(name, kIdsName) == 0; }

// The kind's name, read only.
bool GetKindRow(CGEvent& event, CEditParamValue& value) {
    // The text is looked up from the event's kind on each read and is not stored in the event.
    value.SetString(CGEvent::GetKindName(event.GetKind()));
    return true;
}

}  // namespace

// The table is a compile-time constant shared by all events. GetPropertyName hands out names by
// row index, so moving a row changes the order in which callers enumerate the properties.
const CPropertyRowTable& CGEvent::GetPropertyRows() {
    using R = TPropertyRows<CGEvent>;
    // The two rows wrapped in EditRow_ShownAs are stored as integers but presented as enums, with
    // their choices coming from FindEnum. The id list has only a plain row, since its elements are
    // read and changed through the array methods further down.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Common properties"),
        R::Custom<nEPT_String, GetKindRow>(u"m_nEventID", u"CLSID"),
        R::Field<nEPT_String, &CGEvent::m_strEventName>(u"m_strEventName", u"Event name"),
        EditRow_ShownAs(R::Field<nEPT_Int, &CGEvent::m_nFrameAddr>(u"m_nFrameAddr", u"Frame Address"), nEPT_Enum),
        EditRow_ShownAs(R::Field<nEPT_Int, &CGEvent::m_nEventHandler>(u"m_nEventHandler", u"Event Handler"),
                        nEPT_Enum),
        R::Field<nEPT_String, &CGEvent::m_strFrameID>(u"m_strFrameID", u"Frame Path"),
        R::Field<nEPT_String, &CGEvent::m_strLOID>(u"m_strLOID", u"Address ObjectID"),
        R::Plain(kIdsName, nEPT_Array, u"Array of AddrObjID"),
        R::Field<nEPT_Bool, &CGEvent::m_blLOIDVariable>(u"m_blLOIDVariable", u"Is AddressObjectID variable"),
        R::Field<nEPT_Bool, &CGEvent::m_blAvailableForDisabledLO>(u"m_blAvailableForDisabledLO",
                                                                  u"Available For Disabled LO"),
        R::End(u"__Common properties"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

int32_t CGEvent::GetPropertyCount() { return GetPropertyRows().GetCount(); }

const char16_t* CGEvent::GetPropertyName(int32_t index) {
    // An index for which the table has no row gives a null name, which a caller can take as the
    // end of the enumeration.
    const SPropertyRow* row = GetPropertyRows().At(index);
    return row ? row->name : nullptr;
}

int32_t CGEvent::GetPropertyType(const char16_t* name) {
    // A negative type means the table does not know the name, and only then is the base class
    // asked.
    const int32_t type = GetPropertyRows().GetType(name);
    return type < 0 ? CEditParams::GetPropertyType(name) : type;
}

const char16_t* CGEvent::GetPropertyCaption(const char16_t* name) {
    // A name without a caption is returned as its own caption; the base class is not consulted.
    const char16_t* caption = GetPropertyRows().GetCaption(name);
    return caption ? caption : name;
}

bool CGEvent::SetProperty(const char16_t* name, const CEditParamValue& value) {
    // The result has three cases. Below zero the name is not in the table and the base class gets
    // its turn; 0 means the row refused the value, so the call returns false without trying the
    // base; anything above zero is success.
    const int32_t done = GetPropertyRows().Set(this, name, value);
    return done < 0 ? CEditParams::SetProperty(name, value) : done != 0;
}

bool CGEvent::GetProperty(const char16_t* name, CEditParamValue& value) {
    const int32_t done = GetPropertyRows().Get(this, name, value);
    return done < 0 ? CEditParams::GetProperty(name, value) : done != 0;
}

const char16_t* CGEvent::GetEditorKind(const char16_t* name) {
    const char16_t* kind = EditorKind_Find(kEditorKinds, name);
    return kind ? kind : CEditParams::GetEditorKind(name);
}

// The enum getters below all look here first, so a property listed in kEnums gets its count, names
// and values from the same entry and they stay in step.
const SEditChoices* CGEvent::FindEnum(const char16_t* name) { return EditChoices_Find(kEnums, name); }

// The common properties have no flag sets, so this null sends the flag getters to the base class.
const SEditChoices* CGEvent::FindFlags(const char16_t*) { return nullptr; }

int32_t CGEvent::GetEnumCount(const char16_t* name) {
    const SEditChoices* choices = FindEnum(name);
    return choices ? choices->count : CEditParams::GetEnumCount(name);
}

int32_t CGEvent::GetEnumValueType(const char16_t* name) {
    return FindEnum(name) ? nEPT_Int : CEditParams::GetEnumValueType(name);
}

const char16_t* const* CGEvent::GetEnumNames(const char16_t* name) {
    const SEditChoices* choices = FindEnum(name);
    return choices ? choices->names : CEditParams::GetEnumNames(name);
}

const int32_t* CGEvent::GetEnumValues(const char16_t* name) {
    // The value at position i belongs to the name at position i of GetEnumNames; both lists have
    // GetEnumCount entries.
    const SEditChoices* choices = FindEnum(name);
    return choices ? choices->values : CEditParams::GetEnumValues(name);
}

int32_t CGEvent::GetFlagCount(const char16_t* name) {
    const SEditChoices* choices = FindFlags(name);
    return choices ? choices->count : CEditParams::GetFlagCount(name);
}

const char16_t* const* CGEvent::GetFlagNames(const char16_t* name) {
    const SEditChoices* choices = FindFlags(name);
    return choices ? choices->names : CEditParams::GetFlagNames(name);
}

const int32_t* CGEvent::GetFlagValues(const char16_t* name) {
    const SEditChoices* choices = FindFlags(name);
    return choices ? choices->values : CEditParams::GetFlagValues(name);
}

int32_t CGEvent::GetArrayElementType(const char16_t* name) {
    return IsIds(name) ? nEPT_String : CEditParams::GetArrayElementType(name);
}

int32_t CGEvent::GetArraySize(const char16_t* name) {
    return IsIds(name) ? m_arrStrLOIDS.GetCount() : CEditParams::GetArraySize(name);
}

bool CGEvent::SetArrayElement(const char16_t* name, int32_t index, const CEditParamValue& value) {
    if (!IsIds(name)) return CEditParams::SetArrayElement(name, index, value);
    CGString* id = ObjectIdAt(index);
    // Both checks come before the assignment, so a bad index or a value of another type leaves the
    // id as it was. Numbers are not converted to text.
    if (!id || value.m_nType != nEPT_String) return false;
    id->Assign(value.m_strValue);
    return true;
}

bool CGEvent::GetArrayElement(const char16_t* name, int32_t index, CEditParamValue& value) {
    if (!IsIds(name)) return CEditParams::GetArrayElement(name, index, value);
    const CGString* id = ObjectIdAt(index);
    if (!id) return false;
    value.SetString(id->GetText());
    return true;
}

int32_t CGEvent::AddNewArrayElement(const char16_t* name) {
    if (!IsIds(name)) return CEditParams::AddNewArrayElement(name);
    // The new id's index is the count after adding, minus one: with two ids held before, the count
    // becomes 3 and the index is 2. Failure is -1 because 0 is a valid index.
    return AddObjectId(u"") ? m_arrStrLOIDS.GetCount() - 1 : -1;
}

bool CGEvent::RemoveArrayElement(const char16_t* name, int32_t index) {
    if (!IsIds(name)) return CEditParams::RemoveArrayElement(name, index);
    return m_arrStrLOIDS.RemoveAt(index, true);
}

bool CGEvent::ClearArray(const char16_t* name) {
    if (!IsIds(name)) return CEditParams::ClearArray(name);
    m_arrStrLOIDS.DeleteAll();
    return true;
}

bool CGEvent::SwapArrayElements(const char16_t* name, int32_t i, int32_t j) {
    if (!IsIds(name)) return CEditParams::SwapArrayElements(name, i, j);
    return m_arrStrLOIDS.Swap(i, j);
}

}  // namespace KV3
