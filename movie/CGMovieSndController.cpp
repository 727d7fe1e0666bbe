/*
 * Turns the running time into a play command after the start delay and a stop command at the end
 * of the action time. Two flags keep each command to one write until NotifyDependents clears them
 * for a restart. A seek runs the base update first and then offers the time as a float to each
 * bound link.
 */
#include "movie/CGMovieSndController.h"

#include "foundation/CEditParamValue.h"
#include "foundation/CRecordTransfer.h"

namespace KV3 {

CGMovieSndController::CGMovieSndController() : CGMovieParamController(MovieCtrl_Sound) {
    m_strID.Assign(u"Sound_ctrl_");
}

bool CGMovieSndController::AcceptsType(int32_t type) { return type == nEPT_Enum; }

bool CGMovieSndController::TransferOwn(CRecordTransfer& t) {
    CRecordTransfer own = t.Sub(1);
    return t.Check(own.Version());
}

void CGMovieSndController::WriteCommand(int32_t command) {
    CEditParamValue record;
    record.SetInt(command);
    WriteOutNoAddress(&command, record);
}

void CGMovieSndController::NotifyDependents() {
    CGMovieParamController::NotifyDependents();
    m_blStarted = false;
    m_blStopped = false;
    WriteCommand(kCmdStop);
}

bool CGMovieSndController::SetState(int32_t stamp, float dt) {
    if (!CGMovieParamController::SetState(stamp, dt)) return false;
    if (m_fActionTime == 0.0f) return true;
    m_fRunningTime += dt;
    // With delay 1 and action time 2, play goes out past 1 and stop from 3 on. One step from 0 to
    // 4 sends both, play before stop.
    if (m_fRunningTime > m_fStartDelay && !m_blStarted) {
        m_blStarted = true;
        WriteCommand(kCmdPlay);
    }
    if (!(m_fStartDelay + m_fActionTime > m_fRunningTime) && !m_blStopped) {
        m_blStopped = true;
        WriteCommand(kCmdStop);
    }
    return true;
}

void CGMovieSndController::SetTime(float t) {
    CGMovieParamController::SetTime(t);
    CEditParamValue position;
    position.SetFloat(t);
    const CGCountedRef<CGControlable> keep(this);
    for (int32_t i = 0; i < m_arrLinks.GetCount(); ++i) {
        CLink* link = m_arrLinks.GetAt(i);
        if (link && link->m_Target) link->m_Target->SetProperty(link->m_strParamName.GetText(), position);
    }
}

}  // namespace KV3
