// The window manager: mouse and key routing between the level's over-GUI
// objects, the windows and the level beneath them; the frame update; the two
// render passes.
#include "foundation/CGColor.h"
#include "foundation/CGVector2.h"
#include "gui/CGUIManager3.h"
#include "gui/CGUIWnd3.h"
#include "render/CGERenderer.h"
#include "gui/IGUILevelLink.h"

namespace KV3 {
namespace {

// Only the caught bit stops input from going further down. OnLButtonDown also tests the whole
// result for non-zero, so a window can react to a press without catching it.
bool Caught(int32_t result) { return (result & GUIMouse_Caught) != 0; }

// A null window counts as not modal, so callers pass the active window without testing it first.
bool IsModal(CGUIWnd3* window) { return window && (window->m_nGUIWndFlags & GUIWnd_ModalMode); }

// The input act under way while one piece of input is routed.
class InputActScope {
public:
    // Remembers the act that was current before, so input routed from inside another handler hands
    // the outer act back when it ends, on early returns too.
    InputActScope(CGUIManager3& manager, uint32_t act) : m_manager(manager), m_nBefore(manager.SetInputAct(act)) {}
    ~InputActScope() { m_manager.SetInputAct(m_nBefore); }
    InputActScope(const InputActScope&) = delete;
    InputActScope& operator=(const InputActScope&) = delete;

private:
    CGUIManager3& m_manager;
    uint32_t m_nBefore;
};

}  // namespace

// ---- Input acts ----

uint32_t CGUIManager3::SetInputAct(uint32_t act) {
    const uint32_t before = m_nInputAct;
    m_nInputAct = act;
    return before;
}

// Presses and key-downs take a new number here; button releases and characters reuse the last one.
// If a press gets 7, its release runs under 7 as well, and a key-down after that gets 8.
uint32_t CGUIManager3::NewInputAct() {
    // Zero stands for no act under way, so a counter that wraps to 0 moves straight on to 1.
    if (++m_nLastInputAct == 0) ++m_nLastInputAct;
    return m_nLastInputAct;
}

void CGUIManager3::DropInputBeneath(CGUIWnd3* modal) {
    // Outside routed input the current act is 0, and the last number handed out serves as the
    // limit instead.
    const uint32_t act = m_nInputAct ? m_nInputAct : m_nLastInputAct;
    for (int32_t i = 0; i < m_arrWindows.GetCount(); ++i) {
        CGCountedRef<CGUIWnd3> window;
        window.Adopt(m_arrWindows.GetAt(i));
        // Each window but the modal one gets the call; a null modal spares none.
        if (window.Peek() != modal) window->DropQueuedActsAfter(act);
    }
}

uint32_t CGUIManager3::OpeningActAt(float x, float y) {
    if (!(m_nFlags & kWindowInput)) return 0;
    CGCountedRef<CGUIWnd3> window(m_pActiveWindow.Peek());
    // A modal active window takes the input wherever the pointer is, so the hit test is skipped
    // for it. Otherwise the window under the point replaces it, or null when there is none.
    if (!IsModal(window.Peek())) window.Adopt(HitTestWindows(x, y));
    return window ? window->m_nOpeningAct : 0;
}

// ---- Hits and hover ----

CGUIWnd3* CGUIManager3::HitTestWindows(float x, float y) {
    CGUIWnd3* best = nullptr;
    float nearest = 1e38f;
    for (CGUIWnd3* window : m_arrWindows) {
        if (!(window->GetGUIFlags() & GUICtrl_Visible)) continue;
        float depth = nearest;
        // Depth must be strictly smaller to win, so on a tie the window earlier in the list stays,
        // which is also the one drawn later. With depths 0.5, 0.5 and 0.2 the first is taken, the
        // second refused and the third wins.
        if (!window->HitTest(x, y, &depth, true) || !(depth < nearest)) continue;
        best = window;
        nearest = depth;
    }
    // The caller gets its own reference and has to adopt or release it.
    if (best) best->AddRef();
    return best;
}

// Asks the over-GUI objects, then the given window, then the level, and stops at the first that
// sets the cursor. A null window just skips the middle step.
bool CGUIManager3::UpdateMouseOver(CGUIWnd3* window, float x, float y, uint32_t keys) {
    CGCountedRef<IGUILevelLink> level(m_pLevelLink.Peek());
    const bool levelInput = level && (m_nFlags & kLevelInput);
    int32_t cursor = 0;
    if (levelInput && level->TestMouseOverDrawOverGUI(x, y, keys)) cursor = GUIMouse_CursorSet;
    if ((m_nFlags & kWindowInput) && window && !(cursor & GUIMouse_CursorSet)) {
        CGCountedRef<CGUIWnd3> held(window);
        cursor = window->OnMouseOver(x, y, keys);
    }
    if (levelInput && !(cursor & GUIMouse_CursorSet)) return level->TestMouseOver(x, y, keys);
    return (cursor & GUIMouse_CursorSet) != 0;
}

// ---- Mouse ----

int32_t CGUIManager3::OnMouseMove(float x, float y, uint32_t keys) {
    // A handler called below may drop the last outside reference to the manager; this one keeps
    // the members valid until the return.
    CGCountedRef<CGUIManager3> self(this);
    CGCountedRef<IGUILevelLink> level(m_pLevelLink.Peek());
    const bool levelInput = level && (m_nFlags & kLevelInput);
    // When an over-GUI object takes the move, no window sees it and the active window stays as it
    // is.
    bool over = levelInput && level->OnMouseMoveDrawOverGUI(x, y, keys);
    int32_t win = 0;
    bool modal = false;
    CGCountedRef<CGUIWnd3> target;
    if ((m_nFlags & kWindowInput) && !over) {
        CGCountedRef<CGUIWnd3> active(m_pActiveWindow.Peek());
        if (active) {
            target.Assign(active.Peek());
            win = active->OnMouseMove(x, y, keys);
            // Read after the call, so a mode the handler has just changed already counts.
            modal = IsModal(active.Peek());
        }
        if (!modal && !Caught(win)) {
            CGCountedRef<CGUIWnd3> hit;
            hit.Adopt(HitTestWindows(x, y));
            // The active window has had this move already; when it is also the one hit, it must
            // not get it twice and simply stays the hover target.
            if (hit && hit.Peek() != active.Peek()) {
                FocusWindow(hit.Peek());
                win = hit->OnMouseMove(x, y, keys);
                target.Assign(hit.Peek());
            } else if (!hit) {
                // Reached only when the move is uncaught and no window lies under the pointer, so
                // the level gets the move below.
                DropActiveWindow();
                target.Release();
            }
        }
    }
    bool taken = false;
    // A modal window keeps the move from the level altogether, even the position-only calls.
    if (!modal && levelInput && !over) {
        if (!Caught(win)) {
            taken = level->OnMouseMove(x, y, keys);
        } else {
            // The move belongs to a window, but the level still has to know where the pointer is.
            level->OnMouseMoveUnderGUI(x, y);
            level->SetMousePos(x, y);
        }
    }
    UpdateMouseOver(target.Peek(), x, y, keys);
    return over || taken || Caught(win) ? 1 : 0;
}

int32_t CGUIManager3::OnLButtonDown(float x, float y, uint32_t keys) {
    CGCountedRef<CGUIManager3> self(this);
    // Declared after self, so it is destroyed first and restores the act while the manager is
    // still held.
    const InputActScope act(*this, NewInputAct());
    CGCountedRef<IGUILevelLink> level(m_pLevelLink.Peek());
    const bool levelInput = level && (m_nFlags & kLevelInput);
    const void* before = nullptr;
    bool over = false;
    if (levelInput) {
        // Kept only to compare addresses after the press; the object itself is never read through
        // it.
        before = level->PeekCursorObject();
        over = level->OnMouseLBtnDownDrawOverGUI(x, y);
    }
    int32_t win = 0;
    if ((m_nFlags & kWindowInput) && !over) {
        CGCountedRef<CGUIWnd3> active(m_pActiveWindow.Peek());
        if (active) {
            win = active->OnLButtonDown(x, y, keys);
            // A modal window ends the routing here: no other window, no level and no cursor sound.
            if (IsModal(active.Peek())) return Caught(win) ? 1 : 0;
            // A window the pointer only focused comes to the front when the
            // press lands on it; it stays active, so the control the press
            // landed on keeps it.
            if (win && m_blActiveOnlyFocused && m_pActiveWindow.Peek() == active.Peek()) BringToFront(active.Peek());
        }
        if (!Caught(win)) {
            CGCountedRef<CGUIWnd3> hit;
            hit.Adopt(HitTestWindows(x, y));
            if (hit && hit.Peek() != active.Peek()) {
                // Activation comes before the press, so the window is already active when its
                // handler runs. A mere move only focuses it.
                ActivateWindow(hit.Peek());
                win = hit->OnLButtonDown(x, y, keys);
            } else if (!hit) {
                DropActiveWindow();
            }
        }
    }
    if (levelInput) {
        // An uncaught press goes to the level in full, one caught by a window only as a press
        // under the GUI. One taken by an over-GUI object reaches neither call.
        if (!over && !Caught(win)) {
            level->OnMouseLBtnDown(x, y);
        } else if (!over) {
            level->OnMouseLBtnDownUnderGUI(x, y);
        }
        const void* after = level->PeekCursorObject();
        // Sounds when the press has put a different object on the cursor: from none to A, or from
        // A to B. Going from A to none is silent.
        if (after && after != before) level->PlaySetToCursorSound();
    }
    return over || Caught(win) ? 1 : 0;
}

// Shared path of the button events other than the left press. There is no hit test: the active
// window is asked wherever the pointer is, so it hears of a release outside its area, and
// activation doesn't change here.
bool CGUIManager3::ButtonToActive(float x, float y, uint32_t keys, WindowButton op, LevelButton levelOp) {
    CGCountedRef<CGUIManager3> self(this);
    int32_t win = 0;
    CGCountedRef<CGUIWnd3> active(m_pActiveWindow.Peek());
    if ((m_nFlags & kWindowInput) && active) {
        win = (active.Peek()->*op)(x, y, keys);
        if (IsModal(active.Peek())) return Caught(win);
    }
    CGCountedRef<IGUILevelLink> level(m_pLevelLink.Peek());
    if (level && (m_nFlags & kLevelInput) && !Caught(win)) return (level.Peek()->*levelOp)(x, y);
    return false;
}

bool CGUIManager3::OnLButtonUp(float x, float y, uint32_t keys) {
    // Runs under the last act begun, so what the release causes is not counted as newer input.
    const InputActScope act(*this, m_nLastInputAct);
    return ButtonToActive(x, y, keys, &CGUIControl3::OnLButtonUp, &IGUILevelLink::OnMouseLBtnUp);
}

bool CGUIManager3::OnRButtonDown(float x, float y, uint32_t keys) {
    const InputActScope act(*this, NewInputAct());
    return ButtonToActive(x, y, keys, &CGUIControl3::OnRButtonDown, &IGUILevelLink::OnMouseRBtnDown);
}

bool CGUIManager3::OnRButtonUp(float x, float y, uint32_t keys) {
    const InputActScope act(*this, m_nLastInputAct);
    return ButtonToActive(x, y, keys, &CGUIControl3::OnRButtonUp, &IGUILevelLink::OnMouseRBtnUp);
}

// ---- Keys ----

bool CGUIManager3::OnChar(char16_t unit, int32_t repeat, uint32_t keyData) {
    CGCountedRef<CGUIWnd3> key(m_pKeyWindow.Peek());
    // A character belongs to the key-down before it and opens no act of its own.
    const InputActScope act(*this, m_nLastInputAct);
    return key && (m_nFlags & kWindowInput) && key->OnChar(unit, repeat, keyData);
}

bool CGUIManager3::OnKeyDown(uint32_t code, int32_t repeat, uint32_t keyData) {
    CGCountedRef<CGUIWnd3> key(m_pKeyWindow.Peek());
    // The number is used up even when no window has the keys.
    const InputActScope act(*this, NewInputAct());
    return key && (m_nFlags & kWindowInput) && key->OnKeyDown(code, repeat, keyData);
}

// ---- Update ----

void CGUIManager3::Update(float seconds) {
    CGCountedRef<CGUIManager3> self(this);
    if (m_nFlags & kWindowUpdate) {
        // The count is read anew on each pass because an update may open or close windows.
        for (int32_t i = 0; i < m_arrWindows.GetCount(); ++i) {
            CGCountedRef<CGUIWnd3> window;
            window.Adopt(m_arrWindows.GetAt(i));
            if (window->GetGUIFlags() & GUICtrl_WantTU) window->Update(seconds);
        }
    }
    CGCountedRef<IGUILevelLink> level(m_pLevelLink.Peek());
    // The level runs after the windows and sees what they changed in this frame.
    if (level && (m_nFlags & kLevelUpdate)) level->OnTimeUpdate(seconds);
}

void CGUIManager3::FlushMessageQueues() {
    CGCountedRef<CGUIManager3> self(this);
    for (int32_t i = 0; i < m_arrWindows.GetCount(); ++i) {
        CGCountedRef<CGUIWnd3> window;
        window.Adopt(m_arrWindows.GetAt(i));
        window->FlushMessageQueue();
    }
}

// ---- Passes ----

void CGUIManager3::DrawShade() {
    // Needs both a renderer and an active window; DrawWindows calls it only when the active window
    // is visible and has ShadeOther.
    CGERenderer* renderer = m_pRenderer.Peek();
    renderer->SetWorldMatrix(CGMatrix::Identity());
    renderer->ApplyTransforms();
    CGRect shade = m_rcScreen;
    shade.z = kShadeDepth;
    // Scaled by the window's own alpha, so the shade fades in and out together with it.
    const uint32_t color = ColorARGB_ScaleAlpha(kShadeColor, m_pActiveWindow->GetEffectiveAlpha());
    renderer->DrawTexturedRect(nullptr, shade, color, 0.0f, 0.0f, 0.0f, 0.0f);
}

void CGUIManager3::RenderWindow(CGUIWnd3* window) {
    CGERenderer* renderer = m_pRenderer.Peek();
    if (!window || !renderer) return;
    CGCountedRef<CGUIWnd3> held(window);
    renderer->PushWorldMatrix();
    // The offset is applied between push and pop, so it moves the body and the overlay of this
    // window but not the next one.
    if (window->m_nGUIWndFlags & GUIWnd_ScreenCentered) {
        const CGVector2 offset = CentringOffset(window);
        CGMatrix move;
        move.SetTranslation(offset.x, offset.y, 0.0f);
        renderer->MultiplyWorldMatrix(move);
    }
    window->Render(renderer);
    window->RenderOverlay(renderer);
    renderer->PopWorldMatrix();
}

// Draws the visible windows of one pass (SystemTopmost or the others) back
// to front, the shade first under the active ShadeOther window; with a
// ViewOnly active window only that window, when it belongs to the pass.
void CGUIManager3::DrawWindows(bool systemTopmost) {
    m_pRenderer->SetWorldMatrix(CGMatrix::Identity());
    CGCountedRef<CGUIWnd3> active(m_pActiveWindow.Peek());
    const auto inPass = [&](CGUIWnd3* window) {
        const bool topmost = (window->m_nGUIWndFlags & GUIWnd_SystemTopmost) != 0;
        return (window->GetGUIFlags() & GUICtrl_Visible) && topmost == systemTopmost;
    };
    const bool shade = active && (active->GetGUIFlags() & GUICtrl_Visible) &&
                       (active->m_nGUIWndFlags & GUIWnd_ShadeOther);
    // This branch returns in both passes. A ViewOnly window without SystemTopmost is drawn by
    // Render, and RenderSystemTopmost then draws no window at all.
    if (active && (active->m_nGUIWndFlags & GUIWnd_ViewOnly)) {
        if (!inPass(active.Peek())) return;
        if (shade) DrawShade();
        RenderWindow(active.Peek());
        return;
    }
    // Index 0 is the front window and must be drawn last: three windows go 2, 1, 0.
    for (int32_t i = m_arrWindows.GetCount() - 1; i >= 0; --i) {
        CGCountedRef<CGUIWnd3> window;
        window.Adopt(m_arrWindows.GetAt(i));
        if (!window || !inPass(window.Peek())) continue;
        // Drawn just before the active window, so it follows the windows behind and precedes those
        // in front.
        if (shade && window.Peek() == active.Peek()) DrawShade();
        RenderWindow(window.Peek());
    }
}

bool CGUIManager3::Render() {
    CGCountedRef<CGERenderer> renderer(m_pRenderer.Peek());
    if (!renderer) return false;
    CGCountedRef<CGUIManager3> self(this);
    renderer->SetViewMatrix(m_mtrxScreen);
    CGCountedRef<IGUILevelLink> level(m_pLevelLink.Peek());
    if (level && (m_nFlags & kLevelDraw)) {
        renderer->SetWorldMatrix(CGMatrix::Identity());
        level->Render(renderer.Peek());
    }
    // Ordinary windows go between the level and its overlay, so the overlay is drawn after them.
    if (m_nFlags & kWindowDraw) DrawWindows(false);
    if (level && (m_nFlags & kLevelOverlayDraw)) {
        renderer->SetWorldMatrix(CGMatrix::Identity());
        level->RenderOverGUI(renderer.Peek());
    }
    // The view matrix is put back to identity, which is why RenderSystemTopmost has to set the
    // screen matrix again.
    renderer->SetViewMatrix(CGMatrix::Identity());
    return true;
}

// A separate pass, so the caller can draw other things between it and Render. True means there was
// a renderer, not that a window was drawn.
bool CGUIManager3::RenderSystemTopmost() {
    CGCountedRef<CGERenderer> renderer(m_pRenderer.Peek());
    if (!renderer) return false;
    CGCountedRef<CGUIManager3> self(this);
    renderer->SetViewMatrix(m_mtrxScreen);
    if (m_nFlags & kWindowDraw) DrawWindows(true);
    renderer->SetViewMatrix(CGMatrix::Identity());
    return true;
}

}  // namespace KV3
