/*
 * Turns rectangles into vertices and collects them in m_triangles, six to a rectangle, until Draw
 * sends them out as one triangle list. Add and AddMoved touch just the vector; the device comes in
 * at Draw. Colour and texture coordinates are kept per vertex, while the texture is given once at
 * Draw, so rectangles queued together share it.
 */
#include "render/CGERRectBatch.h"

#include "foundation/MathConvert.h"
#include "platform/gfx/Device.h"
#include "render/CGERenderer.h"

namespace KV3 {
namespace {

// Whole pixel toward zero minus half a pixel.
float PixelEdge(float value) { return static_cast<float>(Math_TruncToInt(value)) - 0.5f; }

}  // namespace

void TexturedRectCorners(const CGRect& rect, uint32_t color, float uL, float vT, float uR, float vB,
                         CVertexCT1 out[4]) {
    // A left edge of 10.7 becomes 9.5, and -1.7 becomes -1.5.
    const float x0 = PixelEdge(rect.left), y0 = PixelEdge(rect.top);
    const float x1 = PixelEdge(rect.right), y1 = PixelEdge(rect.bottom);
    out[0] = CVertexCT1{x0, y1, rect.z, color, uL, vB};
    out[1] = CVertexCT1{x0, y0, rect.z, color, uL, vT};
    out[2] = CVertexCT1{x1, y1, rect.z, color, uR, vB};
    out[3] = CVertexCT1{x1, y0, rect.z, color, uR, vT};
}

void CGERRectBatch::Add(const CGRect& rect, uint32_t color, float uL, float vT, float uR, float vB) {
    AddMoved(rect, 0.0f, 0.0f, color, uL, vT, uR, vB);
}

void CGERRectBatch::AddMoved(const CGRect& rect, float dx, float dy, uint32_t color, float uL, float vT, float uR,
                             float vB) {
    CVertexCT1 c[4];
    TexturedRectCorners(rect, color, uL, vT, uR, vB, c);
    // Moving after the snap keeps the fraction of the offset: left 10.7 with dx 0.25 gives 9.75,
    // where snapping the sum would give 9.5.
    for (CVertexCT1& corner : c) {
        corner.x += dx;
        corner.y += dy;
    }
    // The strip's two triangles with the strip's facing: (0, 1, 2), (2, 1, 3).
    for (const CVertexCT1& vertex : {c[0], c[1], c[2], c[2], c[1], c[3]}) m_triangles.push_back(vertex);
}

bool CGERRectBatch::Draw(CGERenderer* renderer, CGERTexture* texture) {
    if (m_triangles.empty()) return true;
    bool drawn = false;
    if (renderer != nullptr && renderer->GetDevice() == nullptr) {
        // The renderer reports the missing device as for a single rectangle.
        renderer->DrawTexturedRect(texture, CGRect{}, 0, 0.0f, 0.0f, 0.0f, 0.0f);
    } else if (renderer != nullptr) {
        renderer->SetTexturedDrawStates(texture);
        plat::gfx::Device& device = *renderer->GetDevice();
        // Set after SetTexturedDrawStates, so that call cannot override these two.
        device.SetRenderState(plat::gfx::RenderState::ZEnable, plat::gfx::ZBufferOff);
        device.SetRenderState(plat::gfx::RenderState::ZWriteEnable, 0);
        // Two rectangles make 12 vertices, hence 4 triangles.
        drawn = renderer->DrawTriangles(static_cast<int32_t>(m_triangles.size() / 3), m_triangles.data());
    }
    // Emptied even after a failed draw or without a renderer, so old rectangles do not turn up in
    // the next batch.
    m_triangles.clear();
    return drawn;
}

}  // namespace KV3
