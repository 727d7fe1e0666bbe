#pragma once
#include <cstdint>

#include "gui/CGUIControl3.h"
#include "gui/GUIEditChoiceSlots.h"

namespace KV3 {

class CGSpriteAnimation;
class CGUIMessageArray;

// Kind 7: one sprite animation played at the control's place with a time
// factor. With the "End Of Cycle" event bit it posts its message list and
// then Anim3DEndCycle (its own ID as the path) each time the animation
// ends a cycle. The commands Reset, AnimStop, AnimPlay, AnimReverse (taken,
// no effect) and AnimResetAndPlay addressed to it (or to nobody) are taken
// also without an animation; a command for another ID is refused at once.
//
// Record after the common one: int32 version 4, int32 animation flag and
// the animation's record, uint32 colour, byte looping, byte filtered; from
// 2 int32 event mask; from 3 float time factor; from 4 int32 list flag and
// the message list. A stored animation that cannot be read fails the record.
class CGUIAnim3 : public CGUIControl3 {
    KV3_PROPERTY_INTERFACE(CGUIControl3)

public:
    static constexpr int32_t kClassID = 0x706;
    static constexpr int32_t kOwnVersion = 4;
    static constexpr int32_t kEventEndOfCycle = 0x1;

    CGUIAnim3();
    ~CGUIAnim3() override;

    KV3_CONTROL_KIND_ROW_SLOTS(CGUIAnim3)
    KV3_CONTROL_FLAG_SLOTS

    // A negative factor becomes 1; any other is kept as given.
    virtual void SetTimeFactor(float factor) { m_fTimeFactor = factor < 0.0f ? 1.0f : factor; }
    virtual float GetTimeFactor() { return m_fTimeFactor; }
    // The animation with its count raised, or null.
    CGSpriteAnimation* GetAnimation() const;
    CGSpriteAnimation* PeekAnimation() const { return m_pAnim.Peek(); }
    // Holds the animation (counted); its looped flag follows m_blPlayLooping.
    void SetAnimation(CGSpriteAnimation* animation);
    CGUIMessageArray* PeekEndCycleList() const { return m_pOnEndCycleMsgArray.Peek(); }
    void Rewind();
    void Stop();
    void Play();

    KV3_CONTROL_RECORD_SLOTS
    KV3_CONTROL_MESSAGE_SLOT
    KV3_CONTROL_FRAME_SLOTS
    KV3_CONTROL_SHAPE_SLOTS
    void CopyFrom(CGUIControl3* other) override;

    int32_t m_nGUIMsgEventsMask = 0;
    float m_fTimeFactor = 1.0f;
    uint32_t m_dwColor = 0xFFFFFFFFu;
    bool m_blPlayLooping = true;
    bool m_blDrawFiltered = true;

private:
    struct Rows;
    void ApplyLooping();
    void PostEndOfCycle();

    CGCountedRef<CGSpriteAnimation> m_pAnim;
    CGCountedRef<CGUIMessageArray> m_pOnEndCycleMsgArray;
    // Set while the end-of-cycle list posts, so a list reaching this
    // control again stops after one round.
    bool m_blPosting = false;
};

}  // namespace KV3
