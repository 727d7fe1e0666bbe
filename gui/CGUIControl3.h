#pragma once
#include <cstdint>

#include "foundation/CEditParams.h"
#include "foundation/CGString.h"
#include "foundation/CGVector2.h"
#include "foundation/CGVector3.h"
#include "foundation/KindTable.h"
#include "foundation/PropertyRows.h"
#include "gui/GUIControlSlots.h"
#include "gui/GUIDefs.h"
#include "gui/GUIEditChoiceSlots.h"

namespace KV3 {

class CGChanelData;
class CGERenderer;
class CGFile;
class CGImgFontR;
class CGLevel;
class CGLevelFrame;
class CGSndManager;
class CGUIControlDataBlock;
class CGUICtrlHandler3;
class CGUIManager3;
class CGUIMessageQueue;
class CRecordTransfer;
struct CGMatrix;
struct CGRect;
struct CGUIMessage3;

// The base of every control of a window: kind number and ID, the place in
// the control tree (the parent holds its children counted, each child holds
// its parent counted until Clear), an optional screen handler, three flag
// words, position, scale, rotation and alpha, fade and grow/shrink
// transitions, alignment against the screen or the parent, an optional
// message queue, an optional tooltip balloon and the cursor shown over it.
//
// Messages climb: a control's own OnMessage, then its handler, then its
// parent, and at the root the GUI manager's delivery by path.
//
// Record (Write/Read), after the int32 kind that Write writes and the
// reader of the child reads: int32 version 5, ID, cursor name, state, GUI
// and message-event flags, position, scale, angle (radians), alpha, fade
// state, fade factor, fade speeds in and out, saved GUI flags; from 2 the
// int32 queue flag; from 3 scale factor and speeds; from 4 the tooltip
// (enable byte, timer, delay, placement, armed byte, int32 balloon flag and
// the balloon's whole record); from 5 the alignment flags, type, four
// shifts and the two minimum sizes. Any version is accepted, newer fields
// read only from the version that brought them. A stored transition never
// resumes: the fade state reads as none with factor 1.
class CGUIControl3 : public CEditParams {
    KV3_PROPERTY_INTERFACE(CEditParams)

public:
    static constexpr int32_t kRecordVersion = 5;
    // Controls nested deeper than this in one record fail the read.
    static constexpr int32_t kMaxNesting = 64;
    static constexpr const char16_t* kToolTipTemplate = u"tooltip_template.guidat";

    explicit CGUIControl3(int32_t kind = GUIKind_Control);
    ~CGUIControl3() override;

    // The control kinds a record names by number, filled by Gui_RegisterKinds
    // and by the game GUI library's registration.
    static TKindTable<CGUIControl3>& Kinds();
    // The kind name of the kind table of the records (0-36), else null.
    static const char16_t* GetKindName(int32_t kind);
    // The class id the objects of the kind report (kinds 6, 14 and 21 share
    // 0x705); 0 for kind 0 and numbers outside 0-36.
    static int32_t GetKindClassID(int32_t kind);
    // A new control of a registered kind 1-36; null for any other number.
    static CGUIControl3* CreateByKind(int32_t kind);
    // Reads an int32 kind, makes the control, gives it the parent and lets
    // it read its record. Null with a log line when the kind is missing or
    // unknown, the record fails, or controls nest deeper than kMaxNesting;
    // the caller owns the control returned.
    static CGUIControl3* ReadChild(CGFile* file, CGUIControl3* parent, CGERenderer* renderer, CGSndManager* sound);

    // ---- CEditParams ----
    CEditParams* GetEditParams() override { return this; }
    int32_t GetPropertyClassID(const char16_t* name) override;
    KV3_CONTROL_ENUM_SLOTS
    KV3_CONTROL_FLAG_SLOTS
    // A new control of the kind copied from this one; null for the base.
    CGUIControl3* Clone() override { return nullptr; }

