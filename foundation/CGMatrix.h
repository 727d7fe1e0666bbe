#pragma once

namespace KV3 {

struct CGVector2;
struct CGVector3;

// A 4x4 float matrix stored row by row (element m[r][c] at float index
// 4r + c), in the row-vector convention: a point is the row (x, y, z, 1)
// multiplied on the left, the translation sits in the fourth row, and the
// product A x B applies A first. The sixteen floats are handed to the drawing
// device unchanged.
struct CGMatrix {
    float m[4][4] = {};

    // The identity, for callers that need a matrix to start from.
    static const CGMatrix& Identity();

    const float* Data() const { return &m[0][0]; }

    CGMatrix& SetZero();
    CGMatrix& SetIdentity();
    static CGMatrix& Copy(CGMatrix& dst, const CGMatrix& src);
    CGMatrix& Assign(const CGMatrix& src);

    // Columns 0, 1 and 2 become X, Y and Z; the fourth column and the fourth
    // row are those of the identity.
    CGMatrix& FromAxes(const CGVector3& axisX, const CGVector3& axisY, const CGVector3& axisZ);
    CGMatrix& SetTranslation(float x, float y, float z);
    CGMatrix& SetTranslationV(const CGVector3& offset);
    CGMatrix& SetScaling(float sx, float sy, float sz);
    CGMatrix& SetScalingV(const CGVector3& scale);
    // Rotations by an angle in radians, counter-clockwise for row vectors.
    CGMatrix& SetRotationZ(float angle);
    // The transpose of SetRotationZ: the rotation by -angle.
    CGMatrix& SetRotationZInverse(float angle);
    CGMatrix& SetRotationX(float angle);
    // Scale, then rotations about x, y and z (angles in radians), then the
    // translation.
    CGMatrix& SetScaleRotateTranslate(const CGVector3& scale, const CGVector3& angles,
                                      const CGVector3& translation);
    // Scale, then a rotation about z, then the translation: the local matrix
    // of sprite-animation frames, their layers and movie layers.
    CGMatrix& SetScaleRotateZTranslate(const CGVector3& scale, float angle, const CGVector3& translation);
    // Orthographic projection of the screen box onto clip space: left/right
    // to x -1/+1, top/bottom to y +1/-1 (y grows downwards on screen) and
    // near/far to z 0/1.
    CGMatrix& SetOrthoOffCenter(float left, float top, float right, float bottom, float zNear, float zFar);

    // out = this x rhs; out may be either operand.
    CGMatrix& Multiply(CGMatrix& out, const CGMatrix& rhs) const;
    // this = this x rhs.
    CGMatrix& MultiplyInPlace(const CGMatrix& rhs);
    // General 4x4 inverse in place through the adjugate. A matrix whose
    // determinant is within the tolerance of 0 is left unchanged and false is
    // returned.
    bool Invert();

    // The screen point (x, y) carried into the space of a local matrix: the
    // point transformed by the inverse of the matrix (by the matrix itself when
    // it cannot be inverted).
    static CGVector2& PointToLocal(CGVector2& out, const CGMatrix& local, float x, float y);
};

}  // namespace KV3
