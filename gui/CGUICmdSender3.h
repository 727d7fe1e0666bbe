#pragma once
#include <cstdint>

#include "gui/CGUIControl3.h"

namespace KV3 {

class CGUIMessageArray;

// Kind 25: an invisible control holding two message lists, sent (not
// posted) to controls of any window when it is told "on" or "off": by a
// Command message with system command 19 or 20, or by a "Command String"
// channel whose second text is exactly "CmdOn" or "CmdOff" (a channel that
// never got a text counts as on).
//
// Record after the common one: int32 version 1 (not checked), then for the
// on and the off list an int32 present flag and the list's record.
class CGUICmdSender3 : public CGUIControl3 {
    KV3_PROPERTY_INTERFACE(CGUIControl3)

public:
    static constexpr int32_t kClassID = 0x71B;
    static constexpr int32_t kOwnVersion = 1;
    static constexpr float kDepth = -10000.0f;

    CGUICmdSender3();
    ~CGUICmdSender3() override;

    KV3_CONTROL_KIND_ROW_SLOTS(CGUICmdSender3)

    // Each sends its list; a list that reaches the sender and makes it send
    // the same list again is refused with a log line.
    virtual void CommandOn();
    virtual void CommandOff();

    KV3_CONTROL_RECORD_SLOTS
    KV3_CONTROL_MESSAGE_SLOT
    bool OnChanelData(CGChanelData* channel) override;
    void CopyFrom(CGUIControl3* other) override;

    CGUIMessageArray* PeekOnList() const { return m_pOnCmdOnMsgArray.Peek(); }
    CGUIMessageArray* PeekOffList() const { return m_pOnCmdOffMsgArray.Peek(); }

private:
    struct Rows;
    bool CopyOnToOff();

    CGCountedRef<CGUIMessageArray> m_pOnCmdOnMsgArray;
    CGCountedRef<CGUIMessageArray> m_pOnCmdOffMsgArray;
    // Set while the on or the off list is sent.
    bool m_blSendingOn = false;
    bool m_blSendingOff = false;
};

}  // namespace KV3
