// The container: mouse, keyboard, focus, activation and drawing.
#include "foundation/CGMatrix.h"
#include "foundation/CGVector2.h"
#include "gui/CGUIContainer3.h"
#include "gui/CGUICtrlHandler3.h"
#include "gui/CGUIManager3.h"
#include "render/CGERenderer.h"

namespace KV3 {
namespace {

constexpr uint32_t kEscapeKey = 27;

}  // namespace

// ---- Mouse ----

void CGUIContainer3::DropMouseOverChild(uint32_t keys) {
    // The local count keeps the child alive once the field gives up its own. The field is emptied
    // before OnMouseLeave runs, so code called from there no longer finds this child as the one
    // under the pointer.
    CGCountedRef<CGUIControl3> old(m_pMouseOverChild.Peek());
    m_pMouseOverChild.Release();
    if (old) old->OnMouseLeave(keys);
}

void CGUIContainer3::TakeMouseOverChild(CGUIControl3* child, uint32_t keys) {
    // Movement inside one child must not send it leave notices, so the same child ends the call
    // here.
    if (m_pMouseOverChild.Peek() == child) return;
    DropMouseOverChild(keys);
    m_pMouseOverChild.Assign(child);
}

int32_t CGUIContainer3::OnLButtonDown(float x, float y, uint32_t keys) {
    // Keeps the container alive to the end of the call, since a handler reached through the child
    // may close the window.
    CGCountedRef<CGUIControl3> self(this);
    int32_t result = CGUIControl3::OnLButtonDown(x, y, keys);
    CGCountedRef<CGUIControl3> child;
    const CGVector2 p = PointToContent(x, y);
    // FindChildAt hands over a counted control, so Adopt takes that count without adding one. The
    // search runs only when the container's own test took the press.
    if (result & GUIMouse_Took) child.Adopt(FindChildAt(p.x, p.y, true, true));
    if (!child) {
        DropMouseOverChild(keys);
        return result;
    }
    TakeMouseOverChild(child.Peek(), keys);
    // Focus moves before the press is passed on, so the child already has it when it handles the
    // press. A child that cannot take focus leaves the old focus in place.
    SetFocusChild(child.Peek());
    result = child->OnLButtonDown(p.x, p.y, keys);
    // OnMouseOver gets x and y, not p, because it converts to content space itself; p would be
    // transformed twice.
    if (!(result & GUIMouse_CursorSet)) result |= OnMouseOver(x, y, keys);
    return result;
}

int32_t CGUIContainer3::OnMouseMove(float x, float y, uint32_t keys) {
    CGCountedRef<CGUIControl3> self(this);
    int32_t result = CGUIControl3::OnMouseMove(x, y, keys);
    CGCountedRef<CGUIControl3> child;
    const CGVector2 p = PointToContent(x, y);
    if (result & GUIMouse_Took) child.Adopt(FindChildAt(p.x, p.y, true, true));
    if (!child) {
        DropMouseOverChild(keys);
        return result;
    }
    TakeMouseOverChild(child.Peek(), keys);
    result = child->OnMouseMove(p.x, p.y, keys);
    if (!(result & GUIMouse_CursorSet)) result |= OnMouseOver(x, y, keys);
    return result;
}

// Shared path of the button events that do not move focus: test the container, find the child,
// post the click, then call childOp. The call through the member pointer is virtual, so a child's
// override runs. A clickMsg of zero posts nothing.
int32_t CGUIContainer3::RouteButton(float x, float y, uint32_t keys, ChildButton childOp, int32_t clickMsg) {
    CGCountedRef<CGUIControl3> self(this);
    const int32_t result = MouseButtonTest(x, y);
    CGCountedRef<CGUIControl3> child;
    const CGVector2 p = PointToContent(x, y);
    if (result & GUIMouse_Took) child.Adopt(FindChildAt(p.x, p.y, true, true));
    if (clickMsg && (m_nMsgEventFlags & GUIMsgEvent_NeedMouseClick)) {
        // The click is posted before the child sees the button and carries the child's ID, or null
        // when no child was found.
        PostMessage(child ? child->GetID() : nullptr, clickMsg, GUISysCmd_None, nullptr, 0);
    }
    if (!child) {
        DropMouseOverChild(keys);
        return result;
    }
    TakeMouseOverChild(child.Peek(), keys);
    return (child.Peek()->*childOp)(p.x, p.y, keys);
}

int32_t CGUIContainer3::OnLButtonUp(float x, float y, uint32_t keys) {
    return RouteButton(x, y, keys, &CGUIControl3::OnLButtonUp, GUIMsg_MouseClicked);
}

int32_t CGUIContainer3::OnRButtonDown(float x, float y, uint32_t keys) {
    return RouteButton(x, y, keys, &CGUIControl3::OnRButtonDown, GUIMsg_None);
}

int32_t CGUIContainer3::OnRButtonUp(float x, float y, uint32_t keys) {
    return RouteButton(x, y, keys, &CGUIControl3::OnRButtonUp, GUIMsg_MouseRClicked);
}

void CGUIContainer3::OnMouseLeave(uint32_t keys) { DropMouseOverChild(keys); }

// Like every mouse operation the point comes in the parent's space (the GUI
// manager's hover pass gives a window the screen point); the child under
// the pointer gets it in this container's content space, the space its own
// moves and presses arrive in, so a child that looks at the point (an
// inventory finding the item under it) sees the same place in both.
int32_t CGUIContainer3::OnMouseOver(float x, float y, uint32_t keys) {
    CGCountedRef<CGUIControl3> child(m_pMouseOverChild.Peek());
    const CGVector2 p = PointToContent(x, y);
    const int32_t result = child ? child->OnMouseOver(p.x, p.y, keys) : 0;
    // The innermost cursor wins: a container uses its own cursor name only when the child under
    // the pointer set none.
    if ((result & GUIMouse_CursorSet) || !m_strMouseCurID.IsNotEmpty()) return result;
    CGUIManager3* manager = GetManager();
    if (!manager) return result;
    manager->SetCursorID(m_strMouseCurID);
    manager->Release();
    return GUIMouse_CursorSet;
}

// ---- Keyboard and focus ----

bool CGUIContainer3::OnChar(char16_t unit, int32_t repeat, uint32_t keyData) {
    CGCountedRef<CGUIControl3> focus(m_pFocusChild.Peek());
    return focus && focus->OnChar(unit, repeat, keyData);
}

bool CGUIContainer3::OnKeyDown(uint32_t key, int32_t repeat, uint32_t keyData) {
    CGCountedRef<CGUIControl3> self(this);
    // Escape is announced as a message and still goes on to the focused child below.
    if (key == kEscapeKey) PostMessage(nullptr, GUIMsg_KeyEsc, GUISysCmd_None, nullptr, 0);
    CGCountedRef<CGUIControl3> focus(m_pFocusChild.Peek());
    return focus && focus->OnKeyDown(key, repeat, keyData);
}

bool CGUIContainer3::SetFocusChild(CGUIControl3* child) {
    if (!child || !child->CanTakeFocus()) return false;
    CGCountedRef<CGUIControl3> old(m_pFocusChild.Peek());
    // The old child loses focus before the field changes. Choosing the focused child again skips
    // KillFocus but still calls SetFocus.
    if (old && old.Peek() != child) old->KillFocus();
    m_pFocusChild.Assign(child);
    child->SetFocus();
    return true;
}

bool CGUIContainer3::PostsKeyReturn() {
    CGCountedRef<CGUIControl3> focus(m_pFocusChild.Peek());
    return focus && focus->PostsKeyReturn();
}

// Nested containers answer through their own children, so one with no focusable control below it
// refuses focus.
bool CGUIContainer3::CanTakeFocus() {
    for (CGUIControl3* child : m_arrChildren) {
        if (child->CanTakeFocus()) return true;
    }
    return false;
}

void CGUIContainer3::SetFocus() {
    if (CGCountedRef<CGUIControl3> focus(m_pFocusChild.Peek()); focus) {
        focus->SetFocus();
        return;
    }
    // With no remembered child, the first in list order that accepts focus gets it.
    for (int32_t i = 0; i < m_arrChildren.GetCount(); ++i) {
        CGCountedRef<CGUIControl3> child;
        child.Adopt(m_arrChildren.GetAt(i));
        if (child && SetFocusChild(child.Peek())) return;
    }
}

void CGUIContainer3::KillFocus() {
    CGCountedRef<CGUIControl3> focus(m_pFocusChild.Peek());
    // The field keeps the child, so a later SetFocus or Activate returns to the same one.
    if (focus) focus->KillFocus();
}

void CGUIContainer3::Activate() {
    ForEachChild([](CGUIControl3& child) { child.Activate(); });
    CGCountedRef<CGUIControl3> focus(m_pFocusChild.Peek());
    if (focus) focus->SetFocus();
}

void CGUIContainer3::Deactivate() {
    ForEachChild([](CGUIControl3& child) { child.Deactivate(); });
    CGCountedRef<CGUIControl3> focus(m_pFocusChild.Peek());
    if (focus) focus->KillFocus();
}

// ---- Drawing ----

bool CGUIContainer3::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    CGMatrix content;
    GetContentTransform(content);
    renderer->PushWorldMatrix();
    renderer->MultiplyWorldMatrix(content);
    ForEachChild([&](CGUIControl3& child) {
        // A hidden container is skipped with all it holds, since its own Render is what draws its
        // children.
        if (child.GetGUIFlags() & GUICtrl_Visible) child.Render(renderer);
    });
    renderer->PopWorldMatrix();
    return true;
}

bool CGUIContainer3::RenderOverlay(CGERenderer* renderer) {
    if (!renderer) return false;
    CGMatrix local;
    GetLocalTransform(local);
    renderer->PushWorldMatrix();
    renderer->MultiplyWorldMatrix(local);
    ForEachChild([&](CGUIControl3& child) {
        if (child.GetGUIFlags() & GUICtrl_Visible) child.RenderOverlay(renderer);
    });
    // The handler draws after the children and before the pop, so its overlay is still under the
    // container's local transform.
    if (GetHandler() && (m_nHandlerFlags & GUIHandler_Overlay)) GetHandler()->OnRenderOverlay(renderer);
    renderer->PopWorldMatrix();
    return true;
}

}  // namespace KV3
