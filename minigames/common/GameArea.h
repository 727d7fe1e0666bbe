// What the games hit-tested over a rectangle of their own (not the game
// rectangle) share: the hit test and the scene's rect of that area.
#pragma once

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

}  // namespace KV3
