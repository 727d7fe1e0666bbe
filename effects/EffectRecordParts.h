#pragma once
#include <cstdint>

#include "foundation/CGRefArray.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/PropertyRowTags.h"

namespace KV3 {

// Pieces the effect families share when they declare their records (and,
// through foundation/PropertyRowTags.h, their property rows).

// A counted list of owned records: a writer stores the count and each
// item's Save(CGFile*); a reader checks the count against `minItemBytes`
// and hands the file to add(file) once per item, which reads one record
// and appends it (false at a damaged one). Elements are appended to what
// the list holds.
template <class T, class Add>
bool Transfer_RecordList(CRecordTransfer& t, CGArray<T*>& list, uint32_t minItemBytes, Add&& add) {
    int32_t count = list.GetCount();
    if (t.IsWriting()) {
        return t.List(count, minItemBytes, [&](int32_t i) { return list.GetItems()[i]->Save(&t.File()); });
    }
    return t.List(count, minItemBytes, [&](int32_t) { return add(t.File()); });
}

// A reader's add for Transfer_RecordList: appends the new object (count 1)
// read(file) makes, dropping the reader's reference; false for null.
template <class T>
bool RecordList_Append(CGRefArray<T>& list, T* item) {
    if (!item) return false;
    const bool added = list.Add(item);
    item->Release();
    return added;
}

}  // namespace KV3
