/*
 * Ties a handler to one control at a time: Attach drops the former link before setting both
 * directions of the new one.
 */
#include "gui/CGUICtrlHandler3.h"

#include "gui/CGUIControl3.h"

namespace KV3 {

CGUICtrlHandler3::~CGUICtrlHandler3() { Detach(); }

bool CGUICtrlHandler3::Attach(CGUIControl3* control) {
    Detach();
    if (!control) return false;
    control->SetHandler(this);
    m_Control.Assign(control);
    return true;
}

void CGUICtrlHandler3::Detach() {
    if (!m_Control) return;
    // Another handler may have replaced this one; its link must stay.
    if (m_Control->GetHandler() == this) m_Control->SetHandler(nullptr);
    m_Control.Release();
}

bool CGUICtrlHandler3::PostToControl(const char16_t* ctrlID, int32_t msgID, int32_t sysCmd, const char16_t* userCmd,
                                     int32_t flags) {
    // Keeps the control alive if the message leads to Detach.
    CGCountedRef<CGUIControl3> control(m_Control.Peek());
    return control && control->PostMessage(ctrlID, msgID, sysCmd, userCmd, flags);
}

int32_t CGUICtrlHandler3::OnMessage(const CGUIMessage3&) { return 0; }

int32_t CGUICtrlHandler3::OnUpdate(float) { return 0; }

}  // namespace KV3
