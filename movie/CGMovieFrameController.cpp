/*
 * Gives value controllers their shared update: SetState runs the base step, advances the time and
 * calls WriteFrameValue, whose implementations can write through WriteFloat or WriteVector.
 */
#include "movie/CGMovieFrameController.h"

#include "foundation/CEditParamValue.h"
#include "foundation/CGVector3.h"

namespace KV3 {

bool CGMovieFrameController::SetState(int32_t stamp, float dt) {
    if (!CGMovieParamController::SetState(stamp, dt)) return false;
    if (m_fActionTime == 0.0f) return false;
    const float previous = m_fLocalTime;
    const float local = AdvanceTime(dt);
    // Testing the time from before the advance lets the crossing update write: with action time 1,
    // a step starting at 0.9 writes and one starting at 1 does not.
    if (m_fRunningTime < m_fStartDelay || previous >= m_fActionTime) return true;
    WriteFrameValue(local);
    return true;
}

void CGMovieFrameController::NotifyDependents() {
    CGMovieParamController::NotifyDependents();
    m_fRunningTime = 0.0f;
    m_fLocalTime = 0.0f;
    SetState(GetPassStamp() - 2, 0.0f);
}

void CGMovieFrameController::WriteFloat(float value) {
    CEditParamValue record;
    record.SetFloat(value);
    WriteOut(&value, sizeof(value), record);
}

void CGMovieFrameController::WriteVector(const CGVector3& value) {
    CEditParamValue record;
    record.SetVector3(value);
    WriteOut(&value, sizeof(value), record);
}

}  // namespace KV3
