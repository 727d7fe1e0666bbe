/*
 * Keeps track of what an item inventory shows and tells the window's message lists when that
 * changes. A rebuild hands PostItemsChange a signature of the content; a new one is stored, the
 * empty messages are posted or armed, and the content lists follow. PostOnChange posts the change
 * list alone, and both share one guard flag, so a list that leads back into either is refused.
 * Mouse input runs the other way: the control handles an event first, then its answer and the
 * mapped point are used to pass the event on to the frame.
 */
#include "gamegui/CGUIItemInventory3.h"

#include "foundation/StrFunctions.h"
#include "gamegui/ControlEnumSlots.h"
#include "gamegui/GameGuiFrameLinks.h"
#include "gui/GUIControlParts.h"
#include "gui/GUIMessageDelivery.h"
#include "scene/CGUIMessageArray.h"

namespace KV3 {

CGUIItemInventory3::CGUIItemInventory3(int32_t kind, const char16_t* idPrefix, int32_t category)
    : CGUIBaseInventory3(kind), m_nInventoryCategory(category) {
    m_strID.Append(idPrefix);
    m_nGUICtrlFlags |= GUICtrl_WantTU | GUICtrl_WantUI;
    m_nCtrlStateFlags |= GUICtrlState_Normal;
    // The lists exist from the start, but Clear releases them and leaves the pointers empty.
    // CopyItemFields therefore goes through GUIParts_Ensure and doesn't count on them being there.
    for (auto* list : {&m_pOnChangeCmdMsgArray, &m_pOnAddElemCmdMsgArray, &m_pOnDelElemCmdMsgArray}) {
        list->Adopt(new CGUIMessageArray());
    }
}

int32_t CGUIItemInventory3::GetPropertyClassID(const char16_t* name) {
    for (const char16_t* list : {u"m_pOnChangeCmdMsgArray", u"m_pOnAddElemCmdMsgArray", u"m_pOnDelElemCmdMsgArray"}) {
        if (name && Str_Compare(name, list) == 0) return CGUIMessageArray::kClassID;
    }
    return CGUIBaseInventory3::GetPropertyClassID(name);
}

void CGUIItemInventory3::Clear() {
    for (auto* list : {&m_pOnChangeCmdMsgArray, &m_pOnAddElemCmdMsgArray, &m_pOnDelElemCmdMsgArray}) {
        list->Release();
    }
    m_NameHashes.Clear();
    CGUIBaseInventory3::Clear();
}

// The signature and the name hashes are not copied, so the next rebuild compares against this
// control's own last content.
void CGUIItemInventory3::CopyItemFields(const CGUIItemInventory3& other) {
    m_rcArea = other.m_rcArea;
    m_nInventoryCategory = other.m_nInventoryCategory;
    m_blExecEventsOnlyVisible = other.m_blExecEventsOnlyVisible;
    GUIParts_Ensure(m_pOnChangeCmdMsgArray).CopyFrom(other.m_pOnChangeCmdMsgArray.Peek());
    GUIParts_Ensure(m_pOnAddElemCmdMsgArray).CopyFrom(other.m_pOnAddElemCmdMsgArray.Peek());
    GUIParts_Ensure(m_pOnDelElemCmdMsgArray).CopyFrom(other.m_pOnDelElemCmdMsgArray.Peek());
}

void CGUIItemInventory3::PostOnChange() {
    // Held while the guard lives: a message may close the control's window.
    CGCountedRef<CGUIControl3> self(this);
    CGUIPostGuard guard(*this, m_blPostingContent, GetKindName(GetKind()), m_strID.GetText());
    if (guard) PostChangeLists();
}

void CGUIItemInventory3::PostChangeLists() {
    // Tested at the moment of posting, so PostOnChange from a hidden control with this option set
    // does nothing and leaves nothing waiting.
    if (m_blExecEventsOnlyVisible && !IsVisible()) return;
    GUIMessageArray_PostAll(m_pOnChangeCmdMsgArray.Peek(), this);
}

bool CGUIItemInventory3::PostItemsChange(uint32_t signature, bool grew) {
    const auto newSignature = static_cast<int32_t>(signature);
    if (newSignature == m_nSignature) return false;
    m_nSignature = newSignature;
    // A signature of 0 stands for no content. The empty messages are posted or armed ahead of the
    // visibility test, so a hidden control still gets them even when m_blExecEventsOnlyVisible
    // holds back its content lists.
    if (newSignature == 0) {
        PostOnEmpty();
    } else {
        ArmOnEmpty();
    }
    // Still true, because the content did change. As the new signature is already stored, the
    // held-back lists are not posted later: the next rebuild with the same items returns false at
    // the top.
    if (m_blExecEventsOnlyVisible && !IsVisible()) return true;
    // Keeps the control alive across both posts, since the add or remove list is read from its
    // members after the change list has run.
    CGCountedRef<CGUIControl3> self(this);
    CGUIPostGuard guard(*this, m_blPostingContent, GetKindName(GetKind()), m_strID.GetText());
    if (!guard) return true;
    PostChangeLists();
    GUIMessageArray_PostAll(grew ? m_pOnAddElemCmdMsgArray.Peek() : m_pOnDelElemCmdMsgArray.Peek(), this);
    return true;
}

CGVector2 CGUIItemInventory3::FramePoint(float x, float y) { return GameGui_MapPoint(*this, x, y); }

int32_t CGUIItemInventory3::FramePointToFrame(int32_t own, EFramePass pass, float x, float y, uint32_t keys) {
    const CGVector2 at = FramePoint(x, y);
    return ToFrame(own, pass, at.x, at.y, keys);
}

CGVector2 CGUIItemInventory3::PassPoint(EFramePass, float x, float y) { return FramePoint(x, y); }

void CGUIItemInventory3::FollowHover(float, float, const CGVector2&) {}

// The control's own answer decides: when Forwarded gives 0, the frame hears nothing and `own` is
// returned. FollowHover runs after the pass, so it sees the frame as the event left it, and gets
// both the raw mouse point and the mapped one.
int32_t CGUIItemInventory3::HoverToFrame(int32_t own, EFramePass pass, float x, float y, uint32_t keys) {
    const int32_t result = Forwarded(own);
    if (!result) return own;
    const CGVector2 at = PassPoint(pass, x, y);
    PassToFrame(pass, at.x, at.y, keys);
    FollowHover(x, y, at);
    return result;
}

int32_t CGUIItemInventory3::OnMouseMove(float x, float y, uint32_t keys) {
    // The base handler runs first, as the argument, and its answer settles whether the move
    // reaches the frame.
    return HoverToFrame(CGUIBaseInventory3::OnMouseMove(x, y, keys), kFrameMove, x, y, keys);
}

int32_t CGUIItemInventory3::OnLButtonDown(float x, float y, uint32_t keys) {
    // The press is the frame's: the control posts no click command.
    return HoverToFrame(MouseButtonTest(x, y), kFrameLDown, x, y, keys);
}

int32_t CGUIItemInventory3::OnLButtonUp(float x, float y, uint32_t keys) {
    // Releases and the right press skip HoverToFrame, so they go on at FramePoint even where a
    // control overrides PassPoint, and FollowHover isn't called for them.
    return FramePointToFrame(CGUIBaseInventory3::OnLButtonUp(x, y, keys), kFrameLUp, x, y, keys);
}

int32_t CGUIItemInventory3::OnRButtonDown(float x, float y, uint32_t keys) {
    return FramePointToFrame(CGUIBaseInventory3::OnRButtonDown(x, y, keys), kFrameRDown, x, y, keys);
}

int32_t CGUIItemInventory3::OnRButtonUp(float x, float y, uint32_t keys) {
    return FramePointToFrame(CGUIBaseInventory3::OnRButtonUp(x, y, keys), kFrameRUp, x, y, keys);
}

KV3_AREA_RECT_DEFINITIONS(CGUIItemInventory3, m_rcArea)

}  // namespace KV3
