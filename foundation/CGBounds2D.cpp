/*
 * Clips one axis-aligned box to another: a separation test on both axes first, then the larger
 * minimum and smaller maximum.
 */
#include "foundation/CGBounds2D.h"

namespace KV3 {

bool Bounds2D_Intersect(CGBounds2D& box, const CGBounds2D& other) {
    const bool apart = box.max.x < other.min.x || other.max.x < box.min.x || box.max.y < other.min.y ||
                       other.max.y < box.min.y;
    if (apart) {
        box = CGBounds2D{};
        return false;
    }
    box.min.Maximize(other.min);
    box.max.Minimize(other.max);
    return true;
}

}  // namespace KV3
