/*
 * Delivers a message array entry by entry, either sent to the control its path names or posted
 * from one given control. Both loops hold a counted reference, so the control survives handlers
 * that let go of it. Results are joined with |=, which does not short-circuit: a message already
 * taken does not stop the rest.
 */
#include "gui/GUIMessageDelivery.h"

#include "gui/CGUIControl3.h"
#include "gui/CGUIManager3.h"
#include "scene/CGUIMessageArray.h"

namespace KV3 {

bool GUIMessageArray_SendAll(CGUIMessageArray* array, CGUIControl3* sender) {
    if (!array || !sender) return false;
    CGCountedRef<CGUIControl3> held(sender);
    CGCountedRef<CGUIManager3> manager;
    manager.Adopt(sender->GetManager());
    if (!manager) return false;
    bool taken = false;
    // The count is read again on each pass, so an entry that a handler appends goes out in the
    // same run.
    for (int32_t i = 0; i < array->GetCount(); ++i) {
        // A handler may edit the array on the way: take a copy.
        CGUIMessage3 message;
        message.Assign(*array->GetMessage(i));
        const char16_t* path = message.m_strCtrlID.GetText();
        const char16_t* userCmd = message.m_strUserCmdID.GetText();
        CGCountedRef<CGUIControl3> target;
        target.Adopt(manager->FindControl(path, nullptr));
        if (target) {
            // The path has already led to the target, so the message carries the target's own ID
            // instead.
            taken |= target->SendMessage(target->GetID(), message.m_nMsgID, message.m_nSysCmdID, userCmd,
                                         message.m_nFlags);
        } else {
            taken |= sender->SendMessage(path, message.m_nMsgID, message.m_nSysCmdID, userCmd, message.m_nFlags);
        }
    }
    return taken;
}

bool GUIMessageArray_PostAll(CGUIMessageArray* array, CGUIControl3* control) {
    if (!array || !control) return false;
    CGCountedRef<CGUIControl3> held(control);
    bool taken = false;
    for (int32_t i = 0; i < array->GetCount(); ++i) {
        CGUIMessage3 message;
        message.Assign(*array->GetMessage(i));
        taken |= control->PostMessage(message.m_strCtrlID.GetText(), message.m_nMsgID, message.m_nSysCmdID,
                                      message.m_strUserCmdID.GetText(), message.m_nFlags);
    }
    return taken;
}

}  // namespace KV3
