/*
 * Moves a clip's clock forward by scaled time unless it is paused.
 */
#include "movie/CGVideo2Timer.h"

namespace KV3 {

bool CGVideo2Timer::Advance(float dt) {
    if (m_blPaused) return false;
    m_fTime += m_fSpeed * dt;
    return true;
}

}  // namespace KV3
