// The placeable inventory: arrangement, commands, mouse, tooltip, drawing,
// life and copies.
#include "gamegui/CGUIPlaceableInventory3.h"

#include <algorithm>

#include "foundation/CGMatrix.h"
#include "foundation/MathConvert.h"
#include "foundation/StrFunctions.h"
#include "gamegui/CGUISignatureDataBlock.h"
#include "gamegui/GameGuiFrameLinks.h"
#include "gui/GUIControlParts.h"
#include "gui/GUIMessageDelivery.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"
#include "render/CGImgFontR.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGLevelObject.h"
#include "scene/CGUIMessageArray.h"
#include "scene/IGCmdListener.h"

namespace KV3 {

// Sets the objects of one category from the attached level frame at fixed points around the area's
// centre and draws them itself. Arrange is the hub: visible updates, commands and the enable and
// disable messages lead to it, and it rebuilds m_arrPlaced, moves the objects, renumbers them and
// reports changes. Render then draws from that list, so it shows the state of the last Arrange.
// The two collecting methods use the frame without a test and may run only after Arrange has found
// one.
CGUIPlaceableInventory3::CGUIPlaceableInventory3()
    : CGUIToolTipInventory3(GUIKind_PlaceableInventory, u"placeinv_", kPlaceableItems) {}

// The frame is given back here because a virtual call from a base destructor would no longer reach
// this class's DropFrame, and m_arrPlaced would already be gone.
CGUIPlaceableInventory3::~CGUIPlaceableInventory3() { DropFrame(); }

CGLevelObject* CGUIPlaceableInventory3::PeekPlaced(int32_t index) const {
    // The pointer is not counted for the caller, and the next Arrange empties the array it comes
    // from.
    if (index < 0 || index >= m_arrPlaced.GetCount()) return nullptr;
    return m_arrPlaced.GetItems()[index];
}

CGUIPlaceableInventory3::CInventoryElement* CGUIPlaceableInventory3::AddElement(float x, float y,
                                                                                const char16_t* id) {
    CGCountedRef<CInventoryElement> element;
    element.Adopt(new CInventoryElement());
    element->m_vPos = {x, y};
    element->m_strElementId.Assign(id);
    // The array keeps its own reference, so the returned pointer outlives the local handle. If
    // adding fails, that handle is the only owner and the element is released on return.
    if (!m_arrElementPositions.Add(element.Peek())) return nullptr;
    return element.Peek();
}

void CGUIPlaceableInventory3::DropFrame() { ReturnFrame(m_arrPlaced); }

void CGUIPlaceableInventory3::Clear() {
    m_pToolTipFont.Release();
    DropFrame();
    // Elements are emptied before the array lets go of them, so one that is still held elsewhere
    // gives up its contents too.
    for (int32_t i = 0; i < m_arrElementPositions.GetCount(); ++i) m_arrElementPositions.GetItems()[i]->Clear();
    m_arrElementPositions.RemoveAll();
    CGUIToolTipInventory3::Clear();
}

// ---- Arrangement ----

CGVector2 CGUIPlaceableInventory3::AreaCentre(bool world) {
    CGRect area;
    GetRect(area, world);
    return {(area.left + area.right) * 0.5f, (area.top + area.bottom) * 0.5f};
}

void CGUIPlaceableInventory3::Place(CGLevelObject* object, const CGVector2& centre,
                                    const CInventoryElement& element) const {
    // A fading object keeps its position and view mode until it is gone.
    if (object->m_nFlags & kFadingOutFlags) return;
    object->SetViewMode(kViewModeInventory);
    // Disabling only moves the object away. It stays in m_arrPlaced and in the signature, and the
    // next Arrange after enabling brings it back.
    if (m_nCtrlStateFlags & GUICtrlState_Disabled) {
        object->SetPosition({kHidden, kHidden, 0.0f});
        return;
    }
    // Positions are cut to whole units towards zero: a centre of 200.5 and an offset of 10.25 give
    // 210.
    object->SetPosition({static_cast<float>(Math_TruncToInt(centre.x + element.m_vPos.x)),
                         static_cast<float>(Math_TruncToInt(centre.y + element.m_vPos.y)), 0.0f});
}

void CGUIPlaceableInventory3::CollectByElement(uint32_t& signature) {
    CGLevelFrame* frame = PeekAttachedFrame();
    // Objects are placed in world coordinates, which is why Render draws them under the identity
    // matrix.
    const CGVector2 centre = AreaCentre(true);
    for (int32_t i = 0; i < m_arrElementPositions.GetCount(); ++i) {
        const CInventoryElement& element = *m_arrElementPositions.GetItems()[i];
        CGCountedRef<CGLevelObject> object;
        object.Adopt(frame->FindChildByName(element.m_strElementId.GetText()));
        // An element whose object is missing, hidden or of another category stays empty; later
        // objects do not move up to fill it.
        if (!object || !object->IsShown() || object->m_nInventoryCategory != m_nInventoryCategory) continue;
        m_arrPlaced.Add(object.Peek());
        // The signature is a sum that wraps around, so it does not depend on the order of the
        // objects: a change of order alone leaves it the same.
        signature += m_NameHashes.Hash(object.Peek(), object->GetName());
        Place(object.Peek(), centre, element);
    }
}

void CGUIPlaceableInventory3::CollectByOrder(uint32_t& signature) {
    CGLevelFrame* frame = PeekAttachedFrame();
    for (int32_t i = 0; i < frame->GetChildCount(); ++i) {
        CGCountedRef<CGLevelObject> object;
        object.Adopt(frame->GetChild(i));
        if (!object || !object->IsShown() || object->m_nInventoryCategory != m_nInventoryCategory) continue;
        m_arrPlaced.Add(object.Peek());
        signature += m_NameHashes.Hash(object.Peek(), object->GetName());
    }
    // Storage and count are fetched after the last Add, since a growing array may move its items.
    // The sort then works directly in that storage.
    CGLevelObject** placed = m_arrPlaced.GetItems();
    const int32_t count = m_arrPlaced.GetCount();
    SortByInventoryOrder(placed, count);
    // Objects past the last place are not moved.
    const CGVector2 centre = AreaCentre(true);
    // Five objects and three elements place the first three; two objects leave the third element
    // empty. The surplus objects still count in m_arrPlaced and in the signature.
    const int32_t shown = std::min(count, m_arrElementPositions.GetCount());
    for (int32_t i = 0; i < shown; ++i) Place(placed[i], centre, *m_arrElementPositions.GetItems()[i]);
}

void CGUIPlaceableInventory3::Arrange() {
    CGLevelFrame* frame = PeekAttachedFrame();
    if (!frame) return;
    // The old count has to be taken before the list is emptied, for the comparison at the end.
    const int32_t countBefore = m_arrPlaced.GetCount();
    m_arrPlaced.RemoveAll();
    uint32_t signature = 0;
    if (m_blSortByElementPositionId) {
        CollectByElement(signature);
    } else {
        CollectByOrder(signature);
    }
    m_NameHashes.Prune();
    // Orders become 0, 100, 200 and so on, so the present sequence survives the next sort and an
    // object given 150 would fall between the second and the third.
    for (int32_t i = 0; i < m_arrPlaced.GetCount(); ++i) m_arrPlaced.GetItems()[i]->m_nInventoryOrder = i * 100;
    // The hovered object is held counted; once it leaves the frame the
    // tooltip lets go of it.
    if (m_pHovered && !GameGui_FrameHolds(frame, m_pHovered.Peek())) ClearHover();
    // The second argument tells whether the list has not shrunk: going from 3 to 3 gives true,
    // from 3 to 2 false.
    PostItemsChange(signature, m_arrPlaced.GetCount() >= countBefore);
}

// The type behind `data` depends on the command and is cast without a check, so the sender must
// pass the matching one. Null is ignored.
void CGUIPlaceableInventory3::OnCmd(int32_t command, void* data) {
    switch (command) {
        case EGInvCmd_ObjectsChanged:
        case EGInvCmd_Arrange:
            Arrange();
            return;
        case EGInvCmd_PlaceObject: {
            auto* query = static_cast<CGInvPlaceQuery*>(data);
            if (!query || query->m_nCategory != kPlaceableItems) return;
            // The reply is written into the sender's query. It names the whole area and the same
            // index and key for each object; the actual place is chosen later by Arrange.
            query->m_fLeft = m_rcArea.left;
            query->m_fTop = m_rcArea.top;
            query->m_fRight = m_rcArea.right;
            query->m_fBottom = m_rcArea.bottom;
            query->m_fReserved = m_rcArea.z;
            query->m_nInsertIndex = 0;
            query->m_nOrderKey = -1;
            return;
        }
        case EGInvCmd_ObjectAdded: {
            auto* object = static_cast<CGLevelObject*>(data);
            // The change is announced at once, without arranging; the object gets its place at the
            // next Arrange.
            if (object && object->m_nInventoryCategory == kPlaceableItems) PostOnChange();
            return;
        }
        default:
            return;
    }
}

bool CGUIPlaceableInventory3::OnMessage(const char16_t* ctrlID, int32_t msgID, int32_t sysCmd,
                                        const char16_t* userCmd, int32_t flags) {
    // A null or empty ID addresses any control; another control's ID is refused.
    if (ctrlID && *ctrlID && Str_Compare(ctrlID, m_strID.GetText()) != 0) return false;
    if (msgID == GUIMsg_Command && (sysCmd == GUISysCmd_Enable || sysCmd == GUISysCmd_Disable)) {
        if (sysCmd == GUISysCmd_Disable) {
            ModifyStateFlags(GUICtrlState_Disabled, 0);
        } else {
            ModifyStateFlags(0, GUICtrlState_Disabled);
        }
        // The state must change first, because Place reads it: the objects leave or return with
        // this call and need not wait for an update.
        Arrange();
        return true;
    }
    return CGUIBaseInventory3::OnMessage(ctrlID, msgID, sysCmd, userCmd, flags);
}

void CGUIPlaceableInventory3::Update(float seconds) {
    if (IsVisible()) {
        CountToolTipDown(seconds);
        // Arranging on each visible update picks up objects that were shown, hidden or removed in
        // the frame without any command. While the control is hidden the list stays as it was.
        Arrange();
    }
    CGUIToolTipInventory3::Update(seconds);
}

// ---- Tooltip and mouse ----

void CGUIPlaceableInventory3::UpdateToolTip(float x, float y) {
    HoverAt(x, y, m_nToolTipPlacement != kPlacementBottom);
}

void CGUIPlaceableInventory3::OnMouseLeave(uint32_t keys) {
    ClearHover();
    CGUIBaseInventory3::OnMouseLeave(keys);
}

CGVector2 CGUIPlaceableInventory3::PassPoint(EFramePass pass, float x, float y) {
    // The move goes on at the mouse's own point.
    return pass == kFrameMove ? CGVector2{x, y} : FramePoint(x, y);
}

void CGUIPlaceableInventory3::FollowHover(float x, float y, const CGVector2&) { UpdateToolTip(x, y); }

int32_t CGUIPlaceableInventory3::OnMouseOver(float x, float y, uint32_t keys) {
    // Enabled objects the bars' hover rule takes.
    return DragHover(x, y, keys, m_nInventoryCategory, [](CGLevelObject& hit, int32_t category) {
        // The category arrives as a parameter, so the lambda captures nothing. A disabled object
        // is refused before the shared rule is asked.
        return (hit.m_nFlags & EGLevObjFlags_Enable) != 0 && PassesHoverRule(&hit, category);
    });
}

// ---- Drawing ----

bool CGUIPlaceableInventory3::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    renderer->PushWorldMatrix();
    // The objects already stand at world positions; under the control's own transform they would
    // be moved a second time.
    renderer->SetWorldMatrix(CGMatrix::Identity());
    if (PeekAttachedFrame()) {
        int32_t drawn = 0;
        for (int32_t i = 0; i < m_arrPlaced.GetCount() && drawn < m_arrElementPositions.GetCount(); ++i) {
            CGLevelObject* object = m_arrPlaced.GetItems()[i];
            // An object hidden since the last Arrange is passed over without using up one of the
            // places.
            if (!object->IsShown()) continue;
            object->Render(renderer);
            // What is attached is drawn right after its object, and so before the next object.
            if (object->PeekAttached()) object->RenderAttached(renderer);
            ++drawn;
        }
    }
    if (m_blShowPlaces) {
        // The squares are drawn straight, under the identity world.
        renderer->SetWorldMatrix(CGMatrix::Identity());
        renderer->ApplyTransforms();
        const CGVector2 centre = AreaCentre(false);
        for (int32_t i = 0; i < m_arrElementPositions.GetCount(); ++i) {
            const CGVector2& at = m_arrElementPositions.GetItems()[i]->m_vPos;
            CGRect square;
            // The square reaches 5 units to each side: a centre of 200 and an offset of 30 give
            // 225 to 235. Without a texture it is filled with the plain colour.
            CGRect::FromCenterSquare(square, {centre.x + at.x, centre.y + at.y}, kPlaceHalfSize, 0.0f);
            renderer->DrawTexturedRect(nullptr, square, kPlaceColor, 0.0f, 0.0f, 0.0f, 0.0f);
        }
    }
    // The tooltip comes last so that it is drawn over objects and squares, and before the pop, so
    // it still uses the identity world.
    DrawToolTip(renderer, m_dwToolTipPaneColor, m_dwToolTipBorderColor, m_dwToolTipFontColor);
    renderer->PopWorldMatrix();
    return true;
}

