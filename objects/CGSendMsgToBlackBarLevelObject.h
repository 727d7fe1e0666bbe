#pragma once
#include <cstdint>

#include "foundation/CGString.h"
#include "foundation/PropertyRows.h"
#include "scene/CGLevelObject.h"
#include "scene/IGBlackBarMessage.h"

namespace KV3 {

class CGChanelDataEvent;

// Factory id 50: a template of the "Templates" frame naming where the logic
// machine sends a short message when no balloon template shows it. It holds
// one channel-data event whose command-string channel receives the text;
// it is never visible and does nothing else.
//
// Own record after the common one: int32 version 1, the name, int32
// event-present and the event's record (its kind first). The saved state
// holds the same after the common state, and int32 1 in the second stream.
class CGSendMsgToBlackBarLevelObject : public CGLevelObject, public IGBlackBarMessage {
    KV3_PROPERTY_INTERFACE(CGLevelObject)

public:
    static constexpr int32_t kClassID = 1051;
    static constexpr int32_t kOwnVersion = 1;
    static constexpr int32_t kNoArrangeableItems = 4;

    CGSendMsgToBlackBarLevelObject();
    ~CGSendMsgToBlackBarLevelObject() override;

    int32_t GetClassID() override { return kClassID; }
    const char16_t* GetName() override { return m_strName.GetText(); }
    void SetName(const char16_t* name) override { m_strName.Assign(name); }
    bool Save(CGFile* file) override;
    bool Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) override;
    bool SaveState(CGFile* state, CGFile* second) override;
    bool LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                   bool loadResources) override;

    // The held event with a reference, or null.
    CGChanelDataEvent* GetChanelData();
    // The message on its way: the held event unmarked, the text stored in
    // its channel's command when the channel is a command-string one (other
    // channels go unchanged); the event with a reference, or null. The
    // logic machine delivers it as every channel-data event.
    CGChanelDataEvent* TakeMessage(const char16_t* text) override;

    CGString m_strName{u"SendToBlackBar_default"};
    CGCountedRef<CGChanelDataEvent> m_pChanelData;

private:
    bool TransferOwn(CRecordTransfer& t);
};

}  // namespace KV3
