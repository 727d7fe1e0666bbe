// The silhouette inventory: row or page layout, cursor, record, copies and
// properties; everything else is the inventory bar's.
#include "gamegui/CGUISilhouetteInventory3.h"

#include <algorithm>

#include "foundation/CGFile.h"
#include "foundation/CGMatrix.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/GLog.h"
#include "foundation/MathConvert.h"
#include "foundation/PropertyRowBuilder.h"
#include "gui/CGUIPSRect3.h"
#include "gui/GUIControlParts.h"
#include "gui/GUIMessageDelivery.h"
#include "gui/GUIPropertyRows.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGLevelObject.h"
#include "scene/CGUIMessageArray.h"
#include "scene/EventEditTables.h"

namespace KV3 {

CGUISilhouetteInventory3::CGUISilhouetteInventory3() : CGUIInventory3(GUIKind_SilhouetteInventory, u"silinv_") {
    // The silhouette inventory has no hover pulse.
    m_blObjectsZoomEnable = false;
}

void CGUISilhouetteInventory3::CopyFrom(CGUIControl3* other) {
    if (!other || other == this) return;
    // This names the base inventory, not the direct parent, so the parent's CopyFrom is passed
    // over and the bar's fields come from CopyBarFields below. The layout mode is not copied, as
    // Rebuild picks it anew.
    CGUIBaseInventory3::CopyFrom(other);
    auto* source = dynamic_cast<CGUISilhouetteInventory3*>(other);
    // The kind is tested besides the class, so an object of a derived class with another kind
    // hands over just the base part.
    if (!source || other->GetKind() != GUIKind_SilhouetteInventory) return;
    CopyBarFields(source);
    // Set again after the bar's fields are copied, so the copy has no pulse whatever the source
    // held.
    m_blObjectsZoomEnable = false;
}

// ---- Layout ----

void CGUISilhouetteInventory3::Rebuild() {
    if (!PeekAttachedFrame()) return;
    // The count must be taken before CollectItems changes the list, because ContentChanged
    // compares it with the new one.
    const int32_t countBefore = m_arrItems.GetCount();
    uint32_t signature = 0;
    CollectItems(signature);
    // The hovered item may have left the list, so the hover is dropped before the layout runs.
    if (m_pHovered && !ContainsItem(m_pHovered.Peek())) ClearHover();
    CGMatrix world;
    GetWorldTransform(world);
    CGRect::TransformBoundsKeepZ(m_rcScreen, m_rcArea, world);
    // Example: three items 50 wide with gaps of 10 span 170, and a side margin of 20 makes 190. An
    // area 190 wide still takes the row; 189 goes to pages.
    const int64_t rowWidth = RowSpan() + m_nMarginW;
    SetLayoutMode(m_rcScreen.right - m_rcScreen.left < static_cast<float>(rowWidth) ? kLayoutPages : kLayoutRow);
    ContentChanged(signature, countBefore);
}

int64_t CGUISilhouetteInventory3::RowSpan() const {
    // The 64-bit count makes both products 64-bit, so large sizes do not overflow. An empty list
    // gives minus one gap, for instance -10, which the callers accept as a width.
    const int64_t n = m_arrItems.GetCount();
    return n * m_nItemW + (n - 1) * m_nItemMargin;
}

// Stores the mode and lays out at once, using m_rcScreen from the last rebuild. A mode other than
// kLayoutRow is laid out in pages.
void CGUISilhouetteInventory3::SetLayoutMode(int32_t mode) {
    m_nLayoutMode = mode;
    if (mode == kLayoutRow) {
        LayoutRow();
    } else {
        LayoutPages();
    }
}

void CGUISilhouetteInventory3::LayoutRow() {
    const int32_t n = m_arrItems.GetCount();
    m_nRows = 1;
    m_nColumns = n;
    const float width = m_rcScreen.right - m_rcScreen.left;
    const float height = m_rcScreen.bottom - m_rcScreen.top;
    const auto items = static_cast<float>(RowSpan());
    // Half the free width plus the margin: an area of 300, items of 170 and a margin of 20 give 65
    // + 20 = 85. The floor of 0 keeps a row that is too wide starting at the left edge.
    const float offsetX = std::max(0.0f, (width - items) * 0.5f + static_cast<float>(m_nMarginW));
    const float offsetY =
        std::max(0.0f, (height - static_cast<float>(m_nItemH)) * 0.5f + static_cast<float>(m_nMarginH));
    const bool disabled = (m_nCtrlStateFlags & GUICtrlState_Disabled) != 0;
    // Widened before the addition, so the sum of item width and gap is formed in 64 bits.
    const auto pitch = static_cast<float>(int64_t{m_nItemW} + m_nItemMargin);
    // Every item is placed: the first shown index plays no part in a row.
    for (int32_t i = 0; i < n; ++i) {
        CGLevelObject* item = m_arrItems.GetItems()[i];
        // An item that is fading out is not moved, but it keeps its index, so the items after it
        // do not close the gap yet.
        if (item->m_nFlags & kFadingOutFlags) continue;
        item->SetViewMode(kViewModeInventory);
        if (disabled) {
            // With the control disabled, the items stay in the list and are just moved to the
            // hidden position.
            item->SetPosition({kHidden, kHidden, 0.0f});
        } else {
            // The position is the item's centre, hence the half width. With the offset of 85
            // above, item 0 stands at left + 110 and item 1 at left + 170. The fraction is cut off
            // afterwards.
            const float x = m_rcScreen.left + offsetX + static_cast<float>(m_nItemW) * 0.5f +
                            static_cast<float>(i) * pitch;
            const float y = m_rcScreen.top + offsetY + static_cast<float>(m_nItemH) * 0.5f;
            item->SetPosition({static_cast<float>(Math_TruncToInt(x)), static_cast<float>(Math_TruncToInt(y)), 0.0f});
        }
        // Runs after the position is set, for hidden items as well, so the sparkles are moved
        // along with the item.
        MoveSparkles(item);
    }
    // Every item gets an order number, fading ones included: 0, 100, 200 and so on.
    for (int32_t i = 0; i < n; ++i) m_arrItems.GetItems()[i]->m_nInventoryOrder = i * 100;
}

void CGUISilhouetteInventory3::LayoutPages() {
    // As in LayoutRow, negative offsets of the grid are raised to 0.
    const SGrid grid = MeasureGrid();
    // The first shown index is never pulled back: after items go, the last
    // page may stay part empty until the player scrolls left.
    PlaceItems(grid, std::max(0.0f, grid.offsetX), std::max(0.0f, grid.offsetY), false);
}

void CGUISilhouetteInventory3::ContentChanged(uint32_t signature, int32_t countBefore) {
    // An equal count passes as true: three items before and three after give true even if one was
    // exchanged, and two after give false.
    PostItemsChange(signature, m_arrItems.GetCount() >= countBefore);
}

// ---- Cursor ----

int32_t CGUISilhouetteInventory3::OnMouseOver(float x, float y, uint32_t keys) {
    // Objects the bars' hover rule takes that are enabled and draggable.
    return DragHover(x, y, keys, m_nInventoryCategory, [](CGLevelObject& hit, int32_t category) {
        // Comparing with the full mask demands both flags; a plain test for non-zero would accept
        // an object with just one.
        const uint32_t both = EGLevObjFlags_Enable | EGLevObjFlags_DragAndDrop;
        return PassesHoverRule(&hit, category) && (hit.m_nFlags & both) == both;
    });
}

// ---- Data block: only the common one ----

CGUIControlDataBlock* CGUISilhouetteInventory3::CreateDataBlock() { return CGUIBaseInventory3::CreateDataBlock(); }

bool CGUISilhouetteInventory3::FillDataBlock(CGUIControlDataBlock* block) {
    return CGUIBaseInventory3::FillDataBlock(block);
}

bool CGUISilhouetteInventory3::ApplyDataBlock(CGUIControlDataBlock* block) {
    return CGUIBaseInventory3::ApplyDataBlock(block);
}

// ---- Record ----

bool CGUISilhouetteInventory3::TransferOwn(CRecordTransfer& t, CGERenderer* renderer, CGSndManager* sound) {
    // The field order is the file layout for both directions. The layout mode exists from version
    // 2 on: for a version 1 record From(2) is false, the last term is true without reading, and
    // m_nLayoutMode keeps its value. A field added later needs the same kind of test at the end.
    return TransferLayout(t) && t.Bool(m_blShowSilToolTip) && t.UInt32(m_dwSilToolTipFontColor) &&
           t.UInt32(m_dwSilToolTipBorderColor) && t.UInt32(m_dwSilToolTipPaneColor) &&
           GUIParts_Geometry(t, m_pItemBackGeometry, renderer) &&
           GUIParts_Geometry(t, m_pItemLockGeometry, renderer) && t.Bool(m_blUseLock) &&
           TransferPSRect(t, renderer, sound) && GUIParts_Messages(t, m_pOnChangeCmdMsgArray) &&
           GUIParts_Geometry(t, m_pItemSilBackGeometry, renderer) && GUIParts_Messages(t, m_pOnAddElemCmdMsgArray) &&
           GUIParts_Messages(t, m_pOnDelElemCmdMsgArray) && GUIParts_Messages(t, m_pOnScrollLeft_Enable_CmdMsgArray) &&
           GUIParts_Messages(t, m_pOnScrollLeft_Disable_CmdMsgArray) &&
           GUIParts_Messages(t, m_pOnScrollRight_Enable_CmdMsgArray) &&
           GUIParts_Messages(t, m_pOnScrollRight_Disable_CmdMsgArray) && t.Bool(m_blExecEventsOnlyVisible) &&
           t.Vector2(m_vToolTipDelta) && (!t.From(2) || t.Int32(m_nLayoutMode));
}

bool CGUISilhouetteInventory3::Write(CGFile* file) {
    // The base inventory's part goes first and the parent bar's Write is not called; TransferOwn
    // writes the bar's fields under this class's own version.
    if (!CGUIBaseInventory3::Write(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kSilhouetteVersion);
    return TransferOwn(t, nullptr, nullptr);
}

bool CGUISilhouetteInventory3::Read(CGFile* file, CGERenderer* renderer, CGSndManager* sound) {
    if (!CGUIBaseInventory3::Read(file, renderer, sound)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    if (!TransferOwn(t, renderer, sound)) {
        GLog_Write(nullptr, u"CGUISilhouetteInventory3::Read: damaged record");
        return false;
    }
    // Both depend on the fields just read. With a frame attached, Rebuild replaces the layout mode
    // from the record by one chosen for the current items; without a frame the read value stays.
    LoadToolTipFont();
    Rebuild();
    return true;
}

}  // namespace KV3
