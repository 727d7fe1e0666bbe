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
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(Wait_MotionRate(c.rate, c.span), c.rateRun) << c.what;
        if (c.span != 0.0f) {
            EXPECT_LE(Duration(c.rate, c.span), kWaitLongestMotion * 1.0001f) << c.what;
        }
    }
    // No rate, a rate against the change, and no number end it at once,
    // and so does any rate over no span: any step of time covers the span,
    // a step of none does not move.
    struct Instant {
        float rate;
        float span;
    };
    for (const Instant c : {Instant{0.0f, 1.0f}, Instant{-2.5f, 1.0f}, Instant{-kHuge, 1.0f}, Instant{kNaN, 1.0f},
                            Instant{1e-30f, 0.0f}, Instant{1e-6f, -0.0f}, Instant{2.0f, 0.0f}}) {
        SCOPED_TRACE(testing::Message() << c.rate << " over " << c.span);
        const float run = Wait_MotionRate(c.rate, c.span);
        EXPECT_GE(run * (1.0f / 60.0f), 1.0f);
        EXPECT_EQ(run * 0.0f, 0.0f);
        EXPECT_FALSE(std::isnan(run * 5.0f));
    }
}

// A step of a change moves the value: by the step where the float grid
// holds it, else by one float step in its direction; no step leaves it.
TEST(WaitBounds, EveryStepOfAChangeMovesTheValue) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        float value;
        float delta;
        float moved;
    };
    const Case cases[] = {
        {"a step the grid holds", 0.5f, -0.25f, 0.25f},
        {"a step up the grid holds", 0.5f, 0.125f, 0.625f},
        {"a step too fine, down", 0.5f, -1e-10f, std::nextafter(0.5f, -inf)},
        {"a step too fine, up", 0.5f, 1e-10f, std::nextafter(0.5f, inf)},
        {"a step too fine at a large value", 3e6f, 0.01f, std::nextafter(3e6f, inf)},
        {"no step", 0.5f, 0.0f, 0.5f},
        {"no step, negative zero", 0.5f, -0.0f, 0.5f},
        {"a step beyond the floats", 0.5f, -inf, -inf},
    };
    for (const Case& c : cases) EXPECT_EQ(Wait_MotionStep(c.value, c.delta), c.moved) << c.what;
}

}  // namespace
}  // namespace KV3::waitboundstest
