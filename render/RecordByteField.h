#pragma once
#include <cstdint>

#include "foundation/CGFile.h"

namespace KV3 {

// One-byte record fields kept as the byte itself (flags stored as uint8), so
// a record read and written again keeps whatever byte it held. Each is one
// call of one byte; a failed read leaves the value unchanged.
inline bool Record_WriteUInt8(CGFile& file, uint8_t value) { return file.Write(&value, 1) == 1; }

inline bool Record_ReadUInt8(CGFile& file, uint8_t& value) {
    uint8_t read = 0;
    if (file.Read(&read, 1) != 1) return false;
    value = read;
    return true;
}

}  // namespace KV3
