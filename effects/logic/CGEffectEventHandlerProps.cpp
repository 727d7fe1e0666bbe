// The reflected properties of the event handler.
#include <iterator>

#include "effects/logic/CGEffectEventArray.h"
#include "effects/logic/CGEffectEventHandler.h"
#include "effects/EffectRecordParts.h"
#include "foundation/CEditParamValue.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"

namespace KV3 {
namespace {

// Names and values are matched by index, so both arrays must be changed together: entry 1 is "All
// proc" with the value 1.
constexpr const char16_t* kExecNames[] = {u"Only First proc", u"All proc"};
constexpr int32_t kExecValues[] = {CGEffectEventHandler::kExecOnlyFirst, CGEffectEventHandler::kExecAll};
constexpr const char16_t* kMaskNames[] = {u"SendEvents", u"SetParentVar", u"SetVar", u"ExecProc",
                                          u"ExecParentProc"};
// Same order as kMaskNames, one single bit for each name. A mask of 0x9 therefore shows as
// SendEvents (0x1) and ExecProc (0x8).
constexpr int32_t kMaskValues[] = {CGEffectEventHandler::kMaskSendEvents, CGEffectEventHandler::kMaskSetParentVar,
                                   CGEffectEventHandler::kMaskSetVar, CGEffectEventHandler::kMaskExecProc,
                                   CGEffectEventHandler::kMaskExecParentProc};

// The text must equal the row name in GetPropertyRows. If only one of them is renamed, the
// property is still listed as an enumeration but its choices are no longer found.
bool IsExecType(const char16_t* name) { return Str_IsName(name, u"m_nExecType"); }
bool IsMask(const char16_t* name) { return Str_IsName(name, u"m_nFieldMask"); }

}  // namespace

// Nested in the handler so that the accessors can reach private members such as m_pArrEvents.
struct CGEffectEventHandler::Rows {
    static bool GetHandlerID(CGEffectEventHandler& h, CEditParamValue& value) {
        value.SetString(h.GetHandlerID());
        return true;
    }
    static bool SetHandlerID(CGEffectEventHandler& h, const CEditParamValue& value) {
        // Goes through the virtual setter, so a derived handler that overrides it also sees edits
        // made through the property.
        h.SetHandlerID(value.m_strValue.GetText());
        return true;
    }
    static bool GetEvents(CGEffectEventHandler& h, CEditParamValue& value) {
        // Passes the peeked array, which is null after Clear. The row has no setter, so the array
        // object cannot be replaced through this property, only its contents edited.
        value.SetObjectRef(h.m_pArrEvents.Peek());
        return true;
    }
};

const CPropertyRowTable& CGEffectEventHandler::GetPropertyRows() {
    using R = TPropertyRows<CGEffectEventHandler>;
    using H = CGEffectEventHandler;
    // The mask and the execution type are stored as plain ints but listed as flags and as an
    // enumeration. That listing sends an editor to the GetFlag and GetEnum methods below, which
    // answer for the same row names.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Handler properties"),
        R::Custom<nEPT_String, Rows::GetHandlerID, Rows::SetHandlerID>(u"m_strHandlerID", u"HandlerID"),
        PropertyRow_ListedAs(R::Field<nEPT_Int, &H::m_nFieldMask>(u"m_nFieldMask", u"Mask"), nEPT_Flags),
        R::Field<nEPT_String, &H::m_strVarName>(u"m_strVarName", u"Var"),
        R::Field<nEPT_String, &H::m_strToParentVarName>(u"m_strToParentVarName", u"Parent Var"),
        R::Field<nEPT_String, &H::m_strParentProcName>(u"m_strParentProcName", u"Parent HandlerID"),
        R::Custom<nEPT_Object, Rows::GetEvents>(u"m_pArrEvents", u"Events"),
        PropertyRow_ListedAs(R::Field<nEPT_Int, &H::m_nExecType>(u"m_nExecType", u"Execution Type"), nEPT_Enum),
        R::End(u"__Handler properties"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

int32_t CGEffectEventHandler::GetEnumCount(const char16_t* name) {
    // The count is taken from the values array, so a new entry needs no change here. Names other
    // than the execution type are left to CEditParams.
    return IsExecType(name) ? static_cast<int32_t>(std::size(kExecValues)) : CEditParams::GetEnumCount(name);
}

int32_t CGEffectEventHandler::GetEnumValueType(const char16_t* name) {
    return IsExecType(name) ? nEPT_Int : CEditParams::GetEnumValueType(name);
}

const char16_t* const* CGEffectEventHandler::GetEnumNames(const char16_t* name) {
    return IsExecType(name) ? kExecNames : CEditParams::GetEnumNames(name);
}

const int32_t* CGEffectEventHandler::GetEnumValues(const char16_t* name) {
    return IsExecType(name) ? kExecValues : CEditParams::GetEnumValues(name);
}

int32_t CGEffectEventHandler::GetFlagCount(const char16_t* name) {
    // Gives 5 for the mask, one for each bit in kMaskValues; the names array must have as many
    // entries.
    return IsMask(name) ? static_cast<int32_t>(std::size(kMaskValues)) : CEditParams::GetFlagCount(name);
}

const char16_t* const* CGEffectEventHandler::GetFlagNames(const char16_t* name) {
    return IsMask(name) ? kMaskNames : CEditParams::GetFlagNames(name);
}

const int32_t* CGEffectEventHandler::GetFlagValues(const char16_t* name) {
    return IsMask(name) ? kMaskValues : CEditParams::GetFlagValues(name);
}

}  // namespace KV3
