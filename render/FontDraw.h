#pragma once
#include <cstdint>

#include "foundation/CGMatrix.h"
#include "render/CGImgFont.h"

namespace KV3 {

// Flags of drawing a line of text with a bitmap font; the text layout
// passes its own text flags on to every line.
constexpr uint32_t kFontDrawCenterX = 0x1;     // x is the centre: x -= (text width >> 1)
constexpr uint32_t kFontDrawMiddleY = 0x2;     // y is the middle: y -= (line height >> 1)
constexpr uint32_t kFontDrawRightX = 0x4;      // x is the right edge: x -= text width
constexpr uint32_t kFontDrawBottomY = 0x8;     // y is the bottom: y -= line height
constexpr uint32_t kFontDrawOffset1 = 0x10;    // y -= offset 1
constexpr uint32_t kFontDrawOffset2 = 0x20;    // y -= offset 2
constexpr uint32_t kFontDrawLinear = 0x40;     // bilinear filtering, else point where pixel exact
constexpr uint32_t kFontDrawZEnable = 0x80;    // depth test on
constexpr uint32_t kFontDrawShadow = 0x100;    // a shadow under every glyph
constexpr uint32_t kFontDrawModulate2x = 0x200;  // colour operation modulate 2x, else modulate
constexpr uint32_t kFontDrawStroke4 = 0x400;   // four diagonal outline copies (text layout)
constexpr uint32_t kFontDrawStroke8 = 0x800;   // eight outline copies (text layout)

// Whether glyphs drawn through the matrix (world x view x projection) onto
// a viewport of the given size land one atlas texel on one pixel: no scale,
// rotation or projection (any translation). Without a viewport size there
// is nothing to measure and the text counts as pixel exact.
bool FontDraw_IsPixelExact(const CGMatrix& wvp, float viewportWidth, float viewportHeight);

// Texture filter, z enable and colour operation that a text draw sets. A
// text that is not pixel exact is filtered whatever its flags: point
// sampling a scaled atlas drops whole rows and columns of texels, and with
// them the thin strokes of small letters.
constexpr int32_t FontDraw_TextureFilter(uint32_t flags, bool pixelExact) {
    return (flags & kFontDrawLinear) || !pixelExact ? 2 : 1;
}
constexpr int32_t FontDraw_ZEnable(uint32_t flags) { return (flags & kFontDrawZEnable) ? 1 : 0; }
constexpr int32_t FontDraw_ColourOp(uint32_t flags) { return (flags & kFontDrawModulate2x) ? 5 : 4; }

// The shadow of a text colour: black with alpha x 3 / 10, rounded down.
constexpr uint32_t FontDraw_ShadowColour(uint32_t colour) { return ((colour >> 24) * 3 / 10) << 24; }

// Where the pen of a text starts: the alignment flags 0x1, 0x4, 0x2, 0x8,
// 0x20 and 0x10 applied in that order for a text of the given width, then x
// and y truncated toward zero to whole pixels.
void FontDraw_AlignOrigin(const CGFontHeader& header, int32_t textWidth, uint32_t flags, float& x, float& y);

}  // namespace KV3