    // ---- the control's own operations ----
    // Releases the balloon (after its Clear), the parent, the handler link
    // and the queue; empties the ID and the cursor name.
    virtual void Clear();
    virtual bool Write(CGFile* file);
    virtual bool Read(CGFile* file, CGERenderer* renderer, CGSndManager* sound);
    // The tooltip template: the tooltip fields and the balloon's record.
    bool SaveToolTip(const char16_t* fileName);
    bool LoadToolTip(const char16_t* fileName);
    // Records the distances to the reference rect's edges; false without
    // an alignment type.
    virtual bool InitAlignmentShift();
    // Whether an alignment type is set; the base moves nothing.
    virtual bool Realign();
    virtual void RecalcRect();
    // A new block filled by FillDataBlock; the caller deletes it.
    virtual CGUIControlDataBlock* CreateDataBlock();
    // Stores the GUI flags and the ID; false for no block.
    virtual bool FillDataBlock(CGUIControlDataBlock* block);
    // Restores the GUI flags; false for no block.
    virtual bool ApplyDataBlock(CGUIControlDataBlock* block);
    // The window's manager through the parents, counted, or null.
    virtual CGUIManager3* GetManager();
    // The parent's font (counted) and localised text; null at the root.
    virtual CGImgFontR* GetFont(const char16_t* name);
    virtual const char16_t* Localize(const char16_t* key);
    virtual void EnableCommand(const char16_t* /*name*/) {}
    virtual void DisableCommand(const char16_t* /*name*/) {}
    // Binds the control to a level's frame (its root, the inventory frame);
    // null lets go. The game GUI's inventories and lists act on it.
    virtual void AttachLevel(CGLevelFrame* /*frame*/) {}
    virtual bool SetText(const char16_t* /*text*/) { return false; }
    virtual const char16_t* GetText() { return nullptr; }
    // The balloon's text, localised on the way in; false or null without a
    // balloon.
    virtual bool SetToolTipText(const char16_t* key);
    // A tooltip balloon moves itself back onto the screen; other controls
    // stay where they are.
    virtual void KeepOnScreen() {}
    virtual const char16_t* GetToolTipText();
    // The next queued message (valid until the next pop), or null.
    virtual const CGUIMessage3* PopQueuedMessage();
    virtual void ClearMessageQueue();
    virtual bool SendMessage(const char16_t* ctrlID, int32_t msgID, int32_t sysCmd, const char16_t* userCmd,
                             int32_t flags);
    virtual bool PostMessage(const char16_t* ctrlID, int32_t msgID, int32_t sysCmd, const char16_t* userCmd,
                             int32_t flags);
    // The built-in commands every control obeys.
    virtual bool OnMessage(const char16_t* ctrlID, int32_t msgID, int32_t sysCmd, const char16_t* userCmd,
                           int32_t flags);
    virtual void OnCreateResources(CGERenderer* renderer, int32_t type);
    virtual void OnReleaseResources(CGERenderer* renderer, int32_t type);
    virtual bool Render(CGERenderer* /*renderer*/) { return false; }
    // The tooltip balloon once it is due, then the handler's overlay.
    virtual bool RenderOverlay(CGERenderer* renderer);
    // Transitions, the handler's update, one queued message, the tooltip
    // countdown.
    virtual void Update(float seconds);
    virtual void OnStringsChanged();
    // Delivers every queued message (nothing while messages are held).
    virtual void FlushMessageQueue();
    // Drops the queued messages of the manager's input acts after `act`
    // (those of no act stay).
    virtual void DropQueuedActsAfter(uint32_t act);
    virtual bool OnChar(char16_t /*unit*/, int32_t /*repeat*/, uint32_t /*keyData*/) { return false; }
    virtual bool OnKeyDown(uint32_t /*key*/, int32_t /*repeat*/, uint32_t /*keyData*/) { return false; }
    // Mouse operations: x, y in the parent's frame; results are
    // EGUIMouseResult bits.
    virtual int32_t OnLButtonDown(float x, float y, uint32_t keys);
    virtual int32_t OnLButtonUp(float x, float y, uint32_t /*keys*/) { return MouseButtonTest(x, y); }
    virtual int32_t OnRButtonDown(float x, float y, uint32_t /*keys*/) { return MouseButtonTest(x, y); }
    virtual int32_t OnRButtonUp(float x, float y, uint32_t /*keys*/) { return MouseButtonTest(x, y); }
    virtual int32_t OnMouseMove(float x, float y, uint32_t keys);
    virtual void OnMouseLeave(uint32_t /*keys*/) { m_blSysToolTipArmed = false; }
    virtual int32_t OnMouseOver(float x, float y, uint32_t keys);
    virtual void Activate() {}
    virtual void Deactivate() { m_blSysToolTipArmed = false; }
    virtual bool CanTakeFocus() { return false; }
    // True when Enter reaching the control is answered by a KeyReturn the
    // control posts itself (a text field; a container asks its focused
    // child).
    virtual bool PostsKeyReturn() { return false; }
    virtual void SetFocus() {}
    virtual void KillFocus() {}
    virtual bool OnChanelData(CGChanelData* /*channel*/) { return false; }
    virtual void SetPart(int32_t /*part*/, CEditParams* /*object*/) {}
    virtual bool IsContainer() { return false; }
    // Visible here and in every parent.
    virtual bool IsVisible();
    virtual int32_t GetChildCount() { return 0; }
    // Counted, or null.
    virtual CGUIControl3* GetChild(int32_t /*index*/) { return nullptr; }
    virtual bool AddChild(CGUIControl3* /*control*/) { return false; }
    virtual bool InsertChild(CGUIControl3* /*control*/, int32_t /*index*/) { return false; }
    virtual bool RemoveChildAt(int32_t /*index*/) { return false; }
    virtual bool RemoveChild(CGUIControl3* /*control*/) { return false; }
    virtual bool SwapChildren(int32_t /*a*/, int32_t /*b*/) { return false; }
    virtual int32_t IndexOfChild(CGUIControl3* /*control*/) { return -1; }
    // The local transform chained through the parents.
    virtual void GetWorldTransform(CGMatrix& out);
    virtual void GetWorldTransformNoCenter(CGMatrix& out);
    // Fade factor x alpha x the parent's effective alpha.
    virtual float GetEffectiveAlpha();
    // The first direct child of that ID, counted, or null.
    virtual CGUIControl3* FindChild(const char16_t* /*id*/) { return nullptr; }
    virtual CGUIControl3* ChildAtPoint(float /*x*/, float /*y*/) { return nullptr; }
    // The control at the backslash path whose first part names this
    // control (then its child of that ID when one is given), counted.
    virtual CGUIControl3* FindByPath(const char16_t* path, const char16_t* childID);
    virtual void SortChildren(bool /*ascending*/) {}
    virtual float GetDepth() { return m_vPos.z; }
    virtual bool HitTest(float /*x*/, float /*y*/, float* /*depth*/, bool /*visibleOnly*/) { return false; }
    // The bounds in the parent's frame (world false) or on the screen.
    virtual bool GetRect(CGRect& /*out*/, bool /*world*/) { return false; }
    // The window ID, a backslash, each container ID and a backslash, the
    // control's ID and a closing backslash.
    virtual void GetPath(CGString& out);
    virtual bool SetChildText(const char16_t* id, const char16_t* text);
    virtual const char16_t* GetChildText(const char16_t* id);
    virtual uint32_t ModifyChildGUIFlags(const char16_t* id, uint32_t set, uint32_t clear);
    virtual uint32_t ModifyGUIFlagsByPath(const char16_t* path, uint32_t set, uint32_t clear);
    virtual uint32_t ModifyChildStateFlags(const char16_t* id, uint32_t set, uint32_t clear);
    virtual uint32_t ModifyStateFlagsByPath(const char16_t* path, uint32_t set, uint32_t clear);
    virtual uint32_t ModifyChildMsgEventFlags(const char16_t* id, uint32_t set, uint32_t clear);
    virtual bool ShowChild(const char16_t* id, bool show);
    virtual bool IsChildVisible(const char16_t* id);
    // The shared fields of another control; its ID gets "_clone" appended.
    virtual void CopyFrom(CGUIControl3* other);

