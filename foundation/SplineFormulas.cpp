/*
 * Evaluates one segment of a curve from its control points, and describes the spline kinds as
 * parallel name and value tables. The scalar functions hold the formulas; each vector function
 * applies the matching scalar one to x, y and z separately. Nothing is kept between calls, and t
 * is used as given, without clamping.
 */
#include "foundation/SplineFormulas.h"

#include "foundation/StrFunctions.h"

namespace KV3 {
namespace {

// 1/6 as the single-precision constant the formulas use.
constexpr float kSixth = 0.16666667f;

// Entry i here names the kind at entry i of kSplineTypeValues, so both tables must keep the same
// order.
constexpr const char16_t* kSplineTypeNames[kSplineTypeCount] = {
    u"Linear", u"Bezier quadratic", u"Bezier cubic", u"Bezier quartic", u"B-Spline",
};
constexpr int32_t kSplineTypeValues[kSplineTypeCount] = {
    nSplineType_Linear, nSplineType_BezierQuadratic, nSplineType_BezierCubic, nSplineType_BezierQuartic,
    nSplineType_BSpline,
};

}  // namespace

bool SplineType_IsPropertyName(const char16_t* name) {
    return name && Str_Compare(name, kSplineTypePropertyName) == 0;
}

const char16_t* const* SplineType_GetEnumNames() { return kSplineTypeNames; }

const int32_t* SplineType_GetEnumValues() { return kSplineTypeValues; }

// A Bezier segment of degree n spans n + 1 keys, so the quartic kind gives 5.
int32_t Bezier_GetPointCount(int32_t type) {
    switch (type) {
        case nSplineType_Linear:
        case nSplineType_BSpline:
            return 2;
        case nSplineType_BezierQuadratic:
            return 3;
        case nSplineType_BezierCubic:
            return 4;
        case nSplineType_BezierQuartic:
            return 5;
        default:
            return 0;
    }
}

// This form gives exactly p0 at t = 0 and p1 at t = 1 for finite keys, where p0 + t*(p1 - p0)
// could miss p1 by rounding. For keys 2 and 10 at t = 0.25 it gives 1.5 + 2.5 = 4.
float Float_Lerp(float p0, float p1, float t) {
    return (1.0f - t) * p0 + t * p1;
}

// The three weights add up to 1. Keys 0, 10, 0 at t = 0.5 give 2 * 0.5 * 0.5 * 10 = 5, so the
// curve is drawn towards the middle key without reaching it.
float Float_BezierQuadratic(float p0, float p1, float p2, float t) {
    const float u = 1.0f - t;
    return u * u * p0 + 2.0f * u * t * p1 + t * t * p2;
}

float Float_BezierCubic(float p0, float p1, float p2, float p3, float t) {
    const float u = 1.0f - t;
    return u * u * u * p0 + 3.0f * u * u * t * p1 + 3.0f * u * t * t * p2 + t * t * t * p3;
}

// The weights are 1, 4, 6, 4, 1 times powers of u and t; at t = 0.5 they are 1/16, 4/16, 6/16,
// 4/16 and 1/16.
float Float_BezierQuartic(float p0, float p1, float p2, float p3, float p4, float t) {
    const float u = 1.0f - t;
    const float u2 = u * u;
    const float t2 = t * t;
    return u2 * u2 * p0 + 4.0f * u2 * u * t * p1 + 6.0f * u2 * t2 * p2 + 4.0f * u * t2 * t * p3 +
           t2 * t2 * p4;
}

float Float_BSpline(float p0, float p1, float p2, float p3, float t) {
    // The coefficients belong to a*t^3 + c*t^2 + b*t + d. Keys 0, 6, 0, 0 give a = 3, c = -6, b =
    // 0 and d = 4, so the segment runs from 4 at t = 0 to 1 at t = 1.
    const float a = (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * kSixth;
    const float c = (p0 - 2.0f * p1 + p2) * 0.5f;
    const float b = (p2 - p0) * 0.5f;
    // This is the value at t = 0. At t = 1 the sum becomes (p1 + 4*p2 + p3) / 6, which is d of the
    // next segment when the keys move on by one, so neighbouring segments join.
    const float d = (p0 + 4.0f * p1 + p2) * kSixth;
    return ((a * t + c) * t + b) * t + d;
}

CGVector3& Vec3_Lerp(CGVector3& out, const CGVector3& p0, const CGVector3& p1, float t) {
    // All three results are computed before Set is called, so out may be the same object as one of
    // the keys. The other vector functions work the same way.
    out.Set(Float_Lerp(p0.x, p1.x, t), Float_Lerp(p0.y, p1.y, t), Float_Lerp(p0.z, p1.z, t));
    return out;
}

CGVector3& Vec3_BezierQuadratic(CGVector3& out, const CGVector3& p0, const CGVector3& p1, const CGVector3& p2,
                                float t) {
    out.Set(Float_BezierQuadratic(p0.x, p1.x, p2.x, t), Float_BezierQuadratic(p0.y, p1.y, p2.y, t),
            Float_BezierQuadratic(p0.z, p1.z, p2.z, t));
    return out;
}

CGVector3& Vec3_BezierCubic(CGVector3& out, const CGVector3& p0, const CGVector3& p1, const CGVector3& p2,
                            const CGVector3& p3, float t) {
    out.Set(Float_BezierCubic(p0.x, p1.x, p2.x, p3.x, t), Float_BezierCubic(p0.y, p1.y, p2.y, p3.y, t),
            Float_BezierCubic(p0.z, p1.z, p2.z, p3.z, t));
    return out;
}

CGVector3& Vec3_BezierQuartic(CGVector3& out, const CGVector3& p0, const CGVector3& p1, const CGVector3& p2,
                              const CGVector3& p3, const CGVector3& p4, float t) {
    out.Set(Float_BezierQuartic(p0.x, p1.x, p2.x, p3.x, p4.x, t),
            Float_BezierQuartic(p0.y, p1.y, p2.y, p3.y, p4.y, t),
            Float_BezierQuartic(p0.z, p1.z, p2.z, p3.z, p4.z, t));
    return out;
}

CGVector3& Vec3_BSpline(CGVector3& out, const CGVector3& p0, const CGVector3& p1, const CGVector3& p2,
                        const CGVector3& p3, float t) {
    out.Set(Float_BSpline(p0.x, p1.x, p2.x, p3.x, t), Float_BSpline(p0.y, p1.y, p2.y, p3.y, t),
            Float_BSpline(p0.z, p1.z, p2.z, p3.z, t));
    return out;
}

}  // namespace KV3
