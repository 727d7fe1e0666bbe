/*
 * Drives a frame timer from two global integers instead of real time, so each fixture test decides
 * exactly how many counts pass between calls. A timer is built on the hand clock, the count is
 * advanced, and Tick either refuses and leaves its output untouched or reports the seconds since
 * the last accepted tick. SetUp puts both globals back before each fixture test. The last test
 * stands outside the fixture and runs against the platform counter.
 */
#include "foundation/CGFrameTimer.h"

#include <gtest/gtest.h>

#include "platform/os/Time.h"

namespace {

// A counter moved by hand: 1000 counts per second.
int64_t g_now = 0;
int64_t g_frequency = 1000;
int64_t HandCounter() { return g_now; }
int64_t HandFrequency() { return g_frequency; }

class CGFrameTimerTest : public testing::Test {
protected:
    void SetUp() override {
        // A start away from zero tells a real clock reading apart from a field that was merely
        // zeroed.
        g_now = 5000;
        g_frequency = 1000;
    }
    static KV3::FrameTimerClock Hand() { return {&HandCounter, &HandFrequency}; }
};

TEST_F(CGFrameTimerTest, InitReadsTheClock) {
    KV3::CGFrameTimer timer(Hand());
    EXPECT_EQ(timer.GetFrequency(), 1000.0);
    EXPECT_EQ(timer.GetLast(), 5000);
    EXPECT_EQ(timer.GetMinStep(), static_cast<double>(0.01f));
    g_now = 12345;
    EXPECT_DOUBLE_EQ(timer.GetSeconds(), 12.345);
}

TEST_F(CGFrameTimerTest, EarlyTicksAccumulateUntilTheStepIsReached) {
    KV3::CGFrameTimer timer(Hand());
    float seconds = -1.0f;
    g_now += 4;
    EXPECT_FALSE(timer.Tick(seconds));
    g_now += 5;  // 9 ms in all: still short of 10 ms
    EXPECT_FALSE(timer.Tick(seconds));
    EXPECT_EQ(seconds, -1.0f);
    g_now += 3;
    ASSERT_TRUE(timer.Tick(seconds));
    EXPECT_EQ(seconds, 0.012f);
    // The accepted tick moves the reference to 5012, so the next step is measured from there.
    EXPECT_EQ(timer.GetLast(), g_now);

    g_now += 10;  // exactly 0.01 s passes the widened 0.01f step
    ASSERT_TRUE(timer.Tick(seconds));
    EXPECT_EQ(seconds, 0.01f);
}

TEST_F(CGFrameTimerTest, LowerStepAndRestart) {
    KV3::CGFrameTimer timer(Hand());
    timer.SetMinStep(0.001);
    float seconds = 0.0f;
    g_now += 1;
    ASSERT_TRUE(timer.Tick(seconds));
    EXPECT_EQ(seconds, 0.001f);

    g_now += 2500;  // time spent in a nested loop
    // Restart drops the 2500 counts: the next tick reports 0.002 s, not 2.502 s.
    timer.Restart();
    g_now += 2;
    ASSERT_TRUE(timer.Tick(seconds));
    EXPECT_EQ(seconds, 0.002f);
}

TEST_F(CGFrameTimerTest, ZeroFrequencyDoesNotDivideByZero) {
    g_frequency = 0;
    KV3::CGFrameTimer timer(Hand());
    float seconds = 0.0f;
    g_now += 3;
    ASSERT_TRUE(timer.Tick(seconds));
    // With a frequency of 0 the 3 counts come out as 3.0, as if divided by 1.
    EXPECT_EQ(seconds, 3.0f);
}

TEST(CGFrameTimerGlobal, RunsOnThePlatformCounter) {
    KV3::CGFrameTimer::InitGlobal();
    KV3::CGFrameTimer& timer = KV3::CGFrameTimer::Global();
    EXPECT_EQ(timer.GetFrequency(), static_cast<double>(plat::PerformanceFrequency()));
    EXPECT_EQ(timer.GetMinStep(), static_cast<double>(0.01f));
    const double before = static_cast<double>(plat::PerformanceCounter()) / timer.GetFrequency();
    const double now = timer.GetSeconds();
    const double after = static_cast<double>(plat::PerformanceCounter()) / timer.GetFrequency();
    EXPECT_LE(before, now);
    EXPECT_LE(now, after);
}

}  // namespace
