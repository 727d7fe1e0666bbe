/*
 * Runs a level's root frame through an inventory control and shows a delayed tooltip for the
 * object under the pointer. AttachLevel takes the frame over, and ReturnFrame gives it back and
 * clears what was shown. In between, HoverAt finds the object and sets the text and its point,
 * CountToolTipDown runs the delay, and DrawToolTip draws once the delay is used up. These steps
 * share the hovered object, the countdown and the text, which ClearHover resets together.
 */
#include "gamegui/CGUIToolTipInventory3.h"

#include "foundation/CGMatrix.h"
#include "gamegui/GameGuiFrameLinks.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"
#include "render/CGImgFontR.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGLevelObject.h"

namespace KV3 {
namespace {

// The text is centred on its point.
constexpr uint32_t kCentred = 3;

}  // namespace

CGUIToolTipInventory3::CGUIToolTipInventory3(int32_t kind, const char16_t* idPrefix, int32_t category)
    : CGUIItemInventory3(kind, idPrefix, category) {}

void CGUIToolTipInventory3::AttachLevel(CGLevelFrame* frame) {
    // Attaching the frame already held skips the drop, so the hover and the shown objects survive
    // it.
    if (frame != PeekAttachedFrame()) DropFrame();
    CGUIItemInventory3::AttachLevel(frame);
    GameGui_SetRootFrameExternal(frame, true);
}

void CGUIToolTipInventory3::ReturnFrame(CGRefArray<CGLevelObject>& shown) {
    // This comes first because it still needs the attached frame, which the last step lets go of.
    GameGui_SetRootFrameExternal(PeekAttachedFrame(), false);
    ClearHover();
    shown.RemoveAll();
    m_NameHashes.Clear();
    DetachFrame();
}

void CGUIToolTipInventory3::OnStringsChanged() {
    LoadToolTipFont();
    CGUIItemInventory3::OnStringsChanged();
}

void CGUIToolTipInventory3::LoadToolTipFont() {
    CGImgFontR* font = GetFont(m_strToolTipFontName.GetText());
    // When no font is found, the one already held stays in use.
    if (font) m_pToolTipFont.Adopt(font);
}

void CGUIToolTipInventory3::SetToolTipFont(CGImgFontR* font) { m_pToolTipFont.Assign(font); }

void CGUIToolTipInventory3::SetPart(int32_t, CEditParams* object) {
    auto* geometry = dynamic_cast<CGExpSimpleGeometryR*>(object);
    // An object of another type, or a null one, leaves the area as it is.
    if (geometry) geometry->GetBounds(m_rcArea);
}

void CGUIToolTipInventory3::CopyToolTipFields(const CGUIToolTipInventory3& other) {
    CopyItemFields(other);
    // Assigning the settings as one base object means that a field added to the struct is copied
    // without a change here. The hovered object and its countdown are not copied.
    static_cast<SInventoryToolTipSettings&>(*this) = other;
    m_pToolTipFont.Assign(other.m_pToolTipFont.Peek());
    m_blDrawInvBack = other.m_blDrawInvBack;
    m_vToolTipPoint = other.m_vToolTipPoint;
}

void CGUIToolTipInventory3::HoverAt(float x, float y, bool above) {
    CGLevelFrame* frame = PeekAttachedFrame();
    if (!frame) return;
    CGCountedRef<CGLevelObject> hit;
    hit.Adopt(frame->HitTestChildren(x, y, EGLevObjFlags_Visible));
    if (!hit) {
        ClearHover();
        return;
    }
    // Only a change of object restarts the delay; restarting it on each call would hold the
    // tooltip back while the pointer moves. The text and point below are renewed each time.
    if (hit.Peek() != m_pHovered.Peek()) SetHovered(hit.Peek());
    PointToolTip(hit.Peek(), x, y, above);
}

void CGUIToolTipInventory3::ClearHover() {
    m_pHovered.Release();
    m_fToolTipCountdown = m_fToolTipDelay;
    m_strToolTipText.Assign(u"");
}

void CGUIToolTipInventory3::SetHovered(CGLevelObject* object) {
    m_pHovered.Assign(object);
    m_fToolTipCountdown = m_fToolTipDelay;
}

void CGUIToolTipInventory3::PointToolTip(CGLevelObject* hit, float x, float y, bool above) {
    m_strToolTipText.Assign(Localize(hit->GetName()));
    m_vToolTipPoint.x = x + m_vToolTipDelta.x;
    // With y 200, no delta, a margin of 2 and a line height of 20, the lift is 12, so the text
    // point lands at 188 above or 244 below. Without a font only the delta and the 32 apply.
    m_vToolTipPoint.y = (above ? y : y + 32.0f) + m_vToolTipDelta.y;
    if (!m_pToolTipFont) return;
    const int32_t lift = m_nToolTipMarginH + m_pToolTipFont->GetLineHeight() / 2;
    m_vToolTipPoint.y += static_cast<float>(above ? -lift : lift);
}

void CGUIToolTipInventory3::CountToolTipDown(float seconds) {
    // The countdown may run below zero, as drawing only asks whether it is still above. A delay of
    // 1 with steps of 0.25 lets the tooltip show after the fourth.
    if (m_pHovered) m_fToolTipCountdown -= seconds;
}

bool CGUIToolTipInventory3::GetToolTipPane(CGRect& pane, CGVector2& point) {
    return GameGui_ToolTipPane(*this, m_pToolTipFont.Peek(), m_strToolTipText, m_nToolTipMarginW, m_nToolTipMarginH,
                               m_vToolTipPoint, pane, point);
}

void CGUIToolTipInventory3::DrawToolTip(CGERenderer* renderer, uint32_t paneColor, uint32_t borderColor,
                                        uint32_t fontColor) {
    if (m_fToolTipCountdown > 0.0f || !m_pHovered) return;
    CGRect pane;
    CGVector2 point;
    // A true result also means that there is a font, which the text drawing below relies on.
    if (!GetToolTipPane(pane, point)) return;
    renderer->SetWorldMatrix(CGMatrix::Identity());
    renderer->ApplyTransforms();
    // The pane and its border go first so that the text lies over them; without them the text is
    // drawn alone.
    if (m_blToolTipDrawPane) {
        renderer->DrawTexturedRect(nullptr, pane, paneColor, 0.0f, 0.0f, 0.0f, 0.0f);
        renderer->DrawRectFrame(borderColor, pane);
    }
    m_pToolTipFont->DrawText(renderer, m_strToolTipText.GetText(), -1, point.x, point.y, 0.0f, fontColor, kCentred);
}

}  // namespace KV3
