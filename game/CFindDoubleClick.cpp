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
    ActedAtPress();
}

// A search that starts while the press is handled started with it: the
// press entered the search's room.
void CFindDoubleClick::EndPress(bool searching) {
    if (m_bPressUnderWay && !m_bPressInSearch && searching) ActedAtPress();
    m_bPressUnderWay = false;
}

bool CFindDoubleClick::TakesRelease() {
    if (!m_bReleaseDropped) return true;
    m_bReleaseDropped = false;
    return false;
}

void CFindDoubleClick::ActedAtPress() {
    m_acted = m_press;
    m_dActedTime = m_dPressTime;
    m_bActed = true;
}

bool CFindDoubleClick::IsDoubleClick(const CGVector2& first, double firstTime, const CGVector2& point, double now) {
    if (now < firstTime || now - firstTime > kSeconds) return false;
    const CGVector2 apart = point - first;
    return Vec2_Dot(apart, apart) <= kRadius * kRadius;
}

bool CFindDoubleClick::IsSecondPress(const CGVector2& point, double now) const {
    return m_bActed && IsDoubleClick(m_acted, m_dActedTime, point, now);
}
