#include "audio/CGSndCmd.h"

#include <iterator>

#include "foundation/CEditParamValue.h"
#include "foundation/RecordIO.h"

namespace KV3 {
namespace {

enum ECmdProperty : int32_t { nCP_SndID, nCP_Cmd };

constexpr SEditPropertyInfo kRows[] = {
    {u"m_strSndID", nEPT_String, u"Sound ID"},
    {u"m_nCmd", nEPT_Enum, u"Command"},
};
constexpr CEditPropertyBlock kBlock(kRows);

constexpr const char16_t* kCommandNames[] = {u"NOP", u"PlayFX", u"PlayMusic", u"Stop"};
constexpr int32_t kCommandValues[] = {CGSndCmd::nSC_NOP, CGSndCmd::nSC_PlayFX, CGSndCmd::nSC_PlayMusic,
                                      CGSndCmd::nSC_Stop};

bool IsCommand(const char16_t* name) { return kBlock.Find(name) == nCP_Cmd; }

}  // namespace

CGSndCmd::CGSndCmd(const CGSndCmd& other) : CEditParams(), m_strSndID(other.m_strSndID), m_nCmd(other.m_nCmd) {}

bool CGSndCmd::Save(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    return Record_WriteInt32(*file, kVersion) && Record_WriteInt32(*file, m_nCmd) &&
           Record_WriteString(*file, m_strSndID);
}

bool CGSndCmd::Load(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    int32_t version = 0;
    return Record_ReadInt32(*file, version) && Record_ReadInt32(*file, m_nCmd) &&
           Record_ReadString(*file, m_strSndID);
}

int32_t CGSndCmd::GetPropertyCount() { return kBlock.GetCount(); }

const char16_t* CGSndCmd::GetPropertyName(int32_t index) { return kBlock.GetName(index); }

int32_t CGSndCmd::GetPropertyType(const char16_t* name) { return kBlock.GetType(name); }

const char16_t* CGSndCmd::GetPropertyCaption(const char16_t* name) { return kBlock.GetCaption(name); }

bool CGSndCmd::SetProperty(const char16_t* name, const CEditParamValue& value) {
    switch (kBlock.Find(name)) {
        case nCP_SndID:
            if (value.m_nType != nEPT_String) return false;
            m_strSndID.Assign(value.m_strValue);
            return true;
        case nCP_Cmd:
            if (value.m_nType != nEPT_Int) return false;
            m_nCmd = value.m_nValue;
            return true;
        default:
            return false;
    }
}

bool CGSndCmd::GetProperty(const char16_t* name, CEditParamValue& value) {
    switch (kBlock.Find(name)) {
        case nCP_SndID:
            value.SetString(m_strSndID.GetText());
            return true;
        case nCP_Cmd:
            value.SetInt(m_nCmd);
            return true;
        default:
            return false;
    }
}

int32_t CGSndCmd::GetEnumCount(const char16_t* name) {
    return IsCommand(name) ? static_cast<int32_t>(std::size(kCommandValues)) : CEditParams::GetEnumCount(name);
}

int32_t CGSndCmd::GetEnumValueType(const char16_t* name) {
    return IsCommand(name) ? nEPT_Int : CEditParams::GetEnumValueType(name);
}

const char16_t* const* CGSndCmd::GetEnumNames(const char16_t* name) {
    return IsCommand(name) ? kCommandNames : CEditParams::GetEnumNames(name);
}

const int32_t* CGSndCmd::GetEnumValues(const char16_t* name) {
    return IsCommand(name) ? kCommandValues : CEditParams::GetEnumValues(name);
}

}  // namespace KV3
