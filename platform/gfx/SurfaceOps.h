#pragma once
#include "platform/gfx/Texture.h"

namespace plat::gfx {

// Pixel copies, fills and mip filtering on the levels of textures. Every
// write goes through LockRect/UnlockRect, so a backend uploads what changed.
//
// Copies never scale: the part that the source and destination rectangles
// share, measured from their top left corners, is copied with the format
// converted, and the rest of the destination rectangle becomes transparent
// black. Formats convert through 0xAARRGGBB: X8R8G8B8 and R8G8B8 read as
// opaque, A8 reads as black with its alpha, and writing A8 keeps the alpha.

// Bytes per pixel of the formats pixels in memory may come in: those
// textures store, packed 24-bit R8G8B8 (bytes B, G, R) of video frames
// among them. 0 for the others.
uint32_t MemoryBytesPerPixel(Format format);

// Loads pixels from memory (rows `sourcePitch` bytes apart, the rectangle
// addressed from `source`) into a rectangle of one level (null: the whole
// level). InvalidCall for a missing source, an unknown format, rectangles
// that are inverted or negative, or a destination rectangle outside the level.
Result LoadSurfaceFromMemory(Texture& destination, uint32_t level, const PixelRect* destinationRect,
                             const void* source, Format sourceFormat, uint32_t sourcePitch,
                             const PixelRect& sourceRect);

// The same from a level of another texture (rectangles null: whole levels).
// The source rectangle must lie inside its level; a texture level cannot be
// copied onto itself.
Result LoadSurfaceFromSurface(Texture& destination, uint32_t destinationLevel, const PixelRect* destinationRect,
                              const Texture& source, uint32_t sourceLevel, const PixelRect* sourceRect);

// Every texel of every level := the colour (0xAARRGGBB) in the texture's format.
Result FillTexture(Texture& texture, uint32_t color);

// Levels 1 and below made again from level 0, each texel the rounded mean of
// the 2 x 2 (or 2 x 1 at a side of 1) texels above it.
Result FilterMipLevels(Texture& texture);

// The device copy of a whole texture: every level of the source into the
// destination. Both must have the same format, the same level count and the
// same level-0 size.
Result UpdateTexture(const Texture& source, Texture& destination);

}  // namespace plat::gfx
