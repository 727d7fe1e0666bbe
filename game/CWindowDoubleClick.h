#pragma once
#include <cstdint>

#include "foundation/CGVector2.h"

// The second press of a player's double click whose first press opened a
// window: a button's first press opens its dialog, and the second lands on
// the dialog now under the pointer. A press within the double-click time
// and radius (CFindDoubleClick's) of the last press taken is dropped whole,
// press and release, when the window it goes to came up with that press's
// input act: it does nothing in the window the first press opened. A press
// after the double-click time, or away from the first, is taken.
// Presses are told in design coordinates and the frame timer's seconds.
class CWindowDoubleClick {
public:
    // A left press at the point; `openingAct` is the input act that opened
    // the window the press goes to (0 for none). False when the press is
    // dropped; otherwise it is the last press taken.
    bool BeginPress(const KV3::CGVector2& point, double now, uint32_t openingAct);
    // The press taken was routed to the windows as the input act `act` (0
    // when it reached none).
    void EndPress(uint32_t act) { m_nPressAct = act; }
    // A left release; false when it ends a dropped press.
    bool TakesRelease();

private:
    KV3::CGVector2 m_press;
    double m_dPressTime = 0.0;
    uint32_t m_nPressAct = 0;
    bool m_bReleaseDropped = false;
};
