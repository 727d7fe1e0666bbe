#include "foundation/CGCircleVectorFinction.h"

#include "foundation/CEditParamValue.h"
#include "foundation/MathFunctions.h"
#include "foundation/CRecordTransfer.h"

namespace KV3 {
namespace {

enum ECircleProperty : int32_t { nCP_Begin, nCP_Radius, nCP_End };

constexpr SEditPropertyInfo kCircleRows[] = {
    {u"Circle Vector Function", nEPT_GroupBegin, nullptr},
    {u"m_fRadius", nEPT_Float, u"Radius"},
    {u"__Circle Vector Function", nEPT_GroupEnd, nullptr},
};
constexpr CEditPropertyBlock kCircleBlock(kCircleRows);

}  // namespace

CGVector3& CGCircleVectorFinction::Evaluate(CGVector3& out, float l) {
    if (m_fRadius == 0.0f) {
        out.Set(0.0f, 0.0f, 0.0f);
        return out;
    }
    const float angle = l / m_fRadius;
    out.Set(m_fRadius * Math_CosF(angle), m_fRadius * Math_SinF(angle), 0.0f);
    return out;
}

bool CGCircleVectorFinction::TransferOwn(CRecordTransfer& t) {
    CRecordTransfer own = t.Sub(kVersion);
    if (!t.Check(own.Version() && own.Float(m_fRadius))) return false;
    if (t.IsReading()) RecalcLength();
    return true;
}

void CGCircleVectorFinction::RecalcLength() {
    m_fLength = m_fRadius * kTwoPi;
    m_blLengthValid = true;
}

void CGCircleVectorFinction::SetRadius(float radius) {
    m_fRadius = radius;
    RecalcLength();
}

int32_t CGCircleVectorFinction::GetPropertyCount() {
    return CGBaseVectorFunction::GetPropertyCount() + kCircleBlock.GetCount();
}

const char16_t* CGCircleVectorFinction::GetPropertyName(int32_t index) {
    const int32_t baseCount = CGBaseVectorFunction::GetPropertyCount();
    if (index < baseCount) return CGBaseVectorFunction::GetPropertyName(index);
    return kCircleBlock.GetName(index - baseCount);
}

int32_t CGCircleVectorFinction::GetPropertyType(const char16_t* name) {
    const int32_t type = kCircleBlock.GetType(name);
    return type != nEPT_None ? type : CGBaseVectorFunction::GetPropertyType(name);
}

const char16_t* CGCircleVectorFinction::GetPropertyCaption(const char16_t* name) {
    const char16_t* caption = kCircleBlock.GetCaption(name);
    return caption ? caption : CGBaseVectorFunction::GetPropertyCaption(name);
}

bool CGCircleVectorFinction::SetProperty(const char16_t* name, const CEditParamValue& value) {
    switch (kCircleBlock.Find(name)) {
        case nCP_Radius:
            if (value.m_nType != nEPT_Float) return false;
            SetRadius(value.m_fValue);
            return true;
        case nCP_Begin:
        case nCP_End:
            return false;
        default:
            return CGBaseVectorFunction::SetProperty(name, value);
    }
}

bool CGCircleVectorFinction::GetProperty(const char16_t* name, CEditParamValue& value) {
    switch (kCircleBlock.Find(name)) {
        case nCP_Radius:
            value.SetFloat(m_fRadius);
            return true;
        case nCP_Begin:
        case nCP_End:
            return false;
        default:
            return CGBaseVectorFunction::GetProperty(name, value);
    }
}

}  // namespace KV3
