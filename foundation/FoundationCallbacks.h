#pragma once
#include <cstdint>

namespace KV3 {

// Reports a loader's read progress (0 to 1) with the caller's user data. The
// loader stops and fails when the answer is kLoadProgressAbort. Higher
// subsystems (the level, the loading screen) supply the function, so the
// foundation's loaders never call upward directly.
using LoadProgressCallback = int32_t (*)(float progress, int32_t userData);
constexpr int32_t kLoadProgressAbort = -1;

// Clears one heap record of an array before the array deletes it: the owner
// of the record type releases what the record holds. Passed to
// CGRefArray::DeleteRecords so the foundation needs no knowledge of the record.
template <class Record>
using RecordClearCallback = void (*)(Record* record);

}  // namespace KV3
