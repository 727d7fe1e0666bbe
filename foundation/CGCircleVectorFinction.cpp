/*
 * Describes a circle by its radius and maps a distance along it to a point. The length is derived
 * from the radius, so SetRadius and a reading TransferOwn both end in RecalcLength. Property edits
 * take the same path through SetRadius.
 */
#include "foundation/CGCircleVectorFinction.h"

#include "foundation/CEditParamValue.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/MathFunctions.h"
#include "foundation/PropertyRowBuilder.h"

namespace KV3 {
CGVector3& CGCircleVectorFinction::Evaluate(CGVector3& out, float l) {
    // Radius 0 would divide by zero below.
    if (m_fRadius == 0.0f) {
        out.Set(0.0f, 0.0f, 0.0f);
        return out;
    }
    // Arc length over radius gives radians: at radius 100, l = 157.08 gives about 1.5708, so the
    // point is near (0, 100, 0).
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

const CPropertyRowTable& CGCircleVectorFinction::GetPropertyRows() {
    using R = TPropertyRows<CGCircleVectorFinction>;
    using F = CGCircleVectorFinction;
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Circle Vector Function"),
        R::Access<nEPT_Float, &F::GetRadius, &F::SetRadius>(u"m_fRadius", u"Radius"),
        R::End(u"__Circle Vector Function"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
