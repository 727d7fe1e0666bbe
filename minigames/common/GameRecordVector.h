#pragma once
#include <cstdint>
#include <vector>

#include "foundation/CRecordTransfer.h"

namespace KV3 {

// A counted list of fixed-size entries kept in a vector: the int32 count
// (Count with `minEntryBytes` an entry, then at most `most`, which a writer
// is held to as well), then entry(e) for each entry in order. A reader first
// fills the vector with `count` copies of `blank`, so a failed read leaves
// it partly read: read into a copy. The transfer's state answers.
template <class T, class Entry>
bool GameRecord_Vector(CRecordTransfer& t, std::vector<T>& entries, uint32_t minEntryBytes, int64_t most,
                       Entry&& entry, const T& blank = T{}) {
    int32_t count = static_cast<int32_t>(entries.size());
    if (!t.Count(count, minEntryBytes) || !t.Check(count <= most)) return false;
    if (t.IsReading()) entries.assign(static_cast<size_t>(count), blank);
    for (T& e : entries) entry(e);
    return t.Ok();
}

}  // namespace KV3
