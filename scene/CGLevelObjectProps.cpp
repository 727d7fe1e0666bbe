// The reflected common properties of every scene object.
#include "foundation/CEditParamValue.h"
#include "foundation/PropertyRowBuilder.h"
#include "scene/CGEventArray.h"
#include "scene/CGLevelObject.h"
#include "scene/EventEditTables.h"

namespace KV3 {
namespace {

// Writing available flags switches every newly available bit on except the
// fade bits, which keep their state.
constexpr uint32_t kKeepOnAvailableChange = ~CGLevelObject::kFadeFlags;

// Names and values are paired by index, so both arrays must keep the same length and order.
constexpr const char16_t* kViewModeNames[] = {u"Frame", u"MouseCursor", u"Inventory"};
constexpr int32_t kViewModeValues[] = {0, 1, 2};
constexpr const char16_t* kCategoryNames[] = {
    u"Default",          u"Text Items",          u"Inventory Items",   u"Silhouette Items",
    u"No Arrangeable Items", u"Initial Place Items", u"Character Items", u"Placeable Inventory Items"};
constexpr int32_t kCategoryValues[] = {0, 1, 2, 3, 4, 5, 6, 7};
constexpr const char16_t* kVisibilityNames[] = {u"All", u"Hard Adv Norm", u"Adv Norm", u"Norm Only"};
// The stored number is not the position in the list: the second name, "Hard Adv Norm", stands for
// 3. A new name needs its value at the same index here.
constexpr int32_t kVisibilityValues[] = {EGLevObjVisibilityMode_All, 3, EGLevObjVisibilityMode_AdvNorm,
                                         EGLevObjVisibilityMode_NormOnly};

// Looked up by property name, so each string must match the name of a row in GetPropertyRows. A
// row shown as an enum but absent here would have its choices asked from CEditParams instead.
constexpr SEditChoices kEnums[] = {
    EditChoices(u"m_nViewMode", kViewModeNames, kViewModeValues),
    EditChoices(u"m_nInventoryCategory", kCategoryNames, kCategoryValues),
    EditChoices(u"m_nVisibilityMode", kVisibilityNames, kVisibilityValues),
};

// Both masks use one list of bit names and values, so a bit reads the same in either row.
constexpr SEditChoices kFlags[] = {
    EditChoices(u"m_nFlags", kLevObjFlagNames, kLevObjFlagValues),
    EditChoices(u"m_nAvailableFlags", kLevObjFlagNames, kLevObjFlagValues),
};

// The click dialogs are template objects; their close variables name
// objects.
constexpr SEditorKind kEditorKinds[] = {
    {u"m_strEnableModalDialog", u"CGString_TemplateObjectName"},
    {u"m_strDisableModalDialog", u"CGString_TemplateObjectName"},
    {u"m_strEnableModalDlgOnCloseVarName", u"CGString_ObjectName"},
    {u"m_strDisableModalDlgOnCloseVarName", u"CGString_ObjectName"},
};

// The two mask setters read m_nValue, so they take a value only when its type tag says it is a
// plain integer or a flag set. Other types are refused before the object is touched.
bool IsMask(const CEditParamValue& value) { return value.m_nType == nEPT_Int || value.m_nType == nEPT_Flags; }

// The row is called m_nCLSID, but its value is the display name as text, not the number. The row
// is given no setter.
bool GetClass(CGLevelObject& object, CEditParamValue& value) {
    value.SetString(CGLevelObject::GetClassDisplayName(object.m_nCLSID));
    return true;
}

// The row is called m_nOBJID, but it carries the object's name as a string. Reading and writing go
// through GetName and SetName instead of a field.
bool GetObjectName(CGLevelObject& object, CEditParamValue& value) {
    value.SetString(object.GetName());
    return true;
}

bool SetObjectName(CGLevelObject& object, const CEditParamValue& value) {
    object.SetName(value.m_strValue.GetText());
    return true;
}

// Asks GetZ at each read instead of showing a stored field, and the row has no setter to match.
bool GetRealZ(CGLevelObject& object, CEditParamValue& value) {
    value.SetFloat(object.GetZ());
    return true;
}

bool GetFlags(CGLevelObject& object, CEditParamValue& value) {
    value.SetInt(static_cast<int32_t>(object.m_nFlags));
    return true;
}

// The flags within the available ones; the changed bits are notified.
bool SetFlagsRow(CGLevelObject& object, const CEditParamValue& value) {
    if (!IsMask(value)) return false;
    // The signed value is taken over as a bit pattern, so a mask with the top bit set, which is
    // negative as int32_t, comes through unchanged.
    const uint32_t wanted = static_cast<uint32_t>(value.m_nValue);
    const uint32_t available = object.m_nAvailableFlags;
    // The old flags must be kept before the assignment, because both masks for OnFlagsChanged are
    // worked out against them.
    const uint32_t old = object.m_nFlags;
    object.m_nFlags = wanted & available;
    // The first mask holds bits just switched on, the second bits just switched off. With
    // available 0111, old 0011 and wanted 1101, the new flags are 0101, the first mask is 0100 and
    // the second 0010. The wanted bit 1000 is dropped because it is not available. The object
    // already holds the new flags when it is notified.
    object.OnFlagsChanged(wanted & available & ~old, available & ~wanted & old);
    return true;
}

bool GetAvailableFlags(CGLevelObject& object, CEditParamValue& value) {
    value.SetInt(static_cast<int32_t>(object.m_nAvailableFlags));
    return true;
}

// No notification: the new flags are taken as they are.
bool SetAvailableFlags(CGLevelObject& object, const CEditParamValue& value) {
    if (!IsMask(value)) return false;
    const uint32_t available = static_cast<uint32_t>(value.m_nValue);
    object.m_nAvailableFlags = available;
    // OR-ing in the keep mask sets all bits but the fade ones, and the AND then cuts the result to
    // the available bits. If the fade mask were 1000, available 1011 and old flags 0000 would give
    // 0011: the fade bit stays off although it is available. An old flag outside the new mask is
    // cleared, fade bits included. This also switches on a bit that was available before but had
    // been turned off, so write m_nFlags after m_nAvailableFlags when both are set.
    object.m_nFlags = available & (object.m_nFlags | kKeepOnAvailableChange);
    return true;
}

bool GetUserExecFlags(CGLevelObject& object, CEditParamValue& value) {
    value.SetInt(static_cast<int32_t>(object.m_nUserExecFlags));
    return true;
}

bool SetUserExecFlags(CGLevelObject& object, const CEditParamValue& value) {
    object.m_nUserExecFlags = static_cast<uint32_t>(value.m_nValue);
    return true;
}

// A free function that gives the row a getter to pair with SetInventoryCategory, so that writes go
// through the setter and not straight into the field.
int32_t InventoryCategoryOf(CGLevelObject& object) { return object.m_nInventoryCategory; }

// The array member is a template argument, so each event array gets its own plain function and the
// row needs no extra data to know which array it serves. The answer is whether the reference holds
// an array; an empty array still counts as true.
template <CGCountedRef<CGEventArray> CGLevelObject::*Events>
bool HasEvents(CGLevelObject& object, CEditParamValue& value) {
    value.SetBool(static_cast<bool>(object.*Events));
    return true;
}

// True makes an empty array when there is none, false drops the array; the
// write itself always answers false.
template <CGCountedRef<CGEventArray> CGLevelObject::*Events>
bool SwitchEvents(CGLevelObject& object, const CEditParamValue& value) {
    CGCountedRef<CGEventArray>& events = object.*Events;
    if (value.m_blValue) {
        // An existing array is left alone, so writing true twice does not lose its events.
        if (!events) events.Adopt(new CGEventArray());
        return false;
    }
    // The array is emptied before the reference is dropped, so its events go even if something
    // else still holds the array. With no array there is nothing to empty.
    if (events) events->RemoveAll();
    events.Release();
    return false;
}

// Lends the array without giving up the object's own reference. When the switch row is off, the
// value holds a null reference.
template <CGCountedRef<CGEventArray> CGLevelObject::*Events>
bool GetEvents(CGLevelObject& object, CEditParamValue& value) {
    value.SetObjectRef((object.*Events).Peek());
    return true;
}

using R = TPropertyRows<CGLevelObject>;

// Pairs the reader and the writer for one array, so both halves of a row are bound to the same
// member. These rows carry names with a bool_ prefix to keep them apart from the rows for the
// arrays themselves.
template <CGCountedRef<CGEventArray> CGLevelObject::*Events>
constexpr SPropertyRow SwitchRow(const char16_t* name, const char16_t* caption) {
    return R::Custom<nEPT_Bool, HasEvents<Events>, SwitchEvents<Events>>(name, caption);
}

// No setter is given: the array is made or dropped through the switch row, and its contents are
// reached through the object reference.
template <CGCountedRef<CGEventArray> CGLevelObject::*Events>
constexpr SPropertyRow EventsRow(const char16_t* name, const char16_t* caption) {
    return R::Custom<nEPT_Object, GetEvents<Events>>(name, caption);
}

}  // namespace

// One table serves all scene objects, as the rows hold member pointers and functions but no
// object. The name, type, caption, get and set methods below all work from it, so a property added
// here is known to each of them. An enum or flag row also needs an entry in kEnums or kFlags.
const CPropertyRowTable& CGLevelObject::GetPropertyRows() {
    using O = CGLevelObject;
    // The order of the rows is the order of the indexes that GetPropertyName takes. Group and End
    // are entries too and must stay around the rest as a pair. The names are the lookup keys, so
    // renaming one breaks whoever asks for the old string.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Common properties"),
        R::Custom<nEPT_String, GetClass>(u"m_nCLSID", u"Object class"),
        R::Custom<nEPT_String, GetObjectName, SetObjectName>(u"m_nOBJID", u"Object ID"),
        EditRow_AnyTag(R::Custom<nEPT_Flags, GetFlags, SetFlagsRow>(u"m_nFlags", u"Logic flags")),
        EditRow_AnyTag(
            R::Custom<nEPT_Flags, GetAvailableFlags, SetAvailableFlags>(u"m_nAvailableFlags", u"Available flags")),
        R::Field<nEPT_String, &O::m_strMouseCur>(u"m_strMouseCur", u"Mouse cursor"),
        R::Field<nEPT_String, &O::m_strMouseCurDisable>(u"m_strMouseCurDisable", u"Disable Mouse cursor"),
        R::Custom<nEPT_Float, GetRealZ>(u"m_real_Z", u"(read only) Real Z"),
        R::Field<nEPT_Float, &O::m_fFadeAlphaSpeedIn>(u"m_fFadeAlphaSpeedIn", u"Alpha speed FadeIn"),
        R::Field<nEPT_Float, &O::m_fFadeAlphaSpeedOut>(u"m_fFadeAlphaSpeedOut", u"Alpha speed FadeOut"),
        R::Field<nEPT_Float, &O::m_fFadeScaleSpeedIn>(u"m_fFadeScaleSpeedIn", u"Scale speed FadeIn"),
        R::Field<nEPT_Float, &O::m_fFadeScaleSpeedOut>(u"m_fFadeScaleSpeedOut", u"Scale speed FadeOut"),
        EditRow_ShownAs(R::Access<nEPT_Int, &O::GetViewMode, &O::SetViewMode>(u"m_nViewMode", u"View mode"),
                        nEPT_Enum),
        R::Field<nEPT_Float, &O::m_fVibroTime>(u"m_fVibroTime", u"Vibro Time"),
        R::Field<nEPT_Float, &O::m_fMinAlphaValue>(u"m_fMinAlphaValue", u"MinAlphaValue"),
        R::Field<nEPT_Float, &O::m_fMaxAlphaValue>(u"m_fMaxAlphaValue", u"MaxAlphaValue"),
        EditRow_ShownAs(R::Access<nEPT_Int, InventoryCategoryOf, &O::SetInventoryCategory>(u"m_nInventoryCategory",
                                                                                          u"Inventory Category"),
                        nEPT_Enum),
        R::Field<nEPT_Bool, &O::m_blHintPosEnable>(u"m_blHintPosEnable", u"Hint Position Enable"),
        R::Field<nEPT_Vector3, &O::m_vHintPos>(u"m_vHintPos", u"Hint Position"),
        R::Field<nEPT_String, &O::m_strOnIncorrectDropMsg>(u"m_strOnIncorrectDropMsg", u"Incorrect Drop LocID"),
        R::Field<nEPT_String, &O::m_strEnableModalDialog>(u"m_strEnableModalDialog", u"Enable Modal Dialog Name"),
        R::Field<nEPT_String, &O::m_strDisableModalDialog>(u"m_strDisableModalDialog",
                                                            u"Disable Modal Dialog Name"),
        R::Field<nEPT_String, &O::m_strEnableModalDlgOnCloseVarName>(u"m_strEnableModalDlgOnCloseVarName",
                                                                      u"OnClose Enable Modal Dialog Var"),
        R::Field<nEPT_String, &O::m_strDisableModalDlgOnCloseVarName>(u"m_strDisableModalDlgOnCloseVarName",
                                                                       u"OnClose Disable Modal Dialog Var"),
        R::Field<nEPT_String, &O::m_strEnableSound>(u"m_strEnableSound", u"OnClick Enable Sound"),
        R::Field<nEPT_String, &O::m_strDisableSound>(u"m_strDisableSound", u"OnClick Disable Sound"),
        R::Field<nEPT_String, &O::m_strOnSetToCursorSndID>(u"m_strOnSetToCursorSndID", u"OnSetToCursor Sound"),
        R::Custom<nEPT_Int, GetUserExecFlags, SetUserExecFlags>(u"m_nUserExecFlags", u"UserExec Flags"),
        R::Field<nEPT_String, &O::m_strInitialPosFramePath>(u"m_strInitialPosFramePath", u"Initial Pos Frame"),
        R::Field<nEPT_Vector3, &O::m_vInitialPos>(u"m_vInitialPos", u"Initial Pos"),
        R::Field<nEPT_Vector3, &O::m_vDragPosDelta>(u"m_vDragPosDelta", u"OnCursor Drag Delta"),
        SwitchRow<&O::m_pArrOnClickEvents>(u"bool_m_pArrOnClickEvents", u"Enable OnClickEvents"),
        EventsRow<&O::m_pArrOnClickEvents>(u"m_pArrOnClickEvents", u"OnClickEvents"),
        SwitchRow<&O::m_pArrOnSetToCursorEvents>(u"bool_m_pArrOnSetToCursorEvents", u"Enable OnSetToCursorEvents"),
        EventsRow<&O::m_pArrOnSetToCursorEvents>(u"m_pArrOnSetToCursorEvents", u"OnSetToCursorEvents"),
        SwitchRow<&O::m_pArrOnDropFromCursorEvents>(u"bool_m_pArrOnDropFromCursorEvents",
                                                     u"Enable OnDropFromCursorEvents"),
        EventsRow<&O::m_pArrOnDropFromCursorEvents>(u"m_pArrOnDropFromCursorEvents", u"OnDropFromCursorEvents"),
        SwitchRow<&O::m_pArrOnWrongDragEvents>(u"bool_m_pArrOnWrongDragEvents", u"Enable m_pArrOnWrongDragEvents"),
        EventsRow<&O::m_pArrOnWrongDragEvents>(u"m_pArrOnWrongDragEvents", u"OnWrongDragEvents"),
        EditRow_ShownAs(R::Field<nEPT_Int, &O::m_nVisibilityMode>(u"m_nVisibilityMode", u"Visibility Mode"),
                        nEPT_Enum),
        R::Field<nEPT_Bool, &O::m_blStandardScaleInOut>(u"m_blStandardScaleInOut", u"StandardScaleInOut"),
        R::End(u"__Common properties"),
    };
    // The table is built over kRows, which is static as well, so the reference handed out stays
    // valid for the whole run.
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

int32_t CGLevelObject::GetPropertyCount() { return GetPropertyRows().GetCount(); }

// An index for which the table has no row gives null, so a caller must test the result before
// using it as text.
const char16_t* CGLevelObject::GetPropertyName(int32_t index) {
    const SPropertyRow* row = GetPropertyRows().At(index);
    return row ? row->name : nullptr;
}

// A negative type means that the table does not know the name, and only then is CEditParams asked.
int32_t CGLevelObject::GetPropertyType(const char16_t* name) {
    const int32_t type = GetPropertyRows().GetType(name);
    return type < 0 ? CEditParams::GetPropertyType(name) : type;
}

// Unlike the type lookup, this does not turn to CEditParams: a name without a caption is shown as
// itself.
const char16_t* CGLevelObject::GetPropertyCaption(const char16_t* name) {
    const char16_t* caption = GetPropertyRows().GetCaption(name);
    return caption ? caption : name;
}

// The table gives three answers: negative for an unknown name, zero for a refused write and
// anything else for success. Only an unknown name goes on to CEditParams. A mask setter that
// rejects its value gives zero, so the result is false and the base class is not tried.
bool CGLevelObject::SetProperty(const char16_t* name, const CEditParamValue& value) {
    const int32_t done = GetPropertyRows().Set(this, name, value);
    return done < 0 ? CEditParams::SetProperty(name, value) : done != 0;
}

// Follows the same three-way answer as SetProperty: a getter that fails ends the search, and only
// an unknown name reaches CEditParams.
bool CGLevelObject::GetProperty(const char16_t* name, CEditParamValue& value) {
    const int32_t done = GetPropertyRows().Get(this, name, value);
    return done < 0 ? CEditParams::GetProperty(name, value) : done != 0;
}

// Only the four dialog strings have a kind of their own here. Other names, including unknown ones,
// are left to CEditParams.
const char16_t* CGLevelObject::GetEditorKind(const char16_t* name) {
    const char16_t* kind = EditorKind_Find(kEditorKinds, name);
    return kind ? kind : CEditParams::GetEditorKind(name);
}

// Null means that the name has no choices here. The enum methods below test for it and then ask
// CEditParams, so count, names and values for one property come from the same source.
const SEditChoices* CGLevelObject::FindEnum(const char16_t* name) { return EditChoices_Find(kEnums, name); }

const SEditChoices* CGLevelObject::FindFlags(const char16_t* name) { return EditChoices_Find(kFlags, name); }

int32_t CGLevelObject::GetEnumCount(const char16_t* name) {
    const SEditChoices* choices = FindEnum(name);
    return choices ? choices->count : CEditParams::GetEnumCount(name);
}

// The choices of the enums listed here are int32_t values, so finding the name is enough to know
// the type.
int32_t CGLevelObject::GetEnumValueType(const char16_t* name) {
    return FindEnum(name) ? nEPT_Int : CEditParams::GetEnumValueType(name);
}

const char16_t* const* CGLevelObject::GetEnumNames(const char16_t* name) {
    const SEditChoices* choices = FindEnum(name);
    return choices ? choices->names : CEditParams::GetEnumNames(name);
}

const int32_t* CGLevelObject::GetEnumValues(const char16_t* name) {
    const SEditChoices* choices = FindEnum(name);
    return choices ? choices->values : CEditParams::GetEnumValues(name);
}

// The three flag methods work like the enum ones but search kFlags. A mask name is therefore not
// found by the enum methods, nor an enum name by these.
int32_t CGLevelObject::GetFlagCount(const char16_t* name) {
    const SEditChoices* choices = FindFlags(name);
    return choices ? choices->count : CEditParams::GetFlagCount(name);
}

const char16_t* const* CGLevelObject::GetFlagNames(const char16_t* name) {
    const SEditChoices* choices = FindFlags(name);
    return choices ? choices->names : CEditParams::GetFlagNames(name);
}

// Entry i belongs to entry i of GetFlagNames, and GetFlagCount gives the length of both.
const int32_t* CGLevelObject::GetFlagValues(const char16_t* name) {
    const SEditChoices* choices = FindFlags(name);
    return choices ? choices->values : CEditParams::GetFlagValues(name);
}

}  // namespace KV3
