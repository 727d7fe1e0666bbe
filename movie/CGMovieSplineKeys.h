#pragma once
#include <cstdint>

#include "foundation/CEditParams.h"
#include "foundation/CGString.h"
#include "foundation/CGVector3.h"
#include "foundation/PropertyRows.h"

namespace KV3 {

class CRecordTransfer;

// A key of a float spline controller: its value and the time to the next
// key; the start time is the sum of the key times before it.
class CGMFSplineKey : public CEditParams {
    KV3_PROPERTY_INTERFACE(CEditParams)
public:
    using Value = float;
    static constexpr int32_t kClassID = 0x219;

    int32_t GetClassID() override { return kClassID; }
    CEditParams* Clone() override;
    // " ( <value> ) - <key time> sec".
    const char16_t* GetDisplaySuffix() override;

    float m_fStartTime = 0.0f;
    float m_fKeyTime = 1.0f;
    float m_fValue = 0.0f;

    Value& KeyValue() { return m_fValue; }
    // The value's record: one float.
    static constexpr uint32_t kValueBytes = 4;
    bool TransferValue(CRecordTransfer& t);
    // The key time and value of another key.
    void CopyKeyFrom(const CGMFSplineKey& other);

private:
    CGString m_strSuffix;
};

// A key of a vector spline controller.
class CGMVSplineKey : public CEditParams {
    KV3_PROPERTY_INTERFACE(CEditParams)
public:
    using Value = CGVector3;
    static constexpr int32_t kClassID = 0x215;

    int32_t GetClassID() override { return kClassID; }
    CEditParams* Clone() override;
    // " (x, y, z) - <key time> sec".
    const char16_t* GetDisplaySuffix() override;

    float m_fStartTime = 0.0f;
    float m_fKeyTime = 1.0f;
    CGVector3 m_vPos{};

    Value& KeyValue() { return m_vPos; }
    // The value's record: three floats in one call.
    static constexpr uint32_t kValueBytes = 12;
    bool TransferValue(CRecordTransfer& t);
    void CopyKeyFrom(const CGMVSplineKey& other);

private:
    CGString m_strSuffix;
};

}  // namespace KV3
