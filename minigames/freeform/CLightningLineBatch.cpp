/*
 * Collects textured bands as triangles and sends each run of one texture in a single draw. Add
 * flushes the queue when the texture changes, so the last run is drawn only when the caller calls
 * Draw.
 */
#include "minigames/freeform/CLightningLineBatch.h"

#include "render/CGERTexturedLineCorners.h"
#include "render/CGERenderer.h"

namespace KV3 {

void CLightningLineBatch::Add(CGERenderer* renderer, CGERTexture* texture, const CGVector2& from, const CGVector2& to,
                              uint32_t color, float width, float lengthDivisor) {
    if (texture != m_pTexture) Draw(renderer);
    m_pTexture = texture;
    CVertexCT1 c[4];
    TexturedLineCorners(from, to, color, width, lengthDivisor, c);
    // The strip's two triangles: (0, 1, 2), (2, 1, 3).
    for (const CVertexCT1& vertex : {c[0], c[1], c[2], c[2], c[1], c[3]}) m_triangles.push_back(vertex);
}

bool CLightningLineBatch::Draw(CGERenderer* renderer) {
    if (m_triangles.empty()) return true;
    // Two bands make 12 vertices, passed as 4 triangles.
    const bool drawn = renderer != nullptr &&
                       renderer->DrawTexturedBands(m_pTexture, static_cast<int32_t>(m_triangles.size() / 3),
                                                   m_triangles.data());
    // Emptied even after a failed draw, so old bands do not reappear later.
    m_triangles.clear();
    return drawn;
}

}  // namespace KV3
