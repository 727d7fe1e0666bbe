#pragma once
#include <cstdint>

#include "foundation/CGRect.h"
#include "foundation/CGRefArray.h"
#include "foundation/CGString.h"
#include "foundation/CGVector2.h"
#include "gamegui/CGUIToolTipInventory3.h"
#include "gamegui/CGUISignatureDataBlock.h"
#include "gamegui/ControlEnumSlots.h"

namespace KV3 {

class CGExpSimpleGeometryR;
class CGLevelObject;
class CGUIPSRect3;
struct CGInvPlaceQuery;

// Kind 18: the inventory bar. A grid of cells over m_rcArea in which the
// objects of the attached frame (the level's root frame) stand, one a cell,
// sorted by their inventory order and paged column by column. The bar takes
// the frame over: the level stops drawing the frame and dispatching clicks
// to it, and the bar lays the objects out every frame, draws them, forwards
// the mouse inside its area to the frame's logic machine, shows a tooltip
// with the hovered object's localised name and answers the frame's place
// queries with its first visible cell.
//
// Record part after the base inventory's: int32 version 18 with the fields
// of the versions 1-9 and 16-18 (10-15 add nothing); see
// CGUIInventory3Record.cpp. Data block type 4 keeps the content signature.
class CGUIInventory3 : public CGUIToolTipInventory3 {
    KV3_PROPERTY_INTERFACE(CGUIBaseInventory3)

public:
    static constexpr int32_t kClassID = 0x711;
    static constexpr int32_t kOwnVersion = 18;
    static constexpr int32_t kTextItems = 1;
    static constexpr int32_t kSilhouetteItems = 3;
    static constexpr int32_t kNoArrangeableItems = 4;
    static constexpr int32_t kAnyCategory = 8;
    static constexpr int32_t kConstructButtonClass = 64;
    static constexpr uint32_t kObjectiveFlag = 0x20000000u;
    static constexpr const char16_t* kDragCursor = u"drag_object";

    CGUIInventory3();
    ~CGUIInventory3() override;

    KV3_CONTROL_KIND_ROW_SLOTS(CGUIInventory3)
    KV3_CONTROL_ENUM_SLOTS

    // ---- layout and content ----
    // Lays the frame's objects out on the grid (see the .cpp) and posts the
    // content messages when the signature changed.
    virtual void Rebuild();
    int32_t GetItemCount() const { return m_arrItems.GetCount(); }
    CGLevelObject* PeekItem(int32_t index) const;
    int32_t GetRows() const { return m_nRows; }
    int32_t GetColumns() const { return m_nColumns; }
    int32_t GetFirstShown() const { return m_nFirstShown; }
    void SetFirstShown(int32_t index) { m_nFirstShown = index; }
    // Whether a frame object would be laid out by the bar.
    bool Accepts(CGLevelObject* object);

    // ---- scrolling and messages ----
    bool CanScrollLeft() const;
    bool CanScrollRight();
    void ScrollLeft();
    void ScrollRight();
    // Posts the scroll lists, one of each pair; a scroll list that reaches
    // the bar and makes it post them again is refused with a log line.
    void UpdateScrollButtons();
    // Brings the item's column into view (the last visible when scrolling
    // right); false when the object is not an item or no row exists.
    bool ScrollToItem(CGLevelObject* object);
    void AnswerPlaceQuery(CGInvPlaceQuery& query) const;
    // Construct buttons among the items: 3 (disabled) while nothing can fire
    // from their frame upwards and it is no objective, else 0.
    void UpdateConstructButtons();
    void AddSparkles(CGLevelObject* object);

    // ---- hover ----
    void UpdateHover(float x, float y);

    CGUIPSRect3* PeekPSRect() const { return m_pPSRect.Peek(); }
    // Creates an empty particle rect child (when none) or releases it.
    void EnablePSRect(bool on);

    // ---- IGCmdListener ----
    void OnCmd(int32_t command, void* data) override;

    // ---- CGUIControl3 ----
    KV3_CONTROL_RECORD_SLOTS
    bool Realign() override;
    void RecalcRect() override { Rebuild(); }
    KV3_CONTROL_BLOCK_SLOTS
    KV3_CONTROL_MESSAGE_SLOT
    KV3_CONTROL_FRAME_SLOTS
    KV3_CONTROL_HOVER_SLOTS
    void Deactivate() override;
    void CopyFrom(CGUIControl3* other) override;

