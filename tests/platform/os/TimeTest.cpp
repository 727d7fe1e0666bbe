/*
 * Checks the clock and thread affinity functions against the system calls clock_gettime and
 * sched_getaffinity.
 */
#include "platform/os/Time.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <ctime>

TEST(Time, CounterIsMonotonicNanosecondsAndTickCountFollowsIt) {
    EXPECT_EQ(plat::PerformanceFrequency(), 1000000000);
    const int64_t first = plat::PerformanceCounter();
    // Read between two counter values, so first <= clockNs <= second shows the same clock and unit
    // without a tolerance.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const uint32_t ticks = plat::TickCount();
    const int64_t second = plat::PerformanceCounter();
    EXPECT_LE(first, second);
    const int64_t clockNs = static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
    EXPECT_LE(first, clockNs);
    EXPECT_LE(clockNs, second);
    // The tick count is the same clock in wrapped milliseconds.
    const uint32_t expectedTicks = static_cast<uint32_t>(clockNs / 1000000);
    // Unsigned subtraction stays right across the wrap: with 4294967295 expected and 4 read, the
    // difference is 5.
    EXPECT_LE(ticks - expectedTicks, uint32_t{1000});
}

TEST(Time, AffinityPinsTheThreadAndReturnsThePreviousMask) {
    cpu_set_t original;
    ASSERT_EQ(sched_getaffinity(0, sizeof original, &original), 0);
    uint64_t originalMask = 0;
    int firstCpu = -1;
    for (int cpu = 0; cpu < 64; ++cpu) {
        if (!CPU_ISSET(cpu, &original)) continue;
        originalMask |= uint64_t{1} << cpu;
        if (firstCpu < 0) firstCpu = cpu;
    }
    ASSERT_GE(firstCpu, 0);

    const uint64_t one = uint64_t{1} << firstCpu;
    EXPECT_EQ(plat::SetThreadAffinity(one), originalMask);
    cpu_set_t pinned;
    ASSERT_EQ(sched_getaffinity(0, sizeof pinned, &pinned), 0);
    EXPECT_EQ(CPU_COUNT(&pinned), 1);
    EXPECT_TRUE(CPU_ISSET(firstCpu, &pinned));

    EXPECT_EQ(plat::SetThreadAffinity(0), 0u);  // an empty mask is refused
    // Gives the thread its CPUs back for later tests. The mask returned also shows that the
    // refused call changed nothing.
    EXPECT_EQ(plat::SetThreadAffinity(originalMask), one);
}
