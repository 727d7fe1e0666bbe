// The inventory bar: life, copies, commands, scrolling and place queries.
#include "gamegui/CGUIInventory3.h"

#include <algorithm>
#include <cstdint>

#include "foundation/CGMatrix.h"
#include "foundation/StrFunctions.h"
#include "gamegui/CGUISignatureDataBlock.h"
#include "gui/CGUIManager3.h"
#include "gui/CGUIPSRect3.h"
#include "gui/GUIControlParts.h"
#include "gui/GUIMessageDelivery.h"
#include "render/CGExpSimpleGeometryR.h"
#include "render/CGImgFontR.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGLevelObject.h"
#include "scene/CGUIMessageArray.h"
#include "scene/IGCmdListener.h"

namespace KV3 {

// Keeps the inventory bar's settings and paging and answers the commands sent to it. Many commands
// end in Rebuild, which lays the items out again starting from m_nFirstShown. Scrolling moves that
// index by m_nRows, one column at a time, and then posts the matching enable or disable lists.
// ScrollLeft and ScrollRight do not rebuild themselves; a visible bar rebuilds on each Update,
// which shows the new page. The frame is given up through DropFrame, both in Clear and in the
// destructor.
CGUIInventory3::CGUIInventory3() : CGUIInventory3(GUIKind_Inventory, u"inventory_") {}

CGUIInventory3::CGUIInventory3(int32_t kind, const char16_t* idPrefix)
    : CGUIToolTipInventory3(kind, idPrefix, EGLevObjInventoryCategory_Default) {
    // The lists start empty but present, so they can be filled and posted without a test. Clear
    // releases them, which is why CopyBarFields goes through GUIParts_Ensure.
    for (auto* list : {&m_pOnScrollLeft_Enable_CmdMsgArray, &m_pOnScrollLeft_Disable_CmdMsgArray,
                       &m_pOnScrollRight_Enable_CmdMsgArray, &m_pOnScrollRight_Disable_CmdMsgArray}) {
        list->Adopt(new CGUIMessageArray());
    }
}

// Inside a destructor the virtual call resolves to this class's DropFrame. A derived class with
// its own override has to call it from its own destructor.
CGUIInventory3::~CGUIInventory3() { DropFrame(); }

CGLevelObject* CGUIInventory3::PeekItem(int32_t index) const {
    if (index < 0 || index >= m_arrItems.GetCount()) return nullptr;
    // The pointer is borrowed. Rebuild empties and refills m_arrItems, so a caller that keeps the
    // object longer needs its own reference.
    return m_arrItems.GetItems()[index];
}

// Hands the root frame back to its level and lets go of what the bar holds.
void CGUIInventory3::DropFrame() { ReturnFrame(m_arrItems); }

void CGUIInventory3::Clear() {
    for (auto* list : {&m_pOnScrollLeft_Enable_CmdMsgArray, &m_pOnScrollLeft_Disable_CmdMsgArray,
                       &m_pOnScrollRight_Enable_CmdMsgArray, &m_pOnScrollRight_Disable_CmdMsgArray}) {
        list->Release();
    }
    m_pToolTipFont.Release();
    m_pItemLockGeometry.Release();
    m_pItemBackGeometry.Release();
    m_pItemSilBackGeometry.Release();
    EnablePSRect(false);
    DropFrame();
    CGUIToolTipInventory3::Clear();
}

// Switching on twice keeps the existing rect and its contents. Switching off clears the rect
// before releasing it, because another holder could keep the object alive.
void CGUIInventory3::EnablePSRect(bool on) {
    if (on) {
        if (m_pPSRect) return;
        m_pPSRect.Adopt(new CGUIPSRect3());
        m_pPSRect->SetParent(this);
        return;
    }
    if (m_pPSRect) m_pPSRect->Clear();
    m_pPSRect.Release();
}

void CGUIInventory3::CopyFrom(CGUIControl3* other) {
    // Copying from itself must stop here: CopyBarFields drops this bar's particle rect before
    // cloning the source's, and would find nothing left to clone.
    if (!other || other == this) return;
    CGUIBaseInventory3::CopyFrom(other);
    auto* bar = dynamic_cast<CGUIInventory3*>(other);
    // The base fields are copied by now. The kind is tested besides the type, so a derived bar of
    // some other kind contributes no more than those.
    if (!bar || (other->GetKind() != GUIKind_Inventory && other->GetKind() != GUIKind_ISpyList)) return;
    CopyBarFields(bar);
}

// The three geometries end up shared with the source, while the particle rect is cloned and the
// message lists are copied into this bar's own. The items and the first shown index are not taken
// over, as they follow from the attached frame.
void CGUIInventory3::CopyBarFields(CGUIInventory3* bar) {
    CopyToolTipFields(*bar);
    m_pItemLockGeometry.Assign(bar->m_pItemLockGeometry.Peek());
    m_pItemBackGeometry.Assign(bar->m_pItemBackGeometry.Peek());
    m_pItemSilBackGeometry.Assign(bar->m_pItemSilBackGeometry.Peek());
    m_nMarginW = bar->m_nMarginW;
    m_nMarginH = bar->m_nMarginH;
    m_nItemW = bar->m_nItemW;
    m_nItemH = bar->m_nItemH;
    m_nItemMargin = bar->m_nItemMargin;
    m_dwInvBackColor = bar->m_dwInvBackColor;
    m_blObjectsZoomEnable = bar->m_blObjectsZoomEnable;
    m_blShowSilToolTip = bar->m_blShowSilToolTip;
    m_dwSilToolTipFontColor = bar->m_dwSilToolTipFontColor;
    m_dwSilToolTipBorderColor = bar->m_dwSilToolTipBorderColor;
    m_dwSilToolTipPaneColor = bar->m_dwSilToolTipPaneColor;
    m_nHoveredCategory = bar->m_nHoveredCategory;
    m_nSpare = bar->m_nSpare;
    m_nRows = bar->m_nRows;
    m_nColumns = bar->m_nColumns;
    EnablePSRect(false);
    if (bar->m_pPSRect) {
        m_pPSRect.Adopt(bar->m_pPSRect->Clone());
        if (m_pPSRect) m_pPSRect->SetParent(this);
    }
    GUIParts_Ensure(m_pOnScrollLeft_Enable_CmdMsgArray).CopyFrom(bar->m_pOnScrollLeft_Enable_CmdMsgArray.Peek());
    GUIParts_Ensure(m_pOnScrollLeft_Disable_CmdMsgArray).CopyFrom(bar->m_pOnScrollLeft_Disable_CmdMsgArray.Peek());
    GUIParts_Ensure(m_pOnScrollRight_Enable_CmdMsgArray).CopyFrom(bar->m_pOnScrollRight_Enable_CmdMsgArray.Peek());
    GUIParts_Ensure(m_pOnScrollRight_Disable_CmdMsgArray)
        .CopyFrom(bar->m_pOnScrollRight_Disable_CmdMsgArray.Peek());
}

// ---- Commands ----

bool CGUIInventory3::OnMessage(const char16_t* ctrlID, int32_t msgID, int32_t sysCmd, const char16_t* userCmd,
                               int32_t flags) {
    if (msgID == GUIMsg_Command) {
        // A null or empty ID addresses whichever bar receives the command. A different ID ends the
        // handling with false, without asking the base class.
        if (ctrlID && *ctrlID && Str_Compare(ctrlID, m_strID.GetText()) != 0) return false;
        switch (sysCmd) {
            case GUISysCmd_ScrollLeft:
                ScrollLeft();
                return true;
            case GUISysCmd_ScrollRight:
                ScrollRight();
                return true;
            case GUISysCmd_Enable:
                ModifyStateFlags(0, GUICtrlState_Disabled);
                // PlaceItems hides the items of a disabled bar, so the layout has to run again for
                // the new state to show.
                Rebuild();
                return true;
            case GUISysCmd_Disable:
                ModifyStateFlags(GUICtrlState_Disabled, 0);
                Rebuild();
                return true;
            default:
                break;
        }
    }
    return CGUIBaseInventory3::OnMessage(ctrlID, msgID, sysCmd, userCmd, flags);
}

// The command decides what `data` points to: a CGInvPlaceQuery for a place query, a CGLevelObject
// for a found silhouette or an added object. The static casts check nothing, so the sender must
// pair the two correctly.
void CGUIInventory3::OnCmd(int32_t command, void* data) {
    switch (command) {
        case EGInvCmd_ObjectsChanged:
        case EGInvCmd_Arrange:
            Rebuild();
            return;
        case EGInvCmd_PlaceObject: {
            auto* query = static_cast<CGInvPlaceQuery*>(data);
            if (query && query->m_nCategory == m_nInventoryCategory) AnswerPlaceQuery(*query);
            return;
        }
        case EGInvCmd_SilhouetteFound:
            AddSparkles(static_cast<CGLevelObject*>(data));
            return;
        case EGInvCmd_ObjectAdded: {
            auto* object = static_cast<CGLevelObject*>(data);
            // Only objects already collected into m_arrItems can be found. For one that no Rebuild
            // has picked up yet the page stays where it is, but the change is still posted if the
            // category matches.
            ScrollToItem(object);
            if (object && object->m_nInventoryCategory == m_nInventoryCategory) PostOnChange();
            return;
        }
        default:
            return;
    }
}

// ---- Scrolling ----

bool CGUIInventory3::CanScrollLeft() const { return m_nFirstShown >= m_nRows; }

// True when a whole further column follows the visible ones, so the next page is full and
// PlaceItems does not pull it back. With 2 rows, 5 columns and first index 0 that takes (5 + 1) *
// 2 = 12 objects.
bool CGUIInventory3::CanScrollRight() {
    CGLevelFrame* frame = PeekAttachedFrame();
    if (!frame) return false;
    // Cell counts come from the layout and may reach the int32 range.
    return frame->CountShownObjects(m_nInventoryCategory) >= (int64_t{m_nColumns} + 1) * m_nRows + m_nFirstShown;
}

void CGUIInventory3::ScrollLeft() {
    // The same test as CanScrollLeft keeps the index from going below 0: with 3 rows and first
    // index 2 nothing moves. The lists are posted even then.
    if (m_nFirstShown >= m_nRows) m_nFirstShown -= m_nRows;
    UpdateScrollButtons();
}

void CGUIInventory3::ScrollRight() {
    if (CanScrollRight()) m_nFirstShown += m_nRows;
    UpdateScrollButtons();
}

void CGUIInventory3::UpdateScrollButtons() {
    // A posted message may drop the last outside reference to the bar; this one keeps it alive
    // until both posts are done.
    CGCountedRef<CGUIControl3> self(this);
    CGUIPostGuard guard(*this, m_blPostingScroll, GetKindName(GetKind()), m_strID.GetText());
    if (!guard) return;
    GUIMessageArray_PostAll(CanScrollLeft() ? m_pOnScrollLeft_Enable_CmdMsgArray.Peek()
                                            : m_pOnScrollLeft_Disable_CmdMsgArray.Peek(),
                            this);
    // The right side is evaluated after the left list went out, so changes made by that post are
    // already counted.
    GUIMessageArray_PostAll(CanScrollRight() ? m_pOnScrollRight_Enable_CmdMsgArray.Peek()
                                             : m_pOnScrollRight_Disable_CmdMsgArray.Peek(),
                            this);
}

void CGUIInventory3::PostChangeLists() {
    CGUIToolTipInventory3::PostChangeLists();
    UpdateScrollButtons();
}

bool CGUIInventory3::ScrollToItem(CGLevelObject* object) {
    int32_t index = -1;
    for (int32_t i = 0; i < m_arrItems.GetCount(); ++i) {
        if (m_arrItems.GetItems()[i] == object) index = i;
    }
    if (index < 0 || m_nRows <= 0) return false;
    const int64_t shown = int64_t{m_nRows} * m_nColumns;
    if (index < m_nFirstShown) {
        // Rounds down to the start of the item's column: with 3 rows, item 7 gives 3 * (7 / 3) =
        // 6.
        m_nFirstShown = m_nRows * (index / m_nRows);
    } else if (index >= m_nFirstShown + shown) {
        // Makes the item's column the last visible one. With 3 rows and 4 columns, item 13 is in
        // column 4, so the first index becomes 3 * (4 - 4 + 1) = 3 and items 3 to 14 fit. The
        // Rebuild below may still lower it if that page is not full.
        const int64_t first = m_nRows * (int64_t{index} / m_nRows - m_nColumns + 1);
        m_nFirstShown = static_cast<int32_t>(std::clamp<int64_t>(first, INT32_MIN, INT32_MAX));
    } else {
        return true;
    }
    Rebuild();
    return true;
}

void CGUIInventory3::AnswerPlaceQuery(CGInvPlaceQuery& query) const {
    const float halfW = static_cast<float>(m_nItemW / 2);
    const float halfH = static_cast<float>(m_nItemH / 2);
    // The rectangle is centred on the origin. Halving happens in integers, so an item width of 33
    // gives -16 to 16.
    query.m_fLeft = -halfW;
    query.m_fTop = -halfH;
    query.m_fRight = halfW;
    query.m_fBottom = halfH;
    query.m_fReserved = 0.0f;
    query.m_nInsertIndex = m_nFirstShown;
    // PlaceItems numbers the items in steps of 100, so this key falls just before the first
    // visible one: index 5 gives 499, between 400 and 500.
    query.m_nOrderKey = m_nFirstShown * 100 - 1;
}

// ---- Update, data block, geometry of the control ----

void CGUIInventory3::Update(float seconds) {
    if (IsVisible()) {
        m_blWasShown = true;
        CountToolTipDown(seconds);
        if (m_pPSRect) m_pPSRect->Update(seconds);
        Rebuild();
        if (m_blObjectsZoomEnable) {
            for (int32_t i = 0; i < m_arrItems.GetCount(); ++i) {
                CGLevelObject* item = m_arrItems.GetItems()[i];
                if (item->m_nHoverState == CGLevelObject::kHoverGrowing ||
                    item->m_nHoverState == CGLevelObject::kHoverShrinking) {
                    item->UpdateHoverPulse(seconds);
                }
            }
        }
    } else if (m_blWasShown) {
        // A bar that has just been hidden is laid out once more. Clearing the flag afterwards
        // spares further hidden updates the work.
        Rebuild();
        m_blWasShown = false;
    }
    CGUIBaseInventory3::Update(seconds);
}

KV3_SIGNATURE_BLOCK_DEFINITIONS(CGUIInventory3, CGUIBaseInventory3, GUIBlock_Inventory, m_nSignature)

void CGUIInventory3::OnCreateResources(CGERenderer* renderer, int32_t type) {
    for (auto* geometry : {&m_pItemLockGeometry, &m_pItemBackGeometry, &m_pItemSilBackGeometry}) {
        if (*geometry) (*geometry)->OnCreateResources(renderer, type);
    }
    CGUIBaseInventory3::OnCreateResources(renderer, type);
}

void CGUIInventory3::OnReleaseResources(CGERenderer* renderer, int32_t type) {
    for (auto* geometry : {&m_pItemLockGeometry, &m_pItemBackGeometry, &m_pItemSilBackGeometry}) {
        if (*geometry) (*geometry)->OnReleaseResources(renderer, type);
    }
    CGUIBaseInventory3::OnReleaseResources(renderer, type);
}

bool CGUIInventory3::Realign() {
    // The grid is measured from m_rcArea, so the layout runs again only once the area has been
    // realigned.
    if (!AlignedArea(m_rcArea, m_rcArea)) return false;
    Rebuild();
    return true;
}

}  // namespace KV3
