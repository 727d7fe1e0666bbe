// The reflected properties of the effect base.
#include <iterator>

#include "effects/CGEffect.h"
#include "effects/CGEffectDynParamProc.h"
#include "foundation/CEditParamValue.h"

namespace KV3 {
namespace {

enum EEffectProperty : int32_t {
    nEP_Begin,
    nEP_ClassID,
    nEP_ID,
    nEP_NamespaceID,
    nEP_FullID,
    nEP_Flags,
    nEP_FadeInSpeed,
    nEP_FadeOutSpeed,
    nEP_ExecType,
    nEP_Pos,
    nEP_Scale,
    nEP_AngleZ,
    nEP_Alpha,
    nEP_DynProcs,
    nEP_Reset,
    nEP_End,
};

constexpr SEditPropertyInfo kRows[] = {
    {u"Common properties", nEPT_GroupBegin, nullptr},
    {u"m_nClassID", nEPT_String, u"ClassID"},
    {u"m_strID", nEPT_String, u"ID"},
    {u"m_strNamespaceID", nEPT_String, u"NamespaceID"},
    {u"m_strFullID", nEPT_String, u"FullID"},
    {u"m_nFlags", nEPT_Flags, u"Flags"},
    {u"m_fFadeInSpeed", nEPT_Float, u"FadeIn Speed"},
    {u"m_fFadeOutSpeed", nEPT_Float, u"FadeOut Speed"},
    {u"m_nExecType", nEPT_Enum, u"Execution Type"},
    {u"m_vPos", nEPT_Vector3, u"Position"},
    {u"m_vScale", nEPT_Vector3, u"Scale"},
    {u"m_fAngleZ", nEPT_Float, u"AngleZ"},
    {u"m_fForcedAlpha", nEPT_Float, u"Alpha"},
    {u"m_arrDynProcs", nEPT_Array, u"Time Functions Array"},
    {u"btnResetEffect", nEPT_Command, u"Reset Effect"},
    {u"__Common properties", nEPT_GroupEnd, nullptr},
};
constexpr CEditPropertyBlock kBlock(kRows);

constexpr const char16_t* kExecNames[] = {u"Only First proc", u"All proc"};
constexpr int32_t kExecValues[] = {CGEffect::kExecOnlyFirst, CGEffect::kExecAll};

constexpr const char16_t* kFlagNames[] = {u"Visible",  u"AlphaFadeIn", u"AlphaFadeOut", u"Paused",
                                          u"Immortal", u"Template",    u"Mouse Attach"};
constexpr int32_t kFlagValues[] = {
    static_cast<int32_t>(CGEffect::kFlagVisible),  static_cast<int32_t>(CGEffect::kFlagAlphaFadeIn),
    static_cast<int32_t>(CGEffect::kFlagAlphaFadeOut), static_cast<int32_t>(CGEffect::kFlagPaused),
    static_cast<int32_t>(CGEffect::kFlagImmortal), static_cast<int32_t>(CGEffect::kFlagTemplate),
    static_cast<int32_t>(CGEffect::kFlagMouseAttach)};

bool IsExecType(const char16_t* name) { return kBlock.Find(name) == nEP_ExecType; }
bool IsFlags(const char16_t* name) { return kBlock.Find(name) == nEP_Flags; }
bool IsProcs(const char16_t* name) { return kBlock.Find(name) == nEP_DynProcs; }

bool SetFloat(float& field, const CEditParamValue& value) {
    if (value.m_nType != nEPT_Float) return false;
    field = value.m_fValue;
    return true;
}

bool SetVector(CGVector3& field, const CEditParamValue& value) {
    if (value.m_nType != nEPT_Vector3) return false;
    field = value.m_vVector3;
    return true;
}

}  // namespace

int32_t CGEffect::GetPropertyCount() { return kBlock.GetCount(); }
const char16_t* CGEffect::GetPropertyName(int32_t index) { return kBlock.GetName(index); }
int32_t CGEffect::GetPropertyType(const char16_t* name) { return kBlock.GetType(name); }

const char16_t* CGEffect::GetPropertyCaption(const char16_t* name) {
    const char16_t* caption = kBlock.GetCaption(name);
    // A name the effect does not know is its own caption.
    return caption ? caption : name;
}

bool CGEffect::SetProperty(const char16_t* name, const CEditParamValue& value) {
    switch (kBlock.Find(name)) {
        case nEP_ID:
            if (value.m_nType != nEPT_String) return false;
            SetName(value.m_strValue.GetText());
            return true;
        case nEP_NamespaceID:
            if (value.m_nType != nEPT_String) return false;
            SetNamespaceID(value.m_strValue.GetText());
            return true;
        case nEP_Flags:
            if (value.m_nType != nEPT_Int) return false;
            ChangeFlags(static_cast<uint32_t>(value.m_nValue));
            return true;
        case nEP_FadeInSpeed:
            return SetFloat(m_fFadeInSpeed, value);
        case nEP_FadeOutSpeed:
            return SetFloat(m_fFadeOutSpeed, value);
        case nEP_ExecType:
            if (value.m_nType != nEPT_Int) return false;
            m_nExecType = value.m_nValue;
            return true;
        case nEP_Pos:
            return SetVector(m_vPos, value);
        case nEP_Scale:
            return SetVector(m_vScale, value);
        case nEP_AngleZ:
            if (value.m_nType != nEPT_Float) return false;
            m_fAngleZ = value.m_fValue * kEditRadiansPerDegree;
            return true;
        case nEP_Alpha:
            return SetFloat(m_fForcedAlpha, value);
        case nEP_Reset:
            Reset();
            return true;
        default:
            return false;
    }
}

bool CGEffect::GetProperty(const char16_t* name, CEditParamValue& value) {
    switch (kBlock.Find(name)) {
        case nEP_ClassID:
            value.SetString(GetKindName(m_nKind));
            return true;
        case nEP_ID:
            value.SetString(m_strID.GetText());
            return true;
        case nEP_NamespaceID:
            value.SetString(m_strNamespaceID.GetText());
            return true;
        case nEP_FullID:
            value.SetString(m_strFullID.GetText());
            return true;
        case nEP_Flags:
            value.SetInt(static_cast<int32_t>(m_nFlags));
            return true;
        case nEP_FadeInSpeed:
            value.SetFloat(m_fFadeInSpeed);
            return true;
        case nEP_FadeOutSpeed:
            value.SetFloat(m_fFadeOutSpeed);
            return true;
        case nEP_ExecType:
            value.SetInt(m_nExecType);
            return true;
        case nEP_Pos:
            value.SetVector3(m_vPos);
            return true;
        case nEP_Scale:
            value.SetVector3(m_vScale);
            return true;
        case nEP_AngleZ:
            value.SetFloat(m_fAngleZ * kEditDegreesPerRadian);
            return true;
        case nEP_Alpha:
            value.SetFloat(m_fForcedAlpha);
            return true;
        case nEP_Reset:
            value.SetBool(true);
            return true;
        default:
            return false;
    }
}

int32_t CGEffect::GetEnumCount(const char16_t* name) {
    return IsExecType(name) ? static_cast<int32_t>(std::size(kExecValues)) : CEditParams::GetEnumCount(name);
}

int32_t CGEffect::GetEnumValueType(const char16_t* name) {
    return IsExecType(name) ? nEPT_Int : CEditParams::GetEnumValueType(name);
}

const char16_t* const* CGEffect::GetEnumNames(const char16_t* name) {
    return IsExecType(name) ? kExecNames : CEditParams::GetEnumNames(name);
}

const int32_t* CGEffect::GetEnumValues(const char16_t* name) {
    return IsExecType(name) ? kExecValues : CEditParams::GetEnumValues(name);
}

int32_t CGEffect::GetFlagCount(const char16_t* name) {
    return IsFlags(name) ? static_cast<int32_t>(std::size(kFlagValues)) : CEditParams::GetFlagCount(name);
}

const char16_t* const* CGEffect::GetFlagNames(const char16_t* name) {
    return IsFlags(name) ? kFlagNames : CEditParams::GetFlagNames(name);
}

const int32_t* CGEffect::GetFlagValues(const char16_t* name) {
    return IsFlags(name) ? kFlagValues : CEditParams::GetFlagValues(name);
}

// ---- The dynamic-parameter procs as an array property ----

int32_t CGEffect::GetArrayElementType(const char16_t* name) {
    return IsProcs(name) ? nEPT_Object : CEditParams::GetArrayElementType(name);
}

int32_t CGEffect::GetArraySize(const char16_t* name) { return IsProcs(name) ? m_arrDynProcs.GetCount() : -1; }

bool CGEffect::SetArrayElement(const char16_t* name, int32_t index, const CEditParamValue& value) {
    return IsProcs(name) ? false : CEditParams::SetArrayElement(name, index, value);
}

bool CGEffect::GetArrayElement(const char16_t* name, int32_t index, CEditParamValue& value) {
    if (!IsProcs(name)) return CEditParams::GetArrayElement(name, index, value);
    // An index past the end leaves the value as it was and still answers true.
    CGEffectDynParamProc* proc = m_arrDynProcs.GetAt(index);
    if (!proc) return true;
    value.SetObjectRef(proc);
    proc->Release();
    return true;
}

int32_t CGEffect::AddArrayValue(const char16_t* name, const CEditParamValue& value) {
    return IsProcs(name) ? -1 : CEditParams::AddArrayValue(name, value);
}

bool CGEffect::InsertNewArrayElement(const char16_t* name, int32_t index) {
    return IsProcs(name) ? false : CEditParams::InsertNewArrayElement(name, index);
}

bool CGEffect::RemoveArrayElement(const char16_t* name, int32_t index) {
    return IsProcs(name) ? m_arrDynProcs.RemoveAt(index) : CEditParams::RemoveArrayElement(name, index);
}

bool CGEffect::ClearArray(const char16_t* name) {
    if (!IsProcs(name)) return CEditParams::ClearArray(name);
    m_arrDynProcs.Free();
    return true;
}

bool CGEffect::SwapArrayElements(const char16_t* name, int32_t i, int32_t j) {
    return IsProcs(name) ? m_arrDynProcs.Swap(i, j) : CEditParams::SwapArrayElements(name, i, j);
}

int32_t CGEffect::GetArrayElementKindCount(const char16_t* name) {
    return IsProcs(name) ? CGEffectDynParamProc::kKindCount : CEditParams::GetArrayElementKindCount(name);
}

int32_t CGEffect::GetArrayElementKindByIndex(const char16_t* name, int32_t index) {
    return IsProcs(name) ? CGEffectDynParamProc::KindFromIndex(index)
                         : CEditParams::GetArrayElementKindByIndex(name, index);
}

const char16_t* CGEffect::GetArrayElementKindName(const char16_t* name, int32_t kind) {
    return IsProcs(name) ? CGEffectDynParamProc::GetKindName(kind) : CEditParams::GetArrayElementKindName(name, kind);
}

bool CGEffect::AddArrayElementOfKind(const char16_t* name, int32_t kind) {
    if (!IsProcs(name)) return CEditParams::AddArrayElementOfKind(name, kind);
    CGEffectDynParamProc* proc = CGEffectDynParamProc::CreateByKind(kind);
    if (!proc) return false;
    const bool added = m_arrDynProcs.Add(proc);
    proc->Release();
    return added;
}

}  // namespace KV3
