/*
 * Measures, normalizes, truncates and transforms three-float vectors. A transformed point is a row
 * with an implied fourth component of 1, so the matrix's last row supplies the translation.
 * TransformCoord goes through TransformCoordTo, which gets its divisor from TransformedW; nothing
 * is kept between calls.
 */
#include "foundation/CGVector3.h"

#include <cmath>

#include "foundation/CGMatrix.h"
#include "foundation/MathConvert.h"
#include "foundation/MathFunctions.h"

namespace KV3 {

CGVector3& CGVector3::Assign(const float* values) {
    x = values[0];
    y = values[1];
    z = values[2];
    return *this;
}

float CGVector3::Normalize() {
    const float squared = x * x + y * y + z * z;
    // The squared length is tested before the root, so a near-zero vector never reaches the
    // division below.
    if (squared < kMathTolerance) return 0.0f;
    const float length = Math_SqrtF(squared);
    const float scale = 1.0f / length;
    x *= scale;
    y *= scale;
    z *= scale;
    return length;
}

float CGVector3::Length() const {
    const double dx = x;
    const double dy = y;
    const double dz = z;
    // The root is taken of the wide sum, so that squares beyond the float range
    // still give a finite length.
    return static_cast<float>(std::sqrt(dx * dx + dy * dy + dz * dz));
}

void CGVector3::Truncate() {
    x = static_cast<float>(Math_TruncToInt(x));
    y = static_cast<float>(Math_TruncToInt(y));
    z = static_cast<float>(Math_TruncToInt(z));
}

void CGVector3::TransformCoord(const CGMatrix& m) {
    CGVector3 result;
    TransformCoordTo(result, m);
    *this = result;
}

float CGVector3::TransformedW(const CGMatrix& m) const {
    return x * m.m[0][3] + y * m.m[1][3] + z * m.m[2][3] + m.m[3][3];
}

CGVector3& CGVector3::TransformCoordTo(CGVector3& out, const CGMatrix& m) const {
    // All three sums and w are finished before out is written, so out may be this same vector.
    const float tx = x * m.m[0][0] + y * m.m[1][0] + z * m.m[2][0] + m.m[3][0];
    const float ty = x * m.m[0][1] + y * m.m[1][1] + z * m.m[2][1] + m.m[3][1];
    const float tz = x * m.m[0][2] + y * m.m[1][2] + z * m.m[2][2] + m.m[3][2];
    const float w = TransformedW(m);
    const float offset = w - 1.0f;
    if (offset <= -kMathTolerance || offset >= kMathTolerance) {
        // With w = 2, sums of (4, 6, 8) are stored as (2, 3, 4).
        const float inverse = 1.0f / w;
        out.Set(tx * inverse, ty * inverse, tz * inverse);
        return out;
    }
    out.Set(tx, ty, tz);
    return out;
}

}  // namespace KV3
