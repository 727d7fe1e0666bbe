// The inventory bar's mouse: forwarding to the frame, hover, tooltip text
// and cursor. The mouse reaches the control in its parent's space; the
// frame, the hover and the tooltip get the screen point, where the items
// stand.
#include "gamegui/CGUIInventory3.h"
#include "foundation/CGMatrix.h"
#include "foundation/CGVector2.h"
#include "gui/CGUIManager3.h"
#include "render/CGImgFontR.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGLevelObject.h"

namespace KV3 {

// Brings the mouse to the frame's items, which stand in screen space. ScreenPoint applies the
// content transforms of the parents from the nearest outwards, and OnMouseOver hit-tests the frame
// at the result to choose a cursor. SetHovered and ClearHover keep the hover pulse in step with
// m_pHovered while zooming is enabled. Leaving the control or deactivating it clears the hover.
CGVector2 CGUIInventory3::ScreenPoint(float x, float y) const {
    CGVector2 point{x, y};
    for (const CGUIControl3* parent = PeekParent(); parent; parent = parent->PeekParent()) {
        CGMatrix content;
        parent->GetContentTransform(content);
        CGVector2 out;
        point.TransformTo(out, content);
        point = out;
    }
    return point;
}

void CGUIInventory3::FollowHover(float, float, const CGVector2& at) { UpdateHover(at.x, at.y); }

void CGUIInventory3::SetHovered(CGLevelObject* object) {
    // The old object's pulse has to stop before the base class replaces m_pHovered. The new object
    // must not be null, as it is used without a test.
    if (m_pHovered && m_blObjectsZoomEnable) m_pHovered->StopHoverPulse();
    CGUIToolTipInventory3::SetHovered(object);
    if (m_blObjectsZoomEnable) object->StartHoverPulse();
    m_nHoveredCategory = object->m_nInventoryCategory;
}

void CGUIInventory3::ClearHover() {
    if (m_pHovered && m_blObjectsZoomEnable) m_pHovered->StopHoverPulse();
    CGUIToolTipInventory3::ClearHover();
}

void CGUIInventory3::UpdateHover(float x, float y) { HoverAt(x, y, m_nToolTipPlacement == kPlacementTop); }

void CGUIInventory3::OnMouseLeave(uint32_t keys) {
    ClearHover();
    CGUIBaseInventory3::OnMouseLeave(keys);
}

void CGUIInventory3::Deactivate() {
    ClearHover();
    CGUIBaseInventory3::Deactivate();
}

int32_t CGUIInventory3::OnMouseOver(float x, float y, uint32_t keys) {
    CGLevelFrame* frame = PeekAttachedFrame();
    if (!frame) return CGUIBaseInventory3::OnMouseOver(x, y, keys);
    CGCountedRef<CGUIManager3> manager;
    manager.Adopt(GetManager());
    // While the frame has an object on the cursor, the drag cursor wins over whatever lies beneath
    // and no hit test is made.
    if (frame->HasCursorObject()) {
        if (!manager) return 0;
        manager->SetCursorID(CGString(kDragCursor));
        return GUIMouse_CursorSet;
    }
    const CGVector2 at = ScreenPoint(x, y);
    CGCountedRef<CGLevelObject> hit;
    hit.Adopt(frame->HitTestChildren(at.x, at.y, EGLevObjFlags_Visible));
    // A disabled object or one that fails the hover rule leaves the choice of cursor to the base
    // class.
    if (hit && PassesHoverRule(hit.Peek(), m_nInventoryCategory) && (hit->m_nFlags & EGLevObjFlags_Enable)) {
        if (!manager) return 0;
        const bool own = (hit->m_nFlags & EGLevObjFlags_ChangeMouseCursor) != 0;
        manager->SetCursorID(own ? hit->m_strMouseCur : CGString(kDragCursor));
        return GUIMouse_CursorSet;
    }
    return CGUIBaseInventory3::OnMouseOver(x, y, keys);
}

}  // namespace KV3
