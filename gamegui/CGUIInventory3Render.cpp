// The inventory bar's drawing: cell backs, items, their lock and back
// geometries, the particle rect and the tooltip.
#include <algorithm>

#include "foundation/CGMatrix.h"
#include "gamegui/CGUIInventory3.h"
#include "gamegui/GameGuiFrameLinks.h"
#include "gui/CGUIPSRect3.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"
#include "render/CGImgFontR.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGLevelObject.h"

namespace KV3 {
namespace {

// Draws the geometry moved to (x, y) within `base`. The geometry must not be null, and the world
// matrix stays changed afterwards, so a caller that goes on in screen coordinates has to call
// ResetWorld.
void RenderGeometryAt(CGERenderer* renderer, CGExpSimpleGeometryR* geometry, const CGMatrix& base, float x,
                      float y) {
    CGMatrix at;
    at.SetIdentity();
    at.SetTranslation(x, y, 0.0f);
    CGMatrix world;
    at.Multiply(world, base);
    renderer->SetWorldMatrix(world);
    renderer->ApplyTransforms();
    geometry->Render(renderer);
}

// Items stand in screen coordinates: the world goes back to identity.
void ResetWorld(CGERenderer* renderer) {
    renderer->SetWorldMatrix(CGMatrix::Identity());
    renderer->ApplyTransforms();
}

}  // namespace

// Draws one back per cell, either a flat coloured rect or the cell geometry, each placed by its
// centre. With the area's left at 100, no offset, width 64 and margin 8, column 0 is centred at
// 100 + 32 = 132 and column 1 at 132 + 72 = 204. With `geometry` set, m_pItemSilBackGeometry must
// be held.
void CGUIInventory3::RenderCells(CGERenderer* renderer, float offsetX, float offsetY, bool geometry) {
    const float columnPitch = static_cast<float>(m_nItemW + m_nItemMargin);
    const float rowPitch = static_cast<float>(m_nItemH + m_nItemMargin);
    CGMatrix local;
    GetWorldTransform(local);
    // The flat cells are drawn under the matrix Render has just multiplied in, so it is applied
    // once before the loop. Geometry cells set their own matrix each time, built from `local`.
    renderer->ApplyTransforms();
    for (int32_t c = 0; c < m_nColumns; ++c) {
        for (int32_t r = 0; r < m_nRows; ++r) {
            const float x = m_rcArea.left + offsetX + static_cast<float>(m_nItemW) * 0.5f +
                            static_cast<float>(c) * columnPitch;
            const float y = m_rcArea.top + offsetY + static_cast<float>(m_nItemH) * 0.5f +
                            static_cast<float>(r) * rowPitch;
            if (geometry) {
                RenderGeometryAt(renderer, m_pItemSilBackGeometry.Peek(), local, x, y);
                continue;
            }
            CGRect cell;
            CGRect::FromCenter(cell, {x, y}, static_cast<float>(m_nItemW) * 0.5f,
                               static_cast<float>(m_nItemH) * 0.5f, m_rcArea.z);
            renderer->DrawTexturedRect(nullptr, cell, m_dwInvBackColor, 0.0f, 0.0f, 0.0f, 0.0f);
        }
    }
}

void CGUIInventory3::RenderItems(CGERenderer* renderer) {
    CGLevelFrame* frame = PeekAttachedFrame();
    if (!frame) return;
    // Widened before the multiplication, so a large grid can't overflow 32 bits.
    int64_t capacity = int64_t{m_nRows} * m_nColumns;
    int32_t k = 0;
    for (int32_t i = 0; i < m_arrItems.GetCount() && capacity > 0; ++i) {
        CGLevelObject* item = m_arrItems.GetItems()[i];
        if (!IsLaidOut(item)) continue;
        // Only laid-out items are counted, so m_nFirstShown is a position among them and not an
        // index into m_arrItems. With m_nFirstShown 2 and two cells, the laid-out items A, B, C, D
        // give C and D: A and B are passed over, and capacity reaches 0 after D.
        if (k++ < m_nFirstShown) continue;
        const CGVector3 at = item->GetPosition();
        if (m_pItemBackGeometry) {
            RenderGeometryAt(renderer, m_pItemBackGeometry.Peek(), CGMatrix::Identity(), at.x, at.y);
            // The back geometry has left its own translation in the world matrix; without the
            // reset the item would be drawn shifted by it.
            ResetWorld(renderer);
        }
        item->Render(renderer);
        if (item->PeekAttached()) item->RenderAttached(renderer);
        if (m_pItemLockGeometry && m_blUseLock && (item->m_nUserExecFlags & 1u)) {
            RenderGeometryAt(renderer, m_pItemLockGeometry.Peek(), CGMatrix::Identity(), at.x, at.y);
            ResetWorld(renderer);
        }
        --capacity;
    }
    // Objects of the frame that belong to no cell are drawn after the items, wherever they stand.
    // Neither the scroll position nor the capacity applies to them.
    for (int32_t i = 0; i < frame->GetChildCount(); ++i) {
        CGCountedRef<CGLevelObject> object;
        object.Adopt(frame->GetChild(i));
        if (!object || !IsLaidOut(object.Peek())) continue;
        if (object->m_nInventoryCategory == kNoArrangeableItems) object->Render(renderer);
    }
}

// A hovered silhouette has its own three colours and its own switch. With m_blShowSilToolTip off
// it also fails the second test, so no tooltip is drawn for it.
void CGUIInventory3::RenderToolTip(CGERenderer* renderer) {
    const bool silhouette = m_nHoveredCategory == kSilhouetteItems && m_blShowSilToolTip;
    if (silhouette) {
        DrawToolTip(renderer, m_dwSilToolTipPaneColor, m_dwSilToolTipBorderColor, m_dwSilToolTipFontColor);
    } else if (m_nHoveredCategory == kInventoryItems) {
        DrawToolTip(renderer, m_dwToolTipPaneColor, m_dwToolTipBorderColor, m_dwToolTipFontColor);
    }
}

bool CGUIInventory3::Render(CGERenderer* renderer) {
    // This return comes before the push; past it there is no early exit, which keeps push and pop
    // paired.
    if (!renderer) return false;
    renderer->PushWorldMatrix();
    CGMatrix local;
    GetLocalTransform(local);
    renderer->MultiplyWorldMatrix(local);
    // Nothing shows below the bar: its area in world units bounds the cells
    // and the items, which stand in screen units.
    CGRect clip;
    CGRect::TransformBoundsKeepZ(clip, m_rcArea, renderer->GetWorldMatrix());
    renderer->SetClipPlaneFromRect(&clip);
    const float columnPitch = static_cast<float>(m_nItemW + m_nItemMargin);
    const float rowPitch = static_cast<float>(m_nItemH + m_nItemMargin);
    // Centres the grid in the area. The last column has no margin after it, so one is taken off:
    // for an area 300 wide and 4 columns of 64 with margin 8, the grid is 4 * 72 - 8 = 280 and the
    // offset 10.
    const float offsetX =
        (m_rcArea.right - m_rcArea.left - (static_cast<float>(m_nColumns) * columnPitch - m_nItemMargin)) * 0.5f;
    const float offsetY =
        (m_rcArea.bottom - m_rcArea.top - (static_cast<float>(m_nRows) * rowPitch - m_nItemMargin)) * 0.5f;
    if (m_blDrawInvBack) RenderCells(renderer, offsetX, offsetY, false);
    if (m_pItemSilBackGeometry) {
        // A grid larger than the area gives a negative offset. With 5 of those columns it is (300
        // - 352) / 2 = -26: the flat backs start 26 left of the area, while the geometry backs are
        // held at its edge.
        RenderCells(renderer, std::max(0.0f, offsetX), std::max(0.0f, offsetY), true);
    }
    ResetWorld(renderer);
    RenderItems(renderer);
    // The clip is lifted before the particle rect and the tooltip, so both may reach outside the
    // bar's area.
    renderer->SetClipPlaneFromRect(nullptr);
    if (m_pPSRect) m_pPSRect->Render(renderer);
    RenderToolTip(renderer);
    renderer->PopWorldMatrix();
    return true;
}

}  // namespace KV3
