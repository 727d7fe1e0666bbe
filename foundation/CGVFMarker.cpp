#include "foundation/CGVFMarker.h"

#include "foundation/CEditParamValue.h"
#include "foundation/RecordIO.h"

namespace KV3 {
namespace {

enum EMarkerProperty : int32_t { nMP_MarkerID, nMP_Length };

constexpr SEditPropertyInfo kMarkerRows[] = {
    {u"m_strMarkerID", nEPT_String, u"MarkerID"},
    {u"m_fLength", nEPT_Float, u"Length"},
};
constexpr CEditPropertyBlock kMarkerBlock(kMarkerRows);

}  // namespace

CGVFMarker::CGVFMarker(const char16_t* id, float length) : m_fLength(length) {
    m_strMarkerID.Assign(id);
}

bool CGVFMarker::Write(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    return Record_WriteInt32(*file, kVersion) && Record_WriteString(*file, m_strMarkerID) &&
           Record_WriteFloat(*file, m_fLength);
}

bool CGVFMarker::Read(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    int32_t version = kVersion;
    return Record_ReadInt32(*file, version) && Record_ReadString(*file, m_strMarkerID) &&
           Record_ReadFloat(*file, m_fLength);
}

int32_t CGVFMarker::CompareByLength(const void* key, const void* element) {
    const CGVFMarker* a = *static_cast<CGVFMarker* const*>(key);
    const CGVFMarker* b = *static_cast<CGVFMarker* const*>(element);
    if (a->m_fLength < b->m_fLength) return -1;
    if (a->m_fLength > b->m_fLength) return 1;
    return 0;
}

int32_t CGVFMarker::GetPropertyCount() {
    return CEditParams::GetPropertyCount() + kMarkerBlock.GetCount();
}

const char16_t* CGVFMarker::GetPropertyName(int32_t index) {
    const int32_t baseCount = CEditParams::GetPropertyCount();
    if (index < baseCount) return CEditParams::GetPropertyName(index);
    return kMarkerBlock.GetName(index - baseCount);
}

int32_t CGVFMarker::GetPropertyType(const char16_t* name) {
    const int32_t type = kMarkerBlock.GetType(name);
    return type != nEPT_None ? type : CEditParams::GetPropertyType(name);
}

const char16_t* CGVFMarker::GetPropertyCaption(const char16_t* name) {
    const char16_t* caption = kMarkerBlock.GetCaption(name);
    return caption ? caption : CEditParams::GetPropertyCaption(name);
}

bool CGVFMarker::SetProperty(const char16_t* name, const CEditParamValue& value) {
    switch (kMarkerBlock.Find(name)) {
        case nMP_MarkerID:
            if (value.m_nType != nEPT_String) return false;
            m_strMarkerID.Assign(value.m_strValue);
            return true;
        case nMP_Length:
            if (value.m_nType != nEPT_Float) return false;
            m_fLength = value.m_fValue;
            return true;
        default:
            return CEditParams::SetProperty(name, value);
    }
}

bool CGVFMarker::GetProperty(const char16_t* name, CEditParamValue& value) {
    switch (kMarkerBlock.Find(name)) {
        case nMP_MarkerID:
            value.SetString(m_strMarkerID.GetText());
            return true;
        case nMP_Length:
            value.SetFloat(m_fLength);
            return true;
        default:
            return CEditParams::GetProperty(name, value);
    }
}

}  // namespace KV3
