// The reflected properties of the event handler.
#include <iterator>

#include "effects/CGEffectEventArray.h"
#include "effects/CGEffectEventHandler.h"
#include "foundation/CEditParamValue.h"

namespace KV3 {
namespace {

// Positions in kRows. The switches below compare them with the result of kBlock.Find, so a row
// added or moved in one list must be changed in the other too.
enum EHandlerProperty : int32_t {
    nHP_Begin,
    nHP_HandlerID,
    nHP_FieldMask,
    nHP_VarName,
    nHP_ToParentVarName,
    nHP_ParentProcName,
    nHP_Events,
    nHP_ExecType,
    nHP_End,
};

// The first string is the lookup key and the last is the caption shown for it. The first and last
// rows bracket the group and carry no value.
constexpr SEditPropertyInfo kRows[] = {
    {u"Handler properties", nEPT_GroupBegin, nullptr},
    {u"m_strHandlerID", nEPT_String, u"HandlerID"},
    {u"m_nFieldMask", nEPT_Flags, u"Mask"},
    {u"m_strVarName", nEPT_String, u"Var"},
    {u"m_strToParentVarName", nEPT_String, u"Parent Var"},
    {u"m_strParentProcName", nEPT_String, u"Parent HandlerID"},
    {u"m_pArrEvents", nEPT_Object, u"Events"},
    {u"m_nExecType", nEPT_Enum, u"Execution Type"},
    {u"__Handler properties", nEPT_GroupEnd, nullptr},
};
constexpr CEditPropertyBlock kBlock(kRows);

// Names and values are matched by position, so entry i of one describes entry i of the other.
constexpr const char16_t* kExecNames[] = {u"Only First proc", u"All proc"};
constexpr int32_t kExecValues[] = {CGEffectEventHandler::kExecOnlyFirst, CGEffectEventHandler::kExecAll};
// Must stay in the same order as kMaskValues. These are flags, so one m_nFieldMask can hold
// several of them at once.
constexpr const char16_t* kMaskNames[] = {u"SendEvents", u"SetParentVar", u"SetVar", u"ExecProc",
                                          u"ExecParentProc"};
constexpr int32_t kMaskValues[] = {CGEffectEventHandler::kMaskSendEvents, CGEffectEventHandler::kMaskSetParentVar,
                                   CGEffectEventHandler::kMaskSetVar, CGEffectEventHandler::kMaskExecProc,
                                   CGEffectEventHandler::kMaskExecParentProc};

// Decides for all four enum queries whether the name is answered here or by CEditParams. IsMask
// does the same for the three flag queries.
bool IsExecType(const char16_t* name) { return kBlock.Find(name) == nHP_ExecType; }
bool IsMask(const char16_t* name) { return kBlock.Find(name) == nHP_FieldMask; }

// Refuses a value that is not a string and leaves the field untouched.
bool SetText(CGString& field, const CEditParamValue& value) {
    if (value.m_nType != nEPT_String) return false;
    field.Assign(value.m_strValue);
    return true;
}

// Also used for the mask and the execution type: their rows are declared as flags and enum, but
// their values arrive as nEPT_Int. The number is stored without a range check.
bool SetInt(int32_t& field, const CEditParamValue& value) {
    if (value.m_nType != nEPT_Int) return false;
    field = value.m_nValue;
    return true;
}

}  // namespace

// The table of this file is the complete property list of the handler, so these four queries do
// not consult a base class.
int32_t CGEffectEventHandler::GetPropertyCount() { return kBlock.GetCount(); }
const char16_t* CGEffectEventHandler::GetPropertyName(int32_t index) { return kBlock.GetName(index); }
int32_t CGEffectEventHandler::GetPropertyType(const char16_t* name) { return kBlock.GetType(name); }
const char16_t* CGEffectEventHandler::GetPropertyCaption(const char16_t* name) { return kBlock.GetCaption(name); }

bool CGEffectEventHandler::SetProperty(const char16_t* name, const CEditParamValue& value) {
    switch (kBlock.Find(name)) {
        case nHP_HandlerID:
            if (value.m_nType != nEPT_String) return false;
            // Goes through the setter and not straight to a member, unlike the other strings, just
            // as GetProperty reads it through GetHandlerID.
            SetHandlerID(value.m_strValue.GetText());
            return true;
        case nHP_FieldMask:
            return SetInt(m_nFieldMask, value);
        case nHP_VarName:
            return SetText(m_strVarName, value);
        case nHP_ToParentVarName:
            return SetText(m_strToParentVarName, value);
        case nHP_ParentProcName:
            return SetText(m_strParentProcName, value);
        case nHP_ExecType:
            return SetInt(m_nExecType, value);
        // Reached by the markers, by unknown names and by m_pArrEvents, which can be read as an
        // object but not replaced through this call.
        default:
            return false;
    }
}

bool CGEffectEventHandler::GetProperty(const char16_t* name, CEditParamValue& value) {
    switch (kBlock.Find(name)) {
        case nHP_HandlerID:
            value.SetString(GetHandlerID());
            return true;
        case nHP_FieldMask:
            value.SetInt(m_nFieldMask);
            return true;
        case nHP_VarName:
            value.SetString(m_strVarName.GetText());
            return true;
        case nHP_ToParentVarName:
            value.SetString(m_strToParentVarName.GetText());
            return true;
        case nHP_ParentProcName:
            value.SetString(m_strParentProcName.GetText());
            return true;
        case nHP_Events:
            // Hands out a reference to the event array itself, so an editor works on its contents
            // through that object.
            value.SetObjectRef(m_pArrEvents.Peek());
            return true;
        case nHP_ExecType:
            value.SetInt(m_nExecType);
            return true;
        default:
            return false;
    }
}

// The count comes from the value array, so kExecNames must have at least as many entries.
int32_t CGEffectEventHandler::GetEnumCount(const char16_t* name) {
    return IsExecType(name) ? static_cast<int32_t>(std::size(kExecValues)) : CEditParams::GetEnumCount(name);
}

// The type of the individual values is an integer, while the property itself is reported as
// nEPT_Enum.
int32_t CGEffectEventHandler::GetEnumValueType(const char16_t* name) {
    return IsExecType(name) ? nEPT_Int : CEditParams::GetEnumValueType(name);
}

const char16_t* const* CGEffectEventHandler::GetEnumNames(const char16_t* name) {
    return IsExecType(name) ? kExecNames : CEditParams::GetEnumNames(name);
}

const int32_t* CGEffectEventHandler::GetEnumValues(const char16_t* name) {
    return IsExecType(name) ? kExecValues : CEditParams::GetEnumValues(name);
}

// The mask is described through the flag queries and not the enum ones, because its entries can be
// combined.
int32_t CGEffectEventHandler::GetFlagCount(const char16_t* name) {
    return IsMask(name) ? static_cast<int32_t>(std::size(kMaskValues)) : CEditParams::GetFlagCount(name);
}

const char16_t* const* CGEffectEventHandler::GetFlagNames(const char16_t* name) {
    return IsMask(name) ? kMaskNames : CEditParams::GetFlagNames(name);
}

const int32_t* CGEffectEventHandler::GetFlagValues(const char16_t* name) {
    return IsMask(name) ? kMaskValues : CEditParams::GetFlagValues(name);
}

}  // namespace KV3
