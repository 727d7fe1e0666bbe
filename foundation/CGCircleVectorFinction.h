#pragma once
#include <cstdint>

#include "foundation/CGBaseVectorFunction.h"

namespace KV3 {

class CRecordTransfer;

// A circle of radius r about the origin (kind 0, class id 0x600): the point
// at distance l is (r cos(l / r), r sin(l / r), 0), starting at (r, 0, 0) and
// turning towards +y; the length is 2 pi r. A circle of radius 0 is the
// origin. Its record adds int32 version 1 and float radius.
class CGCircleVectorFinction : public CGBaseVectorFunction {
public:
    static constexpr int32_t kClassID = 0x600;
    static constexpr float kTwoPi = 6.2831855f;

    CGCircleVectorFinction() : CGBaseVectorFunction(kKindCircle, true) {}

    CGVector3& Evaluate(CGVector3& out, float l) override;
    void RecalcLength() override;

    int32_t GetClassID() override { return kClassID; }
    int32_t GetPropertyCount() override;
    const char16_t* GetPropertyName(int32_t index) override;
    int32_t GetPropertyType(const char16_t* name) override;
    const char16_t* GetPropertyCaption(const char16_t* name) override;
    bool SetProperty(const char16_t* name, const CEditParamValue& value) override;
    bool GetProperty(const char16_t* name, CEditParamValue& value) override;

    float GetRadius() const { return m_fRadius; }
    // Stores the radius and recomputes the length.
    void SetRadius(float radius);

private:
    bool TransferOwn(CRecordTransfer& t) override;

    float m_fRadius = 100.0f;
};

}  // namespace KV3
