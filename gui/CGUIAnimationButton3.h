#pragma once
#include <cstdint>

#include "foundation/CGRect.h"
#include "foundation/CGVector2.h"
#include "gui/CGUIControl3.h"

namespace KV3 {

class CAnimBtnState;
class CGUIMessageArray;
class CGUIStaticText3;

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
class CGUIAnimationButton3 : public CGUIControl3 {
    KV3_PROPERTY_INTERFACE(CGUIControl3)

public:
    static constexpr int32_t kClassID = 0x725;
    static constexpr int32_t kOwnVersion = 2;
    enum EAnimState : int32_t { kAnimNormal = 0, kAnimOver = 1, kAnimLeaving = 2, kAnimPressed = 3 };
    enum EState : int32_t { kNormal = 0, kOver = 1, kPressed = 2, kDisabled = 3, kStates = 4 };

    CGUIAnimationButton3();
    ~CGUIAnimationButton3() override;

    int32_t GetClassID() override { return kClassID; }
    int32_t GetPropertyClassID(const char16_t* name) override;
    int32_t GetEnumCount(const char16_t* name) override;
    int32_t GetEnumValueType(const char16_t* name) override;
    const char16_t* const* GetEnumNames(const char16_t* name) override;
    const int32_t* GetEnumValues(const char16_t* name) override;
    int32_t GetObjectKindCount(const char16_t* name) override;
    int32_t GetObjectKindByIndex(const char16_t* name, int32_t index) override;
    const char16_t* GetObjectKindName(const char16_t* name, int32_t kind) override;
    bool CreatePropertyObject(const char16_t* name, int32_t kind) override;
    CGUIAnimationButton3* Clone() override;

    virtual void FireCommand(uint32_t flags);
    virtual void OnMouseOverCommand(uint32_t flags);

    void SetAnimState(int32_t state);
    int32_t GetAnimState() const { return m_nAnimState; }
    void SetBlinkMode(bool on, float speed);
    void SetChanelCmd(CGChanelData* channel);
    CGChanelData* PeekChanelCmd() const { return m_pChanelCmd.Peek(); }
    CGUIStaticText3* GetOrCreateStaticText();
    CGUIStaticText3* PeekStaticText() const { return m_pStaticText.Peek(); }
    CAnimBtnState* PeekState(int32_t index) const;
    // Puts the state object at the index (counted; null leaves none).
    void SetState(int32_t index, CAnimBtnState* state);
    CGUIMessageArray* PeekClickList() const { return m_pOnCmdMsgArray.Peek(); }
    CGUIMessageArray* PeekRestList() const { return m_pOnMouseOverCmdMsgArray.Peek(); }
    CGUIMessageArray* PeekLeaveList() const { return m_pOnMouseLeaveCmdMsgArray.Peek(); }

    void Clear() override;
    bool Write(CGFile* file) override;
    bool Read(CGFile* file, CGERenderer* renderer, CGSndManager* sound) override;
    CGUIControlDataBlock* CreateDataBlock() override;
    bool FillDataBlock(CGUIControlDataBlock* block) override;
    bool ApplyDataBlock(CGUIControlDataBlock* block) override;
    void EnableCommand(const char16_t* name) override;
    void DisableCommand(const char16_t* name) override;
    bool SetText(const char16_t* key) override;
    const char16_t* GetText() override;
    bool OnMessage(const char16_t* ctrlID, int32_t msgID, int32_t sysCmd, const char16_t* userCmd,
                   int32_t flags) override;
    void OnCreateResources(CGERenderer* renderer, int32_t type) override;
    void OnReleaseResources(CGERenderer* renderer, int32_t type) override;
    bool Render(CGERenderer* renderer) override;
    void Update(float seconds) override;
    void OnStringsChanged() override;
    int32_t OnLButtonDown(float x, float y, uint32_t keys) override;
    int32_t OnLButtonUp(float x, float y, uint32_t keys) override;
    int32_t OnMouseMove(float x, float y, uint32_t keys) override;
    void OnMouseLeave(uint32_t keys) override;
    void Deactivate() override { OnMouseLeave(0); }
    bool OnChanelData(CGChanelData* channel) override;
    void SetPart(int32_t part, CEditParams* object) override;
    bool HitTest(float x, float y, float* depth, bool visibleOnly) override;
    bool GetRect(CGRect& out, bool world) override;
    // Shares the other button's four state objects.
    void CopyFrom(CGUIControl3* other) override;

    bool m_blActiveAreaEnable = false;
    bool m_blOnlyActiveAreaCollision = false;
    CGRect m_rcActiveArea;
    bool m_blPressed = false;
    bool m_blDrawActiveRect = false;
    uint32_t m_dwTextColorN = 0xFFFFFFFFu;
    uint32_t m_dwTextColorMO = 0xFFFFFFFFu;
    uint32_t m_dwTextColorMC = 0xFFFFFFFFu;
    uint32_t m_dwTextColorDis = 0xFF808080u;
    CGVector2 m_vTxtDelta[kStates];
    bool m_blBlinkMode = false;
    float m_fBlinkAlpha = 1.0f;
    float m_fDA = 1.0f;
    bool m_blEnableFadeMouseOver = false;
    float m_fFadeMouseOverTime = 0.0f;
    float m_fFadeRemaining = 0.0f;
    CGString m_strLevelSysCmdID;
    int32_t m_nSysCmdID = 0;
    CGString m_strUserCmdID;
    CGString m_strChanelID;
    float m_fOnMouseOverExecCmdDelay = 0.55f;
    float m_fHoverTime = 0.0f;
    int32_t m_nHoverState = 0;
    bool m_blCommandToOnLBtnDown = false;
    bool m_blPlayOnOverDefaultSound = true;
    CGString m_strOnMouseMoveSnd;

private:
    struct Rows;
    bool Transfer(CRecordTransfer& t, CGERenderer* renderer, CGSndManager* sound);
    bool TransferState(CRecordTransfer& t, int32_t index, CGERenderer* renderer, CGSndManager* sound);
    void StartFade();
    void ApplyCaptionColor();
    void PlayEnterSound();
    void PostList(CGUIMessageArray* list);
    void EnterLook(int32_t index, bool afterPress);

    CGCountedRef<CAnimBtnState> m_pStates[kStates];
    CGCountedRef<CGUIStaticText3> m_pStaticText;
    CGCountedRef<CGChanelData> m_pChanelCmd;
    CGCountedRef<CGUIMessageArray> m_pOnCmdMsgArray;
    CGCountedRef<CGUIMessageArray> m_pOnMouseOverCmdMsgArray;
    CGCountedRef<CGUIMessageArray> m_pOnMouseLeaveCmdMsgArray;
    int32_t m_nAnimState = -1;
    bool m_blPosting = false;
};

}  // namespace KV3
