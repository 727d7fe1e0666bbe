#include "gui/CGUIMessageQueue.h"

namespace KV3 {

bool CGUIMessageQueue::Push(const char16_t* ctrlID, int32_t msgID, int32_t sysCmd, const char16_t* userCmd,
                            int32_t flags) {
    auto* message = new CGUIMessage3();
    message->m_nMsgID = msgID;
    message->m_nSysCmdID = sysCmd;
    message->m_nFlags = flags;
    message->m_strCtrlID.Assign(ctrlID);
    message->m_strUserCmdID.Assign(userCmd);
    if (m_arrMessages.Push(message)) return true;
    delete message;
    return false;
}

const CGUIMessage3* CGUIMessageQueue::Pop() { return TakeFront(m_Current) ? &m_Current : nullptr; }

bool CGUIMessageQueue::TakeFront(CGUIMessage3& out) {
    if (m_arrMessages.GetCount() == 0) return false;
    out.Assign(*m_arrMessages.GetItems()[0]);
    return RemoveFront();
}

bool CGUIMessageQueue::RemoveFront() {
    if (m_arrMessages.GetCount() == 0) return false;
    delete m_arrMessages.GetItems()[0];
    return m_arrMessages.RemoveAt(0);
}

void CGUIMessageQueue::Clear() {
    for (CGUIMessage3* message : m_arrMessages) delete message;
    m_arrMessages.Reset();
}

void CGUIMessageQueue::FreeItems() {
    Clear();
    m_arrMessages.Free();
}

const CGUIMessage3* CGUIMessageQueue::GetAt(int32_t index) const {
    CGUIMessage3* const* slot = m_arrMessages.GetItemAddress(index);
    return slot ? *slot : nullptr;
}

}  // namespace KV3
