#pragma once
#include <cstdint>

#include "foundation/CGArray.h"
#include "scene/CGUIMessageArray.h"

namespace KV3 {

// The messages posted to one control, first in first out. The queue owns
// its messages; the one taken last from the front stays readable as the
// current message until the next Pop. Each message keeps the input act it
// belongs to (the manager's number of the press that posted it, 0 for
// none).
class CGUIMessageQueue {
public:
    CGUIMessageQueue() = default;
    CGUIMessageQueue(const CGUIMessageQueue&) = delete;
    CGUIMessageQueue& operator=(const CGUIMessageQueue&) = delete;
    ~CGUIMessageQueue() { FreeItems(); }

    // Appends a new message made of the five values; false when no room
    // could be had.
    bool Push(const char16_t* ctrlID, int32_t msgID, int32_t sysCmd, const char16_t* userCmd, int32_t flags,
              uint32_t act = 0);
    // The front message moved into the current message, or null when the
    // queue is empty.
    const CGUIMessage3* Pop();
    // Copies the front message into `out` and removes it; false when empty.
    bool TakeFront(CGUIMessage3& out);
    // Deletes the front message, keeping the order of the others.
    bool RemoveFront();
    // Deletes the messages of the input acts after `act`, keeping the order
    // of the others (those of no act stay).
    void DropActsAfter(uint32_t act);
    // Deletes every message and keeps the buffer.
    void Clear();
    // Deletes every message and frees the buffer.
    void FreeItems();

    int32_t GetCount() const { return m_arrMessages.GetCount(); }
    // The message at that place from the front, or null.
    const CGUIMessage3* GetAt(int32_t index) const;
    const CGUIMessage3& GetCurrent() const { return m_Current; }
    // The input act of the current message.
    uint32_t GetCurrentAct() const { return m_nCurrentAct; }

private:
    CGArray<CGUIMessage3*> m_arrMessages{8};
    // The input act of each message, in the same order.
    CGArray<uint32_t> m_arrActs{8};
    CGUIMessage3 m_Current;
    uint32_t m_nCurrentAct = 0;
};

}  // namespace KV3
