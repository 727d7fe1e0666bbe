/*
 * Builds, moves, hit-tests and transforms screen rectangles. The matrix variants all go through
 * one helper that bounds the four carried corners and leaves the depth alone, so they differ only
 * in the z they store. The static functions write into the caller's rect and return it, so calls
 * can be chained.
 */
#include "foundation/CGRect.h"

#include "foundation/CGVector2.h"
#include "foundation/CGVector3.h"

namespace KV3 {

namespace {

// The bounding box of the four corners of `in`, in the order (left, top),
// (left, bottom), (right, bottom), (right, top); z is left to the caller.
void BoundCorners(CGRect& out, const CGRect& in, const CGMatrix& m) {
    // The corners are copied before out is written, so out may be the same rect as in, which
    // TransformBounds relies on.
    const CGVector2 corners[4] = {
        {in.left, in.top}, {in.left, in.bottom}, {in.right, in.bottom}, {in.right, in.top}};
    CGVector2 low;
    corners[0].TransformTo(low, m);
    // Starting both extremes from a carried corner keeps the origin out of the box.
    CGVector2 high = low;
    for (int i = 1; i < 4; ++i) {
        CGVector2 point;
        corners[i].TransformTo(point, m);
        low.Minimize(point);
        high.Maximize(point);
    }
    // A quarter turn taking (x, y) to (-y, x) turns left 0, top 0, right 2, bottom 1 into -1, 0,
    // 0, 2.
    out.left = low.x;
    out.top = low.y;
    out.right = high.x;
    out.bottom = high.y;
}

}  // namespace

CGRect& CGRect::Copy(CGRect& dst, const CGRect& src) {
    dst = src;
    return dst;
}

CGRect& CGRect::FromCenter(CGRect& out, const CGVector2& centre, float halfWidth, float halfHeight, float z) {
    out.left = centre.x - halfWidth;
    out.top = centre.y - halfHeight;
    out.right = centre.x + halfWidth;
    out.bottom = centre.y + halfHeight;
    out.z = z;
    return out;
}

CGRect& CGRect::FromCenterSquare(CGRect& out, const CGVector2& centre, float halfSize, float z) {
    return FromCenter(out, centre, halfSize, halfSize, z);
}

CGVector2& CGRect::GetCenter(CGVector2& out) const {
    out.x = (left + right) * 0.5f;
    out.y = (top + bottom) * 0.5f;
    return out;
}

void CGRect::Offset(const CGVector2& offset, float dz) { OffsetXYZ(offset.x, offset.y, dz); }

void CGRect::OffsetByVector3(const CGVector3& offset) { OffsetXYZ(offset.x, offset.y, offset.z); }

void CGRect::OffsetXYZ(float dx, float dy, float dz) {
    left += dx;
    right += dx;
    top += dy;
    bottom += dy;
    z += dz;
}

bool CGRect::Contains(const CGVector2& point) const {
    // An inverted rect, with left greater than right, contains no point because no x passes both
    // tests.
    return left <= point.x && point.x <= right && top <= point.y && point.y <= bottom;
}

int CGRect::Classify(const CGVector2& point) const { return Contains(point) ? 0 : 2; }

void CGRect::TransformBounds(const CGMatrix& m) { BoundCorners(*this, *this, m); }

CGRect& CGRect::TransformBoundsTo(CGRect& out, const CGRect& in, const CGMatrix& m) {
    BoundCorners(out, in, m);
    out.z = 0.0f;
    return out;
}

CGRect& CGRect::TransformBoundsKeepZ(CGRect& out, const CGRect& in, const CGMatrix& m) {
    const float z = in.z;
    BoundCorners(out, in, m);
    out.z = z;
    return out;
}

}  // namespace KV3
