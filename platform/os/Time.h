#pragma once
#include <cstdint>

namespace plat {

// A monotonic counter of high resolution (never goes back, unaffected by
// changes of the wall clock) and the number of its ticks per second.
int64_t PerformanceCounter();
int64_t PerformanceFrequency();

// Milliseconds on the monotonic clock, wrapping around every 2^32 ms.
uint32_t TickCount();

// Suspends the calling thread for at least `milliseconds` (0 yields).
void Sleep(uint32_t milliseconds);

// Restricts the calling thread to the processors whose bits are set in
// `mask` (bit n = processor n). Returns the previous mask, or 0 when the
// affinity could not be read or set.
uint64_t SetThreadAffinity(uint64_t mask);

}  // namespace plat
