#include "foundation/ProcessorPinning.h"

#include "platform/os/Time.h"

namespace KV3 {

uint64_t FirstCpuMask(uint64_t mask) { return mask & (~mask + 1); }

void Thread_PinToFirstCpu() {
    // The platform reads the current mask only while setting a new one:
    // allowing every processor briefly hands back the mask the thread had.
    const uint64_t allowed = plat::SetThreadAffinity(~uint64_t{0});
    if (allowed == 0) return;
    if (plat::SetThreadAffinity(FirstCpuMask(allowed)) == 0) plat::SetThreadAffinity(allowed);
}

}  // namespace KV3
