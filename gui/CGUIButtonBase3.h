#pragma once
#include <cstdint>

#include "foundation/CGRect.h"
#include "foundation/CGVector2.h"
#include "foundation/CRefCounter.h"
#include "gui/CGUIControl3.h"
#include "gui/CGUIChannelDataBlock.h"

namespace KV3 {

class CGUIMessageArray;
class CGUIStaticText3;

template <class Kind>
struct TGUIButtonRows;

// What the push-button kinds (the geometry button and the animation button)
// share: the active area, a caption whose colour and offset follow the
// state, blinking, the fade of the over look, the command (Command message,
// click list, channel to the level, level system command), the rest and
// leave lists, the enter sound, the common record fields and the button
// data block. Each kind keeps its looks, its mouse states and its hits.
class CGUIButtonBase3 : public CGUIControl3 {
public:
    static constexpr float kRestDelay = 0.55f;
    enum EState : int32_t { kNormal = 0, kOver = 1, kPressed = 2, kDisabled = 3, kStates = 4 };

    ~CGUIButtonBase3() override;

    int32_t GetPropertyClassID(const char16_t* name) override;
    KV3_CONTROL_ENUM_SLOTS
    int32_t GetObjectKindCount(const char16_t* name) override;
    int32_t GetObjectKindByIndex(const char16_t* name, int32_t index) override;
    const char16_t* GetObjectKindName(const char16_t* name, int32_t kind) override;
    bool CreatePropertyObject(const char16_t* name, int32_t kind) override;

    // The Command message, the click list, the channel to the level, the
    // level's system command.
    virtual void FireCommand(uint32_t flags);
    // The rest list, once the mouse has rested on the button.
    virtual void FireMouseOverCommand(uint32_t flags);
    // The state index of a state word: Disabled 3, else Normal 0, else
    // MouseOver 1, else MousePressed 2, else -1.
    static int32_t StateIndex(uint32_t state);
    void SetChanelCmd(CGChanelData* channel);
    CGChanelData* PeekChanelCmd() const { return m_pChanelCmd.Peek(); }
    // The caption, made when missing (parent: the button), counted.
    CGUIStaticText3* GetOrCreateStaticText();
    CGUIStaticText3* PeekStaticText() const { return m_pStaticText.Peek(); }
    // WantTU follows; the level starts at 0 when on, 1 when off.
    void SetBlinkMode(bool on, float speed);
    CGUIMessageArray* PeekClickList() const { return m_pOnCmdMsgArray.Peek(); }
    CGUIMessageArray* PeekRestList() const { return m_pOnMouseOverCmdMsgArray.Peek(); }
    CGUIMessageArray* PeekLeaveList() const { return m_pOnMouseLeaveCmdMsgArray.Peek(); }

    KV3_CONTROL_BLOCK_SLOTS
    // Shown and enabled, or hidden and disabled, by the level's name.
    void EnableCommand(const char16_t* name) override;
    void DisableCommand(const char16_t* name) override;
    bool SetText(const char16_t* key) override;
    const char16_t* GetText() override;
    void OnStringsChanged() override;
    void Deactivate() override { OnMouseLeave(0); }
    // Only "GUI Button" channels: flag 1 shows or hides, flag 2 installs
    // the return channel.
    bool OnChanelData(CGChanelData* channel) override;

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

protected:
    // `kindName` names the kind in the log line of a refused nested posting.
    CGUIButtonBase3(int32_t kind, const char16_t* kindName);

    template <class Kind>
    friend struct TGUIButtonRows;

    // Whether a record holds the field the geometry button's record version
    // `fieldVersion` brought.
    virtual bool HasField(const CRecordTransfer& t, int32_t fieldVersion) const = 0;
    // The four looks, in state order, at their place in the record.
    virtual bool TransferLooks(CRecordTransfer& t, CGERenderer* renderer, CGSndManager* sound) = 0;
    // The shared record fields after the common record, in file order, the
    // looks among them.
    bool TransferButton(CRecordTransfer& t, CGERenderer* renderer, CGSndManager* sound);

