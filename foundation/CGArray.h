#pragma once
#include <algorithm>
#include <concepts>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>

namespace KV3 {

// Element types whose fresh slots must hold an "empty" value specialise this
// with `static T Value()`; growth then writes that value into every new slot.
// Slots of other types start zeroed.
template <class T>
struct CGArraySlotDefault {};

template <class T>
concept CGArrayHasSlotDefault = requires {
    { CGArraySlotDefault<T>::Value() } -> std::convertible_to<T>;
};

// The engine's growable array: {grow step, capacity, count, items}. Elements
// are moved bitwise, so they must be trivially copyable. The buffer comes
// from the C heap and never shrinks on its own. Adding to a full array grows
// it by whole grow steps, but by at least half its capacity, so an array
// filled one element at a time moves each element a bounded number of times
// (not once per grow step). A refused or failed growth leaves the array as
// it was.
template <class T>
class CGArray {
    static_assert(std::is_trivially_copyable_v<T>, "array elements are moved bitwise");

public:
    using ValueType = T;

    explicit CGArray(int32_t growStep = 8) : m_nGrowStep(growStep) {}
    CGArray(const CGArray&) = delete;
    CGArray& operator=(const CGArray&) = delete;
    CGArray(CGArray&& other) noexcept { TakeFrom(other); }
    CGArray& operator=(CGArray&& other) noexcept {
        if (this != &other) {
            Free();
            TakeFrom(other);
        }
        return *this;
    }
    ~CGArray() { Free(); }

    int32_t GetGrowStep() const { return m_nGrowStep; }
    void SetGrowStep(int32_t growStep) { m_nGrowStep = growStep; }
    int32_t GetCapacity() const { return m_nCapacity; }
    int32_t GetCount() const { return m_nCount; }
    T* GetItems() { return m_pItems; }
    const T* GetItems() const { return m_pItems; }
    T* begin() { return m_pItems; }
    T* end() { return m_pItems ? m_pItems + m_nCount : nullptr; }
    const T* begin() const { return m_pItems; }
    const T* end() const { return m_pItems ? m_pItems + m_nCount : nullptr; }

    // Capacity += grow step. The used elements move to the new buffer; every
    // other slot holds the type's slot default, or zeros.
    bool Grow() { return GrowTo(int64_t{m_nCapacity} + m_nGrowStep); }
    // Growth of byte arrays (new bytes as allocated).
    bool GrowValue() {
        static_assert(sizeof(T) == 1, "GrowValue is the growth of byte arrays");
        return Grow();
    }
    // Growth of record arrays whose new slots take the record's empty value.
    bool GrowWithDefaults() {
        static_assert(CGArrayHasSlotDefault<T>, "the element type has no slot default");
        return Grow();
    }

    // Address of element `index`; null when out of range or without a buffer.
    T* GetItemAddress(int32_t index) {
        if (!m_pItems || static_cast<uint32_t>(index) >= static_cast<uint32_t>(m_nCount)) return nullptr;
        return m_pItems + index;
    }
    const T* GetItemAddress(int32_t index) const {
        return const_cast<CGArray*>(this)->GetItemAddress(index);
    }
    // The element, or a zero value (null for pointers) when out of range.
    T GetAt(int32_t index) const {
        const T* item = GetItemAddress(index);
        return item ? *item : T{};
    }

