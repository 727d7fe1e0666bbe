#pragma once
#include <cstdint>

#include "gui/CGUICtrlHandler3.h"

namespace KV3 {

class CGUIWnd3;

// The handler of a screen: bound to one window, it fades or scales the
// window in and out and keeps the open count that the application's modal
// loop runs on. A fade-out or shrink asked with the close flag takes one
// from the count when the window reports its end. Closing (and destroying)
// the handler closes its window in the GUI manager.
class CGUIWndHandler3 : public CGUICtrlHandler3 {
public:
    static constexpr float kFadeInSpeed = 0.8f;
    static constexpr float kFadeOutSpeed = 2.5f;
    static constexpr float kScaleSpeed = 4.0f;

    CGUIWndHandler3() = default;
    ~CGUIWndHandler3() override;

    // Detaches, and closes the window in its manager; the manager's answer,
    // false without a window or a manager.
    bool CloseWindow();
    void Close() override { CloseWindow(); }
    // Detaches first; only a window (kind 2) attaches.
    bool Attach(CGUIControl3* control) override;
    // Codes 1 (faded out) and 3 (shrunk) take one from the open count when
    // the close flag is set.
    void OnTransitionDone(int32_t code) override;

    virtual void FadeIn();
    virtual void FadeOut(bool closeAfter);
    virtual void ScaleIn(float ignored);
    virtual void ScaleOut(bool closeAfter);

    // The attached window, counted, or null.
    CGUIWnd3* GetWindow() const;
    bool IsCloseAfterTransition() const { return m_blCloseAfterTransition; }

    // Runs the application's modal loop while above 0; the screen sets it.
    int32_t m_nOpenCount = 0;

private:
    bool m_blCloseAfterTransition = false;
};

}  // namespace KV3
