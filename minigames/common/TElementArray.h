// Shared by every kind that lists arrays of counted elements to the editor:
// the array operations and the element kinds, answered by one line a class.
#pragma once
#include <cstdint>

#include "foundation/CEditParamValue.h"
#include "foundation/CGRefArray.h"
#include "foundation/EditArraySlots.h"
#include "foundation/StrFunctions.h"

namespace KV3 {

// The editor's array operations over one named array of counted elements
// (type 19, elements of type 11). A game that lists arrays answers
// FindElementArray with the array a name stands for (null for other names)
// and adds KV3_ELEMENT_ARRAY_SLOTS(Base) to its class; the slots then serve
// every such array and pass other names to the base.
class IElementArray {
public:
    // The most elements an editor may add to one array.
    static constexpr int32_t kMaxElements = 65536;

    virtual ~IElementArray() = default;
    virtual int32_t Size() const = 0;
    // The element as an object value; false outside the array.
    virtual bool Element(int32_t index, CEditParamValue& value) const = 0;
    // Appends a new default element; its index, or -1 when the array is
    // full or none could be made.
    virtual int32_t AddNew() = 0;
    // Releases the element and closes the gap; false outside the array.
    virtual bool Remove(int32_t index) = 0;
    virtual bool Clear() = 0;
    // Exchanges two elements; false unless both are inside the array.
    virtual bool Swap(int32_t i, int32_t j) = 0;
    // The kinds the editor may add. By default an array names none and
    // adding any kind adds a new default element, as CEditParams answers.
    virtual int32_t KindCount() const { return 0; }
    virtual int32_t KindAt(int32_t) const { return 0; }
    virtual const char16_t* KindName(int32_t) const { return nullptr; }
    virtual bool AddOfKind(int32_t) { return AddNew() >= 0; }
};

// The default maker of an array's new element.
template <class T>
T* ElementArray_New() {
    return new T();
}

// The operations over a CGRefArray<T> whose new elements `Make` builds
// (count 1, handed to the array).
template <class T, T* (*Make)() = &ElementArray_New<T>>
class TElementArray : public IElementArray {
public:
    TElementArray(const char16_t* name, CGRefArray<T>& items) : m_pName(name), m_Items(items) {}

    bool Names(const char16_t* name) const { return name && Str_Compare(name, m_pName) == 0; }
    int32_t Size() const override { return m_Items.GetCount(); }
    bool Element(int32_t index, CEditParamValue& value) const override {
        if (index < 0 || index >= m_Items.GetCount()) return false;
        value.SetObjectRef(m_Items.GetItems()[index]);
        return true;
    }
    int32_t AddNew() override {
        if (m_Items.GetCount() >= kMaxElements) return -1;
        T* made = Make();
        if (!made) return -1;
        const bool added = m_Items.Add(made);
        made->Release();
        return added ? m_Items.GetCount() - 1 : -1;
    }
    bool Remove(int32_t index) override {
        if (index < 0 || index >= m_Items.GetCount()) return false;
        return m_Items.RemoveAt(index);
    }
    bool Clear() override {
        m_Items.RemoveAll();
        return true;
    }
    bool Swap(int32_t i, int32_t j) override {
        if (i < 0 || j < 0 || i >= m_Items.GetCount() || j >= m_Items.GetCount()) return false;
        return m_Items.Swap(i, j);
    }

protected:
    CGRefArray<T>& Items() { return m_Items; }

private:
    const char16_t* m_pName;
    CGRefArray<T>& m_Items;
};

// An element array of one kind, listed by the element's class id under a
// caption; any other kind is refused.
template <class T, T* (*Make)() = &ElementArray_New<T>>
class TKindElementArray final : public TElementArray<T, Make> {
public:
    TKindElementArray(const char16_t* name, CGRefArray<T>& items, const char16_t* caption)
        : TElementArray<T, Make>(name, items), m_pCaption(caption) {}

