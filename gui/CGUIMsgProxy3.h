#pragma once
#include <cstdint>

#include "foundation/CGStringArray.h"
#include "gui/CGUIControl3.h"

namespace KV3 {

// Kind 31: an invisible control that stands for others: every message
// addressed to it and every channel given to it goes on to the controls at
// its receiver paths, in any window, and it does nothing itself. A proxy
// already forwarding forwards nothing more (a proxy naming itself, or two
// naming each other, would forward without end): that is refused with a
// log line.
//
// Record after the common one: int32 version 2, the first receiver path;
// version 2 only: int32 count, then per entry an int32 present flag and the
// path.
class CGUIMsgProxy3 : public CGUIControl3 {
    KV3_PROPERTY_INTERFACE(CGUIControl3)

public:
    static constexpr int32_t kClassID = 0x722;
    static constexpr int32_t kOwnVersion = 2;
    static constexpr float kDepth = -11000.0f;
    // The least one receiver entry takes: its flag.
    static constexpr uint32_t kMinEntryBytes = 4;

    CGUIMsgProxy3();
    ~CGUIMsgProxy3() override;

    KV3_CONTROL_KIND_SLOTS(CGUIMsgProxy3)

    KV3_CONTROL_RECORD_SLOTS
    // Sends the message on to every receiver with the receiver's own ID;
    // the OR of their answers. Refused for another control's ID.
    KV3_CONTROL_MESSAGE_SLOT
    bool OnChanelData(CGChanelData* channel) override;
    void CopyFrom(CGUIControl3* other) override;

    int32_t GetReceiverCount() const { return m_arrStrRecieversID.GetCount(); }
    const char16_t* GetReceiver(int32_t index) const;
    // Appends a further receiver path.
    void AddReceiver(const char16_t* path);

    CGString m_strRecieverID;

private:
    struct Rows;
    // Calls the visit on every control found at the receiver paths; false
    // without a manager or while this proxy is forwarding already.
    template <class Visit>
    bool ForEachReceiver(Visit&& visit);

    CGStringArray m_arrStrRecieversID{8};
    bool m_blForwarding = false;
};

}  // namespace KV3
