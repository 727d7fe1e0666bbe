#pragma once
#include <cstdint>

#include "foundation/CGBaseVectorFunction.h"
#include "foundation/PropertyRows.h"

namespace KV3 {

class CRecordTransfer;

// A circle of radius r about the origin (kind 0, class id 0x600): the point
// at distance l is (r cos(l / r), r sin(l / r), 0), starting at (r, 0, 0) and
// turning towards +y; the length is 2 pi r. A circle of radius 0 is the
// origin. Its record adds int32 version 1 and float radius.
class CGCircleVectorFinction : public CGBaseVectorFunction {
    KV3_PROPERTY_INTERFACE(CGBaseVectorFunction)

public:
    static constexpr int32_t kClassID = 0x600;
    static constexpr float kTwoPi = 6.2831855f;

    CGCircleVectorFinction() : CGBaseVectorFunction(kKindCircle, true) {}

    CGVector3& Evaluate(CGVector3& out, float l) override;
    void RecalcLength() override;

    int32_t GetClassID() override { return kClassID; }

    float GetRadius() const { return m_fRadius; }
    // Stores the radius and recomputes the length.
    void SetRadius(float radius);

private:
    bool TransferOwn(CRecordTransfer& t) override;

    float m_fRadius = 100.0f;
};

}  // namespace KV3
