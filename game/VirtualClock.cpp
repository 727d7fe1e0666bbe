/*
 * Keeps virtual time as a count of whole nanoseconds: a step of 0.016 s adds 16000000 ticks, and
 * zero or negative steps add nothing.
 */
#include "game/VirtualClock.h"

#include <cmath>

namespace {

constexpr int64_t kTicksPerSecond = 1000000000;
int64_t s_ticks = 0;

int64_t Counter() { return s_ticks; }
int64_t Frequency() { return kTicksPerSecond; }

}  // namespace

KV3::FrameTimerClock VirtualFrameTimerClock() { return {Counter, Frequency}; }

void VirtualClock_Advance(double seconds) {
    if (seconds > 0.0) s_ticks += static_cast<int64_t>(std::llround(seconds * static_cast<double>(kTicksPerSecond)));
}
