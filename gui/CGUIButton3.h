#pragma once
#include <cstdint>

#include "foundation/CGRect.h"
#include "foundation/CGRefArray.h"
#include "gui/CGUIControl3.h"
#include "gui/CGUIControlDataBlock.h"

namespace KV3 {

class CGExpSimpleGeometryR;
class CGUIMessageArray;
class CGUIStaticText3;

// Kind 5: the push button. One geometry per state (normal, over, pressed,
// disabled) with an optional caption whose colour and offset follow the
// state; a sound when the mouse enters; on a click the Command message with
// its own ID, the click list, the channel to the level and the level's
// system command. It can blink its over image, fade it out after the mouse
// leaves, and post a second list once the mouse has rested on it.
//
// Record after the common one: int32 version 21, then by the version that
// brought each field: the four caption colours, active-area byte and rect
// (1), system command and user command (2), channel ID and channel (3),
// the four state geometries and the caption (1), the click list (4), fade
// byte and time (5), only-active-area byte (6), rest delay and rest list
// (7), the leave list (9), the blink speed (8), four caption offsets (16),
// command-on-press byte (17), level system command (18), default-sound byte
// (19), the enter sound (21), and last the collision geometries (20): the
// fields stand in file order, which is not version order.
class CGUIButton3 : public CGUIControl3 {
    KV3_PROPERTY_INTERFACE(CGUIControl3)

public:
    static constexpr int32_t kClassID = 0x704;
    static constexpr int32_t kOwnVersion = 21;
    static constexpr float kRestDelay = 0.55f;
    // The least a collision geometry record takes (kind and empty mesh).
    static constexpr uint32_t kMinGeometryBytes = 8;
    enum EState : int32_t { kNormal = 0, kOver = 1, kPressed = 2, kDisabled = 3, kStates = 4 };

    CGUIButton3();
    ~CGUIButton3() override;

    int32_t GetClassID() override { return kClassID; }
    int32_t GetPropertyClassID(const char16_t* name) override;
    const char16_t* GetEditorKind(const char16_t* name) override;
    int32_t GetEnumCount(const char16_t* name) override;
    int32_t GetEnumValueType(const char16_t* name) override;
    const char16_t* const* GetEnumNames(const char16_t* name) override;
    const int32_t* GetEnumValues(const char16_t* name) override;
    int32_t GetObjectKindCount(const char16_t* name) override;
    int32_t GetObjectKindByIndex(const char16_t* name, int32_t index) override;
    const char16_t* GetObjectKindName(const char16_t* name, int32_t kind) override;
    bool CreatePropertyObject(const char16_t* name, int32_t kind) override;
    int32_t GetArrayElementType(const char16_t* name) override;
    int32_t GetArraySize(const char16_t* name) override;
    bool SetArrayElement(const char16_t* name, int32_t index, const CEditParamValue& value) override;
    bool GetArrayElement(const char16_t* name, int32_t index, CEditParamValue& value) override;
    int32_t AddNewArrayElement(const char16_t* name) override;
    bool RemoveArrayElement(const char16_t* name, int32_t index) override;
    bool ClearArray(const char16_t* name) override;
    bool SwapArrayElements(const char16_t* name, int32_t i, int32_t j) override;
    CGUIButton3* Clone() override;

    // ---- the button's own operations ----
    // The Command message, the click list, the channel to the level, the
    // level's system command.
    virtual void FireCommand(uint32_t flags);
    virtual void FireMouseOverCommand(uint32_t flags);
    // The state index of a state word: Disabled 3, else Normal 0, else
    // MouseOver 1, else MousePressed 2, else -1.
    static int32_t StateIndex(uint32_t state);
    void SetChanelCmd(CGChanelData* channel);
    CGChanelData* PeekChanelCmd() const { return m_pChanelCmd.Peek(); }
    // The caption, made when missing (parent: the button), counted.
    CGUIStaticText3* GetOrCreateStaticText();
    CGUIStaticText3* PeekStaticText() const { return m_pStaticText.Peek(); }
    // The geometry of a state bit (1, 2, 4, 8); false for another value.
    bool SetStateGeometry(uint32_t stateBit, CGExpSimpleGeometryR* geometry);
    CGExpSimpleGeometryR* PeekStateGeometry(int32_t index) const;
    // WantTU follows; the level starts at 0 when on, 1 when off.
    void SetBlinkMode(bool on, float speed);
    bool AddCollisionGeometry(CGExpSimpleGeometryR* geometry);
    int32_t GetCollisionGeometryCount() const { return m_arrCollisGeom.GetCount(); }
    CGUIMessageArray* PeekClickList() const { return m_pOnCmdMsgArray.Peek(); }
    CGUIMessageArray* PeekRestList() const { return m_pOnMouseOverCmdMsgArray.Peek(); }
    CGUIMessageArray* PeekLeaveList() const { return m_pOnMouseLeaveCmdMsgArray.Peek(); }

