#pragma once

namespace KV3 {

struct CGVector3;
struct CGMatrix;

// A two-component float vector (a point or a direction on the screen plane).
struct CGVector2 {
    float x = 0.0f;
    float y = 0.0f;

    bool operator==(const CGVector2&) const = default;
    CGVector2 operator+(const CGVector2& other) const { return {x + other.x, y + other.y}; }
    CGVector2 operator-(const CGVector2& other) const { return {x - other.x, y - other.y}; }

    void Set(float newX, float newY) {
        x = newX;
        y = newY;
    }
    // out = a - b, component-wise.
    static CGVector2& Subtract(CGVector2& out, const CGVector2& a, const CGVector2& b);

    // Each component truncated toward zero to a whole number (whole pixels).
    void Truncate();
    // Scales to unit length and returns the old length. A vector whose squared
    // length is below the tolerance is left unchanged and 0 is returned.
    float Normalize();

    // Takes x and y of a three-component vector.
    CGVector2& InitFromVector3(const CGVector3& v);

    // Component-wise minimum / maximum; a component is replaced only when the
    // other one is strictly smaller / larger.
    void Minimize(const CGVector2& v);
    void Maximize(const CGVector2& v);
    void MinimizeV3(const CGVector3& v);
    void MaximizeV3(const CGVector3& v);

    // The point (x, y, 0, 1) times the matrix, without the perspective divide:
    // x' = x*m00 + y*m10 + m30, y' = x*m01 + y*m11 + m31.
    void Transform(const CGMatrix& m);
    CGVector2& TransformTo(CGVector2& out, const CGMatrix& m) const;
    // Another name of TransformTo used by the drawing code.
    CGVector2& TransformPointTo(CGVector2& out, const CGMatrix& m) const { return TransformTo(out, m); }
};

float Vec2_Dot(const CGVector2& a, const CGVector2& b);
// The z of the 3D cross product: x1*y2 - y1*x2.
float Vec2_Cross(float x1, float y1, float x2, float y2);
// The cosine of the angle between (x1, y1) and (x2, y2). False, leaving *out
// untouched, when out is null or the cosine is not within [-1, 1] (which
// includes the quotient of a zero-length vector, not a number).
bool Vec2_CosAngle(float* out, float x1, float y1, float x2, float y2);
// The angle between the two vectors in radians (0 to pi); fails like
// Vec2_CosAngle.
bool Vec2_Angle(float* out, float x1, float y1, float x2, float y2);
// (x, y) turned by the angle (radians) about the origin.
CGVector2& Vec2_Rotate(CGVector2& out, float x, float y, float angle);
// (1 - t)*a + t*b.
CGVector2& Vec2_Lerp(CGVector2& out, const CGVector2& a, const CGVector2& b, float t);
// True when the three points have (within the tolerance) one x or one y.
bool Vec2_IsAxisDegenerate(const CGVector2& a, const CGVector2& b, const CGVector2& c);
// Barycentric test with edges and corners inside; false for a triangle whose
// corners share one x or one y.
bool Vec2_PointInTriangle(const CGVector2& p, const CGVector2& a, const CGVector2& b, const CGVector2& c);

}  // namespace KV3
