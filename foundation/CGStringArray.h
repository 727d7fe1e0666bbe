#pragma once
#include <cstdint>

#include "foundation/CGArray.h"
#include "foundation/CGString.h"

namespace KV3 {

// A CGArray of heap strings that the array owns: it deletes the strings it
// drops, and destroying the array deletes what it still holds.
class CGStringArray : public CGArray<CGString*> {
public:
    explicit CGStringArray(int32_t growStep = 8) : CGArray(growStep) {}
    CGStringArray(CGStringArray&&) noexcept = default;
    CGStringArray& operator=(CGStringArray&& other) noexcept;
    ~CGStringArray() { Clear(); }

    // Deletes every string and zeroes the slots; the buffer stays.
    void DeleteAll();
    // Deletes every string and frees the buffer.
    void Clear();
    // Takes string `index` out of the array, deleting it when asked.
    bool RemoveAt(int32_t index, bool deleteString);
};

}  // namespace KV3
