#pragma once
#include <cstdint>

#include "foundation/CGVector3.h"

namespace KV3 {

// The spline kinds shared by the scalar and the vector curve functions.
enum ESplineType : int32_t {
    nSplineType_Linear = 0,
    nSplineType_BezierQuadratic = 1,
    nSplineType_BezierCubic = 2,
    nSplineType_BezierQuartic = 3,
    nSplineType_BSpline = 4,
};
constexpr int32_t kSplineTypeCount = 5;

// The spline kind as the curve classes reflect it: the enumeration property
// "m_nSplineType", whose entries "Linear", "Bezier quadratic", "Bezier
// cubic", "Bezier quartic" and "B-Spline" have the values 0 to 4.
constexpr const char16_t* kSplineTypePropertyName = u"m_nSplineType";
// Whether the name is the spline-kind property's (false for null).
bool SplineType_IsPropertyName(const char16_t* name);
// Static tables of the kSplineTypeCount entry names and values, parallel.
const char16_t* const* SplineType_GetEnumNames();
const int32_t* SplineType_GetEnumValues();

// Keys one segment of a spline kind spans: 2 for linear and B-spline
// segments (a B-spline segment also reads one key before and one after),
// 3, 4 and 5 for the Bezier kinds, 0 for an unknown kind.
int32_t Bezier_GetPointCount(int32_t type);

// Control-point formulas, t in [0, 1]; p0 is the segment's first key.
// (1 - t)*p0 + t*p1.
CGVector3& Vec3_Lerp(CGVector3& out, const CGVector3& p0, const CGVector3& p1, float t);
CGVector3& Vec3_BezierQuadratic(CGVector3& out, const CGVector3& p0, const CGVector3& p1, const CGVector3& p2,
                                float t);
CGVector3& Vec3_BezierCubic(CGVector3& out, const CGVector3& p0, const CGVector3& p1, const CGVector3& p2,
                            const CGVector3& p3, float t);
CGVector3& Vec3_BezierQuartic(CGVector3& out, const CGVector3& p0, const CGVector3& p1, const CGVector3& p2,
                              const CGVector3& p3, const CGVector3& p4, float t);
// The uniform cubic B-spline between p1 and p2; it does not pass through
// its keys.
CGVector3& Vec3_BSpline(CGVector3& out, const CGVector3& p0, const CGVector3& p1, const CGVector3& p2,
                        const CGVector3& p3, float t);

// The same formulas on single floats.
float Float_Lerp(float p0, float p1, float t);
float Float_BezierQuadratic(float p0, float p1, float p2, float t);
float Float_BezierCubic(float p0, float p1, float p2, float p3, float t);
float Float_BezierQuartic(float p0, float p1, float p2, float p3, float p4, float t);
float Float_BSpline(float p0, float p1, float p2, float p3, float t);

}  // namespace KV3
