// The target list's drawing: the extent of the lines, the 9-piece
// background and the numbered lines.
#include <algorithm>

#include "foundation/CGColor.h"
#include "foundation/CGMatrix.h"
#include "gamegui/CGUITargetList3.h"
#include "render/CGERenderer.h"
#include "render/CGImgFontR.h"

namespace KV3 {

// Adds up the heights of the entries that pass the limits, going down from the area's top or up
// from its bottom. With an area from 100 to 300 and entries 20 and 40 high, the extent is 100 to
// 160 filled from the top and 240 to 300 filled from the bottom. On false the outputs are not
// written.
bool CGUITargetList3::MeasureExtent(float& top, float& bottom) {
    if (!m_pFont || m_Entries.empty()) return false;
    const float start = m_blFillFromBottom ? m_rcArea.bottom : m_rcArea.top;
    float y = start;
    int32_t shown = 0;
    int32_t rows = 0;
    for (const auto& entry : m_Entries) {
        if (m_nMaxShownTargets >= 0 && shown >= m_nMaxShownTargets) break;
        // The edge is tested before the height is added, so the last entry may reach past the
        // area: at y 290 with the bottom at 300, an entry 40 high still counts and ends at 330.
        const bool outside = m_blFillFromBottom ? y <= m_rcArea.top : y >= m_rcArea.bottom;
        if (outside || (m_nMaxStringCount > 0 && rows >= m_nMaxStringCount) || !PassesPriority(*entry)) continue;
        ++shown;
        const auto h = static_cast<float>(entry->m_Block.GetHeight(m_pFont.Peek()));
        rows += RowsOf(*entry);
        y += m_blFillFromBottom ? -h : h;
    }
    // Sorting the two ends serves both fill directions. When no entry passes, both equal the start
    // and the extent is empty.
    top = std::min(start, y);
    bottom = std::max(start, y);
    return true;
}

// The middle piece covers the area's width and the measured extent; the other eight lie outside
// it, kBorder wide. An area from 20 to 220 with lines from 100 to 160 is framed from 4 to 236 and
// from 84 to 176.
void CGUITargetList3::RenderBackground(CGERenderer* renderer, float top, float bottom, float alpha) {
    const float l = m_rcArea.left;
    const float r = m_rcArea.right;
    const float b = kBorder;
    // Column i and row j of the pieces: left or top, middle, right or bottom.
    struct SPiece {
        CGRect rect;
        int32_t i;
        int32_t j;
    };
    const SPiece pieces[] = {
        {{l, top, r, bottom, 0.0f}, 1, 1},
        {{l, top - b, r, top, 0.0f}, 1, 0},
        {{l, bottom, r, bottom + b, 0.0f}, 1, 2},
        {{l - b, top, l, bottom, 0.0f}, 0, 1},
        {{r, top, r + b, bottom, 0.0f}, 2, 1},
        {{l - b, top - b, l, top, 0.0f}, 0, 0},
        {{r, top - b, r + b, top, 0.0f}, 2, 0},
        {{l - b, bottom, l, bottom + b, 0.0f}, 0, 2},
        {{r, bottom, r + b, bottom + b, 0.0f}, 2, 2},
    };
    const uint32_t color = ColorARGB_ScaleAlpha(0xFFFFFFFFu, alpha);
    for (const SPiece& piece : pieces) {
        // Each piece takes a quarter of the texture each way, so column 2 runs from 0.5 to 0.75
        // and the last quarter stays unused. The scales then shrink or stretch these coordinates.
        const float u = 0.25f * static_cast<float>(piece.i);
        const float v = 0.25f * static_cast<float>(piece.j);
        renderer->DrawTexturedRect(m_pBackTexture.Peek(), piece.rect, color, u * m_fTexScaleU, v * m_fTexScaleV,
                                   (u + 0.25f) * m_fTexScaleU, (v + 0.25f) * m_fTexScaleV);
    }
}

// Draws downward from the measured top in both fill modes, so the first entry is the uppermost
// either way. The limits repeat those of MeasureExtent; changing them in one place only would part
// the lines from their background.
void CGUITargetList3::RenderLines(CGERenderer* renderer, float top, float alpha) {
    float y = top;
    int32_t shown = 0;
    int32_t rows = 0;
    for (const auto& entry : m_Entries) {
        if (m_nMaxShownTargets >= 0 && shown >= m_nMaxShownTargets) break;
        if (y >= m_rcArea.bottom || (m_nMaxStringCount > 0 && rows >= m_nMaxStringCount) ||
            !PassesPriority(*entry)) {
            continue;
        }
        ++shown;
        const auto h = static_cast<float>(entry->m_Block.GetHeight(m_pFont.Peek()));
        const float halfW = entry->m_Block.GetWidth() * 0.5f;
        rows += RowsOf(*entry);
        // An entry that crosses the row limit is left out whole: with a limit of 3 and 2 rows
        // used, a two-row entry makes 4 and is not drawn, though y still moves past it.
        if (m_nMaxStringCount <= 0 || rows <= m_nMaxStringCount) {
            const CGRect box{m_rcArea.left, y, m_rcArea.left + 2.0f * halfW, y + h, m_rcArea.z};
            // The entry's fade and the control's alpha multiply, so 0.5 and 0.8 give 0.4, and text
            // and shadow fade together.
            const float scale = entry->m_fAlpha * alpha;
            entry->m_Block.Draw(renderer, box, m_dwFontTextParams, ColorARGB_ScaleAlpha(m_dwFontColor, scale),
                                ColorARGB_ScaleAlpha(m_dwShadowFontColor, scale), kBoxAlignment, m_pFont.Peek());
        }
        y += h;
    }
}

bool CGUITargetList3::Render(CGERenderer* renderer) {
    // All refusals come before the matrix is pushed, which keeps the push and the pop paired.
    if (!renderer || !m_pFont || !m_pSource || m_Entries.empty()) return false;
    renderer->PushWorldMatrix();
    CGMatrix local;
    GetLocalTransform(local);
    renderer->MultiplyWorldMatrix(local);
    renderer->ApplyTransforms();
    const float alpha = GetEffectiveAlpha();
    float top = 0.0f;
    float bottom = 0.0f;
    // The result needs no test, because a missing font or an empty list has already returned
    // above.
    MeasureExtent(top, bottom);
    if (m_pBackTexture) RenderBackground(renderer, top, bottom, alpha);
    RenderLines(renderer, top, alpha);
    renderer->PopWorldMatrix();
    return true;
}

}  // namespace KV3
