#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "foundation/MathFunctions.h"

namespace KV3 {

// rand x (1/32768) x count, truncated (and kept inside the list): a random
// index below count (count > 0).
inline int32_t PickScaled(size_t count) {
    const auto index = static_cast<int32_t>(Math_Random01() * static_cast<float>(count));
    return std::min(index, static_cast<int32_t>(count) - 1);
}

}  // namespace KV3
