/*
 * Saves, loads and describes one spline point with its position and normal. Write and Read share a
 * layout of a version followed by both vectors in one block. The derived distances are not part of
 * the record, so the path has to set them again after a load.
 */
#include "foundation/CGVFVSplineKey.h"

#include "foundation/CEditParamValue.h"
#include "foundation/CGString.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/RecordIO.h"

namespace KV3 {
bool CGVFVSplineKey::Write(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    const CGVector3 block[2] = {m_vPos, m_vNormal};
    return Record_WriteInt32(*file, kVersion) && file->Write(block, sizeof block) == sizeof block;
}

bool CGVFVSplineKey::Read(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    int32_t version = kVersion;
    // Reading into locals keeps the key unchanged when the record is cut short.
    CGVector3 block[2];
    if (!Record_ReadInt32(*file, version) || file->Read(block, sizeof block) != sizeof block) return false;
    m_vPos = block[0];
    m_vNormal = block[1];
    return true;
}

const char16_t* CGVFVSplineKey::GetDisplaySuffix() {
    static CGString suffix;
    // Assign restarts the shared text on each call; the rest is appended. Position (1.5, 0, -2)
    // gives " (1.5, 0, -2)".
    suffix.Assign(u" (");
    suffix.AppendFloat(m_vPos.x);
    suffix.Append(u", ");
    suffix.AppendFloat(m_vPos.y);
    suffix.Append(u", ");
    suffix.AppendFloat(m_vPos.z);
    suffix.Append(u")");
    return suffix.GetText();
}

// The key time is derived by the path: listed, neither read nor written.
const CPropertyRowTable& CGVFVSplineKey::GetPropertyRows() {
    using R = TPropertyRows<CGVFVSplineKey>;
    static constexpr SPropertyRow kRows[] = {
        R::Plain(u"m_fKeyTime", nEPT_Float, u"Key time"),
        R::Field<nEPT_Vector3, &CGVFVSplineKey::m_vPos>(u"m_vPos", u"Key point"),
        R::Field<nEPT_Vector3, &CGVFVSplineKey::m_vNormal>(u"m_vNormal", u"Normal"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
