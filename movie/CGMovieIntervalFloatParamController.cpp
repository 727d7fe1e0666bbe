/*
 * Interpolates a float linearly and writes it on updates from the start delay on. SetState adds dt
 * to the running time, turns it into a fraction of the action time and passes the mixed value to
 * WriteValue, which NotifyDependents also uses to put out the start value on a restart.
 */
#include "movie/CGMovieIntervalFloatParamController.h"

#include "foundation/CEditParamValue.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/PropertyRowBuilder.h"

namespace KV3 {

CGMovieIntervalFloatParamController::CGMovieIntervalFloatParamController()
    : CGMovieParamController(MovieCtrl_IntervalFloat) {
    m_strID.Assign(u"Float_ctrl_");
}

const CPropertyRowTable& CGMovieIntervalFloatParamController::GetPropertyRows() {
    using R = TPropertyRows<CGMovieIntervalFloatParamController>;
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Interval dt_float Controller"),
        R::Field<nEPT_Float, &CGMovieIntervalFloatParamController::m_fStartValue>(u"m_fStartValue", u"Start Value"),
        R::Field<nEPT_Float, &CGMovieIntervalFloatParamController::m_fEndValue>(u"m_fEndValue", u"End Value"),
        R::End(u"__Interval dt_float Controller"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

bool CGMovieIntervalFloatParamController::AcceptsType(int32_t type) { return type == nEPT_Float; }

bool CGMovieIntervalFloatParamController::TransferOwn(CRecordTransfer& t) {
    CRecordTransfer own = t.Sub(1);
    const bool ok = own.Version() && own.Float(m_fStartValue) && own.Float(m_fEndValue);
    return t.Check(ok);
}

void CGMovieIntervalFloatParamController::WriteValue(float value) {
    CEditParamValue record;
    record.SetFloat(value);
    WriteOut(&value, sizeof(value), record);
}

void CGMovieIntervalFloatParamController::NotifyDependents() {
    CGMovieParamController::NotifyDependents();
    WriteValue(m_fStartValue);
}

bool CGMovieIntervalFloatParamController::SetState(int32_t stamp, float dt) {
    if (!CGMovieParamController::SetState(stamp, dt)) return false;
    // Leaving here keeps a zero action time out of the division below; the update still counts as
    // done.
    if (m_fActionTime == 0.0f) return true;
    m_fRunningTime += dt;
    if (m_fRunningTime < m_fStartDelay) return true;
    float t = (m_fRunningTime - m_fStartDelay) / m_fActionTime;
    // Start 10, end 20, delay 1 and action time 4 give t = 0.5 and the value 15 at running time 3.
    // At 7, t would be 1.5, so it is held at 1 and the end value keeps being written.
    if (t > 1.0f) t = 1.0f;
    m_fValue = (m_fEndValue - m_fStartValue) * t + m_fStartValue;
    WriteValue(m_fValue);
    return true;
}

}  // namespace KV3
