// The bounds that keep every wait of play finite: delays within the longest
// delay, fade and flight rates fast enough to end within the longest motion.
#include "foundation/WaitBounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace KV3::waitboundstest {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kHuge = 3e38f;

TEST(WaitBounds, DelaysEndWithinTheLongestDelay) {
    struct Case {
        float seconds;
        float capped;
        float delay;
    };
    const Case cases[] = {
        {2.5f, 2.5f, 2.5f},
        {0.0f, 0.0f, 0.0f},
        {kWaitLongestDelay, kWaitLongestDelay, kWaitLongestDelay},
        {kHuge, kWaitLongestDelay, kWaitLongestDelay},
        {std::numeric_limits<float>::infinity(), kWaitLongestDelay, kWaitLongestDelay},
        {kNaN, kWaitLongestDelay, kWaitLongestDelay},
        {-1.0f, -1.0f, 0.0f},
        {-kHuge, -kHuge, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Wait_CappedDelay(c.seconds), c.capped) << c.seconds;
        EXPECT_EQ(Wait_Delay(c.seconds), c.delay) << c.seconds;
    }
}

// The time a change over the span takes at the bounded rate.
float Duration(float rate, float span) { return span / Wait_MotionRate(rate, span); }

TEST(WaitBounds, MotionsEndWithinTheLongestMotion) {
    struct Case {
        const char* what;
        float rate;
        float span;
        float rateRun;
    };
    const Case cases[] = {
        {"a rate fast enough runs as it is", 0.8f, 1.0f, 0.8f},
        {"a slow rate is raised", 0.01f, 1.0f, 1.0f / kWaitLongestMotion},
        {"a tiny rate is raised", 1e-30f, 1.0f, 1.0f / kWaitLongestMotion},
        {"the slowest rate follows the span", 1.0f, 500.0f, 500.0f / kWaitLongestMotion},
        {"a span's sign does not matter", 0.0001f, -2.0f, 2.0f / kWaitLongestMotion},
        {"no span keeps any rate", 1e-30f, 0.0f, 1e-30f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(Wait_MotionRate(c.rate, c.span), c.rateRun) << c.what;
        if (c.span != 0.0f) {
            EXPECT_LE(Duration(c.rate, c.span), kWaitLongestMotion * 1.0001f) << c.what;
        }
    }
    // No rate, a rate against the change, and no number end it at once:
    // any step of time covers the span, a step of none does not move.
    for (const float rate : {0.0f, -2.5f, -kHuge, kNaN}) {
        const float run = Wait_MotionRate(rate, 1.0f);
        EXPECT_GE(run * (1.0f / 60.0f), 1.0f) << rate;
        EXPECT_EQ(run * 0.0f, 0.0f) << rate;
        EXPECT_FALSE(std::isnan(run * 5.0f)) << rate;
    }
}

}  // namespace
}  // namespace KV3::waitboundstest