    // ---- CGUIControl3 ----
    void Clear() override;
    bool Write(CGFile* file) override;
    bool Read(CGFile* file, CGERenderer* renderer, CGSndManager* sound) override;
    CGUIControlDataBlock* CreateDataBlock() override;
    bool FillDataBlock(CGUIControlDataBlock* block) override;
    bool ApplyDataBlock(CGUIControlDataBlock* block) override;
    // Shown and enabled, or hidden and disabled, by the level's name.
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
    // Only "GUI Button" channels: flag 1 shows or hides, flag 2 installs
    // the return channel.
    bool OnChanelData(CGChanelData* channel) override;
    // 1-4 the state geometries, 6 the active area, 9 the caption's area.
    void SetPart(int32_t part, CEditParams* object) override;
    bool HitTest(float x, float y, float* depth, bool visibleOnly) override;
    bool GetRect(CGRect& out, bool world) override;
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
    float m_fFadeMouseOverLeft = 0.0f;
    CGString m_strLevelSysCmdID;
    int32_t m_nSysCmdID = 0;
    CGString m_strUserCmdID;
    CGString m_strChanelID;
    float m_fOnMouseOverExecCmdDelay = kRestDelay;
    float m_fMouseOverTime = 0.0f;
    int32_t m_nMouseOverState = 0;
    bool m_blCommandToOnLBtnDown = false;
    bool m_blPlayOnOverDefaultSound = true;
    CGString m_strOnMouseMoveSnd;

private:
    struct Rows;
    bool Transfer(CRecordTransfer& t, CGERenderer* renderer, CGSndManager* sound);
    bool TransferCollisions(CRecordTransfer& t, CGERenderer* renderer);
    uint32_t StateColor() const;
    // The mouse-over fade starts and the state becomes Normal (WantUI set
    // and not Disabled).
    void ResetToNormal();
    void ApplyCaptionColor();
    void PlayEnterSound();
    void PostList(CGUIMessageArray* list);
    // The geometry of the state's index drawn at `alpha`.
    void RenderGeometry(CGERenderer* renderer, CGExpSimpleGeometryR* geometry, float alpha);
    bool IsCollision(const char16_t* name) const;

    CGRefArray<CGExpSimpleGeometryR> m_arrCollisGeom{8};
    CGCountedRef<CGExpSimpleGeometryR> m_pGeometry[kStates];
    CGCountedRef<CGUIStaticText3> m_pStaticText;
    CGCountedRef<CGChanelData> m_pChanelCmd;
    CGCountedRef<CGUIMessageArray> m_pOnCmdMsgArray;
    CGCountedRef<CGUIMessageArray> m_pOnMouseOverCmdMsgArray;
    CGCountedRef<CGUIMessageArray> m_pOnMouseLeaveCmdMsgArray;
    bool m_blPosting = false;
};

// Type 2: the button's channel command. Record after the common one: int32
// version 1 (not checked), int32 present flag, the channel's record.
class CGUIButtonDataBlock : public CGUIControlDataBlock {
public:
    CGUIButtonDataBlock();
    ~CGUIButtonDataBlock() override;
    bool Write(CGFile* file) override;
    bool Read(CGFile* file) override;

    CGCountedRef<CGChanelData> m_pChanelCmd;
};

}  // namespace KV3
