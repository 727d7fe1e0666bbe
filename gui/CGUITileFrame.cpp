/*
 * Lays tiles of an atlas over rects as textured quads and draws them through one dynamic vertex
 * buffer. GUITile_DrawFrame works out the rects of a balloon's pieces and hands them to
 * CGUITileFrame::Fill, which cuts each into cells and writes two triangles a cell into the locked
 * buffer. Flush draws a full buffer before it is locked again, and Finish draws the rest. A null
 * m_pQuads means nothing is locked; Fill then does nothing, so no piece can be added after Finish.
 */
#include "gui/CGUITileFrame.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "foundation/CGRect.h"
#include "render/CGERBaseVB.h"
#include "render/CGERenderer.h"
#include "render/CVertexCT1.h"
#include "render/GUIRender.h"

namespace KV3 {

bool GUITile_IsValidSize(int32_t size) { return size == 16 || size == 32 || size == 64 || size == 128; }

// Fill divides by the tile size, so 0 must not get through: 0 and 48 both become 32.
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
    // Two quads fewer than the buffer holds are used: 14400 bytes make 100 slots and a capacity of
    // 98. With two slots or fewer the capacity is 0, nothing is locked and Finish returns 0.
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

// The pointer is dropped with the lock, so neither Finish nor the destructor unlocks a second
// time. Each quad is two triangles, and only a draw that succeeds is counted.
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
    // With tiles of 32 in an atlas 128 wide, column 1 runs from 0.25 to 0.5.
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
    // The negated test also drops a NaN or infinite product. Both counts are at least 1 here, so
    // neither can pass 65536 and the casts to int32_t hold.
    if (!(columns * rows <= kMaxCells)) return;
    for (int32_t j = 0; j < static_cast<int32_t>(rows); ++j) {
        const float y = rect.top + static_cast<float>(j) * t;
        for (int32_t i = 0; i < static_cast<int32_t>(columns); ++i) {
            const float x = rect.left + static_cast<float>(i) * t;
            // A rect 70 wide with tiles of 32 gets three columns, the last one 6 wide.
            const CGRect cell{x, y, x + t < rect.right ? x + t : rect.right, y + t < rect.bottom ? y + t : rect.bottom,
                              0.0f};
            CVertexCT1* quad = m_pQuads + m_nCount * 6;
            GUIRender_BuildRectQuad(quad, quad + 3, &cell, color, uL, vT, uR, vB);
            // Flushing as soon as the last slot is used keeps m_nCount below the capacity whenever
            // a cell is written.
            if (++m_nCount < m_nCapacity) continue;
            // The buffer is full: draw it and start again.
            Flush();
            m_pQuads = static_cast<CVertexCT1*>(m_pBuffer->LockDiscard(m_nCapacity * kQuadBytes));
            if (!m_pQuads) return;
        }
    }
}

int32_t GUITile_DrawFrame(CGERenderer* renderer, const SGUIFrameLook& look, const CGRect& body, uint32_t fill,
                          uint32_t frame) {
    const CGRect& b = body;
    const float t = static_cast<float>(GUITile_SafeSize(look.tileSize));
    CGUITileFrame tiles(renderer, look.texture, look.tileSize, look.texWidth, look.texHeight);
    tiles.Fill(b, 1, 1, fill, false, false);
    tiles.Fill({b.left, b.top - t, b.right, b.top, 0}, 1, 0, frame, false, false);
    tiles.Fill({b.left, b.bottom, b.right, b.bottom + t, 0}, 1, 2, frame, false, false);
    tiles.Fill({b.left - t, b.top, b.left, b.bottom, 0}, 0, 1, frame, false, false);
    tiles.Fill({b.right, b.top, b.right + t, b.bottom, 0}, 2, 1, frame, false, false);
    if (look.appendixType >= 1 && look.appendixType <= 8) {
        const float p = std::clamp(look.appendixPos, 0.0f, 1.0f);
        // The tail slides over the side's length less one tile: a body 96 high with tiles of 32
        // and position 0.5 puts it 32 below the top.
        const float y0 = b.top + (b.bottom - b.top - t) * p;
        const float x0 = b.left + (b.right - b.left - t) * p;
        const CGRect left{b.left - t, y0, b.left, y0 + t, 0}, right{b.right, y0, b.right + t, y0 + t, 0};
        const CGRect top{x0, b.top - t, x0 + t, b.top, 0}, bottom{x0, b.bottom, x0 + t, b.bottom + t, 0};
        struct Piece {
            const CGRect* rect;
            int32_t row;
            bool mirrorH, mirrorV;
        };
        // Eight tails come from two atlas tiles by mirroring: column 3, row 0 for the sides and
        // row 1 for top and bottom. Type 6 is entry 5, the top piece mirrored both ways.
        const Piece pieces[] = {{&left, 0, true, false},   {&left, 0, true, true},   {&right, 0, false, false},
                                {&right, 0, false, true},  {&top, 1, false, true},   {&top, 1, true, true},
                                {&bottom, 1, false, false}, {&bottom, 1, true, false}};
        const Piece& piece = pieces[look.appendixType - 1];
        tiles.Fill(*piece.rect, 3, piece.row, frame, piece.mirrorH, piece.mirrorV);
    }
    const float cx = (b.left + b.right) / 2;
    const float dx = static_cast<float>(look.centerDX), dy = static_cast<float>(look.centerDY);
    if (look.topCenter) {
        tiles.Fill({cx - t / 2 + dx, b.top - t + dy, cx + t / 2 + dx, b.top + dy, 0}, 3, 2, frame, false, false);
    }
    // The top centre's tile upside down; a positive centerDY moves both pieces into the body.
    if (look.bottomCenter) {
        tiles.Fill({cx - t / 2 + dx, b.bottom - dy, cx + t / 2 + dx, b.bottom + t - dy, 0}, 3, 2, frame, false, true);
    }
    const float ax = static_cast<float>(look.addCornerDX), ay = static_cast<float>(look.addCornerDY);
    struct Corner {
        float x, y;
        int32_t column, row, addColumn;
        float sx, sy;
    };
    // Clockwise from the top left. sx and sy point inwards, so an addCornerDX of 4 moves the left
    // additional corners 4 to the right and the right ones 4 to the left.
    const Corner corners[] = {{b.left - t, b.top - t, 0, 0, 0, 1, 1},
                              {b.right, b.top - t, 2, 0, 1, -1, 1},
                              {b.right, b.bottom, 2, 2, 2, -1, -1},
                              {b.left - t, b.bottom, 0, 2, 3, 1, -1}};
    for (const Corner& c : corners) {
        tiles.Fill({c.x, c.y, c.x + t, c.y + t, 0}, c.column, c.row, frame, false, false);
        if (!look.addCorners) continue;
        const float x = c.x + c.sx * ax, y = c.y + c.sy * ay;
        tiles.Fill({x, y, x + t, y + t, 0}, c.addColumn, 3, frame, false, false);
    }
    return tiles.Finish();
}

}  // namespace KV3
