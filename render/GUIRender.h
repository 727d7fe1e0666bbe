#pragma once
#include <cstdint>

namespace KV3 {

struct CGRect;
struct CVertexCT1;

// Writes the two triangles of a quad covering `rect` (left, top, right,
// bottom) in one ARGB colour: the first three vertices (left, bottom),
// (left, top), (right, bottom), the next three (left, top), (right, top),
// (right, bottom). Every x and y is shifted by -0.5 onto the pixel centres,
// z is 0, and u runs from uLeft to uRight, v from vTop to vBottom. False
// (nothing written) for a missing pointer.
bool GUIRender_BuildRectQuad(CVertexCT1* first, CVertexCT1* second, const CGRect* rect, uint32_t color, float uLeft,
                             float vTop, float uRight, float vBottom);

}  // namespace KV3
