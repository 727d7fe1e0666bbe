#pragma once
#include <cstdint>

namespace KV3 {

// The mask of the lowest processor in `mask` (its lowest set bit); 0 for 0.
uint64_t FirstCpuMask(uint64_t mask);

// Restricts the calling thread to the lowest processor it may run on, so that
// the performance counter is always read on the same processor. When the
// affinity cannot be read, is empty or cannot be set, nothing changes.
void Thread_PinToFirstCpu();

}  // namespace KV3
