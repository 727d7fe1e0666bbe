/*
 * Evaluates and integrates a straight line, moves its two coefficients to or from a versioned
 * record and describes them as property rows for editing.
 */
#include "foundation/CGLinearScalarFinction.h"

#include "foundation/CEditParamValue.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/PropertyRowBuilder.h"

namespace KV3 {
float CGLinearScalarFinction::Evaluate(float x) { return m_fK * x + m_fB; }

float CGLinearScalarFinction::Integral(float x) {
    // The trapezoid is exact for a line: with K 2, B 1 and minimum 0, x = 3 gives (1 + 7) / 2 * 3
    // = 12.
    return (Evaluate(m_fMinX) + Evaluate(x)) / 2.0f * (x - m_fMinX);
}

bool CGLinearScalarFinction::TransferOwn(CRecordTransfer& t) {
    CRecordTransfer own = t.Sub(kVersion);
    // The chain stops at the first failure, and its order is the record's field order.
    return t.Check(own.Version() && own.Float(m_fK) && own.Float(m_fB));
}

const CPropertyRowTable& CGLinearScalarFinction::GetPropertyRows() {
    using R = TPropertyRows<CGLinearScalarFinction>;
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Linear Scalar Function"),
        R::Field<nEPT_Float, &CGLinearScalarFinction::m_fK>(u"m_fK", u"K [y = Kx + B]"),
        R::Field<nEPT_Float, &CGLinearScalarFinction::m_fB>(u"m_fB", u"B [y = Kx + B]"),
        R::End(u"__Linear Scalar Function"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
