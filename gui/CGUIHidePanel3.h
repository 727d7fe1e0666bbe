#pragma once
#include <cstdint>

#include "foundation/CGVector3.h"
#include "gui/CGUIContainer3.h"
#include "gui/CGUIContainerDataBlock.h"
#include "gui/GUIEditChoiceSlots.h"

namespace KV3 {

class CGUIMessageArray;

// Kind 10: a container that slides between an active position and a hide
// position. It slides in when the pointer touches it or when told to,
// stays for a while and slides out by itself unless it is fixed or the
// pointer is on it; its opacity follows the slide; it posts lists before
// and after each slide. Each position may be taken against an edge of the
// children's rect (the anchors).
//
// Record after the container's: int32 version 10, active and hide
// positions, speed, show delay, fixed byte; from 2 both alphas; from 3 the
// on-hide system and user commands; from 4 the first-hide byte; from 5 the
// pointer mask and the on-hide and on-show lists; from 6 the vertical
// anchors (hide, active); from 7 the horizontal ones; from 8 the
// send-always byte; from 9 the pre-hide and pre-show lists; from 10 the
// plain-container byte.
class CGUIHidePanel3 : public CGUIContainer3 {
    KV3_PROPERTY_INTERFACE(CGUIContainer3)

public:
    static constexpr int32_t kClassID = 0x70A;
    static constexpr int32_t kOwnVersion = 10;
    enum ESlide : int32_t { kHidden = -2, kToHidden = -1, kResting = 0, kToActive = 1, kActive = 2 };
    enum EAnchorV : int32_t { kCenterV = 0, kTop = 1, kBottom = 2 };
    enum EAnchorH : int32_t { kCenterH = 0, kLeft = 1, kRight = 2 };
    enum EUIMask : int32_t { kPressActivates = 0x1, kPressInverts = 0x2, kMoveActivates = 0x4 };

    CGUIHidePanel3();
    ~CGUIHidePanel3() override;

    KV3_CONTROL_KIND_SLOTS(CGUIHidePanel3)
    KV3_CONTROL_ENUM_SLOTS
    KV3_CONTROL_FLAG_SLOTS

    // ---- the panel's own operations ----
    // Posts the pre-show or pre-hide list and starts the slide (a fixed
    // panel only ever goes to active).
    void StartSlide(bool toActive);
    void Toggle();
    void SlideToActive();
    void SlideToHidden();
    void SendOnShow();
    // The on-hide command (when one is set), then the on-hide list.
    void SendOnHide();
    int32_t GetSlideState() const { return m_nSlideState; }
    float GetSlidePosition() const { return m_fSlidePos; }
    float GetShowCountdown() const { return m_fShowCountdown; }
    const CGVector3& GetActiveOffset() const { return m_vActiveOffset; }
    const CGVector3& GetHideOffset() const { return m_vHideOffset; }
    CGUIMessageArray* PeekOnShowList() const { return m_pOnShow.Peek(); }
    CGUIMessageArray* PeekOnHideList() const { return m_pOnHide.Peek(); }
    CGUIMessageArray* PeekOnPreShowList() const { return m_pOnPreShow.Peek(); }
    CGUIMessageArray* PeekOnPreHideList() const { return m_pOnPreHide.Peek(); }

    // ---- CGUIContainer3 ----
    KV3_CONTROL_RECORD_SLOTS
    void CopyFrom(CGUIControl3* other) override;
    // The container's rect, then the anchor offsets.
    void RecalcRect() override;
    // ApplyDataBlock restores the slide and places the panel without the
    // anchor offsets.
    KV3_CONTROL_BLOCK_SLOTS
    KV3_CONTROL_MESSAGE_SLOT
    void Update(float seconds) override;
    // OnMouseLeave only forgets the pointer; the children are not told.
    KV3_CONTROL_PRESS_SLOTS
    // The control's alpha times the alpha of the slide position.
    float GetEffectiveAlpha() override;

    CGVector3 m_vPosActive;
    CGVector3 m_vPosHide;
    float m_fAlphaActive = 1.0f;
    float m_fAlphaHide = 1.0f;
    bool m_blFixed = false;
    float m_fHideSpeed = 8.0f;
    float m_fShowDelay = 0.8f;
    int32_t m_nAnchorActiveV = kCenterV;
    int32_t m_nAnchorHideV = kCenterV;
    int32_t m_nAnchorActiveH = kCenterH;
    int32_t m_nAnchorHideH = kCenterH;
    int32_t m_nOnHideSysCmdID = 0;
    CGString m_strOnHideUserCmdID;
    bool m_blWorkLikeContainer = false;
    bool m_blSendMsgAlways = false;
    bool m_blFirstHide = false;
    int32_t m_nUIMask = kPressActivates | kPressInverts;

private:
    struct Rows;
    bool Transfer(CRecordTransfer& t);
    void PostList(CGUIMessageArray* list);
    // The interpolation from the hide end to the active end.
    CGVector3 Place(float position, bool withOffsets) const;
    void SetPosition(float position) { m_vPos = Place(position, true); }

    float m_fSlidePos = 1.0f;
    int32_t m_nSlideState = kResting;
    float m_fShowCountdown = -1.0f;
    CGVector3 m_vActiveOffset;
    CGVector3 m_vHideOffset;
    bool m_blPointerInside = false;
    bool m_blPosting = false;
    CGCountedRef<CGUIMessageArray> m_pOnHide;
    CGCountedRef<CGUIMessageArray> m_pOnShow;
    CGCountedRef<CGUIMessageArray> m_pOnPreHide;
    CGCountedRef<CGUIMessageArray> m_pOnPreShow;
};

// Type 8: a container block with the slide: position, fixed byte, state and
// show countdown. Record after the container block's: int32 version 1 (not
// checked), float, uint8, int32, float.
class CGUIHidePanelDataBlock : public CGUIContainerDataBlock {
public:
    CGUIHidePanelDataBlock() : CGUIContainerDataBlock(GUIBlock_HidePanel) {}
    bool Write(CGFile* file) override;
    bool Read(CGFile* file) override;

    float m_fSlidePos = 1.0f;
    bool m_blFixed = false;
    int32_t m_nSlideState = 0;
    float m_fShowCountdown = -1.0f;
};

}  // namespace KV3
