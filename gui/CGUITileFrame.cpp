#include "gui/CGUITileFrame.h"

#include <cmath>
#include <utility>

#include "foundation/CGRect.h"
#include "render/CGERBaseVB.h"
#include "render/CGERenderer.h"
#include "render/CVertexCT1.h"
#include "render/GUIRender.h"

namespace KV3 {

bool GUITile_IsValidSize(int32_t size) { return size == 16 || size == 32 || size == 64 || size == 128; }

int32_t GUITile_SafeSize(int32_t size) { return GUITile_IsValidSize(size) ? size : 32; }

CGUITileFrame::CGUITileFrame(CGERenderer* renderer, CGERTexture* texture, int32_t tileSize, float texWidth,
                             float texHeight)
    : m_pRenderer(renderer),
      m_fTile(static_cast<float>(GUITile_SafeSize(tileSize))),
      m_fTexWidth(texWidth > 0.0f ? texWidth : 1.0f),
      m_fTexHeight(texHeight > 0.0f ? texHeight : 1.0f) {
    renderer->SetTexturedDrawStates(texture);
    m_pBuffer = renderer->GetNextDynamicVB();
    if (!m_pBuffer) return;
    const uint32_t slots = m_pBuffer->GetSize() / kQuadBytes;
    m_nCapacity = slots > 2 ? slots - 2 : 0;
    renderer->SetVertexFmt();
    renderer->SetStreamSourceVB(m_pBuffer);
    if (m_nCapacity > 0) m_pQuads = static_cast<CVertexCT1*>(m_pBuffer->LockDiscard(m_nCapacity * kQuadBytes));
}

CGUITileFrame::~CGUITileFrame() {
    if (!m_pBuffer) return;
    if (m_pQuads) m_pBuffer->Unlock();
    m_pBuffer->Release();
}

void CGUITileFrame::Flush() {
    m_pBuffer->Unlock();
    m_pQuads = nullptr;
    if (m_nCount > 0 && m_pRenderer->DrawTriangleList(m_nCount * 2)) ++m_nDraws;
    m_nCount = 0;
}

int32_t CGUITileFrame::Finish() {
    if (m_pQuads) Flush();
    return m_nDraws;
}

void CGUITileFrame::Fill(const CGRect& rect, int32_t column, int32_t row, uint32_t color, bool mirrorH,
                         bool mirrorV) {
    if (!m_pQuads || !(rect.right > rect.left) || !(rect.bottom > rect.top)) return;
    const float t = m_fTile;
    float uL = static_cast<float>(column) * t / m_fTexWidth;
    float uR = static_cast<float>(column + 1) * t / m_fTexWidth;
    float vT = static_cast<float>(row) * t / m_fTexHeight;
    float vB = static_cast<float>(row + 1) * t / m_fTexHeight;
    if (mirrorH) std::swap(uL, uR);
    if (mirrorV) std::swap(vT, vB);
    // Cells counted in whole numbers: a rect far from the origin or far too
    // large (from a damaged record) never loops without end.
    const double columns = std::ceil((static_cast<double>(rect.right) - rect.left) / t);
    const double rows = std::ceil((static_cast<double>(rect.bottom) - rect.top) / t);
    if (!(columns * rows <= kMaxCells)) return;
    for (int32_t j = 0; j < static_cast<int32_t>(rows); ++j) {
        const float y = rect.top + static_cast<float>(j) * t;
        for (int32_t i = 0; i < static_cast<int32_t>(columns); ++i) {
            const float x = rect.left + static_cast<float>(i) * t;
            const CGRect cell{x, y, x + t < rect.right ? x + t : rect.right, y + t < rect.bottom ? y + t : rect.bottom,
                              0.0f};
            CVertexCT1* quad = m_pQuads + m_nCount * 6;
            GUIRender_BuildRectQuad(quad, quad + 3, &cell, color, uL, vT, uR, vB);
            if (++m_nCount < m_nCapacity) continue;
            // The buffer is full: draw it and start again.
            Flush();
            m_pQuads = static_cast<CVertexCT1*>(m_pBuffer->LockDiscard(m_nCapacity * kQuadBytes));
            if (!m_pQuads) return;
        }
    }
}

}  // namespace KV3
