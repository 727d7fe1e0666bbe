#pragma once
#include "foundation/CGVector2.h"

// The second press of a player's double click whose first press already
// acted in a hidden-object search: it found an object (a click rule of the
// scene fired while a search ran) and took it away, or it entered a search
// room (a search that did not run as the press began runs once it is
// handled). The second press lands where the object was, or in the room
// just entered. A press within kSeconds of such a press and within kRadius
// design units of it is dropped whole, press and release: it is neither a
// find nor a miss, and it takes nothing else that lies there.
// Presses are told in design coordinates and the frame timer's seconds.
class CFindDoubleClick {
public:
    // SDL's double-click time where the system sets none (as under X11).
    static constexpr double kSeconds = 0.5;
    // SDL's double-click radius, taken in design units.
    static constexpr float kRadius = 32.0f;
    // Whether a press at `point` at `now` is the second press of a double
    // click whose first press was at `first` at `firstTime`.
    static bool IsDoubleClick(const KV3::CGVector2& first, double firstTime, const KV3::CGVector2& point, double now);

    // A left press at the point; `searching` when a hidden-object search
    // runs. False when the press is dropped; otherwise it is the press
    // under way until EndPress.
    bool BeginPress(const KV3::CGVector2& point, double now, bool searching);
    // The press under way fired a click rule: in a search, a find.
    void OnPressFiredRule();
    // The press under way is handled; `searching` when a search runs now.
    void EndPress(bool searching);
    // A left release; false when it ends a dropped press.
    bool TakesRelease();

private:
    bool IsSecondPress(const KV3::CGVector2& point, double now) const;
    void ActedAtPress();

    KV3::CGVector2 m_press;
    double m_dPressTime = 0.0;
    bool m_bPressInSearch = false;
    bool m_bPressUnderWay = false;
    // The last press that found an object or entered a search room.
    KV3::CGVector2 m_acted;
    double m_dActedTime = 0.0;
    bool m_bActed = false;
    bool m_bReleaseDropped = false;
};
