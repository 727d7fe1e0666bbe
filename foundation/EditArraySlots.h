#pragma once
// The editor array slots of CEditParams declared in one line by a class that answers them itself:
// the seven every list owner declares; setting or inserting an element is declared beside it.

#define KV3_EDIT_ARRAY_SLOTS                                                                           \
    int32_t GetArrayElementType(const char16_t* name) override;                                        \
    int32_t GetArraySize(const char16_t* name) override;                                               \
    bool GetArrayElement(const char16_t* name, int32_t index, ::KV3::CEditParamValue& value) override; \
    int32_t AddNewArrayElement(const char16_t* name) override;                                         \
    bool RemoveArrayElement(const char16_t* name, int32_t index) override;                             \
    bool ClearArray(const char16_t* name) override;                                                    \
    bool SwapArrayElements(const char16_t* name, int32_t i, int32_t j) override;