    CGCountedRef<CGExpSimpleGeometryR> m_pItemLockGeometry;
    CGCountedRef<CGExpSimpleGeometryR> m_pItemBackGeometry;
    CGCountedRef<CGExpSimpleGeometryR> m_pItemSilBackGeometry;
    bool m_blUseLock = true;
    int32_t m_nMarginW = 0;
    int32_t m_nMarginH = 0;
    int32_t m_nItemW = 32;
    int32_t m_nItemH = 32;
    int32_t m_nItemMargin = 1;
    uint32_t m_dwInvBackColor = 0xA0000000u;
    bool m_blShowSilToolTip = false;
    uint32_t m_dwSilToolTipFontColor = 0xFFFFFFFFu;
    uint32_t m_dwSilToolTipBorderColor = 0xFF5B4129u;
    uint32_t m_dwSilToolTipPaneColor = 0xA0000000u;
    int32_t m_nSpare = 0;
    bool m_blObjectsZoomEnable = true;
    CGCountedRef<CGUIMessageArray> m_pOnScrollLeft_Enable_CmdMsgArray;
    CGCountedRef<CGUIMessageArray> m_pOnScrollLeft_Disable_CmdMsgArray;
    CGCountedRef<CGUIMessageArray> m_pOnScrollRight_Enable_CmdMsgArray;
    CGCountedRef<CGUIMessageArray> m_pOnScrollRight_Disable_CmdMsgArray;

protected:
    // A bar-like control of another kind whose ID starts with `idPrefix`.
    CGUIInventory3(int32_t kind, const char16_t* idPrefix);
    // The bar's own fields, messages and particle rect from another bar.
    void CopyBarFields(CGUIInventory3* bar);

    // The property rows the bar shares with the silhouette bar.
    template <class>
    friend struct TInventoryBarRows;

    struct SGrid {
        CGRect screen;
        float offsetX = 0.0f;  // unclamped
        float offsetY = 0.0f;
    };

    bool Transfer(CRecordTransfer& t, CGERenderer* renderer, CGSndManager* sound);
    // The head both bars' records start with: version, area, category, the
    // layout's margins and item sizes (bounded, GUIParts_Span), the back
    // colour and the tooltip settings.
    bool TransferLayout(CRecordTransfer& t);
    bool TransferPSRect(CRecordTransfer& t, CGERenderer* renderer, CGSndManager* sound);
    // Rows and columns from the area mapped to the screen (a divisor of 0
    // leaves them), and the offsets of the grid in the area.
    SGrid MeasureGrid();
    // Tests (a) to (c) of the layout: shown flags, not replaced, mode.
    static bool IsLaidOut(CGLevelObject* object);
    void CollectItems(uint32_t& signature);
    // The walk over the items; `pullBack` first pulls the first shown
    // index back when the last page is not full (not while dragging).
    void PlaceItems(const SGrid& grid, float offsetX, float offsetY, bool pullBack = true);
    void MoveSparkles(CGLevelObject* item);
    void ContentChanged(uint32_t signature, int32_t countBefore);
    // The OnChange list, then the scroll lists.
    void PostChangeLists() override;
    CGVector2 FramePoint(float x, float y) override { return ScreenPoint(x, y); }
    void SetHovered(CGLevelObject* object) override;
    void ClearHover() override;
    bool IsDraggingObject();
    bool ContainsItem(CGLevelObject* object) const;
    // A point of the parent's content space (as the mouse reaches the
    // control) on the screen, where the items are laid out and drawn.
    CGVector2 ScreenPoint(float x, float y) const;
    // The hover is updated at the screen point the pass went on at.
    void FollowHover(float x, float y, const CGVector2& at) override;
    void RenderCells(CGERenderer* renderer, float offsetX, float offsetY, bool geometry);
    void RenderItems(CGERenderer* renderer);
    void RenderToolTip(CGERenderer* renderer);
    void DropFrame() override;

    CGRefArray<CGLevelObject> m_arrItems{8};
    CGCountedRef<CGUIPSRect3> m_pPSRect;
    int32_t m_nHoveredCategory = 0;
    int32_t m_nRows = 0;
    int32_t m_nColumns = 0;
    int32_t m_nFirstShown = 0;
    // Set while the scroll lists are posted.
    bool m_blPostingScroll = false;
};

}  // namespace KV3
