#pragma once
#include <cstdint>

#include "foundation/CRefCounter.h"

namespace KV3 {

class CGERenderer;
class CGUIControl3;
struct CGUIMessage3;

// The object through which application code takes part in one control's
// life without deriving from it: it gets the control's messages before they
// travel on and is told of updates, string changes, device resources,
// overlay drawing and finished transitions. The handler holds its control
// counted; the control points back at it without a count, and Detach (or
// the handler's destruction) breaks the link.
class CGUICtrlHandler3 {
public:
    CGUICtrlHandler3() = default;
    CGUICtrlHandler3(const CGUICtrlHandler3&) = delete;
    CGUICtrlHandler3& operator=(const CGUICtrlHandler3&) = delete;
    virtual ~CGUICtrlHandler3();

    virtual void Close() { Detach(); }
    // Detaches first; false for no control, else the control's handler
    // becomes this one and the handler holds the control.
    virtual bool Attach(CGUIControl3* control);
    virtual void Detach();
    // The attached control's PostMessage; false without a control.
    virtual bool PostToControl(const char16_t* ctrlID, int32_t msgID, int32_t sysCmd, const char16_t* userCmd,
                               int32_t flags);
    // 1 consumes the message; the default lets it travel on.
    virtual int32_t OnMessage(const CGUIMessage3& message);
    virtual int32_t OnUpdate(float seconds);
    virtual void OnStringsChanged() {}
    virtual void OnCreateResources(CGERenderer* /*renderer*/, int32_t /*type*/) {}
    virtual void OnReleaseResources(CGERenderer* /*renderer*/, int32_t /*type*/) {}
    virtual void OnRenderOverlay(CGERenderer* /*renderer*/) {}
    // 0 faded in, 1 faded out, 2 grown, 3 shrunk.
    virtual void OnTransitionDone(int32_t /*code*/) {}
    virtual void OnFocusChanged(CGUIControl3* /*control*/, bool /*focused*/) {}

    // The attached control without a reference of its own, or null.
    CGUIControl3* PeekControl() const { return m_Control.Peek(); }

protected:
    CGCountedRef<CGUIControl3> m_Control;
};

}  // namespace KV3
