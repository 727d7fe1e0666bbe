/*
 * Turns a rectangle into two textured triangles in screen coordinates. They share the diagonal
 * from left top to right bottom and are wound the same way round.
 */
#include "render/GUIRender.h"

#include "foundation/CGRect.h"
#include "render/CVertexCT1.h"

namespace KV3 {
namespace {

constexpr float kPixelCentre = 0.5f;

// Both edges of an axis move alike, so the size is kept: a rectangle from 10 to 20 is written as
// 9.5 to 19.5.
CVertexCT1 Corner(float x, float y, uint32_t color, float u, float v) {
    return {x - kPixelCentre, y - kPixelCentre, 0.0f, color, u, v};
}

}  // namespace

bool GUIRender_BuildRectQuad(CVertexCT1* first, CVertexCT1* second, const CGRect* rect, uint32_t color, float uLeft,
                             float vTop, float uRight, float vBottom) {
    if (!first || !second || !rect) return false;
    const CVertexCT1 leftBottom = Corner(rect->left, rect->bottom, color, uLeft, vBottom);
    const CVertexCT1 leftTop = Corner(rect->left, rect->top, color, uLeft, vTop);
    const CVertexCT1 rightBottom = Corner(rect->right, rect->bottom, color, uRight, vBottom);
    const CVertexCT1 rightTop = Corner(rect->right, rect->top, color, uRight, vTop);
    first[0] = leftBottom;
    first[1] = leftTop;
    first[2] = rightBottom;
    second[0] = leftTop;
    second[1] = rightTop;
    second[2] = rightBottom;
    return true;
}

}  // namespace KV3
