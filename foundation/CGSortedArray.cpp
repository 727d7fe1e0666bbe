/*
 * Halves a range of raw element slots until the key is matched or its place is known, and reports
 * either the match or the index where inserting the key keeps the order.
 */
#include "foundation/CGSortedArray.h"

namespace KV3 {

int32_t SortedArray_BinarySearch(const void* key, const void* base, int32_t count,
                                 int32_t elementSize, CGSortedCompare compare, int32_t* outIndex) {
    if (!outIndex) return kSearchBadArguments;
    *outIndex = -1;
    if (!key || !compare || count < 0 || elementSize <= 0 || (!base && count != 0)) {
        return kSearchBadArguments;
    }
    const auto* bytes = static_cast<const unsigned char*>(base);
    auto at = [&](int32_t i) { return bytes + static_cast<int64_t>(i) * elementSize; };
    int32_t offset = 0;
    int32_t n = count;
    while (n >= 2) {
        const int32_t m = n / 2;
        const int32_t order = compare(key, at(offset + m));
        if (order == 0) {
            *outIndex = offset + m;
            return kSearchFound;
        }
        // With 10, 20, 30 and key 25, the probe at 20 moves offset to 2 with one slot left, and
        // the final compare against 30 gives index 2.
        if (order < 0) {
            n = m;
        } else if (n == m + 1) {
            *outIndex = offset + n;
            return kSearchNotFound;
        } else {
            offset += m + 1;
            n -= m + 1;
        }
    }
    // Reached only for an empty array, as the loop leaves at least one slot.
    if (n == 0) {
        *outIndex = 0;
        return kSearchNotFound;
    }
    const int32_t order = compare(key, at(offset));
    *outIndex = order > 0 ? offset + 1 : offset;
    return order == 0 ? kSearchFound : kSearchNotFound;
}

}  // namespace KV3
