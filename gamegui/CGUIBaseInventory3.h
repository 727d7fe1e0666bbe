#pragma once
#include <cstdint>
#include <vector>

#include "foundation/CRefCounter.h"
#include "gui/CGUIControl3.h"
#include "scene/CGUIMessageArray.h"
#include "scene/IGCmdListener.h"

namespace KV3 {

class CGLevelFrame;
class CGLevelObject;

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
    // The inventory category of the inventory's items, and the class of
    // the text lines.
    static constexpr int32_t kInventoryItems = 2;
    static constexpr int32_t kTextLineClass = 8;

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
    KV3_CONTROL_RECORD_SLOTS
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
    // The frame's mouse operations a control passes a taken event on to.
    enum EFramePass : int32_t { kFrameMove, kFrameLDown, kFrameLUp, kFrameRDown, kFrameRUp };

    // Leaves the frame's listeners and releases the frame.
    void DetachFrame();

    // The control's own mouse answer when it goes on to the frame (it took
    // the event and a frame is attached): the answer with GUIMouse_Caught;
    // else 0.
    int32_t Forwarded(int32_t own) const;
    // Runs the frame's operation at a point of the frame's space; a left
    // press the frame does not use drops the cursor object of the frame's
    // logic machine. Needs an attached frame.
    void PassToFrame(EFramePass pass, float x, float y, uint32_t keys);
    // Forwarded(own); when it goes on, PassToFrame and that answer, else own.
    int32_t ToFrame(int32_t own, EFramePass pass, float x, float y, uint32_t keys);
    // PassToFrame whenever a frame is attached, taken or not.
    void PassIfAttached(EFramePass pass, float x, float y, uint32_t keys);
    // The hover and drag rule of the bars (category and class): the bar's
    // own category; a bar of the default category also takes inventory
    // items and default-category objects other than text lines.
    static bool PassesHoverRule(CGLevelObject* object, int32_t barCategory);
    // Sets the manager's "drag_object" cursor: GUIMouse_CursorSet, or 0
    // without a manager.
    int32_t ShowDragCursor();
    // The hover answer of a bar over its frame: the drag cursor while the
    // frame's cursor holds an object or when `drags` takes the object under
    // the point (with the bar's category); otherwise, and without a frame,
    // the control's own answer.
    int32_t DragHover(float x, float y, uint32_t keys, int32_t barCategory,
                      bool (*drags)(CGLevelObject& hit, int32_t barCategory));
    // Orders the objects by inventory order, equal orders keeping the order
    // they came in, through keys kept between calls: once the keys have
    // grown to the largest count, ordering allocates nothing.
    void SortByInventoryOrder(CGLevelObject** items, int32_t count);

    // Set while the control posts its content lists (OnChange and those
    // posted with it): a list whose message reaches the control and makes it
    // post them again is refused (CGUIPostGuard) rather than recursing.
    bool m_blPostingContent = false;

private:
    struct SSortKey {
        int32_t order;
        int32_t index;
        CGLevelObject* item;
    };

    CGCountedRef<CGLevelFrame> m_pFrame;
    bool m_blOnEmptyArmed = false;
    CGCountedRef<CGUIMessageArray> m_pOnEmptyMsgArray;
    std::vector<SSortKey> m_SortKeys;
};

}  // namespace KV3