    // ---- plain operations ----
    int32_t GetKind() const { return m_nCLSID; }
    const char16_t* GetID() const { return m_strID.GetText(); }
    void SetID(const char16_t* id) { m_strID.Assign(id); }
    // 0 when the text equals the ID, or when either is missing.
    int32_t CompareID(const char16_t* text) const;
    // Counted, or null.
    CGUIControl3* GetParent() const;
    CGUIControl3* PeekParent() const { return m_pParent.Peek(); }
    void SetParent(CGUIControl3* parent) { m_pParent.Assign(parent); }
    CGUICtrlHandler3* GetHandler() const { return m_pHandler; }
    void SetHandler(CGUICtrlHandler3* handler) { m_pHandler = handler; }
    // The first handler on this control or up its parents.
    CGUICtrlHandler3* FindHandler() const;
    uint32_t GetHandlerFlags() const { return m_nHandlerFlags; }
    void SetHandlerFlags(uint32_t flags) { m_nHandlerFlags = flags; }
    uint32_t GetGUIFlags() const { return m_nGUICtrlFlags; }
    uint32_t GetStateFlags() const { return m_nCtrlStateFlags; }
    uint32_t GetMsgEventFlags() const { return m_nMsgEventFlags; }
    void SetStateFlags(uint32_t flags) { m_nCtrlStateFlags = flags; }
    // word := (word | set) & ~clear; a bit in both ends cleared.
    uint32_t ModifyGUIFlags(uint32_t set, uint32_t clear);
    uint32_t ModifyStateFlags(uint32_t set, uint32_t clear);
    void SetVisibleFlag(bool visible);
    uint32_t ModifyMsgEventFlags(uint32_t set, uint32_t clear);
    void FadeIn(float speed);
    void FadeOut(float speed);
    void ScaleIn(float speed);
    void ScaleOut(float speed);
    // Creates the queue once and sets WantTU; true when a queue exists.
    bool CreateMessageQueue();
    void DeleteMessageQueue();
    CGUIMessageQueue* GetMessageQueue() const { return m_pMsgQueue; }
    void GetLocalTransform(CGMatrix& out) const;
    void GetLocalTransformNoCenter(CGMatrix& out) const;
    // The local transform with the content offset added: the space a
    // container places its children in.
    void GetContentTransform(CGMatrix& out) const;
    // A point of the parent's space carried into the content space.
    CGVector2 PointToContent(float x, float y) const;
    // A point of the parent's space carried into the control's own space
    // (by the local transform): the space its areas are given in.
    CGVector2 PointToLocal(float x, float y) const;
    // The aligned form of `in` against the reference rect; false (out
    // untouched) without an alignment type.
    bool CalcAlignedRect(const CGRect& in, CGRect& out);
    // A rect of the control's own space aligned: taken through the local
    // transform (and the parent's world transform for the screen
    // alignment), aligned there and taken back, z kept. False (out
    // untouched) without an alignment type.
    bool AlignedArea(const CGRect& area, CGRect& out);
    // The manager's screen rect; false without a manager.
    bool GetScreenRect(CGRect& out);
    CGUIControl3* PeekToolTipBalloon() const { return m_pSysToolTipBalon.Peek(); }

