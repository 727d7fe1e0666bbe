#include "foundation/CGVFVSplineKey.h"

#include "foundation/CEditParamValue.h"
#include "foundation/CGString.h"
#include "foundation/RecordIO.h"

namespace KV3 {
namespace {

enum EKeyProperty : int32_t { nKP_KeyTime, nKP_Pos, nKP_Normal };

constexpr SEditPropertyInfo kKeyRows[] = {
    {u"m_fKeyTime", nEPT_Float, u"Key time"},
    {u"m_vPos", nEPT_Vector3, u"Key point"},
    {u"m_vNormal", nEPT_Vector3, u"Normal"},
};
constexpr CEditPropertyBlock kKeyBlock(kKeyRows);

}  // namespace

bool CGVFVSplineKey::Write(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    const CGVector3 block[2] = {m_vPos, m_vNormal};
    return Record_WriteInt32(*file, kVersion) && file->Write(block, sizeof block) == sizeof block;
}

bool CGVFVSplineKey::Read(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    int32_t version = kVersion;
    CGVector3 block[2];
    if (!Record_ReadInt32(*file, version) || file->Read(block, sizeof block) != sizeof block) return false;
    m_vPos = block[0];
    m_vNormal = block[1];
    return true;
}

const char16_t* CGVFVSplineKey::GetDisplaySuffix() {
    static CGString suffix;
    suffix.Assign(u" (");
    suffix.AppendFloat(m_vPos.x);
    suffix.Append(u", ");
    suffix.AppendFloat(m_vPos.y);
    suffix.Append(u", ");
    suffix.AppendFloat(m_vPos.z);
    suffix.Append(u")");
    return suffix.GetText();
}

int32_t CGVFVSplineKey::GetPropertyCount() {
    return CEditParams::GetPropertyCount() + kKeyBlock.GetCount();
}

const char16_t* CGVFVSplineKey::GetPropertyName(int32_t index) {
    const int32_t baseCount = CEditParams::GetPropertyCount();
    if (index < baseCount) return CEditParams::GetPropertyName(index);
    return kKeyBlock.GetName(index - baseCount);
}

int32_t CGVFVSplineKey::GetPropertyType(const char16_t* name) {
    const int32_t type = kKeyBlock.GetType(name);
    return type != nEPT_None ? type : CEditParams::GetPropertyType(name);
}

const char16_t* CGVFVSplineKey::GetPropertyCaption(const char16_t* name) {
    const char16_t* caption = kKeyBlock.GetCaption(name);
    return caption ? caption : CEditParams::GetPropertyCaption(name);
}

bool CGVFVSplineKey::SetProperty(const char16_t* name, const CEditParamValue& value) {
    switch (kKeyBlock.Find(name)) {
        case nKP_Pos:
            if (value.m_nType != nEPT_Vector3) return false;
            m_vPos = value.m_vVector3;
            return true;
        case nKP_Normal:
            if (value.m_nType != nEPT_Vector3) return false;
            m_vNormal = value.m_vVector3;
            return true;
        case nKP_KeyTime:  // derived by the path; not written from outside
            return false;
        default:
            return CEditParams::SetProperty(name, value);
    }
}

bool CGVFVSplineKey::GetProperty(const char16_t* name, CEditParamValue& value) {
    switch (kKeyBlock.Find(name)) {
        case nKP_Pos:
            value.SetVector3(m_vPos);
            return true;
        case nKP_Normal:
            value.SetVector3(m_vNormal);
            return true;
        case nKP_KeyTime:
            return false;
        default:
            return CEditParams::GetProperty(name, value);
    }
}

}  // namespace KV3
