#include "render/FontDraw.h"

#include "foundation/MathConvert.h"

namespace KV3 {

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
