/*
 * Blends a vector between two end points by elapsed time and writes the result to the linked
 * parameters. Each accepted frame update advances the running time, turns it into a fraction of
 * the action time and sends the blend through the base's WriteOut. A restart writes the start
 * point, so targets already stand there while the start delay runs.
 */
#include "movie/CGMovieLinePathController.h"

#include "foundation/CEditParamValue.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/PropertyRowBuilder.h"

namespace KV3 {

CGMovieLinePathController::CGMovieLinePathController() : CGMovieParamController(MovieCtrl_LinePath) {
    m_strID.Assign(u"Vector_ctrl_");
}

const CPropertyRowTable& CGMovieLinePathController::GetPropertyRows() {
    using R = TPropertyRows<CGMovieLinePathController>;
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Line Path Controller"),
        R::Field<nEPT_Vector3, &CGMovieLinePathController::m_vStartPos>(u"m_vStartPos", u"Start Position"),
        R::Field<nEPT_Vector3, &CGMovieLinePathController::m_vEndPos>(u"m_vEndPos", u"End Position"),
        R::End(u"__Line Path Controller"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

bool CGMovieLinePathController::AcceptsType(int32_t type) { return type == nEPT_Vector3; }

bool CGMovieLinePathController::TransferOwn(CRecordTransfer& t) {
    CRecordTransfer own = t.Sub(1);
    const bool ok = own.Version() && own.Components(m_vStartPos) && own.Components(m_vEndPos);
    return t.Check(ok);
}

void CGMovieLinePathController::WriteValue(const CGVector3& value) {
    CEditParamValue record;
    record.SetVector3(value);
    WriteOut(&value, sizeof(value), record);
}

void CGMovieLinePathController::NotifyDependents() {
    CGMovieParamController::NotifyDependents();
    WriteValue(m_vStartPos);
}

bool CGMovieLinePathController::SetState(int32_t stamp, float dt) {
    if (!CGMovieParamController::SetState(stamp, dt)) return false;
    // An action time of 0 leaves the clock where it is and keeps the division below from dividing
    // by zero.
    if (m_fActionTime == 0.0f) return true;
    m_fRunningTime += dt;
    if (m_fRunningTime < m_fStartDelay) return true;
    // With delay 1, action time 4 and running time 2, t is 0.25, so x from 0 to 8 gives 2. Past
    // the end t stays 1 and the end position is written again on each update.
    float t = (m_fRunningTime - m_fStartDelay) / m_fActionTime;
    if (t > 1.0f) t = 1.0f;
    m_vValue = CGVector3{m_vStartPos.x + (m_vEndPos.x - m_vStartPos.x) * t,
                         m_vStartPos.y + (m_vEndPos.y - m_vStartPos.y) * t,
                         m_vStartPos.z + (m_vEndPos.z - m_vStartPos.z) * t};
    WriteValue(m_vValue);
    return true;
}

}  // namespace KV3