    // Appends a pointer without touching any reference count; false for null.
    bool Push(T pointer)
        requires std::is_pointer_v<T>
    {
        if (!pointer || !EnsureRoom()) return false;
        m_pItems[m_nCount++] = pointer;
        return true;
    }
    bool AppendValue(const T& value) {
        const T copy = value;  // the value may live in the buffer a growth frees
        if (!EnsureRoom()) return false;
        m_pItems[m_nCount++] = copy;
        return true;
    }
    // Inserts before `index` (0..count; count appends).
    bool InsertValueAt(int32_t index, const T& value) {
        const T copy = value;
        if (index < 0 || index > m_nCount || !EnsureRoom()) return false;
        OpenGap(index);
        m_pItems[index] = copy;
        ++m_nCount;
        return true;
    }
    // Makes room for n more elements and counts them in use; adding none
    // succeeds even without a buffer.
    bool AddCount(int32_t n) {
        if (n < 0) return false;
        if (n == 0) return true;
        const int64_t needed = int64_t{m_nCount} + n;
        if (needed > m_nCapacity && !GrowToHold(needed)) return false;
        if (!m_pItems) return false;
        m_nCount = static_cast<int32_t>(needed);
        return true;
    }
    // Appends every element of `other`, first reserving room for its count.
    bool AppendAll(const CGArray& other) {
        const int32_t n = other.m_nCount;  // fixed first: `other` may be this array
        if (!ReserveFor(n)) return false;
        for (int32_t i = 0; i < n; ++i) {
            if (!AppendValue(other.m_pItems[i])) return false;
        }
        return true;
    }
    // Removes element `index` without releasing or freeing it.
    bool RemoveAt(int32_t index) {
        if (!GetItemAddress(index)) return false;
        CloseGap(index);
        --m_nCount;
        return true;
    }
    bool Swap(int32_t i, int32_t j) {
        T* a = GetItemAddress(i);
        T* b = GetItemAddress(j);
        if (!a || !b) return false;
        const T held = *a;
        *a = *b;
        *b = held;
        return true;
    }
    // Zeroes the used slots and empties the array; the buffer stays.
    void Reset() {
        if (m_pItems) std::memset(static_cast<void*>(m_pItems), 0, sizeof(T) * m_nCount);
        m_nCount = 0;
    }
    // Frees the buffer; the elements themselves are not touched.
    void Free() {
        std::free(m_pItems);
        m_pItems = nullptr;
        m_nCapacity = 0;
        m_nCount = 0;
    }

protected:
    // When the capacity is below n, the capacity becomes n plus one grow step.
    bool ReserveFor(int32_t n) { return m_nCapacity >= n || GrowTo(int64_t{n} + m_nGrowStep); }
    // Grows when full; false when the growth is refused or fails.
    bool EnsureRoom() {
        if (m_nCount >= m_nCapacity && !GrowToHold(int64_t{m_nCount} + 1)) return false;
        return m_pItems != nullptr;
    }
    void OpenGap(int32_t index) {
        if (index < m_nCount) {
            std::memmove(static_cast<void*>(m_pItems + index + 1), m_pItems + index,
                         sizeof(T) * (m_nCount - index));
        }
    }
    void CloseGap(int32_t index) {
        std::memmove(static_cast<void*>(m_pItems + index), m_pItems + index + 1,
                     sizeof(T) * (m_nCount - index - 1));
    }

    int32_t m_nGrowStep = 8;
    int32_t m_nCapacity = 0;
    int32_t m_nCount = 0;
    T* m_pItems = nullptr;

private:
    // The buffer's byte size must fit 32 bits: byte counts of arrays are
    // 32-bit values throughout the engine and its files.
    static constexpr int64_t kMaxBytes = 0xFFFFFFFFll;
    static constexpr int64_t kMaxElements = std::min<int64_t>(INT32_MAX, kMaxBytes / static_cast<int64_t>(sizeof(T)));

    bool GrowTo(int64_t capacity) {
        if (capacity <= m_nCapacity || capacity > INT32_MAX) return false;
        if (capacity * static_cast<int64_t>(sizeof(T)) > kMaxBytes) return false;
        T* items = static_cast<T*>(std::malloc(sizeof(T) * static_cast<size_t>(capacity)));
        if (!items) return false;
        // Every slot past the used ones is fresh in the new buffer.
        FillFresh(items + m_nCount, capacity - m_nCount);
        if (m_pItems) std::memcpy(static_cast<void*>(items), m_pItems, sizeof(T) * m_nCount);
        std::free(m_pItems);
        m_pItems = items;
        m_nCapacity = static_cast<int32_t>(capacity);
        return true;
    }
    // Room for `needed` elements in one move: as many whole grow steps as it
    // takes, or half the capacity more when that is larger and within the
    // limits (the steps alone when that larger buffer cannot be had).
    bool GrowToHold(int64_t needed) {
        if (m_nGrowStep <= 0) return false;
        const int64_t steps = (needed - m_nCapacity + m_nGrowStep - 1) / m_nGrowStep;
        const int64_t stepped = m_nCapacity + steps * m_nGrowStep;
        const int64_t capacity = m_nCapacity;
        const int64_t geometric = std::min(capacity + capacity / 2, kMaxElements);
        if (geometric > stepped && GrowTo(geometric)) return true;
        return GrowTo(stepped);
    }
    static void FillFresh(T* slots, int64_t n) {
        if constexpr (CGArrayHasSlotDefault<T>) {
            const T value = CGArraySlotDefault<T>::Value();
            for (int64_t i = 0; i < n; ++i) slots[i] = value;
        } else {
            std::memset(static_cast<void*>(slots), 0, sizeof(T) * static_cast<size_t>(n));
        }
    }
    void TakeFrom(CGArray& other) {
        m_nGrowStep = other.m_nGrowStep;
        m_nCapacity = other.m_nCapacity;
        m_nCount = other.m_nCount;
        m_pItems = other.m_pItems;
        other.m_pItems = nullptr;
        other.m_nCapacity = 0;
        other.m_nCount = 0;
    }
};

}  // namespace KV3