// ---- Resources, fonts, data block, geometry of the control ----

void CGUIPlaceableInventory3::OnCreateResources(CGERenderer* renderer, int32_t type) {
    // Geometries get their resources before the base does; releasing runs the other way round.
    for (int32_t i = 0; i < m_arrElementPositions.GetCount(); ++i) {
        CInventoryElement* element = m_arrElementPositions.GetItems()[i];
        if (element->m_pBackGeometry) element->m_pBackGeometry->OnCreateResources(renderer, type);
    }
    CGUIToolTipInventory3::OnCreateResources(renderer, type);
}

void CGUIPlaceableInventory3::OnReleaseResources(CGERenderer* renderer, int32_t type) {
    CGUIToolTipInventory3::OnReleaseResources(renderer, type);
    for (int32_t i = 0; i < m_arrElementPositions.GetCount(); ++i) {
        CInventoryElement* element = m_arrElementPositions.GetItems()[i];
        if (element->m_pBackGeometry) element->m_pBackGeometry->OnReleaseResources(renderer, type);
    }
}

KV3_SIGNATURE_BLOCK_DEFINITIONS(CGUIPlaceableInventory3, CGUIBaseInventory3, GUIBlock_Inventory, m_nSignature)

void CGUIPlaceableInventory3::CopyFrom(CGUIControl3* other) {
    // Copying from itself must stop here: the loop below would add to the very array it walks,
    // whose count is read on each turn, and would never end.
    if (!other || other == this) return;
    CGUIBaseInventory3::CopyFrom(other);
    auto* source = dynamic_cast<CGUIPlaceableInventory3*>(other);
    // The base part is copied from any control, but what follows needs the same class and the same
    // kind.
    if (!source || other->GetKind() != GUIKind_PlaceableInventory) return;
    CopyToolTipFields(*source);
    m_blSortByElementPositionId = source->m_blSortByElementPositionId;
    m_nReserved = source->m_nReserved;
    for (int32_t i = 0; i < source->m_arrElementPositions.GetCount(); ++i) {
        CGCountedRef<CInventoryElement> element;
        // Each place is cloned, so moving one in the copy leaves the source alone. Adopt takes the
        // clone's first reference and the array adds its own.
        element.Adopt(source->m_arrElementPositions.GetItems()[i]->Clone());
        m_arrElementPositions.Add(element.Peek());
    }
}

}  // namespace KV3
