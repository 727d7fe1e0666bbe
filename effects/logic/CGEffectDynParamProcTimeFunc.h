#pragma once
#include <cstdint>

#include "effects/logic/CGEffectDynParamProc.h"
#include "foundation/PropertyRows.h"

namespace KV3 {

// Functions of the time-function proc: y = A + B * f(C * t + D).
enum EEffectTimeFunc : int32_t {
    nETF_Sin = 0,
    nETF_Cos = 1,
    nETF_Tan = 2,
    nETF_Sqrt = 3,    // 0 for a negative argument
    nETF_Square = 4,
    nETF_Count = 5,   // this and every other id: f = 1
};

// Writes A + B * f(C * t + D) into its result field, t being the proc's own
// clock. The argument, the result, or both can be taken in degrees and
// converted to radians. The vector result fields write nothing.
//
// Kind part of its record: int32 version 1, int32 function id, float A, B,
// C, D, byte convert argument, byte convert result.
class CGEffectDynParamProcTimeFunc : public CGEffectDynParamProc {
    KV3_PROPERTY_INTERFACE(CGEffectDynParamProc)

public:
    CGEffectDynParamProcTimeFunc() : CGEffectDynParamProc(kKindTimeFunc) {}

    // Function sine, A 0, B 1, C 1, D 0, no conversion (result field, clock
    // and id stay).
    void Clear() override;
    CGEffectDynParamProcTimeFunc* Clone() override;
    void Update(float dt, EffectParamBlock& block) override;
    void CopyFrom(const CGEffectDynParamProc& source) override;

    // The formula's value at time t.
    float Evaluate(float t) const;

    int32_t GetEnumCount(const char16_t* name) override;
    int32_t GetEnumValueType(const char16_t* name) override;
    const char16_t* const* GetEnumNames(const char16_t* name) override;
    const int32_t* GetEnumValues(const char16_t* name) override;

private:
    bool TransferOwn(CRecordTransfer& t) override;

    bool m_blConvertArgToRadians = false;
    bool m_blConvertResultToRadians = false;
    int32_t m_nFuncID = nETF_Sin;
    float m_fA = 0.0f;
    float m_fB = 1.0f;
    float m_fC = 1.0f;
    float m_fD = 0.0f;
};

}  // namespace KV3
