/*
 * Clamps delays and motion rates with comparisons written so that a NaN delay or rate, which fails
 * them, still ends up with a bounded wait.
 */
#include "foundation/WaitBounds.h"

#include <cmath>
#include <limits>

namespace KV3 {

float Wait_CappedDelay(float seconds) { return seconds <= kWaitLongestDelay ? seconds : kWaitLongestDelay; }

float Wait_Delay(float seconds) {
    const float capped = Wait_CappedDelay(seconds);
    return capped > 0.0f ? capped : 0.0f;
}

float Wait_MotionRate(float rate, float span) {
    if (!(rate > 0.0f) || span == 0.0f) return std::numeric_limits<float>::max();
    // A span of -50 gives 5 here, so a rate of 2 is raised to 5 and one of 8 stays.
    const float slowest = std::fabs(span) / kWaitLongestMotion;
    return rate < slowest ? slowest : rate;
}

float Wait_MotionStep(float value, float delta) {
    const float moved = value + delta;
    if (moved != value || delta == 0.0f) return moved;
    return std::nextafter(value, delta > 0.0f ? std::numeric_limits<float>::infinity()
                                              : -std::numeric_limits<float>::infinity());
}

}  // namespace KV3
