// The push buttons' shared part: commands, caption, blinking, fading, the
// shared record fields, copies, the data block and the property helpers.
#include "gui/CGUIButtonBase3.h"

#include <algorithm>

#include "audio/CGSndManager.h"
#include "foundation/CGColor.h"
#include "foundation/CGFile.h"
#include "foundation/CGMatrix.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/StrFunctions.h"
#include "gui/CGUIManager3.h"
#include "gui/CGUIStaticText3.h"
#include "gui/GUIControlParts.h"
#include "gui/GUIMessageDelivery.h"
#include "render/CGERenderer.h"
#include "scene/CGChanelData.h"
#include "scene/CGUIMessageArray.h"
#include "scene/EventEditTables.h"

namespace KV3 {
namespace {

// Carries the behaviour that push buttons share, leaving the images to the derived class. A
// command goes out in stages: the control's own message, the message list, then the channel and
// the level command through the manager. Blinking, the mouse-over fade and the rest delay are
// plain timers that the derived Update advances and its Render reads. TransferButton moves the
// shared record fields in either direction and calls virtual methods for the version test and the
// images.
constexpr float kFadeTimeTolerance = 0.00001f;
constexpr const char16_t* kChanel = u"m_pChanelCmd";

}  // namespace

// The three message lists exist from the start, so they can be filled without a check. The kind
// name is handed to the post guards together with the control's ID.
CGUIButtonBase3::CGUIButtonBase3(int32_t kind, const char16_t* kindName) : CGUIControl3(kind), m_pKindName(kindName) {
    m_strID.Assign(u"btn_");
    m_nGUICtrlFlags |= GUICtrl_WantUI;
    m_nCtrlStateFlags |= GUICtrlState_Normal;
    m_pOnCmdMsgArray.Adopt(new CGUIMessageArray());
    m_pOnMouseOverCmdMsgArray.Adopt(new CGUIMessageArray());
    m_pOnMouseLeaveCmdMsgArray.Adopt(new CGUIMessageArray());
}

CGUIButtonBase3::~CGUIButtonBase3() = default;

void CGUIButtonBase3::ClearButtonParts() {
    if (m_pOnCmdMsgArray) m_pOnCmdMsgArray->Clear();
    if (m_pOnMouseOverCmdMsgArray) m_pOnMouseOverCmdMsgArray->Clear();
    // From here on the lists are null until CopyButtonParts creates them again.
    m_pOnCmdMsgArray.Release();
    m_pOnMouseOverCmdMsgArray.Release();
    m_pOnMouseLeaveCmdMsgArray.Release();
    m_pChanelCmd.Release();
    GUIParts_DropCaption(m_pStaticText);
}

// Copies settings and looks but not the pressed flag, the rest state or the posting flags, which
// belong to the input the other button is handling. The derived class copies its images itself.
void CGUIButtonBase3::CopyButtonParts(const CGUIButtonBase3& other) {
    m_blActiveAreaEnable = other.m_blActiveAreaEnable;
    m_blOnlyActiveAreaCollision = other.m_blOnlyActiveAreaCollision;
    m_rcActiveArea = other.m_rcActiveArea;
    m_dwTextColorN = other.m_dwTextColorN;
    m_dwTextColorMO = other.m_dwTextColorMO;
    m_dwTextColorMC = other.m_dwTextColorMC;
    m_dwTextColorDis = other.m_dwTextColorDis;
    std::copy(std::begin(other.m_vTxtDelta), std::end(other.m_vTxtDelta), std::begin(m_vTxtDelta));
    // The blink phase and the remaining fade are taken as they stand, so the copy goes on from the
    // same point.
    m_blBlinkMode = other.m_blBlinkMode;
    m_fBlinkAlpha = other.m_fBlinkAlpha;
    m_fDA = other.m_fDA;
    m_blEnableFadeMouseOver = other.m_blEnableFadeMouseOver;
    m_fFadeMouseOverTime = other.m_fFadeMouseOverTime;
    m_fFadeMouseOverLeft = other.m_fFadeMouseOverLeft;
    m_strLevelSysCmdID.Assign(other.m_strLevelSysCmdID);
    m_nSysCmdID = other.m_nSysCmdID;
    m_strUserCmdID.Assign(other.m_strUserCmdID);
    m_strChanelID.Assign(other.m_strChanelID);
    m_fOnMouseOverExecCmdDelay = other.m_fOnMouseOverExecCmdDelay;
    m_blCommandToOnLBtnDown = other.m_blCommandToOnLBtnDown;
    m_blPlayOnOverDefaultSound = other.m_blPlayOnOverDefaultSound;
    m_strOnMouseMoveSnd.Assign(other.m_strOnMouseMoveSnd);
    GUIParts_CopyCaption(m_pStaticText, other.m_pStaticText.Peek(), this);
    GUIParts_CopyChannel(m_pChanelCmd, other.m_pChanelCmd.Peek());
    // The target's list may have been released by ClearButtonParts, so it is created when needed
    // before copying.
    GUIParts_Ensure(m_pOnCmdMsgArray).CopyFrom(other.m_pOnCmdMsgArray.Peek());
    GUIParts_Ensure(m_pOnMouseOverCmdMsgArray).CopyFrom(other.m_pOnMouseOverCmdMsgArray.Peek());
    GUIParts_Ensure(m_pOnMouseLeaveCmdMsgArray).CopyFrom(other.m_pOnMouseLeaveCmdMsgArray.Peek());
}

// ---- Parts ----

int32_t CGUIButtonBase3::StateIndex(uint32_t state) {
    if (state & GUICtrlState_Disabled) return kDisabled;
    if (state & GUICtrlState_Normal) return kNormal;
    if (state & GUICtrlState_MouseOver) return kOver;
    if (state & GUICtrlState_MousePressed) return kPressed;
    return -1;
}

void CGUIButtonBase3::SetChanelCmd(CGChanelData* channel) { m_pChanelCmd.Assign(channel); }

CGUIStaticText3* CGUIButtonBase3::GetOrCreateStaticText() {
    CGUIStaticText3* caption = GUIParts_EnsureCaption(m_pStaticText, this);
    // The caller gets its own reference and must release it; the button keeps a separate one.
    caption->AddRef();
    return caption;
}

void CGUIButtonBase3::SetBlinkMode(bool on, float speed) {
    const uint32_t wantTU = GUICtrl_WantTU;
    // The first argument adds flags and the second removes them, so GUICtrl_WantTU follows the
    // blink mode.
    ModifyGUIFlags(on ? wantTU : 0u, on ? 0u : wantTU);
    m_blBlinkMode = on;
    m_fDA = speed;
    // Blinking starts from an invisible over image. A negative speed left by an earlier blink does
    // no harm: the first step is held at 0 and turns the sign.
    m_fBlinkAlpha = on ? 0.0f : 1.0f;
}

// Does not create a caption; without one the result is false and the key is dropped.
bool CGUIButtonBase3::SetText(const char16_t* key) { return m_pStaticText && m_pStaticText->SetLocalizedText(key); }

const char16_t* CGUIButtonBase3::GetText() { return m_pStaticText ? m_pStaticText->GetText() : nullptr; }

void CGUIButtonBase3::OnStringsChanged() {
    if (m_pStaticText) m_pStaticText->OnStringsChanged();
    CGUIControl3::OnStringsChanged();
}

// ---- Commands ----

void CGUIButtonBase3::PostList(CGUIMessageArray* list) {
    // A handler may replace or release the button's list while it is being posted, so it is held
    // until the posting ends.
    CGCountedRef<CGUIMessageArray> held(list);
    if (held) GUIMessageArray_PostAll(held.Peek(), this);
}

// Sends the click in a fixed order. The guard uses m_blFiring and can refuse, so a handler that
// sends this button a command message does not start a nested round. Rest and leave have their own
// flags and are not blocked by a click in progress.
void CGUIButtonBase3::FireCommand(uint32_t flags) {
    CGUIPostGuard guard(*this, m_blFiring, m_pKindName, m_strID.GetText());
    if (!guard) return;
    PostMessage(m_strID.GetText(), GUIMsg_Command, m_nSysCmdID, m_strUserCmdID.GetText(), static_cast<int32_t>(flags));
    PostList(m_pOnCmdMsgArray.Peek());
    CGCountedRef<CGUIManager3> manager;
    // The manager is fetched only after the posts, because a handler may have detached the button.
    // Without a manager the channel and the level command are skipped.
    manager.Adopt(GetManager());
    if (!manager) return;
    // Held during the call, since the level's answer may come back through OnChanelData and
    // replace the channel.
    CGCountedRef<CGChanelData> channel(m_pChanelCmd.Peek());
    if (channel) manager->SendChanelDataToLevel(m_strChanelID.GetText(), channel.Peek());
    if (m_strLevelSysCmdID.IsNotEmpty()) manager->ExecLevelSysCommand(m_strLevelSysCmdID.GetText());
}

void CGUIButtonBase3::FireMouseOverCommand(uint32_t) {
    CGUIPostGuard guard(*this, m_blPostingOver, m_pKindName, m_strID.GetText());
    if (guard) PostList(m_pOnMouseOverCmdMsgArray.Peek());
}

void CGUIButtonBase3::PostLeaveList() {
    CGUIPostGuard guard(*this, m_blPostingLeave, m_pKindName, m_strID.GetText());
    if (guard) PostList(m_pOnMouseLeaveCmdMsgArray.Peek());
}

void CGUIButtonBase3::EnableCommand(const char16_t* name) {
    // A button without a level command matches no name, not even an empty one.
    if (!name || !m_strLevelSysCmdID.IsNotEmpty() || m_strLevelSysCmdID.CompareText(name) != 0) return;
    ModifyGUIFlags(GUICtrl_Visible, 0);
    // Only Disabled is removed. The other state flags were kept while it was set, so the earlier
    // look returns.
    ModifyStateFlags(0, GUICtrlState_Disabled);
}

void CGUIButtonBase3::DisableCommand(const char16_t* name) {
    if (!name || !m_strLevelSysCmdID.IsNotEmpty() || m_strLevelSysCmdID.CompareText(name) != 0) return;
    ModifyGUIFlags(0, GUICtrl_Visible);
    ModifyStateFlags(GUICtrlState_Disabled, 0);
}

bool CGUIButtonBase3::OnButtonCommand(int32_t sysCmd, int32_t flags) {
    switch (sysCmd) {
        // Passes the current speed back in, so a message switches the mode without changing the
        // rate.
        case GUISysCmd_BlinkOn: SetBlinkMode(true, m_fDA); return true;
        case GUISysCmd_BlinkOff: SetBlinkMode(false, m_fDA); return true;
        case GUISysCmd_CommandOn:
        case GUISysCmd_CommandOff: FireCommand(static_cast<uint32_t>(flags)); return true;
        // False lets OnMessage hand the command on to the common control.
        default: return false;
    }
}

bool CGUIButtonBase3::OnChanelData(CGChanelData* channel) {
    // The kind must be checked before the static_cast below, which verifies nothing itself.
    if (!channel || channel->GetKind() != CGChanelData::kGUIButton) return false;
    auto* button = static_cast<CGGUIButtonChanelData*>(channel);
    if (button->m_nCmdFlags & CGGUIButtonChanelData::kSetVisible) SetVisibleFlag(button->m_blVisible);
    // Each flag applies its own part and leaves the other alone. With this flag set, a null
    // channel removes the present one, and later clicks send none.
    if (button->m_nCmdFlags & CGGUIButtonChanelData::kSetChanelData) SetChanelCmd(button->m_pReturnChanelData.Peek());
    return true;
}

// ---- Mouse and time ----

void CGUIButtonBase3::ApplyCaptionColor() {
    if (!m_pStaticText) return;
    m_pStaticText->m_dwFontColor =
        GUIParts_StateColor(m_nCtrlStateFlags, m_dwTextColorN, m_dwTextColorMO, m_dwTextColorMC, m_dwTextColorDis);
}

// Must run before the state becomes Normal: the over and pressed flags are the sign that an over
// image was showing.
void CGUIButtonBase3::StartFade() {
    if (m_blEnableFadeMouseOver && (m_nCtrlStateFlags & (GUICtrlState_MouseOver | GUICtrlState_MousePressed))) {
        m_fFadeMouseOverLeft = m_fFadeMouseOverTime;
    }
}

void CGUIButtonBase3::PlayEnterSound() {
    // A sound named for this button comes first, then the default if allowed; otherwise the entry
    // is silent.
    const char16_t* name = m_strOnMouseMoveSnd.IsNotEmpty() ? m_strOnMouseMoveSnd.GetText()
                           : m_blPlayOnOverDefaultSound   ? u"button_over"
                                                          : nullptr;
    if (!name) return;
    CGCountedRef<CGUIManager3> manager;
    manager.Adopt(GetManager());
    if (manager && manager->PeekSoundManager()) manager->PeekSoundManager()->PlaySound(name);
}

// Moves the alpha between 0 and 1, turning the speed's sign at either end. At alpha 0.9 and speed
// 2, a step of 0.1 s gives 1.1, held at 1.0 with speed -2; the next such step gives 0.8. The clamp
// keeps a long frame from leaving the range.
void CGUIButtonBase3::AdvanceBlink(float seconds) {
    m_fBlinkAlpha += seconds * m_fDA;
    if (m_fBlinkAlpha >= 1.0f) {
        m_fBlinkAlpha = 1.0f;
        m_fDA = -m_fDA;
    } else if (m_fBlinkAlpha <= 0.0f) {
        m_fBlinkAlpha = 0.0f;
        m_fDA = -m_fDA;
    }
}

void CGUIButtonBase3::AdvanceFadeAndRest(float seconds) {
    // Runs once past zero and then stops: 0.05 s left and a frame of 0.1 s give -0.05, which later
    // frames leave alone. Render draws the fading image only above zero.
    if (m_blEnableFadeMouseOver && m_fFadeMouseOverLeft >= 0.0f) m_fFadeMouseOverLeft -= seconds;
    if (m_nMouseOverState != 1) return;
    m_fMouseOverTime += seconds;
    // With a delay of 0.5 s and frames of 0.2 s, the timer reads 0.2, 0.4 and 0.6, so the third
    // frame fires. If the MouseOver flag is missing, the time still adds up but the list waits.
    if (m_fMouseOverTime >= m_fOnMouseOverExecCmdDelay && (m_nCtrlStateFlags & GUICtrlState_MouseOver)) {
        // Set before posting, so a handler that causes another mouse move or update does not fire
        // the list again.
        m_nMouseOverState = 2;
        FireMouseOverCommand(0);
    }
}

// ---- Drawing and bounds ----

float CGUIButtonBase3::FadeAlpha(float alpha) const {
    // A fade time this close to zero must not reach the division below. Otherwise the alpha falls
    // in proportion: time 0.5, 0.25 left and alpha 0.8 give 0.4.
    const bool instant = m_fFadeMouseOverTime > -kFadeTimeTolerance && m_fFadeMouseOverTime < kFadeTimeTolerance;
    return instant ? 1.0f : alpha * m_fFadeMouseOverLeft / m_fFadeMouseOverTime;
}

void CGUIButtonBase3::RenderCaption(CGERenderer* renderer, int32_t index) {
    if (!m_pStaticText) return;
    ApplyCaptionColor();
    // An index of -1, meaning no state flag, would read before the array, so the normal offset
    // stands in.
    const CGVector2& delta = m_vTxtDelta[index < 0 ? kNormal : index];
    CGMatrix shift;
    shift.SetTranslation(delta.x, delta.y, 0.0f);
    // The offset is added to the matrix the caller has already pushed, so this must run inside the
    // button's own push and pop.
    renderer->PushWorldMatrix();
    renderer->MultiplyWorldMatrix(shift);
    m_pStaticText->Render(renderer);
    renderer->PopWorldMatrix();
}

void CGUIButtonBase3::RenderActiveArea(CGERenderer* renderer, float alpha) {
    // The area is in button space, so the pushed world matrix has to be applied before the frame
    // is drawn.
    renderer->ApplyTransforms();
    renderer->DrawRectFrame(ColorARGB_ScaleAlpha(m_dwTextColorN, alpha), m_rcActiveArea);
}

// The first part is taken whole, which also sets z; later parts widen the four edges only. An edge
// span of 0 to 10 joined with 5 to 20 becomes 0 to 20. The found flag keeps an empty start rect
// from counting as a part at the origin.
void CGUIButtonBase3::Unite(CGRect& united, bool& found, const CGRect& part) {
    if (!found) {
        united = part;
        found = true;
        return;
    }
    united.left = std::min(united.left, part.left);
    united.top = std::min(united.top, part.top);
    united.right = std::max(united.right, part.right);
    united.bottom = std::max(united.bottom, part.bottom);
}

void CGUIButtonBase3::CaptionResources(CGERenderer* renderer, int32_t type, bool create) {
    GUIParts_Resources(m_pStaticText.Peek(), {}, renderer, type, create);
}

// ---- Record and data block ----

bool CGUIButtonBase3::TransferButton(CRecordTransfer& t, CGERenderer* renderer, CGSndManager* sound) {
    auto has = [&](int32_t fieldVersion) { return HasField(t, fieldVersion); };
    // The version comes first because the later tests depend on it; the && chain then fixes the
    // order of the fields.
    if (!(t.Version() && t.UInt32(m_dwTextColorN) && t.UInt32(m_dwTextColorMO) && t.UInt32(m_dwTextColorMC) &&
          t.UInt32(m_dwTextColorDis) && t.Bool(m_blActiveAreaEnable) && t.Components(m_rcActiveArea))) {
        return false;
    }
    if (has(2) && !(t.Int32(m_nSysCmdID) && t.String(m_strUserCmdID))) return false;
    if (has(3) && !(t.String(m_strChanelID) && GUIParts_Channel(t, m_pChanelCmd))) return false;
    // The images sit in the middle of the shared fields, which is why the derived class supplies
    // them through a virtual call and not before or after this method.
    if (!TransferLooks(t, renderer, sound)) return false;
    if (!GUIParts_Caption(t, m_pStaticText, this, renderer, sound)) return false;
    if (has(4) && !GUIParts_Messages(t, m_pOnCmdMsgArray)) return false;
    if (has(5) && !(t.Bool(m_blEnableFadeMouseOver) && t.Float(m_fFadeMouseOverTime))) return false;
    if (has(6) && !t.Bool(m_blOnlyActiveAreaCollision)) return false;
    if (has(7) && !(t.Float(m_fOnMouseOverExecCmdDelay) && GUIParts_Messages(t, m_pOnMouseOverCmdMsgArray))) {
        return false;
    }
    // This test for 9 stands before the one for 8: a version 8 record has no leave list here but
    // does have the blink speed next.
    if (has(9) && !GUIParts_Messages(t, m_pOnMouseLeaveCmdMsgArray)) return false;
    if (has(8) && !t.Float(m_fDA)) return false;
    if (has(16)) {
        for (CGVector2& delta : m_vTxtDelta) {
            if (!t.Components(delta)) return false;
        }
    }
    if (has(17) && !t.Bool(m_blCommandToOnLBtnDown)) return false;
    if (has(18) && !t.String(m_strLevelSysCmdID)) return false;
    if (has(19) && !t.Bool(m_blPlayOnOverDefaultSound)) return false;
    // A record older than 21 is complete at this point and succeeds without the sound name.
    return !has(21) || t.String(m_strOnMouseMoveSnd);
}

KV3_CHANNEL_BLOCK_DEFINITIONS(CGUIButtonBase3, CGUIButtonDataBlock, GUIBlock_Button)

CGUIButtonDataBlock::CGUIButtonDataBlock() : CGUIChannelDataBlock(GUIBlock_Button) {}

CGUIButtonDataBlock::~CGUIButtonDataBlock() = default;

bool CGUIButtonDataBlock::Write(CGFile* file) {
    if (!CGUIControlDataBlock::Write(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, 1);
    // The block holds its own version number, separate from the button's, and then the channel.
    // Read must keep the same order.
    return t.Version() && GUIParts_Channel(t, m_pChanelCmd);
}

bool CGUIButtonDataBlock::Read(CGFile* file) {
    if (!CGUIControlDataBlock::Read(file)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    return t.Version() && GUIParts_Channel(t, m_pChanelCmd);
}

// ---- Properties: the caption, the channel by kind, the lists, the system
// command enumeration ----

int32_t CGUIButtonBase3::GetPropertyClassID(const char16_t* name) {
    // The caption's class is fixed, so it is known before a caption exists. The channel and the
    // lists report the class of the object they hold, or 0 when there is none.
    if (Str_IsName(name, u"m_pStaticText")) return CGUIStaticText3::kClassID;
    auto classOf = [](CEditParams* object) { return object ? object->GetClassID() : 0; };
    if (Str_IsName(name, kChanel)) return classOf(m_pChanelCmd.Peek());
    if (Str_IsName(name, u"m_pOnCmdMsgArray")) return classOf(m_pOnCmdMsgArray.Peek());
    if (Str_IsName(name, u"m_pOnMouseOverCmdMsgArray")) return classOf(m_pOnMouseOverCmdMsgArray.Peek());
    if (Str_IsName(name, u"m_pOnMouseLeaveCmdMsgArray")) return classOf(m_pOnMouseLeaveCmdMsgArray.Peek());
    return CGUIControl3::GetPropertyClassID(name);
}

// The four enumeration methods must agree on the property name, because the count gives the length
// of the name and value arrays.
int32_t CGUIButtonBase3::GetEnumCount(const char16_t* name) {
    return Str_IsName(name, u"m_nSysCmdID") ? GUIParts_SysCmdCount() : CGUIControl3::GetEnumCount(name);
}

int32_t CGUIButtonBase3::GetEnumValueType(const char16_t* name) {
    return Str_IsName(name, u"m_nSysCmdID") ? nEPT_Int : CGUIControl3::GetEnumValueType(name);
}

const char16_t* const* CGUIButtonBase3::GetEnumNames(const char16_t* name) {
    return Str_IsName(name, u"m_nSysCmdID") ? GUIParts_SysCmdNames() : CGUIControl3::GetEnumNames(name);
}

const int32_t* CGUIButtonBase3::GetEnumValues(const char16_t* name) {
    return Str_IsName(name, u"m_nSysCmdID") ? GUIParts_SysCmdValues() : CGUIControl3::GetEnumValues(name);
}

int32_t CGUIButtonBase3::GetObjectKindCount(const char16_t* name) {
    return Str_IsName(name, kChanel) ? GUIParts_ChannelKindCount() : CGUIControl3::GetObjectKindCount(name);
}

int32_t CGUIButtonBase3::GetObjectKindByIndex(const char16_t* name, int32_t index) {
    // The editor counts kinds from 0, and KindFromIndex translates that position into the kind
    // that creation expects.
    return Str_IsName(name, kChanel) ? CGChanelData::KindFromIndex(index)
                                     : CGUIControl3::GetObjectKindByIndex(name, index);
}

const char16_t* CGUIButtonBase3::GetObjectKindName(const char16_t* name, int32_t kind) {
    return Str_IsName(name, kChanel) ? CGChanelData::GetKindName(kind) : CGUIControl3::GetObjectKindName(name, kind);
}

bool CGUIButtonBase3::CreatePropertyObject(const char16_t* name, int32_t kind) {
    if (!Str_IsName(name, kChanel)) return CGUIControl3::CreatePropertyObject(name, kind);
    CGCountedRef<CGChanelData> channel;
    channel.Adopt(CGChanelData::CreateByKind(kind));
    // A kind that yields no object leaves the present channel in place.
    if (!channel) return false;
    SetChanelCmd(channel.Peek());
    return true;
}

}  // namespace KV3