    // The click and rest lists emptied, the three lists, the channel and the
    // caption dropped.
    void ClearButtonParts();
    // All shared fields but the draw-area byte; the caption, the channel and
    // the lists as copies.
    void CopyButtonParts(const CGUIButtonBase3& other);
    // Blink on and off, command on and off; false for another command.
    bool OnButtonCommand(int32_t sysCmd, int32_t flags);
    void ApplyCaptionColor();
    // The over look starts fading out when the button was over or pressed.
    void StartFade();
    void PlayEnterSound();
    void PostList(CGUIMessageArray* list);
    // The leave list, unless the button is already posting.
    void PostLeaveList();
    // The blink level runs up and down between 0 and 1.
    void AdvanceBlink(float seconds);
    // The fade counts down; a mouse resting past the delay posts the rest list.
    void AdvanceFadeAndRest(float seconds);
    // The over look's alpha while it fades out (1 for a zero fade time).
    float FadeAlpha(float alpha) const;
    // The caption in the state's colour, shifted by the state's offset.
    void RenderCaption(CGERenderer* renderer, int32_t index);
    // The active area's frame in the normal caption colour.
    void RenderActiveArea(CGERenderer* renderer, float alpha);
    // `united` grows by `part`; the first part starts it.
    static void Unite(CGRect& united, bool& found, const CGRect& part);
    // The caption's pass over the device resources (creating or releasing).
    void CaptionResources(CGERenderer* renderer, int32_t type, bool create);
    // The device passes of a button with one look per state: on creating,
    // the caption's, each look's, then the control's; on releasing, the
    // control's first.
    template <class Look>
    void CreateLookResources(CGERenderer* renderer, int32_t type, CGCountedRef<Look> (&looks)[kStates]) {
        CaptionResources(renderer, type, true);
        for (auto& look : looks) {
            if (look) look->OnCreateResources(renderer, type);
        }
        CGUIControl3::OnCreateResources(renderer, type);
    }
    template <class Look>
    void ReleaseLookResources(CGERenderer* renderer, int32_t type, CGCountedRef<Look> (&looks)[kStates]) {
        CGUIControl3::OnReleaseResources(renderer, type);
        CaptionResources(renderer, type, false);
        for (auto& look : looks) {
            if (look) look->OnReleaseResources(renderer, type);
        }
    }

    CGCountedRef<CGUIStaticText3> m_pStaticText;
    CGCountedRef<CGChanelData> m_pChanelCmd;
    CGCountedRef<CGUIMessageArray> m_pOnCmdMsgArray;
    CGCountedRef<CGUIMessageArray> m_pOnMouseOverCmdMsgArray;
    CGCountedRef<CGUIMessageArray> m_pOnMouseLeaveCmdMsgArray;

private:
    const char16_t* m_pKindName;
    // One mark per list: a list that reaches its own posting again is cut,
    // while another list may go out during it (a command whose screen takes
    // the focus leaves the button, and its leave list goes out).
    bool m_blFiring = false;
    bool m_blPostingOver = false;
    bool m_blPostingLeave = false;
};

// Type 2: the button's channel command. Record after the common one: int32
// version 1 (not checked), int32 present flag, the channel's record.
class CGUIButtonDataBlock : public CGUIChannelDataBlock {
public:
    CGUIButtonDataBlock();
    ~CGUIButtonDataBlock() override;
    bool Write(CGFile* file) override;
    bool Read(CGFile* file) override;

};

}  // namespace KV3

// The control slots each push-button kind answers itself over the base: the
// record, the commands, the frame, the click, the parts, the shape and the
// copy.
#define KV3_PUSH_BUTTON_SLOTS                                                                          \
    KV3_CONTROL_RECORD_SLOTS                                                                           \
    KV3_CONTROL_MESSAGE_SLOT                                                                           \
    KV3_CONTROL_FRAME_SLOTS                                                                            \
    KV3_CONTROL_CLICK_SLOTS                                                                            \
    void SetPart(int32_t part, CEditParams* object) override;                                          \
    KV3_CONTROL_SHAPE_SLOTS                                                                            \
    void CopyFrom(CGUIControl3* other) override;
