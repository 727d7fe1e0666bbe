#pragma once
#include <cstdint>

#include "foundation/CGRect.h"
#include "gui/CGUIControl3.h"

namespace KV3 {

// Kind 6: a whole scene level hosted in a window. The level file named in
// the record is loaded when the record is read (through the window's
// manager, its renderer and sound manager), run for the forced time in
// steps of 0.04 s so that it opens settled, drawn in the control's place
// and run while the control is visible. With m_blNeedMouseInput the mouse
// events the control takes go on to the level and count as caught.
//
// Record after the common one: int32 version 1 (not checked), float forced
// time, byte mouse input, the rect (five floats), the level file name. A
// name leaving the data folders or a file that does not load keeps the
// level held before (a log line); the record itself still reads.
class CGUILevel3 : public CGUIControl3 {
    KV3_PROPERTY_INTERFACE(CGUIControl3)

public:
    static constexpr int32_t kClassID = 0x705;
    static constexpr int32_t kOwnVersion = 1;
    static constexpr float kPreRunStep = 0.04f;
    // The pre-run stops after this many steps (4000 s of level time): from
    // 2^20 s on, a float time no longer grows by a step.
    static constexpr int32_t kMaxPreRunSteps = 100000;

    CGUILevel3();
    ~CGUILevel3() override;

    KV3_CONTROL_KIND_SLOTS(CGUILevel3)

    // The steps of 0.04 s whose float sum first reaches the forced time
    // (none for 0 or less, or not a number), at most kMaxPreRunSteps.
    static int32_t CountPreRunSteps(float forcedTime);

    // Loads m_strFileName; the level held before is cleaned up and
    // released once the new one loaded. False (the old level kept) when the
    // name is refused or the file does not load.
    bool LoadLevel();
    // Holds the level (counted); the one held before is released.
    void SetLevel(CGLevel* level);
    CGLevel* PeekLevel() const { return m_pLevel.Peek(); }

    KV3_CONTROL_RECORD_SLOTS
    KV3_CONTROL_FRAME_SLOTS
    void OnStringsChanged() override;
    KV3_CONTROL_BUTTON_SLOTS
    void SetPart(int32_t part, CEditParams* object) override;
    KV3_CONTROL_SHAPE_SLOTS
    // Shares the other control's level.
    void CopyFrom(CGUIControl3* other) override;

    bool m_blNeedMouseInput = false;
    CGRect m_rcArea;
    CGString m_strFileName;
    float m_fForcedTime = 0.0f;

protected:
    enum EMouseEvent { kLDown, kLUp, kRDown, kRUp, kMove };
    // Hands one mouse event to the hosted level.
    virtual void ForwardMouse(EMouseEvent event, float x, float y, uint32_t keys);

private:
    struct Rows;
    int32_t Mouse(EMouseEvent event, float x, float y, uint32_t keys);
    void DropLevel();

    CGCountedRef<CGLevel> m_pLevel;
};

}  // namespace KV3