    // Fields, in their documented order.
    int32_t m_nCLSID;
    CGString m_strID;
    uint32_t m_nHandlerFlags = 0;
    uint32_t m_nCtrlStateFlags = 0;
    uint32_t m_nGUICtrlFlags = GUICtrl_Visible;
    uint32_t m_nMsgEventFlags = 0;
    uint32_t m_nCtrlAligmentFlags = 0;
    int32_t m_nAligmentType = GUIAlignType_None;
    float m_fAlignmentShiftLeft = 0.0f;
    float m_fAlignmentShiftRight = 0.0f;
    float m_fAlignmentShiftTop = 0.0f;
    float m_fAlignmentShiftBottom = 0.0f;
    float m_fMinCtrlWidth = -1.0f;
    float m_fMinCtrlHeight = -1.0f;
    CGVector3 m_vPos;
    CGVector2 m_vAlignOffset;
    CGVector2 m_vContentOffset;
    CGVector3 m_vScale{1.0f, 1.0f, 1.0f};
    float m_fAngleZ = 0.0f;
    float m_fAlpha = 1.0f;
    CGString m_strMouseCurID;
    int32_t m_nFadeState = 0;
    int32_t m_nScaleState = 0;
    uint32_t m_nSavedGUIFlags = 0;
    float m_fFadeFactor = 1.0f;
    float m_fFadeInSpeed = 1.0f;
    float m_fFadeOutSpeed = 1.0f;
    float m_fScaleFactor = 1.0f;
    float m_fScaleMin = 0.0f;
    float m_fScaleMax = 1.0f;
    float m_fScaleInSpeed = 1.0f;
    float m_fScaleOutSpeed = 1.0f;
    float m_fSysToolTipTimer = 0.75f;
    float m_fSysToolTipDelay = 0.75f;
    CGVector2 m_vSysToolTipPlacement{0.0f, 32.0f};
    bool m_blSysToolTipArmed = false;
    bool m_blSysToolTipEnable = false;

