#include "game/CFindDoubleClick.h"

using namespace KV3;

bool CFindDoubleClick::BeginPress(const CGVector2& point, double now, bool searching) {
    if (IsSecondPress(point, now)) {
        m_bReleaseDropped = true;
        return false;
    }
    m_bReleaseDropped = false;
    m_press = point;
    m_dPressTime = now;
    m_bPressInSearch = searching;
    m_bPressUnderWay = true;
    return true;
}

// The last find of a search may end the search while its press is handled:
// the press counts as a find when the search ran as it began.
void CFindDoubleClick::OnPressFiredRule() {
    if (!m_bPressUnderWay || !m_bPressInSearch) return;
    m_find = m_press;
    m_dFindTime = m_dPressTime;
    m_bFound = true;
}

void CFindDoubleClick::EndPress() { m_bPressUnderWay = false; }

bool CFindDoubleClick::TakesRelease() {
    if (!m_bReleaseDropped) return true;
    m_bReleaseDropped = false;
    return false;
}

bool CFindDoubleClick::IsSecondPress(const CGVector2& point, double now) const {
    if (!m_bFound || now < m_dFindTime || now - m_dFindTime > kSeconds) return false;
    const CGVector2 apart = point - m_find;
    return Vec2_Dot(apart, apart) <= kRadius * kRadius;
}
