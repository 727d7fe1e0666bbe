#pragma once
#include <cstdint>

#include "gui/CGUIButtonBase3.h"

namespace KV3 {

class CAnimBtnState;

// Kind 35: a push button whose look in each state (normal, over, pressed,
// disabled) is a CAnimBtnState. Entering a state starts its animation;
// leaving the over state can play the over animation backward (Leaving)
// before Normal, and fade the over look out. It blinks, posts a list after
// the mouse has rested on it, plays a sound when the mouse comes over and
// runs a level system command or channel on use; data block type 2.
//
// Record after the common one: int32 version 2, four caption colours, byte
// active area, the area, system command, user command, channel ID, channel,
// four states (each a present flag and the state's record, read into the
// state held), caption, click list, fade byte and time, only-area byte,
// rest delay, rest list, leave list, blink speed, four caption offsets,
// command-on-press byte, level system command; from 2 the default-sound
// byte and the enter sound.
class CGUIAnimationButton3 : public CGUIButtonBase3 {
    KV3_PROPERTY_INTERFACE(CGUIButtonBase3)

public:
    static constexpr int32_t kClassID = 0x725;
    static constexpr int32_t kOwnVersion = 2;
    enum EAnimState : int32_t { kAnimNormal = 0, kAnimOver = 1, kAnimLeaving = 2, kAnimPressed = 3 };

    CGUIAnimationButton3();
    ~CGUIAnimationButton3() override;

    KV3_CONTROL_KIND_SLOTS(CGUIAnimationButton3)

    void SetAnimState(int32_t state);
    int32_t GetAnimState() const { return m_nAnimState; }
    CAnimBtnState* PeekState(int32_t index) const;
    // Puts the state object at the index (counted; null leaves none).
    void SetState(int32_t index, CAnimBtnState* state);

    // CopyFrom shares the other button's four state objects.
    KV3_PUSH_BUTTON_SLOTS

protected:
    // All fields through the level system command; the sound fields from 2.
    bool HasField(const CRecordTransfer& t, int32_t fieldVersion) const override;
    bool TransferLooks(CRecordTransfer& t, CGERenderer* renderer, CGSndManager* sound) override;

private:
    struct Rows;
    bool TransferState(CRecordTransfer& t, int32_t index, CGERenderer* renderer, CGSndManager* sound);
    void EnterLook(int32_t index, bool afterPress);

    CGCountedRef<CAnimBtnState> m_pStates[kStates];
    int32_t m_nAnimState = -1;
};

}  // namespace KV3
