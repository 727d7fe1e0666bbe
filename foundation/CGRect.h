#pragma once

namespace KV3 {

struct CGVector2;
struct CGVector3;
struct CGMatrix;

// A float rectangle on the screen plane (y grows downwards, so top <= bottom
// for a normal rect) with a depth z that the offset operations move along.
struct CGRect {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    float z = 0.0f;

    bool operator==(const CGRect&) const = default;

    static CGRect& Copy(CGRect& dst, const CGRect& src);
    static CGRect& FromCenter(CGRect& out, const CGVector2& centre, float halfWidth, float halfHeight, float z);
    // A square of the given half size around the centre; a negative half size
    // gives a rect whose left lies right of its right.
    static CGRect& FromCenterSquare(CGRect& out, const CGVector2& centre, float halfSize, float z);

    CGVector2& GetCenter(CGVector2& out) const;

    void Offset(const CGVector2& offset, float dz);
    void OffsetByVector3(const CGVector3& offset);
    void OffsetXYZ(float dx, float dy, float dz);

    // Edges count as inside.
    bool Contains(const CGVector2& point) const;
    // The hit code of GUI controls: 0 inside (edges included), 2 outside.
    int Classify(const CGVector2& point) const;

    // Replaces the rect by the bounding box of its four corners carried
    // through the matrix (without the perspective divide); z is unchanged.
    void TransformBounds(const CGMatrix& m);
    // The same bounding box of `in` written to out, with z set to 0.
    static CGRect& TransformBoundsTo(CGRect& out, const CGRect& in, const CGMatrix& m);
    // The same bounding box of `in` written to out, keeping the z of `in`.
    static CGRect& TransformBoundsKeepZ(CGRect& out, const CGRect& in, const CGMatrix& m);
};

}  // namespace KV3
