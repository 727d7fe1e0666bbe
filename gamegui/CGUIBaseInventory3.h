#pragma once
#include <cstdint>

#include "foundation/CRefCounter.h"
#include "gui/CGUIControl3.h"
#include "scene/IGCmdListener.h"

namespace KV3 {

class CGLevelFrame;
class CGUIMessageArray;

// The base of the controls that show the objects of a level frame (the
// level's root frame, its inventory): the attached frame, held counted, with
// the control registered as the frame's command listener; the "OnEmpty"
// messages, posted once each time the shown content goes from something to
// nothing; and the content-orientation flags.
//
// A control removes itself from the frame's listeners whenever it lets go of
// the frame (another frame, none, Clear, destruction), so a frame never
// calls a control that is gone.
//
// Record part after the common one: int32 version 4; from 3 the armed byte
// and the OnEmpty list (present flag and list); from 4 the bytes Horz, Vert.
class CGUIBaseInventory3 : public CGUIControl3, public IGCmdListener {
    KV3_PROPERTY_INTERFACE(CGUIControl3)

public:
    static constexpr int32_t kBaseVersion = 4;

    explicit CGUIBaseInventory3(int32_t kind);
    ~CGUIBaseInventory3() override;

    // The attached frame with a reference, or null.
    CGLevelFrame* GetAttachedFrame();
    CGLevelFrame* PeekAttachedFrame() const { return m_pFrame.Peek(); }
    // Disarms and posts the OnEmpty messages when armed; else nothing.
    void PostOnEmpty();
    void ArmOnEmpty() { m_blOnEmptyArmed = true; }
    bool IsOnEmptyArmed() const { return m_blOnEmptyArmed; }
    CGUIMessageArray* PeekOnEmptyMessages() const { return m_pOnEmptyMsgArray.Peek(); }

    // ---- CGUIControl3 ----
    int32_t GetPropertyClassID(const char16_t* name) override;
    void Clear() override;
    bool Write(CGFile* file) override;
    bool Read(CGFile* file, CGERenderer* renderer, CGSndManager* sound) override;
    // Lets go of the frame held (leaving its listeners), then keeps the new
    // one and registers with it once.
    void AttachLevel(CGLevelFrame* frame) override;
    // The frame (not registered), the OnEmpty messages and the orientation
    // flags come only from an inventory bar (kind 18).
    void CopyFrom(CGUIControl3* other) override;

    bool m_blContentOrientationVert = false;
    bool m_blContentOrientationHorz = true;
    // Set while the control was visible at its last update.
    bool m_blWasShown = false;

protected:
    // Leaves the frame's listeners and releases the frame.
    void DetachFrame();

private:
    CGCountedRef<CGLevelFrame> m_pFrame;
    bool m_blOnEmptyArmed = false;
    CGCountedRef<CGUIMessageArray> m_pOnEmptyMsgArray;
};

}  // namespace KV3
