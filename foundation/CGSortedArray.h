#pragma once
#include <cstdint>
#include <type_traits>

#include "foundation/CGArray.h"

namespace KV3 {

// Compare callback of sorted arrays: negative when the key sorts before the
// element, 0 when they match, positive when after. Both arguments are
// addresses: of the key, and of the element's slot in the array (for pointer
// arrays, a pointer to the pointer).
using CGSortedCompare = int32_t (*)(const void* key, const void* element);

// Results of CGSortedArray::BinarySearch.
constexpr int32_t kSearchFound = 1;
constexpr int32_t kSearchNotFound = 2;
constexpr int32_t kSearchBadArguments = 3;

// The search behind every sorted array, shared by all element types.
int32_t SortedArray_BinarySearch(const void* key, const void* base, int32_t count,
                                 int32_t elementSize, CGSortedCompare compare, int32_t* outIndex);

// An array kept in ascending order of its compare callback, without two equal
// elements. `Array` is the array it extends: CGArray over pointers or over
// records whose first field is the key, CGRefArray, CGStringArray. Keys passed
// to the lookups are addresses, as the compare callback receives them; an
// element being inserted is its own key.
template <class Array>
class CGSortedArray : public Array {
public:
    using Element = typename Array::ValueType;
    // Pointer arrays find the element itself, record arrays its address.
    using FindResult = std::conditional_t<std::is_pointer_v<Element>, Element, Element*>;

    explicit CGSortedArray(CGSortedCompare compare = nullptr, int32_t growStep = 8)
        : Array(growStep), m_pCompare(compare) {}

    CGSortedCompare GetCompare() const { return m_pCompare; }
    void SetCompare(CGSortedCompare compare) { m_pCompare = compare; }

    static int32_t BinarySearch(const void* key, const void* base, int32_t count, int32_t elementSize,
                                CGSortedCompare compare, int32_t* outIndex) {
        return SortedArray_BinarySearch(key, base, count, elementSize, compare, outIndex);
    }

    // Index of the element matching the key, or -1.
    int32_t FindIndex(const void* key) const {
        if (!this->m_pItems || this->m_nCount <= 0) return -1;
        int32_t index = -1;
        if (Search(key, &index) != kSearchFound) return -1;
        return index;
    }
    // The matching element (its address for record arrays), or null.
    FindResult Find(const void* key) {
        const int32_t index = FindIndex(key);
        if (index < 0) return nullptr;
        if constexpr (std::is_pointer_v<Element>) {
            return this->m_pItems[index];
        } else {
            return this->m_pItems + index;
        }
    }
    // On a sorted CGRefArray: the matching element with its count raised.
    Element FindRef(const void* key)
        requires std::is_pointer_v<Element>
    {
        Element object = Find(key);
        if (object) object->AddRef();
        return object;
    }

    // Inserts a copy of *element at its place; returns its index, the index
    // of an equal element already present (nothing inserted), or -1 (no room,
    // a null pointer element, bad arguments). No count is raised: on a
    // sorted CGRefArray the caller's reference passes to the array.
    int32_t InsertIndex(const Element* element) {
        if (!element) return -1;
        const Element copy = *element;  // the element may live in the buffer
        if (!this->EnsureRoom()) return -1;
        if constexpr (std::is_pointer_v<Element>) {
            if (!copy) return -1;
        }
        int32_t index = -1;
        const int32_t found = Search(&copy, &index);
        if (found == kSearchFound) return index;
        if (found != kSearchNotFound) return -1;
        this->OpenGap(index);
        this->m_pItems[index] = copy;
        ++this->m_nCount;
        return index;
    }
    int32_t Insert(const Element& element) { return InsertIndex(&element); }

    // On a sorted CGRefArray: inserts the object at its place with a reference
    // of its own unless an equal element is present. True in both cases; false
    // for a null object, a missing buffer or bad arguments.
    bool InsertUnique(Element object)
        requires std::is_pointer_v<Element>
    {
        if (!object || !this->EnsureRoom()) return false;
        int32_t index = -1;
        const int32_t found = Search(&object, &index);
        if (found == kSearchFound) return true;
        if (found != kSearchNotFound) return false;
        this->OpenGap(index);
        object->AddRef();
        this->m_pItems[index] = object;
        ++this->m_nCount;
        return true;
    }

private:
    int32_t Search(const void* key, int32_t* index) const {
        return BinarySearch(key, this->m_pItems, this->m_nCount, sizeof(Element), m_pCompare, index);
    }

    CGSortedCompare m_pCompare = nullptr;
};

}  // namespace KV3
