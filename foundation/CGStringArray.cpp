/*
 * Adds ownership to the pointer array: strings are deleted before their slots are dropped or the
 * buffer is freed.
 */
#include "foundation/CGStringArray.h"

namespace KV3 {

CGStringArray& CGStringArray::operator=(CGStringArray&& other) noexcept {
    if (this != &other) {
        // The strings held so far must be deleted before the base class replaces the pointers to
        // them.
        Clear();
        CGArray::operator=(static_cast<CGArray&&>(other));
    }
    return *this;
}

void CGStringArray::DeleteAll() {
    for (int32_t i = 0; i < m_nCount; ++i) {
        CGString::Destroy(m_pItems[i]);
        m_pItems[i] = nullptr;
    }
    m_nCount = 0;
}

void CGStringArray::Clear() {
    DeleteAll();
    CGArray::Free();
}

bool CGStringArray::RemoveAt(int32_t index, bool deleteString) {
    CGString* const* slot = GetItemAddress(index);
    if (!slot) return false;
    // The pointer is saved first, since the slot no longer holds it once the base class has
    // removed the entry.
    CGString* string = *slot;
    CGArray::RemoveAt(index);
    if (deleteString) CGString::Destroy(string);
    return true;
}

}  // namespace KV3
