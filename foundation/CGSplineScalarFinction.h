#pragma once
#include <cstdint>

#include "foundation/CGArray.h"
#include "foundation/CGBaseScalarFunction.h"
#include "foundation/SplineFormulas.h"
#include "foundation/PropertyRows.h"

namespace KV3 {

class CRecordTransfer;

// A key-based curve (kind 0, class id 0x604) whose segments are linear,
// Bezier (quadratic, cubic, quartic) or uniform cubic B-spline curves
// (ESplineType). Keys lie in increasing x; SetKey pins the first key to min
// x and the last to max x. Values are clamped into the y range; x outside
// the range evaluates to 0 unless the curve is looped. A segment whose keys
// share one x evaluates at its first key, never to a value that is not a
// number.
//
// Its record adds int32 version 1, int32 spline type, uint8 looped flag,
// int32 key count n and the n keys as one block of n x 24 bytes.
class CGSplineScalarFinction : public CGBaseScalarFunction {
    KV3_PROPERTY_INTERFACE(CGBaseScalarFunction)

public:
    static constexpr int32_t kClassID = 0x604;

    CGSplineScalarFinction() : CGBaseScalarFunction(kKindSpline) {}

    float Evaluate(float x) override;
    float Integral(float x) override;
    int32_t GetKeyCount() override { return m_arrPoints.GetCount(); }
    bool GetKey(int32_t index, SScalarKey& out) override;
    // Pins the ends; an inner key must lie strictly between its neighbours.
    bool SetKey(int32_t index, const SScalarKey& key) override;
    // Exact for linear segments, numeric for the others.
    float IntegrateSegment(float a, float b, float epsilon) override;
    void BuildCache() override;
    void RemapKeysX(float oldMin, float oldMax, float newMin, float newMax) override;
    void RemapKeysY(float oldMin, float oldMax, float newMin, float newMax) override;

    int32_t GetClassID() override { return kClassID; }
    // "m_nSplineType" has 5 entries; every other name answers -1.
    int32_t GetEnumCount(const char16_t* name) override;
    int32_t GetEnumValueType(const char16_t* name) override;
    const char16_t* const* GetEnumNames(const char16_t* name) override;
    const int32_t* GetEnumValues(const char16_t* name) override;
    int32_t GetArrayElementType(const char16_t* name) override;
    int32_t GetArraySize(const char16_t* name) override;
    bool SetArrayElement(const char16_t* name, int32_t index, const CEditParamValue& value) override;
    bool GetArrayElement(const char16_t* name, int32_t index, CEditParamValue& value) override;
    int32_t AddNewArrayElement(const char16_t* name) override;
    bool InsertNewArrayElement(const char16_t* name, int32_t index) override;
    bool RemoveArrayElement(const char16_t* name, int32_t index) override;
    bool ClearArray(const char16_t* name) override;
    bool SwapArrayElements(const char16_t* name, int32_t i, int32_t j) override;

    int32_t GetSplineType() const { return m_nSplineType; }
    void SetSplineType(int32_t type);
    bool IsLooped() const { return m_blLooped; }
    void SetLooped(bool looped) { m_blLooped = looped; }
    // Appends a key as it is, without pinning or checks (for building curves
    // in code); invalidates the cache.
    bool AppendKey(const SScalarKey& key);

private:
    bool TransferOwn(CRecordTransfer& t) override;

    // Start key of the segment holding x (binary search by segment).
    int32_t FindSegment(float x);
    // The key, or an all-zero key outside the list.
    SScalarKey KeyOrZero(int32_t index);
    float EvaluateSegment(float x);
    float IntegrateLinear(float a, float b);
    bool IsPointsName(const char16_t* name) const;

    int32_t m_nSplineType = nSplineType_Linear;
    bool m_blLooped = false;
    CGArray<SScalarKey> m_arrPoints{8};
};

}  // namespace KV3
