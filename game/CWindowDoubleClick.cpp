/*
 * Drops the second press of a double click, and its release, by comparing the act that opened the
 * target window with the act of the last press taken.
 */
#include "game/CWindowDoubleClick.h"

#include "game/CFindDoubleClick.h"

using namespace KV3;

bool CWindowDoubleClick::BeginPress(const CGVector2& point, double now, uint32_t openingAct) {
    // Act 0 never matches, and a dropped press leaves the stored one unchanged, so a third press
    // is still measured from the first.
    m_bReleaseDropped = openingAct != 0 && openingAct == m_nPressAct &&
                        CFindDoubleClick::IsDoubleClick(m_press, m_dPressTime, point, now);
    if (m_bReleaseDropped) return false;
    m_press = point;
    m_dPressTime = now;
    // Stays 0 until EndPress gives this press its act.
    m_nPressAct = 0;
    return true;
}

bool CWindowDoubleClick::TakesRelease() {
    if (!m_bReleaseDropped) return true;
    m_bReleaseDropped = false;
    return false;
}
