#pragma once
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <type_traits>

#include "foundation/CGArray.h"
#include "foundation/CGFile.h"
#include "foundation/CRefCounter.h"
#include "foundation/FoundationCallbacks.h"

namespace KV3 {

// A CGArray of pointers to counted objects. The array holds one reference on
// each element it stores, and its elements are never null. Destroying the
// array releases what it still holds.
//
// Arrays of plain heap records (not counted) use the same type with a record
// element type; they fill it with Push and empty it with DeleteRecords.
template <class T = CRefCounter>
class CGRefArray : public CGArray<T*> {
    using Base = CGArray<T*>;

public:
    explicit CGRefArray(int32_t growStep = 8) : Base(growStep) {}
    CGRefArray(CGRefArray&&) noexcept = default;
    CGRefArray& operator=(CGRefArray&& other) noexcept {
        if (this != &other) {
            ReleaseHeld();
            Base::operator=(static_cast<Base&&>(other));
        }
        return *this;
    }
    ~CGRefArray() { ReleaseHeld(); }

    // Empty, without a buffer, grow step 8; releases anything still held.
    void Init() {
        ReleaseHeld();
        this->m_nGrowStep = 8;
    }

    // Appends the object and raises its count; false for null.
    bool Add(T* object) {
        if (!object || !this->EnsureRoom()) return false;
        object->AddRef();
        this->m_pItems[this->m_nCount++] = object;
        return true;
    }
    // Inserts before `index` (0..count) and raises the object's count.
    bool InsertAt(T* object, int32_t index) {
        if (!object || index < 0 || index > this->m_nCount || !this->EnsureRoom()) return false;
        this->OpenGap(index);
        object->AddRef();
        this->m_pItems[index] = object;
        ++this->m_nCount;
        return true;
    }
    // The element with its count raised (the caller releases it), or null.
    T* GetAt(int32_t index) const {
        T* object = Base::GetAt(index);
        if (object) object->AddRef();
        return object;
    }
    // Puts the object in place of the element at `index`: raises its count,
    // then releases the element it replaces (putting an element back in its
    // own place changes nothing); false for null or an index outside.
    bool ReplaceAt(int32_t index, T* object) {
        T** slot = this->GetItemAddress(index);
        if (!object || !slot) return false;
        if (*slot == object) return true;
        object->AddRef();
        T* old = *slot;
        *slot = object;
        old->Release();
        return true;
    }
    // Takes the element out of the array, then releases it.
    bool RemoveAt(int32_t index) {
        T* const* slot = this->GetItemAddress(index);
        if (!slot) return false;
        T* object = *slot;
        this->CloseGap(index);
        --this->m_nCount;
        object->Release();
        return true;
    }
    // Reserves as AppendAll does, then appends every non-null element of
    // `other` with a reference of its own.
    bool CopyFrom(const CGRefArray& other) {
        const int32_t n = other.m_nCount;
        if (!this->ReserveFor(n)) return false;
        for (int32_t i = 0; i < n; ++i) {
            T* object = other.m_pItems[i];
            if (object && !Add(object)) return false;
        }
        return true;
    }
    // Releases every element and zeroes the slots; the buffer stays.
    void RemoveAll() {
        const int32_t n = this->m_nCount;
        this->m_nCount = 0;
        for (int32_t i = 0; i < n; ++i) {
            T* object = this->m_pItems[i];
            this->m_pItems[i] = nullptr;
            if (object) object->Release();
        }
    }
    // Releases every element and frees the buffer.
    void Free() {
        ForEachDetached([](T* object) { object->Release(); });
    }
    // For elements owned outright: destroys each whatever its count, then frees
    // the buffer.
    void DeleteObjects() {
        ForEachDetached([](T* object) { delete object; });
    }
    // For heap records holding a counted reference: clears each record through
    // `clear`, deletes it, then frees the buffer.
    void DeleteRecords(RecordClearCallback<T> clear) {
        ForEachDetached([clear](T* record) {
            if (clear) clear(record);
            delete record;
        });
    }

    // The record form of an array of editable objects: int32 1, int32 count,
    // then each element's own record, written by `write` (a member such as
    // &Element::Write, or any callable taking (element, file)). Each element
    // is held by a reference of its own while it writes. False when the file
    // is not open, a header word is not written or a write answers false.
    template <class Write>
    bool SaveAll(CGFile* file, Write&& write) const {
        if (!file || !file->IsOpen()) return false;
        const int32_t header[2] = {1, this->m_nCount};
        for (const int32_t word : header) {
            if (file->Write(&word, sizeof word) != sizeof word) return false;
        }
        for (int32_t i = 0; i < this->m_nCount; ++i) {
            T* object = this->m_pItems[i];
            if (!object) continue;
            object->AddRef();
            const bool written = WriteOne(write, object, file);
            object->Release();
            if (!written) return false;
        }
        return true;
    }
    // The same with the element's own Save(CGFile*).
    bool SaveAll(CGFile* file) const {
        return SaveAll(file, [](T* object, CGFile* f) { return object->Save(f); });
    }

private:
    template <class Write>
    static bool WriteOne(Write& write, T* object, CGFile* file) {
        using Result = std::invoke_result_t<Write&, T*, CGFile*>;
        if constexpr (std::is_void_v<Result>) {
            std::invoke(write, object, file);
            return true;
        } else {
            return static_cast<bool>(std::invoke(write, object, file));
        }
    }

    // Empties the array first (so element destructors see a consistent array),
    // then hands every former element to `dispose` and frees the old buffer.
    template <class Dispose>
    void ForEachDetached(Dispose dispose) {
        T** items = this->m_pItems;
        const int32_t n = this->m_nCount;
        this->m_pItems = nullptr;
        this->m_nCapacity = 0;
        this->m_nCount = 0;
        for (int32_t i = 0; i < n; ++i) {
            if (items[i]) dispose(items[i]);
        }
        std::free(items);
    }
    // Counted arrays release what they hold; record arrays only free the buffer
    // (their owner empties them with DeleteRecords).
    void ReleaseHeld() {
        if constexpr (std::is_base_of_v<CRefCounter, T>) {
            Free();
        } else {
            Base::Free();
        }
    }
};

}  // namespace KV3