    int32_t KindCount() const override { return 1; }
    int32_t KindAt(int32_t index) const override { return index == 0 ? T::kClassID : -1; }
    const char16_t* KindName(int32_t kind) const override { return kind == T::kClassID ? m_pCaption : nullptr; }
    bool AddOfKind(int32_t kind) override { return kind == T::kClassID && this->AddNew() >= 0; }

private:
    const char16_t* m_pCaption;
};

// The CEditParams array and element-kind slots answered through
// FindElementArray(name). Setting an element and inserting one keep the
// base's answer.
#define KV3_ELEMENT_ARRAY_SLOTS(Base)                                                                  \
public:                                                                                                \
    int32_t GetArrayElementType(const char16_t* name) override {                                       \
        return FindElementArray(name) ? ::KV3::nEPT_Object : Base::GetArrayElementType(name);          \
    }                                                                                                  \
    int32_t GetArraySize(const char16_t* name) override {                                              \
        ::KV3::IElementArray* a = FindElementArray(name);                                              \
        return a ? a->Size() : Base::GetArraySize(name);                                               \
    }                                                                                                  \
    bool GetArrayElement(const char16_t* name, int32_t index, ::KV3::CEditParamValue& value) override { \
        ::KV3::IElementArray* a = FindElementArray(name);                                              \
        return a ? a->Element(index, value) : Base::GetArrayElement(name, index, value);               \
    }                                                                                                  \
    int32_t AddNewArrayElement(const char16_t* name) override {                                        \
        ::KV3::IElementArray* a = FindElementArray(name);                                              \
        return a ? a->AddNew() : Base::AddNewArrayElement(name);                                       \
    }                                                                                                  \
    bool RemoveArrayElement(const char16_t* name, int32_t index) override {                            \
        ::KV3::IElementArray* a = FindElementArray(name);                                              \
        return a ? a->Remove(index) : Base::RemoveArrayElement(name, index);                           \
    }                                                                                                  \
    bool ClearArray(const char16_t* name) override {                                                   \
        ::KV3::IElementArray* a = FindElementArray(name);                                              \
        return a ? a->Clear() : Base::ClearArray(name);                                                \
    }                                                                                                  \
    bool SwapArrayElements(const char16_t* name, int32_t i, int32_t j) override {                      \
        ::KV3::IElementArray* a = FindElementArray(name);                                              \
        return a ? a->Swap(i, j) : Base::SwapArrayElements(name, i, j);                                \
    }                                                                                                  \
    int32_t GetArrayElementKindCount(const char16_t* name) override {                                  \
        return FindElementArray(name) ? FindElementArray(name)->KindCount()                            \
                                      : Base::GetArrayElementKindCount(name);                          \
    }                                                                                                  \
    int32_t GetArrayElementKindByIndex(const char16_t* name, int32_t index) override {                 \
        return FindElementArray(name) ? FindElementArray(name)->KindAt(index)                          \
                                      : Base::GetArrayElementKindByIndex(name, index);                 \
    }                                                                                                  \
    const char16_t* GetArrayElementKindName(const char16_t* name, int32_t kind) override {             \
        return FindElementArray(name) ? FindElementArray(name)->KindName(kind)                         \
                                      : Base::GetArrayElementKindName(name, kind);                     \
    }                                                                                                  \
    bool AddArrayElementOfKind(const char16_t* name, int32_t kind) override {                          \
        return FindElementArray(name) ? FindElementArray(name)->AddOfKind(kind)                        \
                                      : Base::AddArrayElementOfKind(name, kind);                       \
    }                                                                                                  \
                                                                                                       \
private:

// The declarations of the CEditParams array slots, setting an element
// included, for a class that answers them itself in its .cpp.
#define KV3_ARRAY_SLOT_DECLARATIONS                                                                        \
    KV3_EDIT_ARRAY_SLOTS                                                                                   \
    bool SetArrayElement(const char16_t* name, int32_t index, const ::KV3::CEditParamValue& value) override;

}  // namespace KV3
