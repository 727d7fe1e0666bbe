#pragma once
#include <cstdint>

#include "foundation/CGRect.h"
#include "foundation/CGString.h"
#include "foundation/CRefCounter.h"
#include "gui/CGUIBalloonFrame.h"
#include "gui/CGUIContainer3.h"
#include "gui/GUIEditChoiceSlots.h"

namespace KV3 {

class CGUIMessageArray;

// Kind 23: a container drawn inside the balloon's tile frame. Its body is
// the union of its children enlarged to a minimum size around the same
// centre; the frame lies around the body and the margins. By default it
// takes clicks anywhere; a press and a release that reach it each post its
// Command and its message list. "Set NormalRect" leaves it only the clicks
// on its children, "Set FullScreenRect" gives it every click again.
//
// Record after the container's: int32 version 5, the control's alpha
// again, back and border colours, two margins, the full-screen byte,
// delay, tile size, texture name, the int32 add-corner flag and two
// offsets; from 2 the tail type and position; from 3 the two centre-piece
// bytes and their offsets; from 4 the int32 flag of the message list and
// its record; from 5 the minimum width and height. A tile size other than
// 16, 32, 64 or 128 reads as 32 with a log line.
class CGUIBalonContainer3 : public CGUIContainer3, public CGUIBalloonFrame {
    KV3_PROPERTY_INTERFACE(CGUIContainer3)

public:
    static constexpr int32_t kClassID = 0x717;
    static constexpr int32_t kOwnVersion = 5;

    CGUIBalonContainer3();
    ~CGUIBalonContainer3() override;

    KV3_CONTROL_KIND_ROW_SLOTS(CGUIBalonContainer3)
    KV3_CONTROL_ENUM_SLOTS

    // With a manager and its renderer the tile texture; then RecalcRect.
    void LoadResources();
    // Posts the Command, then the message list.
    void OnCommandClick();
    CGUIMessageArray* PeekCommandList() const { return m_pOnCmdMsgArray.Peek(); }

    // ---- CGUIContainer3 ----
    void RecalcChildrenRect() override;
    KV3_CONTROL_RECORD_SLOTS
    KV3_CONTROL_MESSAGE_SLOT
    KV3_CONTROL_RESOURCE_SLOTS
    int32_t OnLButtonDown(float x, float y, uint32_t keys) override;
    int32_t OnLButtonUp(float x, float y, uint32_t keys) override;
    KV3_CONTROL_SHAPE_SLOTS
    void CopyFrom(CGUIControl3* other) override;

    float m_fMinWidth = 0.0f;
    float m_fMinHeight = 0.0f;

private:
    struct Rows;

    bool Transfer(CRecordTransfer& t);
    // The body grown by the margins.
    CGRect FrameBody() const;

    CGCountedRef<CGUIMessageArray> m_pOnCmdMsgArray;
    bool m_blPosting = false;
};

}  // namespace KV3
