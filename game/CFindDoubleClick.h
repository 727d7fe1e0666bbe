#pragma once
#include "foundation/CGVector2.h"

// The second press of a player's double click on a found object. The first
// press finds the object (a click rule of the scene fires while a
// hidden-object search runs) and takes it away; the second lands where the
// object was. A press within kSeconds of a find and within kRadius design
// units of the find's press is dropped whole, press and release: it is
// neither a find nor a miss, and it takes nothing else that lies there.
// Presses are told in design coordinates and the frame timer's seconds.
class CFindDoubleClick {
public:
    // SDL's double-click time where the system sets none (as under X11).
    static constexpr double kSeconds = 0.5;
    // SDL's double-click radius, taken in design units.
    static constexpr float kRadius = 32.0f;

    // A left press at the point; `searching` when a hidden-object search
    // runs. False when the press is dropped; otherwise it is the press
    // under way until EndPress.
    bool BeginPress(const KV3::CGVector2& point, double now, bool searching);
    // The press under way fired a click rule: in a search, a find.
    void OnPressFiredRule();
    void EndPress();
    // A left release; false when it ends a dropped press.
    bool TakesRelease();

private:
    bool IsSecondPress(const KV3::CGVector2& point, double now) const;

    KV3::CGVector2 m_press;
    double m_dPressTime = 0.0;
    bool m_bPressInSearch = false;
    bool m_bPressUnderWay = false;
    KV3::CGVector2 m_find;
    double m_dFindTime = 0.0;
    bool m_bFound = false;
    bool m_bReleaseDropped = false;
};
