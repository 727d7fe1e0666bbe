/*
 * Keeps the messages and their act numbers in two parallel arrays, where index i of one belongs to
 * index i of the other, so a method that adds or removes must do it in both.
 */
#include "gui/CGUIMessageQueue.h"

namespace KV3 {

bool CGUIMessageQueue::Push(const char16_t* ctrlID, int32_t msgID, int32_t sysCmd, const char16_t* userCmd,
                            int32_t flags, uint32_t act) {
    auto* message = new CGUIMessage3();
    message->m_nMsgID = msgID;
    message->m_nSysCmdID = sysCmd;
    message->m_nFlags = flags;
    message->m_strCtrlID.Assign(ctrlID);
    message->m_strUserCmdID.Assign(userCmd);
    // The act goes in first; if the message then finds no room, the act is taken off again, so
    // that both arrays keep equal lengths.
    if (!m_arrActs.AppendValue(act)) {
        delete message;
        return false;
    }
    if (m_arrMessages.Push(message)) return true;
    m_arrActs.RemoveAt(m_arrActs.GetCount() - 1);
    delete message;
    return false;
}

const CGUIMessage3* CGUIMessageQueue::Pop() { return TakeFront(m_Current) ? &m_Current : nullptr; }

bool CGUIMessageQueue::TakeFront(CGUIMessage3& out) {
    if (m_arrMessages.GetCount() == 0) return false;
    // The copy must come before RemoveFront, which deletes the message behind the pointer.
    out.Assign(*m_arrMessages.GetItems()[0]);
    m_nCurrentAct = m_arrActs.GetItems()[0];
    return RemoveFront();
}

bool CGUIMessageQueue::RemoveFront() {
    if (m_arrMessages.GetCount() == 0) return false;
    delete m_arrMessages.GetItems()[0];
    m_arrActs.RemoveAt(0);
    return m_arrMessages.RemoveAt(0);
}

void CGUIMessageQueue::DropActsAfter(uint32_t act) {
    // Walks from the back so that a removal shifts only places already visited: with acts 0, 3, 5,
    // 4 and `act` 3, the messages of 4 and 5 go and those of 0 and 3 stay.
    for (int32_t i = m_arrMessages.GetCount() - 1; i >= 0; --i) {
        if (m_arrActs.GetItems()[i] <= act) continue;
        delete m_arrMessages.GetItems()[i];
        m_arrMessages.RemoveAt(i);
        m_arrActs.RemoveAt(i);
    }
}

void CGUIMessageQueue::Clear() {
    for (CGUIMessage3* message : m_arrMessages) delete message;
    m_arrMessages.Reset();
    m_arrActs.Reset();
}

void CGUIMessageQueue::FreeItems() {
    Clear();
    m_arrMessages.Free();
    m_arrActs.Free();
}

const CGUIMessage3* CGUIMessageQueue::GetAt(int32_t index) const {
    CGUIMessage3* const* slot = m_arrMessages.GetItemAddress(index);
    return slot ? *slot : nullptr;
}

}  // namespace KV3
