/*
 * Provides 2D vector arithmetic, angles, interpolation and a point-in-triangle test on floats.
 * Results go to the vector itself or to an output reference that is also returned, so calls can be
 * chained. Functions that can have no answer, such as an angle with a zero vector, return false
 * and leave the output alone.
 */
#include "foundation/CGVector2.h"

#include <cmath>

#include "foundation/CGMatrix.h"
#include "foundation/CGVector3.h"
#include "foundation/MathConvert.h"
#include "foundation/MathFunctions.h"

namespace KV3 {

// Each component is finished before the next is read, so out may be a or b.
CGVector2& CGVector2::Subtract(CGVector2& out, const CGVector2& a, const CGVector2& b) {
    out.x = a.x - b.x;
    out.y = a.y - b.y;
    return out;
}

void CGVector2::Truncate() {
    x = static_cast<float>(Math_TruncToInt(x));
    y = static_cast<float>(Math_TruncToInt(y));
}

// Returns the length from before scaling: (3, 4) becomes about (0.6, 0.8) and gives 5. The
// tolerance is compared with the squared length; below it the vector stays unchanged and the
// result is 0.
float CGVector2::Normalize() {
    const float squared = x * x + y * y;
    if (squared < kMathTolerance) return 0.0f;
    const float length = Math_SqrtF(squared);
    const float scale = 1.0f / length;
    x *= scale;
    y *= scale;
    return length;
}

CGVector2& CGVector2::InitFromVector3(const CGVector3& v) {
    x = v.x;
    y = v.y;
    return *this;
}

void CGVector2::Minimize(const CGVector2& v) {
    if (v.x < x) x = v.x;
    if (v.y < y) y = v.y;
}

void CGVector2::Maximize(const CGVector2& v) {
    if (v.x > x) x = v.x;
    if (v.y > y) y = v.y;
}

void CGVector2::MinimizeV3(const CGVector3& v) {
    if (v.x < x) x = v.x;
    if (v.y < y) y = v.y;
}

void CGVector2::MaximizeV3(const CGVector3& v) {
    if (v.x > x) x = v.x;
    if (v.y > y) y = v.y;
}

void CGVector2::Transform(const CGMatrix& m) {
    CGVector2 result;
    TransformTo(result, m);
    *this = result;
}

// Multiplies a row vector by the matrix, with row 3 as the translation. Both results are computed
// before out is written, so out may be this vector.
CGVector2& CGVector2::TransformTo(CGVector2& out, const CGMatrix& m) const {
    const float tx = x * m.m[0][0] + y * m.m[1][0] + m.m[3][0];
    const float ty = x * m.m[0][1] + y * m.m[1][1] + m.m[3][1];
    out.x = tx;
    out.y = ty;
    return out;
}

float Vec2_Dot(const CGVector2& a, const CGVector2& b) { return a.x * b.x + a.y * b.y; }

// Positive when the second vector lies counter-clockwise from the first, with y pointing up: (1,
// 0) and (0, 1) give 1.
float Vec2_Cross(float x1, float y1, float x2, float y2) { return x1 * y2 - y1 * x2; }

bool Vec2_CosAngle(float* out, float x1, float y1, float x2, float y2) {
    if (!out) return false;
    const float lengths = Math_SqrtF(x2 * x2 + y2 * y2) * Math_SqrtF(x1 * x1 + y1 * y1);
    const float cosine = (x1 * x2 + y1 * y2) / lengths;
    // Written so that a quotient that is not a number fails too.
    if (!(std::fabs(cosine) <= 1.0f)) return false;
    *out = cosine;
    return true;
}

// The result lies between 0 and pi and has no sign, so swapping the vectors changes nothing. (1,
// 0) and (0, 1) have cosine 0 and give about 1.5708.
bool Vec2_Angle(float* out, float x1, float y1, float x2, float y2) {
    if (!out) return false;
    float cosine = 0.0f;
    if (!Vec2_CosAngle(&cosine, x1, y1, x2, y2)) return false;
    *out = static_cast<float>(std::acos(static_cast<double>(cosine)));
    return true;
}

// x and y come by value, so out may be the vector they were taken from.
CGVector2& Vec2_Rotate(CGVector2& out, float x, float y, float angle) {
    const float c = Math_CosF(angle);
    const float s = Math_SinF(angle);
    out.x = x * c - y * s;
    out.y = x * s + y * c;
    return out;
}

// t is not clamped, so values outside 0 to 1 extrapolate. From (0, 0) to (8, 4), t = 0.25 gives
// (2, 1).
CGVector2& Vec2_Lerp(CGVector2& out, const CGVector2& a, const CGVector2& b, float t) {
    const float u = 1.0f - t;
    out.x = u * a.x + t * b.x;
    out.y = u * a.y + t * b.y;
    return out;
}

namespace {

bool WithinTolerance(float value) { return value >= -kMathTolerance && value <= kMathTolerance; }

}  // namespace

// True when the three points share nearly the same x or nearly the same y. Points on a slanted
// line are not caught here.
bool Vec2_IsAxisDegenerate(const CGVector2& a, const CGVector2& b, const CGVector2& c) {
    if (WithinTolerance(b.x - a.x) && WithinTolerance(c.x - a.x)) return true;
    return WithinTolerance(b.y - a.y) && WithinTolerance(c.y - a.y);
}

// Solves p - a = u * (b - a) + v * (c - a). Corners (0, 0), (4, 0), (0, 4) and p (1, 1) give a
// denominator of 256 and u = v = 0.25, so p is inside. Points on an edge count as inside, and the
// winding of the corners does not matter.
bool Vec2_PointInTriangle(const CGVector2& p, const CGVector2& a, const CGVector2& b, const CGVector2& c) {
    if (Vec2_IsAxisDegenerate(a, b, c)) return false;
    const CGVector2 e0 = b - a;
    const CGVector2 e1 = c - a;
    const CGVector2 e2 = p - a;
    const float d00 = Vec2_Dot(e0, e0);
    const float d01 = Vec2_Dot(e1, e0);
    const float d02 = Vec2_Dot(e2, e0);
    const float d11 = Vec2_Dot(e1, e1);
    const float d12 = Vec2_Dot(e2, e1);
    const float denominator = d00 * d11 - d01 * d01;
    // Corners on one slanted line: no point is inside (the quotients below
    // would not be numbers and every comparison would fail anyway).
    if (denominator == 0.0f) return false;
    const float inverse = 1.0f / denominator;
    const float u = (d11 * d02 - d01 * d12) * inverse;
    const float v = (d00 * d12 - d01 * d02) * inverse;
    return u >= 0.0f && v >= 0.0f && u + v <= 1.0f;
}

}  // namespace KV3
