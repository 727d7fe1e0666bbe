// What the games with areas of their own (not the game rectangle) share:
// the hit tests of an area and of a game's own rect, the scene's rect of an
// area, and boxes grown over rects.
#pragma once
#include <algorithm>

#include "foundation/CGRect.h"
#include "foundation/CGVector3.h"
#include "scene/CGLevelObject.h"

namespace KV3 {

// Whether a point lies in `rect`, edges included; z, when given, receives
// `depth`.
inline bool GameArea_Contains(const CGRect& rect, float x, float y, float* z, float depth) {
    if (x < rect.left || x > rect.right || y < rect.top || y > rect.bottom) return false;
    if (z) *z = depth;
    return true;
}

// Whether a point of the parent's space lies in `area` moved by `at`, edges
// included; z, when given, receives `depth`.
inline bool GameArea_HitTest(const CGRect& area, const CGVector3& at, float x, float y, float* z, float depth) {
    CGRect moved = area;
    moved.OffsetByVector3(at);
    return GameArea_Contains(moved, x, y, z, depth);
}

// The hit test of a game over its own rect (GetRect in the parent's space,
// or the scene's with `world`), as GameArea_Contains answers it.
inline bool GameArea_HitsOwnRect(CGLevelObject& game, float x, float y, float* z, float depth, bool world = false) {
    CGRect rect;
    game.GetRect(rect, world);
    return GameArea_Contains(rect, x, y, z, depth);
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
