#pragma once
#include <cstdint>

#include "foundation/CGRefArray.h"
#include "scene/CGEvent.h"

namespace KV3 {

// Kind 22: a list of colours for the states of the objects it reaches, or
// for colour properties named in the list; objects that draw text take them.
// Own record: int32 version 1, int32 count, then each element's record.
class CGColorEvent : public CGEvent {
    KV3_PROPERTY_INTERFACE(CGEvent)
public:
    static constexpr int32_t kClassID = 1076;
    static constexpr int32_t kVersion = 1;

    // One colour of the list and what it colours.
    // Record: int32 version 1, int32 property type, uint32 ARGB colour, the
    // property's name.
    class CGColorEventElement : public CEditParams {
        KV3_PROPERTY_INTERFACE(CEditParams)
    public:
        static constexpr int32_t kClassID = 1077;
        static constexpr int32_t kVersion = 1;
        // The shortest element record.
        static constexpr uint32_t kMinRecordBytes = 16;

        static constexpr int32_t kNormal = 0;
        static constexpr int32_t kOver = 1;
        static constexpr int32_t kClick = 2;
        static constexpr int32_t kDisable = 3;
        static constexpr int32_t kPropertyName = 4;

        int32_t GetClassID() override { return kClassID; }
        CGColorEventElement* Clone() override;
        bool Write(CGFile* file);
        bool Read(CGFile* file);
        // The record through a transfer of the caller's.
        bool Transfer(CRecordTransfer& t);

        int32_t GetEnumCount(const char16_t* name) override;
        int32_t GetEnumValueType(const char16_t* name) override;
        const char16_t* const* GetEnumNames(const char16_t* name) override;
        const int32_t* GetEnumValues(const char16_t* name) override;

        int32_t m_nPropertyType = kNormal;
        CGString m_strPropertyName;
        uint32_t m_dwColor = 0xFFFFFFFFu;
    };
    using Element = CGColorEventElement;

    CGColorEvent();

    int32_t GetClassID() override { return kClassID; }
    // Appends a clone of every element of a colour event's list.
    void CopyFrom(CGEvent* source) override;

    // The colour list "m_arrColors".
    int32_t GetArrayElementType(const char16_t* name) override;
    int32_t GetArraySize(const char16_t* name) override;
    bool GetArrayElement(const char16_t* name, int32_t index, CEditParamValue& value) override;
    int32_t AddNewArrayElement(const char16_t* name) override;
    bool RemoveArrayElement(const char16_t* name, int32_t index) override;
    bool ClearArray(const char16_t* name) override;
    bool SwapArrayElements(const char16_t* name, int32_t i, int32_t j) override;

    CGRefArray<Element> m_arrColors{8};

protected:
    bool TransferOwn(CRecordTransfer& t) override;

private:
    // Takes the new element into the list (released when it cannot be added).
    bool AppendElement(Element* element);
};

}  // namespace KV3