    // Fade states and scale states.
    static constexpr int32_t kFadeNone = 0;
    static constexpr int32_t kFadingIn = 1;
    static constexpr int32_t kFadingOut = 2;
    static constexpr int32_t kGrowing = 3;
    static constexpr int32_t kShrinking = 4;

protected:
    // The press tests of the mouse rules: took (1, 3 with CatchUI), caught
    // (2) or nothing (0).
    int32_t MouseButtonTest(float x, float y);
    // The world transform, or the local one.
    void GetTransform(CGMatrix& out, bool world);
    // The bounds of `area` under the world transform (or the local one),
    // z kept: the rect of the controls drawn over an area.
    void TransformedArea(const CGRect& area, CGRect& out, bool world);
    // Whether the point lies in `area` under the local transform, edges
    // included.
    bool LocalAreaHolds(const CGRect& area, float x, float y) const;
    // The hit test of a control that is the one area: LocalAreaHolds, never
    // for a hidden control when only visible ones are asked; the depth is the
    // control's z.
    bool HitTestArea(const CGRect& area, float x, float y, float* depth, bool visibleOnly);
    // Whether the point lies in the local rect (GetRect), edges included;
    // never for a hidden control when only visible ones are asked.
    bool InLocalRect(float x, float y, bool visibleOnly);
    // Hands a message taken from the queue to the handler, then the parent
    // or the manager, within the input act it was posted in.
    void DeliverQueued(const CGUIMessage3& message);
    // Whether a message may be taken from the queue now: there is a queue,
    // messages are not held and no queued message is being delivered.
    bool CanDeliverQueued() const;
    // The manager's input act under way, 0 for none.
    uint32_t InputAct();
    // Passes a message on from the root to the manager's delivery by path.
    bool SendToManager(const char16_t* ctrlID, int32_t msgID, int32_t sysCmd, const char16_t* userCmd,
                       int32_t flags);

private:
    struct Rows;
    // The reference rect of CalcAlignedRect; all zero when there is none.
    CGRect AlignmentReference();
    void StepTransitions(float seconds);
    // A queued message is being delivered: a handler running a nested
    // screen takes no other queued message until it returns.
    bool m_blDeliveringQueued = false;
    // The tooltip fields 21-27 of the record, both ways.
    // `clearBalloon`: a balloon read replaces the contents of the present one.
    bool TransferToolTip(CRecordTransfer& t, CGERenderer* renderer, CGSndManager* sound, bool clearBalloon);
    // A new balloon whose parent is this control; false while no balloon
    // kind is registered.
    bool CreateBalloon();
    void DeleteBalloon();
    bool ReadFields(CGFile* file, CGERenderer* renderer, CGSndManager* sound);
    bool InitAlignmentShiftCommand() {
        InitAlignmentShift();
        return true;
    }
    bool LoadToolTipCommand() { return LoadToolTip(kToolTipTemplate); }
    bool SaveToolTipCommand() { return SaveToolTip(kToolTipTemplate); }
    bool CreateBalloonCommand();
    bool DeleteBalloonCommand() {
        DeleteBalloon();
        return true;
    }
    void RealignHook() { Realign(); }

    CGCountedRef<CGUIControl3> m_pParent;
    CGUICtrlHandler3* m_pHandler = nullptr;
    CGUIMessageQueue* m_pMsgQueue = nullptr;
    CGCountedRef<CGUIControl3> m_pSysToolTipBalon;
};

}  // namespace KV3
