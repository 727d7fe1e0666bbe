/*
 * Holds one sound command, writes and reads it as a binary record, and describes its two fields to
 * the property system by name. Save and Load differ only in the kind of CRecordTransfer they make;
 * both run Transfer, so one field sequence defines the layout in both directions. The enum methods
 * answer for m_nCmd and hand other names to CEditParams.
 */
#include "audio/CGSndCmd.h"

#include <iterator>

#include "foundation/CEditParamValue.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/PropertyRowTags.h"
#include "foundation/StrFunctions.h"

namespace KV3 {
namespace {

// Parallel to kCommandValues: name i belongs to value i. The count is taken from the values alone,
// so the two tables must grow together.
constexpr const char16_t* kCommandNames[] = {u"NOP", u"PlayFX", u"PlayMusic", u"Stop"};
constexpr int32_t kCommandValues[] = {CGSndCmd::nSC_NOP, CGSndCmd::nSC_PlayFX, CGSndCmd::nSC_PlayMusic,
                                      CGSndCmd::nSC_Stop};

bool IsCommand(const char16_t* name) { return name && Str_Compare(name, u"m_nCmd") == 0; }

}  // namespace

CGSndCmd::CGSndCmd(const CGSndCmd& other) : CEditParams(), m_strSndID(other.m_strSndID), m_nCmd(other.m_nCmd) {}

// The chain stops at the first failure. A read that fails at the id can therefore leave the new
// command beside the old id.
bool CGSndCmd::Transfer(CRecordTransfer& t) { return t.Version() && t.Int32(m_nCmd) && t.String(m_strSndID); }

bool CGSndCmd::Save(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kVersion);
    return Transfer(t);
}

bool CGSndCmd::Load(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    return Transfer(t);
}

const CPropertyRowTable& CGSndCmd::GetPropertyRows() {
    using R = TPropertyRows<CGSndCmd>;
    static constexpr SPropertyRow kRows[] = {
        R::Field<nEPT_String, &CGSndCmd::m_strSndID>(u"m_strSndID", u"Sound ID"),
        PropertyRow_ListedAs(R::Field<nEPT_Int, &CGSndCmd::m_nCmd>(u"m_nCmd", u"Command"), nEPT_Enum),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

int32_t CGSndCmd::GetEnumCount(const char16_t* name) {
    return IsCommand(name) ? static_cast<int32_t>(std::size(kCommandValues)) : CEditParams::GetEnumCount(name);
}

int32_t CGSndCmd::GetEnumValueType(const char16_t* name) {
    // The row is listed as an enum, but the values behind it are plain integers.
    return IsCommand(name) ? nEPT_Int : CEditParams::GetEnumValueType(name);
}

const char16_t* const* CGSndCmd::GetEnumNames(const char16_t* name) {
    return IsCommand(name) ? kCommandNames : CEditParams::GetEnumNames(name);
}

const int32_t* CGSndCmd::GetEnumValues(const char16_t* name) {
    return IsCommand(name) ? kCommandValues : CEditParams::GetEnumValues(name);
}

}  // namespace KV3
