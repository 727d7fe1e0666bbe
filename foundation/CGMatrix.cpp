/*
 * Builds, multiplies and inverts 4x4 matrices laid out for row vectors: translation sits in the
 * last row, and in a product the left matrix acts first. The setters fill the whole matrix, so
 * earlier contents do not matter, and return it for chaining. Invert works from the signed 3x3
 * minors, and PointToLocal uses it to carry a 2D point back through a transform.
 */
#include "foundation/CGMatrix.h"

#include "foundation/CGVector2.h"
#include "foundation/CGVector3.h"
#include "foundation/MathFunctions.h"

namespace KV3 {

namespace {

CGMatrix MakeIdentity() {
    CGMatrix identity;
    identity.FromAxes({1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    return identity;
}

// The determinant of the 3x3 minor left when row `row` and column `column`
// are struck out, expanded along the minor's first row.
float MinorDeterminant(const CGMatrix& matrix, int row, int column) {
    int rows[3];
    int columns[3];
    // r and c advance only past kept indices, so striking out row 1 leaves rows 0, 2 and 3.
    for (int i = 0, r = 0, c = 0; i < 4; ++i) {
        if (i != row) rows[r++] = i;
        if (i != column) columns[c++] = i;
    }
    auto at = [&](int r, int c) { return matrix.m[rows[r]][columns[c]]; };
    return at(0, 0) * (at(1, 1) * at(2, 2) - at(1, 2) * at(2, 1)) -
           at(0, 1) * (at(1, 0) * at(2, 2) - at(1, 2) * at(2, 0)) +
           at(0, 2) * (at(1, 0) * at(2, 1) - at(1, 1) * at(2, 0));
}

}  // namespace

const CGMatrix& CGMatrix::Identity() {
    // Built on the first call and then shared; callers get a const reference and must copy it to
    // change it.
    static const CGMatrix identity = MakeIdentity();
    return identity;
}

CGMatrix& CGMatrix::SetZero() {
    *this = CGMatrix{};
    return *this;
}

CGMatrix& CGMatrix::SetIdentity() {
    SetZero();
    m[0][0] = m[1][1] = m[2][2] = m[3][3] = 1.0f;
    return *this;
}

CGMatrix& CGMatrix::Copy(CGMatrix& dst, const CGMatrix& src) {
    dst = src;
    return dst;
}

CGMatrix& CGMatrix::Assign(const CGMatrix& src) {
    *this = src;
    return *this;
}

CGMatrix& CGMatrix::FromAxes(const CGVector3& axisX, const CGVector3& axisY, const CGVector3& axisZ) {
    const CGVector3* axes[3] = {&axisX, &axisY, &axisZ};
    // Each axis fills a column, not a row, so a row vector times this matrix yields its dot
    // products with the three axes. For unit axes at right angles that expresses the vector in
    // their frame.
    for (int column = 0; column < 3; ++column) {
        m[0][column] = axes[column]->x;
        m[1][column] = axes[column]->y;
        m[2][column] = axes[column]->z;
        m[3][column] = 0.0f;
    }
    m[0][3] = m[1][3] = m[2][3] = 0.0f;
    m[3][3] = 1.0f;
    return *this;
}

CGMatrix& CGMatrix::SetTranslation(float x, float y, float z) {
    SetIdentity();
    m[3][0] = x;
    m[3][1] = y;
    m[3][2] = z;
    return *this;
}

CGMatrix& CGMatrix::SetTranslationV(const CGVector3& offset) { return SetTranslation(offset.x, offset.y, offset.z); }

CGMatrix& CGMatrix::SetScaling(float sx, float sy, float sz) {
    SetZero();
    m[0][0] = sx;
    m[1][1] = sy;
    m[2][2] = sz;
    m[3][3] = 1.0f;
    return *this;
}

CGMatrix& CGMatrix::SetScalingV(const CGVector3& scale) { return SetScaling(scale.x, scale.y, scale.z); }

CGMatrix& CGMatrix::SetRotationZ(float angle) {
    const float c = Math_CosF(angle);
    const float s = Math_SinF(angle);
    SetZero();
    m[0][0] = c;
    m[0][1] = s;
    m[1][0] = -s;
    m[1][1] = c;
    m[2][2] = 1.0f;
    m[3][3] = 1.0f;
    return *this;
}

CGMatrix& CGMatrix::SetRotationZInverse(float angle) {
    // Flipping the two sine terms transposes the rotation, and the transpose of a rotation is its
    // inverse; the result equals a turn by the negated angle.
    SetRotationZ(angle);
    m[0][1] = -m[0][1];
    m[1][0] = -m[1][0];
    return *this;
}

CGMatrix& CGMatrix::SetRotationX(float angle) {
    const float c = Math_CosF(angle);
    const float s = Math_SinF(angle);
    SetZero();
    m[0][0] = 1.0f;
    m[1][1] = c;
    m[1][2] = s;
    m[2][1] = -s;
    m[2][2] = c;
    m[3][3] = 1.0f;
    return *this;
}

CGMatrix& CGMatrix::SetScaleRotateTranslate(const CGVector3& scale, const CGVector3& angles,
                                            const CGVector3& translation) {
    // The entries are the product scale * X rotation * Y rotation * Z rotation * translation,
    // multiplied out. A point is thus scaled first, turned about x, y and z in that order, and
    // moved last; the scale factors therefore multiply whole rows.
    const float sx = Math_SinF(angles.x);
    const float cx = Math_CosF(angles.x);
    const float sy = Math_SinF(angles.y);
    const float cy = Math_CosF(angles.y);
    const float sz = Math_SinF(angles.z);
    const float cz = Math_CosF(angles.z);
    m[0][0] = scale.x * (cy * cz);
    m[0][1] = scale.x * (cy * sz);
    m[0][2] = scale.x * -sy;
    m[0][3] = 0.0f;
    m[1][0] = scale.y * (sy * sx * cz - sz * cx);
    m[1][1] = scale.y * (sy * sx * sz + cz * cx);
    m[1][2] = scale.y * (cy * sx);
    m[1][3] = 0.0f;
    m[2][0] = scale.z * (sy * cx * cz + sz * sx);
    m[2][1] = scale.z * (sy * cx * sz - cz * sx);
    m[2][2] = scale.z * (cy * cx);
    m[2][3] = 0.0f;
    m[3][0] = translation.x;
    m[3][1] = translation.y;
    m[3][2] = translation.z;
    m[3][3] = 1.0f;
    return *this;
}

// Gives what SetScaleRotateTranslate gives for x and y angles of zero, with one sine and one
// cosine instead of three of each.
CGMatrix& CGMatrix::SetScaleRotateZTranslate(const CGVector3& scale, float angle, const CGVector3& translation) {
    const float c = Math_CosF(angle);
    const float s = Math_SinF(angle);
    SetZero();
    m[0][0] = scale.x * c;
    m[0][1] = scale.x * s;
    m[1][0] = -(scale.y * s);
    m[1][1] = scale.y * c;
    m[2][2] = scale.z;
    m[3][0] = translation.x;
    m[3][1] = translation.y;
    m[3][2] = translation.z;
    m[3][3] = 1.0f;
    return *this;
}

CGMatrix& CGMatrix::SetOrthoOffCenter(float left, float top, float right, float bottom, float zNear, float zFar) {
    // Left and right map to -1 and 1, top and bottom to 1 and -1, zNear and zFar to 0 and 1. With
    // left 0 and right 800, x = 400 becomes 400 * 2 / 800 - 1 = 0. Each pair of bounds must
    // differ, since the differences are divisors.
    const float width = right - left;
    const float height = bottom - top;
    const float depth = zFar - zNear;
    SetZero();
    m[0][0] = 2.0f / width;
    m[1][1] = -2.0f / height;
    m[2][2] = 1.0f / depth;
    m[3][0] = -(right + left) / width;
    m[3][1] = (bottom + top) / height;
    m[3][2] = -zNear / depth;
    m[3][3] = 1.0f;
    return *this;
}

CGMatrix& CGMatrix::Multiply(CGMatrix& out, const CGMatrix& rhs) const {
    // Collecting the product in a local lets out be this matrix or rhs; writing straight into out
    // would overwrite entries still to be read.
    CGMatrix product;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            product.m[r][c] =
                m[r][0] * rhs.m[0][c] + m[r][1] * rhs.m[1][c] + m[r][2] * rhs.m[2][c] + m[r][3] * rhs.m[3][c];
        }
    }
    out = product;
    return out;
}

CGMatrix& CGMatrix::MultiplyInPlace(const CGMatrix& rhs) {
    const CGMatrix lhs = *this;
    return lhs.Multiply(*this, rhs);
}

bool CGMatrix::Invert() {
    // All sixteen cofactors are taken before any entry is overwritten, because each depends on
    // nine entries of the original matrix.
    float cofactors[4][4];
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            const float minor = MinorDeterminant(*this, r, c);
            cofactors[r][c] = ((r + c) & 1) ? -minor : minor;
        }
    }
    const float determinant = m[0][0] * cofactors[0][0] + m[0][1] * cofactors[0][1] +
                              m[0][2] * cofactors[0][2] + m[0][3] * cofactors[0][3];
    // A determinant this close to zero counts as not invertible; the matrix is left unchanged.
    if (determinant >= -kMathTolerance && determinant <= kMathTolerance) return false;
    const float inverse = 1.0f / determinant;
    for (int r = 0; r < 4; ++r) {
        // The indices are swapped because the inverse is the transposed cofactor matrix over the
        // determinant. For a scaling by 2, 4 and 5 the determinant is 40 and the first cofactor
        // 20, so the first entry becomes 0.5.
        for (int c = 0; c < 4; ++c) m[r][c] = cofactors[c][r] * inverse;
    }
    return true;
}

CGVector2& CGMatrix::PointToLocal(CGVector2& out, const CGMatrix& local, float x, float y) {
    // The inversion runs on a copy, so the caller's matrix stays as it is. With a translation of
    // (10, 20), the point (13, 25) comes out as (3, 5).
    CGMatrix inverse = local;
    inverse.Invert();
    CGVector3 point{x, y, 0.0f};
    point.TransformCoord(inverse);
    out.x = point.x;
    out.y = point.y;
    return out;
}

}  // namespace KV3
