#pragma once
#include <cstdint>

#include "effects/CGEffectRun.h"
#include "effects/CGEffectStart.h"
#include "effects/IGEffectExternalHandler.h"
#include "gui/CGUIControl3.h"

namespace KV3 {

class CGEffect;
class CGUIMessageArray;

// Kind 28: one engine effect played at the control's place. The control is
// the effect's external handler: a "Complete" command event reaching it is
// marked processed and posts the completion list, once per run (a run
// starts when an effect is taken or reset). The first update that plays an
// effect set (or copied) resets it, so that it plays from its start; one
// read with the window plays on as written: that update starts only the
// particle systems it read, which hold no particles until then, and its
// logic, flags, paths and animations stay as read (effects/CGEffectStart.h).
// What waits for the list always gets it: a visible effect that dies
// without saying it is complete posts it, and so does one that cannot say
// it once it has played for kWaitLongestEffect (effects/CGEffectRun.h),
// and a visible control without an effect; an effect that can say it is
// waited for. The commands
// Reset, AnimStop, AnimPlay and AnimResetAndPlay addressed to it (or to
// nobody) act on the effect and are taken also without one; AnimReverse
// goes to the base; a command for another ID is refused at once.
//
// Record after the common one: int32 version 1, int32 effect flag and the
// effect's record (its kind first), then the completion list's record.
// A stored effect that cannot be read fails the record.
class CGUIEffect3 : public CGUIControl3, public IGEffectExternalHandler {
    KV3_PROPERTY_INTERFACE(CGUIControl3)

public:
    static constexpr int32_t kClassID = 0x71F;
    static constexpr int32_t kOwnVersion = 1;

    CGUIEffect3();
    ~CGUIEffect3() override;

    KV3_CONTROL_KIND_ROW_SLOTS(CGUIEffect3)
    int32_t GetObjectKindCount(const char16_t* name) override;
    int32_t GetObjectKindByIndex(const char16_t* name, int32_t index) override;
    const char16_t* GetObjectKindName(const char16_t* name, int32_t kind) override;
    bool CreatePropertyObject(const char16_t* name, int32_t kind) override;

    // Holds the effect (counted) and becomes its handler; the effect held
    // before is cleared and released.
    void SetEffect(CGEffect* effect);
    CGEffect* PeekEffect() const { return m_pEffect.Peek(); }
    CGUIMessageArray* PeekCompleteList() const { return m_pOnCompleteCmdMsgArray.Peek(); }

    // ---- IGEffectExternalHandler ----
    void OnDetach() override {}
    void OnEffectEvent(CGEffect* source, CGEffectEvent* event) override;

    KV3_CONTROL_RECORD_SLOTS
    KV3_CONTROL_MESSAGE_SLOT
    KV3_CONTROL_FRAME_SLOTS
    KV3_CONTROL_SHAPE_SLOTS
    void CopyFrom(CGUIControl3* other) override;

private:
    struct Rows;
    void DropEffect();
    void SetPaused(bool paused);
    void ResetEffect();
    // Starts an effect taken or read and not reset since, before it first
    // plays.
    void StartEffect();
    // Posts the completion list.
    void PostCompletion();

    CGCountedRef<CGEffect> m_pEffect;
    CGCountedRef<CGUIMessageArray> m_pOnCompleteCmdMsgArray;
    bool m_blPosting = false;
    // What the first update that plays the effect does to start it.
    CGEffectStart m_Start;
    CGEffectRun m_Run;
};

}  // namespace KV3
