#pragma once
#include <cstdint>

#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"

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

// The same byte as one field of a record transfer.
inline bool Transfer_UInt8(CRecordTransfer& t, uint8_t& value) {
    if (!t.Ok()) return false;
    return t.Check(t.IsReading() ? Record_ReadUInt8(t.File(), value) : Record_WriteUInt8(t.File(), value));
}

}  // namespace KV3
