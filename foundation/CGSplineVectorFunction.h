#pragma once
#include <cstdint>

#include "foundation/CGBaseVectorFunction.h"
#include "foundation/CGRefArray.h"
#include "foundation/CGVFVSplineKey.h"
#include "foundation/SplineFormulas.h"
#include "foundation/PropertyRows.h"

namespace KV3 {

class CRecordTransfer;

// A path through keys (kind 1, class id 0x603) whose segments are linear,
// Bezier (quadratic, cubic, quartic) or uniform cubic B-spline curves
// (ESplineType). Segments start at keys 0, s, 2s, ... with s the keys per
// segment minus 1; each segment's start distance and length are measured
// once per edit and kept in its first key. Past the end, looped motion wraps
// the distance by whole lengths and otherwise stops at the end.
//
// Degenerate paths never give coordinates that are not numbers: a segment
// of zero length evaluates to its start point, a spline type outside 0-4 has
// length 0 and every point (0, 0, 0), and a path of zero length does not
// wrap.
//
// Its record adds int32 version 1, int32 spline type, int32 key count and
// the keys' records; reading appends the keys and measures the path.
class CGSplineVectorFunction : public CGBaseVectorFunction {
    KV3_PROPERTY_INTERFACE(CGBaseVectorFunction)

public:
    static constexpr int32_t kClassID = 0x603;

    CGSplineVectorFunction() : CGBaseVectorFunction(kKindSpline, false) {}

    CGVector3& Evaluate(CGVector3& out, float l) override;
    int32_t GetKeyCount() override { return m_arrPoints.GetCount(); }
    // Indices outside the list wrap around a closed path and stop at its
    // ends on an open one; false without keys.
    bool GetKeyPoint(int32_t index, CGVector3& pos, CGVector3& normal) override;
    // No wrap; the length is not recomputed.
    bool SetKeyPoint(int32_t index, const CGVector3& pos, const CGVector3& normal) override;
    void RecalcLength() override;

    int32_t GetClassID() override { return kClassID; }
    // "m_nSplineType" has 5 entries; every other name answers -1.
    int32_t GetEnumCount(const char16_t* name) override;
    int32_t GetEnumValueType(const char16_t* name) override;
    const char16_t* const* GetEnumNames(const char16_t* name) override;
    const int32_t* GetEnumValues(const char16_t* name) override;
    int32_t GetArrayElementType(const char16_t* name) override;
    int32_t GetArraySize(const char16_t* name) override;
    bool GetArrayElement(const char16_t* name, int32_t index, CEditParamValue& value) override;
    int32_t AddNewArrayElement(const char16_t* name) override;
    bool InsertNewArrayElement(const char16_t* name, int32_t index) override;
    bool RemoveArrayElement(const char16_t* name, int32_t index) override;
    bool ClearArray(const char16_t* name) override;
    bool SwapArrayElements(const char16_t* name, int32_t i, int32_t j) override;
    void OnPropertiesChanged() override;

    int32_t GetSplineType() const { return m_nSplineType; }
    // Stores the type and recomputes the length.
    void SetSplineType(int32_t type);
    // Appends a key at the position (normal 0) and recomputes the length.
    bool AddKey(const CGVector3& pos);
    // The key with its count raised, or null.
    CGVFVSplineKey* GetKeyObject(int32_t index) const { return m_arrPoints.GetAt(index); }
    // Start key of the segment holding the distance, or -1 past the end.
    int32_t FindSegment(float l) const;

private:
    // Keys per segment minus 1; 0 or below for an unknown type.
    int32_t SegmentStep() const { return Bezier_GetPointCount(m_nSplineType) - 1; }
    // The positions a segment's formula reads: keys first .. first + s, or
    // first - 1 .. first + 2 for a B-spline.
    int32_t LoadSegment(int32_t first, CGVector3* points);
    CGVector3 SegmentPoint(const CGVector3* points, float t) const;
    float SegmentLength(const CGVector3* points) const;
    bool IsPointsName(const char16_t* name) const;
    bool TransferOwn(CRecordTransfer& t) override;

    int32_t m_nSplineType = nSplineType_Linear;
    CGRefArray<CGVFVSplineKey> m_arrPoints{8};
};

}  // namespace KV3
