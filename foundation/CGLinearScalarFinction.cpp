#include "foundation/CGLinearScalarFinction.h"

#include "foundation/CEditParamValue.h"
#include "foundation/RecordIO.h"

namespace KV3 {
namespace {

enum ELinearProperty : int32_t { nLP_Begin, nLP_K, nLP_B, nLP_End };

constexpr SEditPropertyInfo kLinearRows[] = {
    {u"Linear Scalar Function", nEPT_GroupBegin, nullptr},
    {u"m_fK", nEPT_Float, u"K [y = Kx + B]"},
    {u"m_fB", nEPT_Float, u"B [y = Kx + B]"},
    {u"__Linear Scalar Function", nEPT_GroupEnd, nullptr},
};
constexpr CEditPropertyBlock kLinearBlock(kLinearRows);

}  // namespace

float CGLinearScalarFinction::Evaluate(float x) { return m_fK * x + m_fB; }

float CGLinearScalarFinction::Integral(float x) {
    return (Evaluate(m_fMinX) + Evaluate(x)) / 2.0f * (x - m_fMinX);
}

bool CGLinearScalarFinction::Write(CGFile* file) {
    if (!CGBaseScalarFunction::Write(file)) return false;
    return Record_WriteInt32(*file, kVersion) && Record_WriteFloat(*file, m_fK) && Record_WriteFloat(*file, m_fB);
}

bool CGLinearScalarFinction::Read(CGFile* file) {
    if (!CGBaseScalarFunction::Read(file)) return false;
    int32_t version = kVersion;
    return Record_ReadInt32(*file, version) && Record_ReadFloat(*file, m_fK) && Record_ReadFloat(*file, m_fB);
}

int32_t CGLinearScalarFinction::GetPropertyCount() {
    return CGBaseScalarFunction::GetPropertyCount() + kLinearBlock.GetCount();
}

const char16_t* CGLinearScalarFinction::GetPropertyName(int32_t index) {
    const int32_t baseCount = CGBaseScalarFunction::GetPropertyCount();
    if (index < baseCount) return CGBaseScalarFunction::GetPropertyName(index);
    return kLinearBlock.GetName(index - baseCount);
}

int32_t CGLinearScalarFinction::GetPropertyType(const char16_t* name) {
    const int32_t type = kLinearBlock.GetType(name);
    return type != nEPT_None ? type : CGBaseScalarFunction::GetPropertyType(name);
}

const char16_t* CGLinearScalarFinction::GetPropertyCaption(const char16_t* name) {
    const char16_t* caption = kLinearBlock.GetCaption(name);
    return caption ? caption : CGBaseScalarFunction::GetPropertyCaption(name);
}

bool CGLinearScalarFinction::SetProperty(const char16_t* name, const CEditParamValue& value) {
    switch (kLinearBlock.Find(name)) {
        case nLP_K:
            if (value.m_nType != nEPT_Float) return false;
            m_fK = value.m_fValue;
            return true;
        case nLP_B:
            if (value.m_nType != nEPT_Float) return false;
            m_fB = value.m_fValue;
            return true;
        case nLP_Begin:
        case nLP_End:
            return false;
        default:
            return CGBaseScalarFunction::SetProperty(name, value);
    }
}

bool CGLinearScalarFinction::GetProperty(const char16_t* name, CEditParamValue& value) {
    switch (kLinearBlock.Find(name)) {
        case nLP_K:
            value.SetFloat(m_fK);
            return true;
        case nLP_B:
            value.SetFloat(m_fB);
            return true;
        case nLP_Begin:
        case nLP_End:
            return false;
        default:
            return CGBaseScalarFunction::GetProperty(name, value);
    }
}

}  // namespace KV3
