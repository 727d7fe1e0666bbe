#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/CGRect.h"
#include "render/CVertexCT1.h"

namespace KV3 {

class CGERenderer;
class CGERTexture;

// The four corners CGERenderer::DrawTexturedRect draws for `rect`, in its
// strip order (left-bottom, left-top, right-bottom, right-top): whole pixels
// minus half a pixel, so texel centres land on pixel centres.
void TexturedRectCorners(const CGRect& rect, uint32_t color, float uL, float vT, float uR, float vB,
                         CVertexCT1 out[4]);

// Textured rectangles of one texture drawn as DrawTexturedRect draws each
// (the same vertices and states), but as one triangle list instead of one
// draw per rectangle: the walls and fills of the mini-game boards. The
// rectangles are drawn in the order they were queued. The storage is kept,
// so a board drawn every frame allocates nothing once its first frame is
// drawn.
class CGERRectBatch {
public:
    // Room for `rects` rectangles, so a batch that never holds more does not
    // grow while it is filled.
    void Reserve(size_t rects) { m_triangles.reserve(rects * 6); }
    void Add(const CGRect& rect, uint32_t color, float uL, float vT, float uR, float vB);
    // The rectangle DrawTexturedRect draws for `rect` under a further
    // translation by (dx, dy): snapped to whole pixels first, then moved.
    void AddMoved(const CGRect& rect, float dx, float dy, uint32_t color, float uL, float vT, float uR, float vB);
    // Draws the queued rectangles with `texture` (null: untextured) and
    // empties the batch; nothing is set or drawn when it is empty.
    bool Draw(CGERenderer* renderer, CGERTexture* texture);

private:
    std::vector<CVertexCT1> m_triangles;
};

}  // namespace KV3
