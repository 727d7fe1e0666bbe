// What the inventories taking the level's root frame over share: the root frame drawn and clicked
// through the control, the hovered object held counted and its tooltip (fields, font, place, pane, drawing).
#pragma once
#include <cstdint>

#include "foundation/CGRect.h"
#include "foundation/CGRefArray.h"
#include "foundation/CGString.h"
#include "foundation/CGVector2.h"
#include "gamegui/CGUIItemInventory3.h"

namespace KV3 {

class CGERenderer;
class CGImgFontR;
class CGLevelObject;

// The tooltip's settings, which a copied control takes as one.
struct SInventoryToolTipSettings {
    static constexpr int32_t kPlacementTop = 1;
    static constexpr int32_t kPlacementBottom = 2;

    CGString m_strToolTipFontName;
    float m_fToolTipDelay = 1.0f;
    CGVector2 m_vToolTipDelta;
    uint32_t m_dwToolTipFontColor = 0xFFFFFFFFu;
    uint32_t m_dwToolTipBorderColor = 0xFF5B4129u;
    uint32_t m_dwToolTipPaneColor = 0xA0000000u;
    bool m_blToolTipDrawPane = true;
    int32_t m_nToolTipMarginW = 10;
    int32_t m_nToolTipMarginH = 2;
    int32_t m_nToolTipPlacement = kPlacementTop;
};

// The base of the inventory bar and the placeable inventory. Attaching a
// frame hands its level's root frame to the control (the level stops drawing
// it and dispatching clicks to it); the tooltip shows the hovered object's
// localised name once the delay ran out.
class CGUIToolTipInventory3 : public CGUIItemInventory3, public SInventoryToolTipSettings {
public:
    // Where objects the control moves away stand.
    static constexpr float kHidden = -10000.0f;

    void LoadToolTipFont();
    void SetToolTipFont(CGImgFontR* font);
    CGImgFontR* PeekToolTipFont() const { return m_pToolTipFont.Peek(); }
    CGLevelObject* PeekHovered() const { return m_pHovered.Peek(); }
    // The hovered object's tooltip, which the control draws itself (the base's
    // GetToolTipText stays the balloon's).
    const char16_t* GetHoverToolTipText() const { return m_strToolTipText.GetText(); }
    CGVector2 GetToolTipPoint() const { return m_vToolTipPoint; }
    // The tooltip pane and text point (pushed right to the control's left
    // edge); false without font or text.
    bool GetToolTipPane(CGRect& pane, CGVector2& point);

    // ---- CGUIControl3 ----
    // Lets go of the frame held when another comes, then the base attach,
    // then the level's root frame is drawn and clicked through the control.
    void AttachLevel(CGLevelFrame* frame) override;
    void OnStringsChanged() override;
    // A simple geometry gives the area its bounds.
    void SetPart(int32_t part, CEditParams* object) override;

    bool m_blDrawInvBack = false;

protected:
    CGUIToolTipInventory3(int32_t kind, const char16_t* idPrefix, int32_t category);

    // Hands the root frame back and lets go of the frame and what the
    // control shows.
    virtual void DropFrame() = 0;
    // DropFrame's steps over the objects the control shows (`shown`): the
    // root frame handed back to its level, the hover, the shown objects and
    // their name hashes let go of, then the frame.
    void ReturnFrame(CGRefArray<CGLevelObject>& shown);
    // The area, the content lists, the back flag, the tooltip settings and
    // font and the tooltip point of another control.
    void CopyToolTipFields(const CGUIToolTipInventory3& other);
    // The hovered object follows the frame's visible object at (x, y) (none
    // lets go of it) and the tooltip names it (PointToolTip).
    void HoverAt(float x, float y, bool above);
    // Lets go of the hovered object: the delay starts again, no text.
    virtual void ClearHover();
    // Another object hovered: the delay starts again.
    virtual void SetHovered(CGLevelObject* object);
    // The hovered object's localised name shown about (x, y): above the
    // point (`above`) or 32 below it, moved by the delta, and lifted or
    // lowered by the margin and half the font's line height.
    void PointToolTip(CGLevelObject* hit, float x, float y, bool above);
    // Counts the tooltip delay down while an object is hovered.
    void CountToolTipDown(float seconds);
    // Once the delay ran out over a hovered object, the pane (when drawn)
    // and the centred text in the given colours, under the identity world.
    void DrawToolTip(CGERenderer* renderer, uint32_t paneColor, uint32_t borderColor, uint32_t fontColor);

    CGCountedRef<CGImgFontR> m_pToolTipFont;
    CGString m_strToolTipText;
    float m_fToolTipCountdown = 0.0f;
    CGVector2 m_vToolTipPoint;
    CGCountedRef<CGLevelObject> m_pHovered;
};

}  // namespace KV3
