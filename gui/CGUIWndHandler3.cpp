/*
 * Fetches the attached window anew for each operation and holds it counted meanwhile, so without a
 * window no transition starts. Fading and scaling are only begun here; their end arrives in
 * OnTransitionDone, which lowers the open count and leaves the closing itself to CloseWindow.
 */
#include "gui/CGUIWndHandler3.h"

#include "gui/CGUIManager3.h"
#include "gui/CGUIWnd3.h"

namespace KV3 {

CGUIWndHandler3::~CGUIWndHandler3() { CloseWindow(); }

bool CGUIWndHandler3::Attach(CGUIControl3* control) {
    Detach();
    if (!control || control->GetKind() != GUIKind_Wnd) return false;
    return CGUICtrlHandler3::Attach(control);
}

CGUIWnd3* CGUIWndHandler3::GetWindow() const {
    CGUIControl3* control = m_Control.Peek();
    if (!control || control->GetKind() != GUIKind_Wnd) return nullptr;
    control->AddRef();
    return static_cast<CGUIWnd3*>(control);
}

bool CGUIWndHandler3::CloseWindow() {
    CGCountedRef<CGUIWnd3> window;
    // Taken before Detach, after which GetWindow would give null.
    window.Adopt(GetWindow());
    Detach();
    if (!window) return false;
    CGCountedRef<CGUIManager3> manager;
    manager.Adopt(window->GetManager());
    return manager && manager->CloseWindow(window.Peek());
}

void CGUIWndHandler3::OnTransitionDone(int32_t code) {
    const bool ended = code == GUITransition_FadedOut || code == GUITransition_Shrunk;
    if (ended && m_blCloseAfterTransition) --m_nOpenCount;
}

void CGUIWndHandler3::FadeIn() {
    CGCountedRef<CGUIWnd3> window;
    window.Adopt(GetWindow());
    if (window) window->FadeIn(kFadeInSpeed);
}

void CGUIWndHandler3::FadeOut(bool closeAfter) {
    CGCountedRef<CGUIWnd3> window;
    window.Adopt(GetWindow());
    if (window) window->FadeOut(kFadeOutSpeed);
    // Each request replaces the flag, so FadeOut(false) cancels the close asked by an earlier
    // call; it is stored even without a window.
    m_blCloseAfterTransition = closeAfter;
}

// kScaleSpeed is used whatever the argument.
void CGUIWndHandler3::ScaleIn(float) {
    CGCountedRef<CGUIWnd3> window;
    window.Adopt(GetWindow());
    if (window) window->ScaleIn(kScaleSpeed);
}

void CGUIWndHandler3::ScaleOut(bool closeAfter) {
    CGCountedRef<CGUIWnd3> window;
    window.Adopt(GetWindow());
    if (window) window->ScaleOut(kScaleSpeed);
    m_blCloseAfterTransition = closeAfter;
}

}  // namespace KV3
