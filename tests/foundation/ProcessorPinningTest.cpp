/*
 * Checks how the lowest processor is picked from a bit mask and that pinning narrows a real thread
 * to it. The second test gives a worker thread the last two processors the process may use, pins
 * it, and compares what the worker then reads back.
 */
#include "foundation/ProcessorPinning.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <thread>
#include <vector>

#include "platform/os/Time.h"

namespace {

TEST(ProcessorPinning, FirstCpuIsTheLowestSetBit) {
    // 0x0C is binary 1100, so its lowest set bit is 0x04; an empty mask gives 0.
    const struct {
        uint64_t mask, first;
    } cases[] = {
        {0x0C, 0x04}, {0x01, 0x01}, {0xFF, 0x01}, {0, 0}, {uint64_t{1} << 63, uint64_t{1} << 63},
    };
    for (const auto& c : cases) EXPECT_EQ(KV3::FirstCpuMask(c.mask), c.first) << c.mask;
}

std::vector<int> AllowedCpus() {
    cpu_set_t set;
    CPU_ZERO(&set);
    std::vector<int> cpus;
    // Pid 0 means the calling thread, so the worker reads its own set through this helper. On
    // failure the list is empty, and the test is skipped.
    if (sched_getaffinity(0, sizeof set, &set) != 0) return cpus;
    // Stops at 64 because the processors have to fit a 64-bit mask.
    for (int cpu = 0; cpu < 64; ++cpu) {
        if (CPU_ISSET(cpu, &set)) cpus.push_back(cpu);
    }
    return cpus;
}

// Runs on a thread of its own so the test process keeps its processors.
TEST(ProcessorPinning, PinsTheThreadToItsLowestProcessor) {
    const std::vector<int> cpus = AllowedCpus();
    if (cpus.size() < 2) GTEST_SKIP() << "needs two processors";
    // The list is in rising order. With three or more processors, low is then not processor 0, so
    // pinning to a fixed first processor would fail.
    const int low = cpus[cpus.size() - 2];
    const int high = cpus[cpus.size() - 1];

    std::vector<int> pinned;
    std::thread worker([&] {
        if (plat::SetThreadAffinity((uint64_t{1} << low) | (uint64_t{1} << high)) == 0) return;
        KV3::Thread_PinToFirstCpu();
        pinned = AllowedCpus();
    });
    // The worker writes pinned without a lock, so it is read only after the join.
    worker.join();
    EXPECT_EQ(pinned, std::vector<int>{low});
}

}  // namespace
