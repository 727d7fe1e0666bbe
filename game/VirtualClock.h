#pragma once
#include "foundation/CGFrameTimer.h"

// A performance counter that moves only when told: with a fixed frame step
// the loops advance it by the step each turn, so frame times are exact and
// nothing waits for real time. One per process, like the real counter.
KV3::FrameTimerClock VirtualFrameTimerClock();
void VirtualClock_Advance(double seconds);
