#pragma once

namespace KV3 {

struct CGMatrix;

// A three-component float vector; for positions, z is the drawing depth.
struct CGVector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    bool operator==(const CGVector3&) const = default;
    CGVector3 operator+(const CGVector3& other) const { return {x + other.x, y + other.y, z + other.z}; }
    CGVector3 operator-(const CGVector3& other) const { return {x - other.x, y - other.y, z - other.z}; }

    void Set(float newX, float newY, float newZ) {
        x = newX;
        y = newY;
        z = newZ;
    }
    // Copies x, y and z from three consecutive floats.
    CGVector3& Assign(const float* values);

    // Scales to unit length and returns the old length. A vector whose squared
    // length is below the tolerance is left unchanged and 0 is returned.
    float Normalize();
    // The Euclidean length; squares, sum and root in double precision, the
    // result rounded to float.
    float Length() const;
    // Each component truncated toward zero to a whole number.
    void Truncate();

    // The row (x, y, z, 1) times the matrix. The result is divided by w only
    // when w differs from 1 by the tolerance or more.
    void TransformCoord(const CGMatrix& m);
    CGVector3& TransformCoordTo(CGVector3& out, const CGMatrix& m) const;
    // That w: the row (x, y, z, 1) times the matrix's last column.
    float TransformedW(const CGMatrix& m) const;
};

}  // namespace KV3
