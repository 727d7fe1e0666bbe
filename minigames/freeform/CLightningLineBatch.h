#pragma once
#include <cstdint>
#include <vector>

#include "foundation/CGVector2.h"
#include "render/CVertexCT1.h"

namespace KV3 {

class CGERenderer;
class CGERTexture;

// Textured bands drawn as CGERenderer::DrawTexturedLine draws each (the
// same corners and states), but a run of consecutive bands of one texture
// as one triangle list instead of one draw per band: the lightning's arcs
// and the constellation's edges. The bands keep their order, so bands of a
// run may overlap. The storage is kept, so a board drawn every frame
// allocates nothing once its first frame is drawn.
class CLightningLineBatch {
public:
    // Queues the band from `from` to `to`; the bands queued with another
    // texture are drawn first.
    void Add(CGERenderer* renderer, CGERTexture* texture, const CGVector2& from, const CGVector2& to, uint32_t color,
             float width, float lengthDivisor);
    // Draws the queued bands under the device transforms of the moment and
    // empties the batch; nothing is set or drawn when it is empty.
    bool Draw(CGERenderer* renderer);

private:
    CGERTexture* m_pTexture = nullptr;
    std::vector<CVertexCT1> m_triangles;
};

}  // namespace KV3
