#pragma once
#include <cstdint>

namespace KV3 {

// The standard CRC-32 (IEEE 802.3, as zlib and PNG compute it): reflected
// polynomial 0xEDB88320, initial value and final complement 0xFFFFFFFF.
// Null data or a count <= 0 give 0.
uint32_t Crc32_Compute(const void* data, int32_t byteCount);

}  // namespace KV3
