/*
 * Implements the float and vector keys used by the spline controllers, with matching behaviour
 * around a different value type. Property rows open key time and value to the editor, while
 * TransferValue moves only the value through a record. Clone makes a new key and CopyKeyFrom
 * overwrites an existing one. The display text is put together on request from value and key time.
 */
#include "movie/CGMovieSplineKeys.h"

#include "foundation/CRecordTransfer.h"
#include "foundation/PropertyRowBuilder.h"

namespace KV3 {

const CPropertyRowTable& CGMFSplineKey::GetPropertyRows() {
    using R = TPropertyRows<CGMFSplineKey>;
    static constexpr SPropertyRow kRows[] = {
        R::Field<nEPT_Float, &CGMFSplineKey::m_fKeyTime>(u"m_fKeyTime", u"Key time"),
        R::Field<nEPT_Float, &CGMFSplineKey::m_fValue>(u"m_fValue", u"Key point"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// Makes a separate key whose reference goes to the caller. The start time is copied too; the
// suffix text is left out because GetDisplaySuffix rebuilds it.
CEditParams* CGMFSplineKey::Clone() {
    auto* copy = new CGMFSplineKey();
    copy->m_fStartTime = m_fStartTime;
    copy->m_fKeyTime = m_fKeyTime;
    copy->m_fValue = m_fValue;
    return copy;
}

const char16_t* CGMFSplineKey::GetDisplaySuffix() {
    // Assign drops the previous text, so a pointer returned earlier must not be kept across calls.
    m_strSuffix.Assign(u" ( ");
    m_strSuffix.AppendFloat(m_fValue);
    m_strSuffix.Append(u" ) - ");
    m_strSuffix.AppendFloat(m_fKeyTime);
    m_strSuffix.Append(u" sec");
    return m_strSuffix.GetText();
}

bool CGMFSplineKey::TransferValue(CRecordTransfer& t) { return t.Float(m_fValue); }

// The start time stays as it was: the key takes over another's key time and value, but not its
// start.
void CGMFSplineKey::CopyKeyFrom(const CGMFSplineKey& other) {
    m_fKeyTime = other.m_fKeyTime;
    m_fValue = other.m_fValue;
}

bool CGMVSplineKey::TransferValue(CRecordTransfer& t) { return t.Vector3(m_vPos); }

void CGMVSplineKey::CopyKeyFrom(const CGMVSplineKey& other) {
    m_fKeyTime = other.m_fKeyTime;
    m_vPos = other.m_vPos;
}

const CPropertyRowTable& CGMVSplineKey::GetPropertyRows() {
    using R = TPropertyRows<CGMVSplineKey>;
    // The start time has no row here, so these rows do not offer it for editing.
    static constexpr SPropertyRow kRows[] = {
        R::Field<nEPT_Float, &CGMVSplineKey::m_fKeyTime>(u"m_fKeyTime", u"Key time"),
        R::Field<nEPT_Vector3, &CGMVSplineKey::m_vPos>(u"m_vPos", u"Key point"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

CEditParams* CGMVSplineKey::Clone() {
    auto* copy = new CGMVSplineKey();
    copy->m_fStartTime = m_fStartTime;
    copy->m_fKeyTime = m_fKeyTime;
    copy->m_vPos = m_vPos;
    return copy;
}

const char16_t* CGMVSplineKey::GetDisplaySuffix() {
    m_strSuffix.Assign(u" (");
    m_strSuffix.AppendFloat(m_vPos.x);
    m_strSuffix.Append(u", ");
    m_strSuffix.AppendFloat(m_vPos.y);
    m_strSuffix.Append(u", ");
    m_strSuffix.AppendFloat(m_vPos.z);
    m_strSuffix.Append(u") - ");
    m_strSuffix.AppendFloat(m_fKeyTime);
    m_strSuffix.Append(u" sec");
    return m_strSuffix.GetText();
}

}  // namespace KV3
