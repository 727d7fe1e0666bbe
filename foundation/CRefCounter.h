#pragma once
#include <cstdint>

namespace KV3 {

// Base of every counted engine object. A new object starts with count 1, held
// by its creator; holders raise the count directly and give their reference
// back with Release, which destroys the object once the count falls to 0 or
// below. Counts are changed on the window thread only.
class CRefCounter {
public:
    CRefCounter() = default;
    CRefCounter(const CRefCounter&) = delete;
    CRefCounter& operator=(const CRefCounter&) = delete;
    virtual ~CRefCounter() = default;

    void AddRef() { ++m_nRefCount; }
    // Returns the new count; 0 or below means the object is gone.
    int32_t Release() {
        const int32_t count = --m_nRefCount;
        if (count <= 0) Destroy();
        return count;
    }
    int32_t GetRefCount() const { return m_nRefCount; }

protected:
    int32_t m_nRefCount = 1;

private:
    // Kept out of line: inlined into a caller that has just made an object,
    // the compiler guesses at the destructor to call and warns about the
    // guess it made for another class.
    [[gnu::noinline]] void Destroy() { delete this; }
};

// Holds one counted reference. Storing an object takes a reference of its
// own; the holder gives it back when it is emptied, reassigned or destroyed.
template <class T = CRefCounter>
class CGCountedRef {
public:
    CGCountedRef() = default;
    explicit CGCountedRef(T* object) { Init(object); }
    CGCountedRef(const CGCountedRef& other) { Init(other.m_pObject); }
    CGCountedRef& operator=(const CGCountedRef& other) {
        Assign(other.m_pObject);
        return *this;
    }
    ~CGCountedRef() { Release(); }

    // Stores the pointer and raises its count; for a holder that is empty.
    void Init(T* object) {
        m_pObject = object;
        if (m_pObject) m_pObject->AddRef();
    }
    // The held object with its count raised (the caller releases it), or null.
    T* Get() const {
        if (m_pObject) m_pObject->AddRef();
        return m_pObject;
    }
    // Replaces the held object; assigning the held object again changes nothing.
    void Assign(T* object) {
        if (object == m_pObject) return;
        Release();
        if (!object) return;
        m_pObject = object;
        m_pObject->AddRef();
    }
    // Takes over a reference the caller holds (a new object, or one handed
    // back with its count raised) without raising the count, and gives the
    // old object back. Adopting the held object gives the surplus reference
    // back; null empties the holder.
    void Adopt(T* object) {
        if (object && object == m_pObject) {
            object->Release();
            return;
        }
        Release();
        m_pObject = object;
    }
    void Release() {
        if (!m_pObject) return;
        T* old = m_pObject;
        m_pObject = nullptr;
        old->Release();
    }
    // The held object without touching its count.
    T* Peek() const { return m_pObject; }
    T* operator->() const { return m_pObject; }
    explicit operator bool() const { return m_pObject != nullptr; }

private:
    T* m_pObject = nullptr;
};

}  // namespace KV3
