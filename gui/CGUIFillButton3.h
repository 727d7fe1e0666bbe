#pragma once
#include <cstdint>

#include "foundation/CGRect.h"
#include "gui/CGUIControl3.h"
#include "gui/CGUIChannelDataBlock.h"

namespace KV3 {

class CGERTexture;
class CGUIMessageArray;
class CGUIStaticText3;

// Kind 15: a push button that fills up over a time before it can be used
// again. While it fills it is Disabled and draws its disabled image with a
// growing part of its normal image over it; when the fill reaches its
// maximum it becomes Normal and posts FillComplete and its list. A click
// fires its command (the Command message, the click list, the channel to
// the level) and starts the fill again. Its four state images are the
// quadrants of one texture: Normal top left, MouseOver top right,
// MousePressed bottom left, Disabled bottom right.
//
// Record after the common one: int32 version 5, the active-area byte and
// rect, the four caption colours, the button rect, the fill time, the fill
// mode, the texture name, the minimum and maximum fill, the caption
// (present flag), system command, user command; from 2 the one-time byte,
// the fill alpha, the channel ID and channel; from 3 the click and
// fill-complete lists; from 4 the only-active-area byte; from 5 the frozen
// byte.
class CGUIFillButton3 : public CGUIControl3 {
    KV3_PROPERTY_INTERFACE(CGUIControl3)

public:
    static constexpr int32_t kClassID = 0x70F;
    static constexpr int32_t kOwnVersion = 5;
    enum EFillMode : int32_t { kLeftToRight = 0, kRightToLeft = 1, kTopToBottom = 2, kBottomToTop = 3 };

    CGUIFillButton3();
    ~CGUIFillButton3() override;

    KV3_CONTROL_KIND_ROW_SLOTS(CGUIFillButton3)
    KV3_CONTROL_ENUM_SLOTS
    int32_t GetObjectKindCount(const char16_t* name) override;
    int32_t GetObjectKindByIndex(const char16_t* name, int32_t index) override;
    const char16_t* GetObjectKindName(const char16_t* name, int32_t kind) override;
    bool CreatePropertyObject(const char16_t* name, int32_t kind) override;

    // ---- the fill button's own operations ----
    virtual void FireCommand(uint32_t flags);
    // Posts FillComplete and the fill-complete list.
    virtual void OnFillComplete();
    // Sets the fill; true only when this call ended a fill (Disabled became
    // Normal). A fill time of 0 or less counts as empty while nothing has
    // elapsed and as full once time has elapsed.
    bool SetFillProgress(float elapsed, float total);
    bool SetFillFraction(float fraction);
    // The fill fraction f of an elapsed time (0 or 1 for a time of 0 or
    // less, as SetFillProgress).
    static float FillFraction(float elapsed, float total);
    void SetChanelCmd(CGChanelData* channel);
    CGChanelData* PeekChanelCmd() const { return m_pChanelCmd.Peek(); }
    // The texture of the name through the manager's renderer.
    void LoadTexture();
    CGERTexture* PeekTexture() const { return m_pTexture.Peek(); }
    CGUIStaticText3* PeekStaticText() const { return m_pStaticText.Peek(); }
    CGUIMessageArray* PeekClickList() const { return m_pOnCmdMsgArray.Peek(); }
    CGUIMessageArray* PeekFillCompleteList() const { return m_pOnFillCompleteMsgArray.Peek(); }
    // The UV rect (left, top, right, bottom) of a state's quadrant.
    void GetQuadrant(uint32_t stateBit, float uv[4]) const;
    // The rect and UV rect of the fill overlay at the current fill; false
    // for a mode that draws none.
    bool GetFillOverlay(CGRect& rect, float uv[4]) const;

    // ---- CGUIControl3 ----
    KV3_CONTROL_RECORD_SLOTS
    KV3_CONTROL_BLOCK_SLOTS
    bool SetText(const char16_t* key) override;
    const char16_t* GetText() override;
    KV3_CONTROL_MESSAGE_SLOT
    KV3_CONTROL_FRAME_SLOTS
    void OnStringsChanged() override;
    KV3_CONTROL_CLICK_SLOTS
    void Deactivate() override { OnMouseLeave(0); }
    // Only "GUI Button" channels: flag 1 shows or hides, 2 installs the
    // return channel, 4 restarts the fill.
    bool OnChanelData(CGChanelData* channel) override;
    // 6 the active area, any other part the button rect.
    void SetPart(int32_t part, CEditParams* object) override;
    KV3_CONTROL_SHAPE_SLOTS
    void CopyFrom(CGUIControl3* other) override;

    bool m_blActiveAreaEnable = false;
    bool m_blOnlyActiveAreaCollision = false;
    bool m_blPressed = false;
    bool m_blOneTime = false;
    bool m_blFired = false;
    bool m_blFreezed = false;
    uint32_t m_dwTextColorN = 0xFFFFFFFFu;
    uint32_t m_dwTextColorMO = 0xFFFFFFFFu;
    uint32_t m_dwTextColorMC = 0xFFFFFFFFu;
    uint32_t m_dwTextColorDis = 0xFF808080u;
    CGString m_strTexFilename;
    float m_fDelayTime = 10.0f;
    int32_t m_nFillMode = kBottomToTop;
    float m_fTexScaleU = 1.0f;
    float m_fTexScaleV = 1.0f;
    float m_fFillElapsed = 0.0f;
    float m_fFillAlpha = 0.8f;
    int32_t m_nSysCmdID = 0;
    CGString m_strUserCmdID;
    CGString m_strChanelID;
    CGRect m_rcButtonRect;
    CGRect m_rcActiveArea;
    float m_fMinFillPercent = 0.0f;
    float m_fMaxFillPercent = 1.0f;

private:
    struct Rows;
    bool Transfer(CRecordTransfer& t, CGERenderer* renderer, CGSndManager* sound);
    void ApplyCaptionColor();
    // Normal unless Disabled (WantUI set), the end of the mouse handlers.
    void NormalUnlessDisabled();
    void Restart();
    void TakeTexture(CGERenderer* renderer);

    CGCountedRef<CGUIStaticText3> m_pStaticText;
    CGCountedRef<CGERTexture> m_pTexture;
    CGCountedRef<CGChanelData> m_pChanelCmd;
    CGCountedRef<CGUIMessageArray> m_pOnCmdMsgArray;
    CGCountedRef<CGUIMessageArray> m_pOnFillCompleteMsgArray;
    bool m_blPosting = false;
};

// Type 1: the fill button's channel command. Record after the common one:
// int32 version 2 (not checked), int32 present flag and the channel's
// record, from 2 a reserved byte (written 0).
class CGUIFillButtonDataBlock : public CGUIChannelDataBlock {
public:
    CGUIFillButtonDataBlock();
    ~CGUIFillButtonDataBlock() override;
    bool Write(CGFile* file) override;
    bool Read(CGFile* file) override;

    uint8_t m_nReserved = 0;
};

}  // namespace KV3
