#pragma once
#include <cstdint>

#include "foundation/CEditParamValue.h"
#include "foundation/CGRefArray.h"

namespace KV3 {

// The editor's view of a named array of counted elements.
template <class T>
struct TGameArrayOps {
    static bool Element(CGRefArray<T>& items, int32_t index, CEditParamValue& value) {
        if (index < 0 || index >= items.GetCount()) return false;
        value.SetObjectRef(items.GetItems()[index]);
        return true;
    }
    static bool Clear(CGRefArray<T>& items) {
        items.RemoveAll();
        return true;
    }
    static bool Swap(CGRefArray<T>& items, int32_t i, int32_t j) {
        if (i < 0 || j < 0 || i >= items.GetCount() || j >= items.GetCount()) return false;
        return items.Swap(i, j);
    }
    // Appends a new element with the array's reference only.
    static int32_t AddNew(CGRefArray<T>& items, T* made) {
        const bool added = items.Add(made);
        made->Release();
        return added ? items.GetCount() - 1 : -1;
    }
};

}  // namespace KV3
