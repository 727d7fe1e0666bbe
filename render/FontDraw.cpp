#include "render/FontDraw.h"

#include <cmath>

#include "foundation/MathConvert.h"

namespace KV3 {
namespace {

// How far a texel's size in pixels may be from one: over the design's
// whole width that drifts by less than a sixth of a pixel.
constexpr float kPixelExactTolerance = 0.0001f;

bool NearlyZero(float value) { return std::fabs(value) <= kPixelExactTolerance; }

}  // namespace

// Row vectors: a step of one along x moves the clip position by the first
// row, along y by the second; half the viewport turns clip units into
// pixels. Exact means each step is one pixel along its own axis, with no
// share of the other axis and no perspective.
bool FontDraw_IsPixelExact(const CGMatrix& wvp, float viewportWidth, float viewportHeight) {
    if (viewportWidth <= 0.0f || viewportHeight <= 0.0f) return true;
    const float w = wvp.m[3][3];
    if (!NearlyZero(wvp.m[0][3]) || !NearlyZero(wvp.m[1][3]) || NearlyZero(w)) return false;
    const float halfWidth = viewportWidth / (2.0f * w);
    const float halfHeight = viewportHeight / (2.0f * w);
    return NearlyZero(std::fabs(wvp.m[0][0] * halfWidth) - 1.0f) && NearlyZero(wvp.m[0][1] * halfHeight) &&
           NearlyZero(wvp.m[1][0] * halfWidth) && NearlyZero(std::fabs(wvp.m[1][1] * halfHeight) - 1.0f);
}

void FontDraw_AlignOrigin(const CGFontHeader& header, int32_t textWidth, uint32_t flags, float& x, float& y) {
    if (flags & kFontDrawCenterX) x -= static_cast<float>(textWidth >> 1);
    if (flags & kFontDrawRightX) x -= static_cast<float>(textWidth);
    if (flags & kFontDrawMiddleY) y -= static_cast<float>(header.lineHeight >> 1);
    if (flags & kFontDrawBottomY) y -= static_cast<float>(header.lineHeight);
    if (flags & kFontDrawOffset2) y -= static_cast<float>(header.offset2);
    if (flags & kFontDrawOffset1) y -= static_cast<float>(header.offset1);
    x = static_cast<float>(Math_TruncToInt(x));
    y = static_cast<float>(Math_TruncToInt(y));
}

}  // namespace KV3
