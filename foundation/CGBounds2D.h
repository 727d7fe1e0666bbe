#pragma once
#include "foundation/CGVector2.h"

namespace KV3 {

// An axis-aligned 2D box, used by the geometry code for clip and bound tests.
struct CGBounds2D {
    CGVector2 min;
    CGVector2 max;

    bool operator==(const CGBounds2D&) const = default;
};

// Intersects box with other in place. Boxes that only touch overlap. When
// they are apart, all four floats of box become 0 and false is returned.
bool Bounds2D_Intersect(CGBounds2D& box, const CGBounds2D& other);

}  // namespace KV3
