// What the games with areas of their own (not the game rectangle) share:
// the hit test and the scene's rect of an area, and boxes grown over rects.
#pragma once
#include <algorithm>

#include "foundation/CGRect.h"
#include "foundation/CGVector3.h"

namespace KV3 {

// Whether a point of the parent's space lies in `area` moved by `at`, edges
// included; z, when given, receives `depth`.
inline bool GameArea_HitTest(const CGRect& area, const CGVector3& at, float x, float y, float* z, float depth) {
    if (x < at.x + area.left || x > at.x + area.right) return false;
    if (y < at.y + area.top || y > at.y + area.bottom) return false;
    if (z) *z = depth;
    return true;
}

// `area` moved by `at`, its depth included.
inline CGRect GameArea_Rect(const CGRect& area, const CGVector3& at) {
    CGRect out = area;
    out.OffsetByVector3(at);
    return out;
}

// Grows `box` to hold `other`; the box keeps its depth.
inline void GameArea_Enclose(CGRect& box, const CGRect& other) {
    box.left = std::min(box.left, other.left);
    box.top = std::min(box.top, other.top);
    box.right = std::max(box.right, other.right);
    box.bottom = std::max(box.bottom, other.bottom);
}

}  // namespace KV3
