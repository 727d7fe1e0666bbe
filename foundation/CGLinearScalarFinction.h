#pragma once
#include <cstdint>

#include "foundation/CGBaseScalarFunction.h"
#include "foundation/PropertyRows.h"

namespace KV3 {

class CRecordTransfer;

// The straight line y = K x + B (kind 1, class id 0x605), unclamped, with
// the exact integral. Its record adds int32 version 1, float K, float B.
class CGLinearScalarFinction : public CGBaseScalarFunction {
    KV3_PROPERTY_INTERFACE(CGBaseScalarFunction)

public:
    static constexpr int32_t kClassID = 0x605;

    CGLinearScalarFinction() : CGBaseScalarFunction(kKindLinear) {}

    float Evaluate(float x) override;
    // The trapezoid (f(min x) + f(x)) / 2 * (x - min x).
    float Integral(float x) override;

    int32_t GetClassID() override { return kClassID; }

    float GetK() const { return m_fK; }
    float GetB() const { return m_fB; }
    void SetK(float k) { m_fK = k; }
    void SetB(float b) { m_fB = b; }

private:
    bool TransferOwn(CRecordTransfer& t) override;

    float m_fK = 1.0f;
    float m_fB = 0.0f;
};

}  // namespace KV3
