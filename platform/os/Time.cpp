/*
 * Reads the monotonic clock for counters and ticks, sleeps through signal interruptions and
 * converts between 64-bit masks and the system's processor sets. It keeps no state of its own, so
 * the calls need no order.
 */
#include "platform/os/Time.h"

#include <pthread.h>
#include <sched.h>

#include <cerrno>
#include <ctime>

namespace plat {
namespace {

constexpr int64_t kNanosecondsPerSecond = 1000000000;

int64_t MonotonicNanoseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * kNanosecondsPerSecond + now.tv_nsec;
}

// Processors beyond the 64 a mask can name are left out of both directions.
constexpr int kMaskBits = 64;

}  // namespace

int64_t PerformanceCounter() { return MonotonicNanoseconds(); }

int64_t PerformanceFrequency() { return kNanosecondsPerSecond; }

// The cast keeps the low 32 bits, so elapsed time must be taken by unsigned subtraction: across
// the wrap, 5 minus 4294967290 still gives 11 ms.
uint32_t TickCount() { return static_cast<uint32_t>(MonotonicNanoseconds() / 1000000); }

void Sleep(uint32_t milliseconds) {
    if (milliseconds == 0) {
        sched_yield();
        return;
    }
    timespec remaining{};
    remaining.tv_sec = milliseconds / 1000;
    remaining.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000;
    // A signal ends nanosleep early and leaves the unslept time in `remaining`, so the next round
    // sleeps only the rest.
    while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
    }
}

uint64_t SetThreadAffinity(uint64_t mask) {
    // An empty mask leaves no processor to run on, so it is turned away before anything changes.
    if (mask == 0) return 0;
    cpu_set_t previous;
    CPU_ZERO(&previous);
    if (pthread_getaffinity_np(pthread_self(), sizeof previous, &previous) != 0) return 0;
    uint64_t previousMask = 0;
    for (int cpu = 0; cpu < kMaskBits; ++cpu) {
        if (CPU_ISSET(cpu, &previous)) previousMask |= uint64_t{1} << cpu;
    }
    cpu_set_t wanted;
    CPU_ZERO(&wanted);
    for (int cpu = 0; cpu < kMaskBits; ++cpu) {
        if (mask & (uint64_t{1} << cpu)) CPU_SET(cpu, &wanted);
    }
    if (pthread_setaffinity_np(pthread_self(), sizeof wanted, &wanted) != 0) return 0;
    return previousMask;
}

}  // namespace plat
