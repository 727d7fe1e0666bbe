#include "gui/CGUIAnimationButton3.h"

#include <algorithm>

#include "audio/CGSndManager.h"
#include "foundation/CGColor.h"
#include "foundation/CGFile.h"
#include "foundation/CGMatrix.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/StrFunctions.h"
#include "gui/CAnimBtnState.h"
#include "gui/CGUIButton3.h"
#include "gui/CGUIManager3.h"
#include "gui/CGUIStaticText3.h"
#include "gui/GUIControlParts.h"
#include "gui/GUIMessageDelivery.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"
#include "scene/CGChanelData.h"
#include "scene/CGUIMessageArray.h"

namespace KV3 {
namespace {

constexpr float kFadeTimeTolerance = 0.00001f;

}  // namespace

CGUIAnimationButton3::CGUIAnimationButton3() : CGUIControl3(GUIKind_AnimButton) {
    m_strID.Assign(u"btn_");
    m_nGUICtrlFlags |= GUICtrl_WantTU | GUICtrl_WantUI;
    m_nCtrlStateFlags |= GUICtrlState_Normal;
    for (auto& state : m_pStates) state.Adopt(new CAnimBtnState());
    m_pOnCmdMsgArray.Adopt(new CGUIMessageArray());
    m_pOnMouseOverCmdMsgArray.Adopt(new CGUIMessageArray());
    m_pOnMouseLeaveCmdMsgArray.Adopt(new CGUIMessageArray());
    SetAnimState(kAnimNormal);
}

CGUIAnimationButton3::~CGUIAnimationButton3() { CGUIAnimationButton3::Clear(); }

CGUIAnimationButton3* CGUIAnimationButton3::Clone() {
    auto* copy = new CGUIAnimationButton3();
    copy->CopyFrom(this);
    return copy;
}

CAnimBtnState* CGUIAnimationButton3::PeekState(int32_t index) const {
    return index >= 0 && index < kStates ? m_pStates[index].Peek() : nullptr;
}

void CGUIAnimationButton3::SetState(int32_t index, CAnimBtnState* state) {
    if (index >= 0 && index < kStates) m_pStates[index].Assign(state);
}

void CGUIAnimationButton3::SetChanelCmd(CGChanelData* channel) { m_pChanelCmd.Assign(channel); }

CGUIStaticText3* CGUIAnimationButton3::GetOrCreateStaticText() {
    CGUIStaticText3* caption = GUIParts_EnsureCaption(m_pStaticText, this);
    if (caption) caption->AddRef();
    return caption;
}

void CGUIAnimationButton3::Clear() {
    for (auto* list : {&m_pOnCmdMsgArray, &m_pOnMouseOverCmdMsgArray, &m_pOnMouseLeaveCmdMsgArray}) {
        if (*list) (*list)->Clear();
        list->Release();
    }
    m_pChanelCmd.Release();
    m_strLevelSysCmdID.Free();
    m_strUserCmdID.Free();
    for (auto& state : m_pStates) state.Release();
    GUIParts_DropCaption(m_pStaticText);
    CGUIControl3::Clear();
}

void CGUIAnimationButton3::CopyFrom(CGUIControl3* other) {
    if (!other || other == this) return;
    CGUIControl3::CopyFrom(other);
    auto* b = dynamic_cast<CGUIAnimationButton3*>(other);
    if (!b) return;
    m_blActiveAreaEnable = b->m_blActiveAreaEnable;
    m_blOnlyActiveAreaCollision = b->m_blOnlyActiveAreaCollision;
    m_rcActiveArea = b->m_rcActiveArea;
    m_dwTextColorN = b->m_dwTextColorN;
    m_dwTextColorMO = b->m_dwTextColorMO;
    m_dwTextColorMC = b->m_dwTextColorMC;
    m_dwTextColorDis = b->m_dwTextColorDis;
    std::copy(std::begin(b->m_vTxtDelta), std::end(b->m_vTxtDelta), std::begin(m_vTxtDelta));
    for (int32_t i = 0; i < kStates; ++i) m_pStates[i].Assign(b->m_pStates[i].Peek());
    GUIParts_CopyCaption(m_pStaticText, b->m_pStaticText.Peek(), this);
    m_blBlinkMode = b->m_blBlinkMode;
    m_fBlinkAlpha = b->m_fBlinkAlpha;
    m_fDA = b->m_fDA;
    m_strLevelSysCmdID.Assign(b->m_strLevelSysCmdID);
    m_nSysCmdID = b->m_nSysCmdID;
    m_strUserCmdID.Assign(b->m_strUserCmdID);
    m_strChanelID.Assign(b->m_strChanelID);
    GUIParts_CopyChannel(m_pChanelCmd, b->m_pChanelCmd.Peek());
    GUIParts_Ensure(m_pOnCmdMsgArray).CopyFrom(b->m_pOnCmdMsgArray.Peek());
    GUIParts_Ensure(m_pOnMouseOverCmdMsgArray).CopyFrom(b->m_pOnMouseOverCmdMsgArray.Peek());
    GUIParts_Ensure(m_pOnMouseLeaveCmdMsgArray).CopyFrom(b->m_pOnMouseLeaveCmdMsgArray.Peek());
    m_fOnMouseOverExecCmdDelay = b->m_fOnMouseOverExecCmdDelay;
    m_blEnableFadeMouseOver = b->m_blEnableFadeMouseOver;
    m_fFadeMouseOverTime = b->m_fFadeMouseOverTime;
    m_fFadeRemaining = b->m_fFadeRemaining;
    m_blCommandToOnLBtnDown = b->m_blCommandToOnLBtnDown;
    m_blPlayOnOverDefaultSound = b->m_blPlayOnOverDefaultSound;
    m_strOnMouseMoveSnd.Assign(b->m_strOnMouseMoveSnd);
}

// ---- Animation states ----

// Starts the look of a state object forward: from its end frame after a
// press (the over look), else rewound when it had stopped.
void CGUIAnimationButton3::EnterLook(int32_t index, bool afterPress) {
    CAnimBtnState* look = PeekState(index);
    if (!look || !look->HasAnimation()) return;
    look->SetReverse(false);
    if (afterPress) {
        look->GoToEnd();
    } else if (look->IsAnimationStopped()) {
        look->Rewind();
    }
    look->Play();
}

void CGUIAnimationButton3::SetAnimState(int32_t state) {
    if (state == m_nAnimState) return;
    const int32_t previous = m_nAnimState;
    m_nAnimState = state;
    switch (state) {
        case kAnimNormal:
            SetStateFlags(GUICtrlState_Normal);
            EnterLook(kNormal, false);
            break;
        case kAnimOver:
            SetStateFlags(GUICtrlState_MouseOver);
            EnterLook(kOver, previous == kAnimPressed);
            break;
        case kAnimLeaving: {
            SetStateFlags(GUICtrlState_MouseOver);
            CAnimBtnState* over = PeekState(kOver);
            if (!over || !over->m_blUseReverse) {
                m_nAnimState = kAnimNormal;
                SetStateFlags(GUICtrlState_Normal);
                EnterLook(kNormal, false);
                return;
            }
            if (!over->HasAnimation()) return;
            over->SetReverse(true);
            if (over->IsAnimationStopped()) over->Rewind();
            over->Play();
            break;
        }
        case kAnimPressed:
            SetStateFlags(GUICtrlState_MousePressed);
            EnterLook(kPressed, false);
            break;
        default: break;
    }
}

void CGUIAnimationButton3::SetBlinkMode(bool on, float speed) {
    const uint32_t wantTU = GUICtrl_WantTU;
    ModifyGUIFlags(on ? wantTU : 0u, on ? 0u : wantTU);
    m_blBlinkMode = on;
    m_fDA = speed;
    m_fBlinkAlpha = on ? 0.0f : 1.0f;
}

// ---- Commands ----

void CGUIAnimationButton3::PostList(CGUIMessageArray* list) {
    CGCountedRef<CGUIMessageArray> held(list);
    if (held) GUIMessageArray_PostAll(held.Peek(), this);
}

void CGUIAnimationButton3::FireCommand(uint32_t flags) {
    CGUIPostGuard guard(m_blPosting, u"CGUIAnimationButton3", m_strID.GetText());
    if (!guard) return;
    CGCountedRef<CGUIControl3> self(this);
    PostMessage(m_strID.GetText(), GUIMsg_Command, m_nSysCmdID, m_strUserCmdID.GetText(), static_cast<int32_t>(flags));
    PostList(m_pOnCmdMsgArray.Peek());
    CGCountedRef<CGUIManager3> manager;
    manager.Adopt(GetManager());
    if (!manager) return;
    CGCountedRef<CGChanelData> channel(m_pChanelCmd.Peek());
    if (channel) manager->SendChanelDataToLevel(m_strChanelID.GetText(), channel.Peek());
    if (m_strLevelSysCmdID.IsNotEmpty()) manager->ExecLevelSysCommand(m_strLevelSysCmdID.GetText());
}

void CGUIAnimationButton3::OnMouseOverCommand(uint32_t) {
    CGUIPostGuard guard(m_blPosting, u"CGUIAnimationButton3", m_strID.GetText());
    if (guard) PostList(m_pOnMouseOverCmdMsgArray.Peek());
}

void CGUIAnimationButton3::EnableCommand(const char16_t* name) {
    if (!name || !m_strLevelSysCmdID.IsNotEmpty() || m_strLevelSysCmdID.CompareText(name) != 0) return;
    ModifyGUIFlags(GUICtrl_Visible, 0);
    ModifyStateFlags(0, GUICtrlState_Disabled);
}

void CGUIAnimationButton3::DisableCommand(const char16_t* name) {
    if (!name || !m_strLevelSysCmdID.IsNotEmpty() || m_strLevelSysCmdID.CompareText(name) != 0) return;
    ModifyGUIFlags(0, GUICtrl_Visible);
    ModifyStateFlags(GUICtrlState_Disabled, 0);
}

bool CGUIAnimationButton3::OnMessage(const char16_t* ctrlID, int32_t msgID, int32_t sysCmd, const char16_t* userCmd,
                                     int32_t flags) {
    if (ctrlID && *ctrlID && CompareID(ctrlID) != 0) return false;
    if (msgID == GUIMsg_Command) {
        switch (sysCmd) {
            case GUISysCmd_BlinkOn: SetBlinkMode(true, m_fDA); return true;
            case GUISysCmd_BlinkOff: SetBlinkMode(false, m_fDA); return true;
            case GUISysCmd_CommandOn:
            case GUISysCmd_CommandOff: FireCommand(static_cast<uint32_t>(flags)); return true;
            case GUISysCmd_AnimResetAndPlay:
                if (!userCmd || !*userCmd || Str_Compare(userCmd, u"Current") == 0) {
                    if (CAnimBtnState* look = PeekState(CGUIButton3::StateIndex(m_nCtrlStateFlags))) look->Restart();
                    return true;
                }
                for (auto& state : m_pStates) {
                    if (state) state->Restart();
                }
                m_nAnimState = -1;
                SetAnimState(kAnimNormal);
                return true;
            default: break;
        }
    }
    return CGUIControl3::OnMessage(ctrlID, msgID, sysCmd, userCmd, flags);
}

bool CGUIAnimationButton3::OnChanelData(CGChanelData* channel) {
    if (!channel || channel->GetKind() != CGChanelData::kGUIButton) return false;
    auto* button = static_cast<CGGUIButtonChanelData*>(channel);
    if (button->m_nCmdFlags & CGGUIButtonChanelData::kSetVisible) SetVisibleFlag(button->m_blVisible);
    if (button->m_nCmdFlags & CGGUIButtonChanelData::kSetChanelData) SetChanelCmd(button->m_pReturnChanelData.Peek());
    return true;
}

// ---- Mouse ----

void CGUIAnimationButton3::ApplyCaptionColor() {
    if (!m_pStaticText) return;
    m_pStaticText->m_dwFontColor =
        GUIParts_StateColor(m_nCtrlStateFlags, m_dwTextColorN, m_dwTextColorMO, m_dwTextColorMC, m_dwTextColorDis);
}

void CGUIAnimationButton3::StartFade() {
    if (m_blEnableFadeMouseOver && (m_nCtrlStateFlags & (GUICtrlState_MouseOver | GUICtrlState_MousePressed))) {
        m_fFadeRemaining = m_fFadeMouseOverTime;
    }
}

void CGUIAnimationButton3::PlayEnterSound() {
    const char16_t* name = m_strOnMouseMoveSnd.IsNotEmpty() ? m_strOnMouseMoveSnd.GetText()
                           : m_blPlayOnOverDefaultSound   ? u"button_over"
                                                          : nullptr;
    if (!name) return;
    CGCountedRef<CGUIManager3> manager;
    manager.Adopt(GetManager());
    if (manager && manager->PeekSoundManager()) manager->PeekSoundManager()->PlaySound(name);
}

int32_t CGUIAnimationButton3::OnMouseMove(float x, float y, uint32_t keys) {
    CGCountedRef<CGUIControl3> self(this);
    int32_t result = CGUIControl3::OnMouseMove(x, y, keys);
    const bool active = (m_nGUICtrlFlags & GUICtrl_WantUI) && !(m_nCtrlStateFlags & GUICtrlState_Disabled);
    if (result & GUIMouse_Took) {
        result |= GUIMouse_Caught;
        if (keys & 1u) {
            m_nHoverState = 0;
            SetAnimState(kAnimPressed);
        } else {
            SetAnimState(kAnimOver);
            if (m_nHoverState == 0) {
                m_fHoverTime = 0.0f;
                m_nHoverState = 1;
                PlayEnterSound();
            }
            if (m_nHoverState == 1 && m_fOnMouseOverExecCmdDelay <= m_fHoverTime) {
                m_nHoverState = 2;
                OnMouseOverCommand(keys);
            }
        }
    } else if (active) {
        m_nHoverState = 0;
        StartFade();
        SetAnimState(kAnimLeaving);
    }
    ApplyCaptionColor();
    return result;
}

int32_t CGUIAnimationButton3::OnLButtonDown(float x, float y, uint32_t keys) {
    CGCountedRef<CGUIControl3> self(this);
    int32_t result = CGUIControl3::OnLButtonDown(x, y, keys);
    const bool active = (m_nGUICtrlFlags & GUICtrl_WantUI) && !(m_nCtrlStateFlags & GUICtrlState_Disabled);
    if (result & GUIMouse_Took) {
        m_nHoverState = 2;
        m_blPressed = true;
        SetAnimState(kAnimPressed);
        result |= GUIMouse_Caught;
        if (m_blCommandToOnLBtnDown) {
            m_blPressed = false;
            FireCommand(keys);
        }
    } else {
        m_blPressed = false;
        if (active) {
            StartFade();
            SetAnimState(kAnimLeaving);
        }
    }
    ApplyCaptionColor();
    return result;
}

int32_t CGUIAnimationButton3::OnLButtonUp(float x, float y, uint32_t keys) {
    CGCountedRef<CGUIControl3> self(this);
    int32_t result = CGUIControl3::OnLButtonUp(x, y, keys);
    const bool active = (m_nGUICtrlFlags & GUICtrl_WantUI) && !(m_nCtrlStateFlags & GUICtrlState_Disabled);
    if (result & GUIMouse_Took) {
        if ((m_nCtrlStateFlags & GUICtrlState_MousePressed) && m_blPressed && !m_blCommandToOnLBtnDown) {
            FireCommand(keys);
        }
        m_blPressed = false;
        if (!(m_nCtrlStateFlags & GUICtrlState_Disabled)) SetAnimState(kAnimOver);
        result |= GUIMouse_Caught;
    } else if (active) {
        StartFade();
        SetAnimState(kAnimLeaving);
    }
    ApplyCaptionColor();
    return result;
}

void CGUIAnimationButton3::OnMouseLeave(uint32_t keys) {
    CGCountedRef<CGUIControl3> self(this);
    m_nHoverState = 0;
    CGUIControl3::OnMouseLeave(keys);
    if ((m_nGUICtrlFlags & GUICtrl_WantUI) && !(m_nCtrlStateFlags & GUICtrlState_Disabled)) {
        StartFade();
        if (m_nAnimState != kAnimNormal) SetAnimState(kAnimLeaving);
    }
    m_blPressed = false;
    ApplyCaptionColor();
    CGUIPostGuard guard(m_blPosting, u"CGUIAnimationButton3", m_strID.GetText());
    if (guard) PostList(m_pOnMouseLeaveCmdMsgArray.Peek());
}

// ---- Time ----

void CGUIAnimationButton3::Update(float seconds) {
    CGCountedRef<CGUIControl3> self(this);
    CGUIControl3::Update(seconds);
    if (!IsVisible()) return;
    m_fBlinkAlpha += seconds * m_fDA;
    if (m_fBlinkAlpha >= 1.0f) {
        m_fBlinkAlpha = 1.0f;
        m_fDA = -m_fDA;
    } else if (m_fBlinkAlpha <= 0.0f) {
        m_fBlinkAlpha = 0.0f;
        m_fDA = -m_fDA;
    }
    if (m_blEnableFadeMouseOver && m_fFadeRemaining >= 0.0f) m_fFadeRemaining -= seconds;
    if (m_nHoverState == 1) {
        m_fHoverTime += seconds;
        if (m_fOnMouseOverExecCmdDelay <= m_fHoverTime && (m_nCtrlStateFlags & GUICtrlState_MouseOver)) {
            m_nHoverState = 2;
            OnMouseOverCommand(0);
        }
    }
    if (CAnimBtnState* look = PeekState(CGUIButton3::StateIndex(m_nCtrlStateFlags))) look->Update(seconds);
    if (m_nAnimState == kAnimLeaving) {
        CAnimBtnState* over = PeekState(kOver);
        if (!over || over->IsAnimationStopped()) SetAnimState(kAnimNormal);
    }
}

// ---- Device and drawing ----

void CGUIAnimationButton3::OnCreateResources(CGERenderer* renderer, int32_t type) {
    if (m_pStaticText) m_pStaticText->OnCreateResources(renderer, type);
    for (auto& state : m_pStates) {
        if (state) state->OnCreateResources(renderer, type);
    }
    CGUIControl3::OnCreateResources(renderer, type);
}

void CGUIAnimationButton3::OnReleaseResources(CGERenderer* renderer, int32_t type) {
    CGUIControl3::OnReleaseResources(renderer, type);
    if (m_pStaticText) m_pStaticText->OnReleaseResources(renderer, type);
    for (auto& state : m_pStates) {
        if (state) state->OnReleaseResources(renderer, type);
    }
}

bool CGUIAnimationButton3::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    CGMatrix local;
    GetLocalTransform(local);
    renderer->PushWorldMatrix();
    renderer->MultiplyWorldMatrix(local);
    const float alpha = GetEffectiveAlpha();
    const int32_t index = CGUIButton3::StateIndex(m_nCtrlStateFlags);
    for (int32_t i = 0; i < kStates; ++i) {
        CAnimBtnState* look = m_pStates[i].Peek();
        if (!look) continue;
        look->SetAlpha(alpha);
        look->Render(renderer, i != index);
    }
    CAnimBtnState* over = m_pStates[kOver].Peek();
    if (over && !(m_nCtrlStateFlags & GUICtrlState_MouseOver)) {
        if (m_blBlinkMode) {
            over->SetAlpha(m_fBlinkAlpha * alpha);
            over->Render(renderer, false);
        }
        if (m_blEnableFadeMouseOver && m_fFadeRemaining > 0.0f) {
            const bool instant = m_fFadeMouseOverTime > -kFadeTimeTolerance && m_fFadeMouseOverTime < kFadeTimeTolerance;
            over->SetAlpha(instant ? 1.0f : m_fFadeRemaining * alpha / m_fFadeMouseOverTime);
            over->Render(renderer, false);
        }
    }
    if (m_pStaticText) {
        ApplyCaptionColor();
        const CGVector2& delta = m_vTxtDelta[index < 0 ? kNormal : index];
        CGMatrix shift;
        shift.SetTranslation(delta.x, delta.y, 0.0f);
        renderer->PushWorldMatrix();
        renderer->MultiplyWorldMatrix(shift);
        m_pStaticText->Render(renderer);
        renderer->PopWorldMatrix();
    }
    if (m_blDrawActiveRect) {
        renderer->ApplyTransforms();
        renderer->DrawRectFrame(ColorARGB_ScaleAlpha(m_dwTextColorN, alpha), m_rcActiveArea);
    }
    renderer->PopWorldMatrix();
    return true;
}

// ---- Text ----

bool CGUIAnimationButton3::SetText(const char16_t* key) {
    return m_pStaticText && m_pStaticText->SetLocalizedText(key);
}

const char16_t* CGUIAnimationButton3::GetText() { return m_pStaticText ? m_pStaticText->GetText() : nullptr; }

void CGUIAnimationButton3::OnStringsChanged() {
    if (m_pStaticText) m_pStaticText->OnStringsChanged();
    CGUIControl3::OnStringsChanged();
}

// ---- Hits and bounds ----

void CGUIAnimationButton3::SetPart(int32_t part, CEditParams* object) {
    auto* geometry = dynamic_cast<CGExpSimpleGeometryR*>(object);
    if (!geometry) return;
    if (part >= 1 && part <= kStates) {
        if (CAnimBtnState* look = PeekState(part - 1)) look->SetGeometry(geometry);
    } else if (part == 6) {
        geometry->GetBounds(m_rcActiveArea);
    } else if (part == 9) {
        CGRect area;
        geometry->GetBounds(area);
        GUIParts_EnsureCaption(m_pStaticText, this)->SetTextArea(area);
    }
}

bool CGUIAnimationButton3::HitTest(float x, float y, float* depth, bool visibleOnly) {
    if (visibleOnly && !(m_nGUICtrlFlags & GUICtrl_Visible)) return false;
    CGMatrix local;
    GetLocalTransform(local);
    bool hit = false;
    if (m_blActiveAreaEnable) {
        CGRect area;
        CGRect::TransformBoundsKeepZ(area, m_rcActiveArea, local);
        hit = area.Contains({x, y});
    }
    if (!hit && !m_blOnlyActiveAreaCollision) {
        if (m_pStaticText) {
            const CGVector2 p = PointToContent(x, y);
            hit = m_pStaticText->HitTest(p.x, p.y, nullptr, visibleOnly);
        }
        CGRect own;
        if (!hit && GetRect(own, false)) hit = own.Contains({x, y});
    }
    if (hit && depth) *depth = m_vPos.z;
    return hit;
}

bool CGUIAnimationButton3::GetRect(CGRect& out, bool world) {
    CGMatrix transform;
    if (world) {
        GetWorldTransform(transform);
    } else {
        GetLocalTransform(transform);
    }
    bool found = false;
    CGRect united;
    auto unite = [&](const CGRect& part) {
        if (!found) {
            united = part;
            found = true;
            return;
        }
        united.left = std::min(united.left, part.left);
        united.top = std::min(united.top, part.top);
        united.right = std::max(united.right, part.right);
        united.bottom = std::max(united.bottom, part.bottom);
    };
    CGRect part;
    if (!m_blOnlyActiveAreaCollision) {
        for (auto& state : m_pStates) {
            if (!state) continue;
            part = CGRect{};
            const bool hasBounds = state->GetBoundsTransformed(part, transform);
            // The first state present starts the rect even without bounds.
            if (hasBounds || !found) unite(part);
        }
        CGRect caption;
        if (m_pStaticText && m_pStaticText->GetRect(caption, false)) {
            unite(CGRect::TransformBoundsKeepZ(part, caption, transform));
        }
    }
    if (m_blActiveAreaEnable) unite(CGRect::TransformBoundsKeepZ(part, m_rcActiveArea, transform));
    if (found) out = united;
    return found;
}

// ---- Record and data block ----

bool CGUIAnimationButton3::TransferState(CRecordTransfer& t, int32_t index, CGERenderer* renderer,
                                         CGSndManager* sound) {
    bool present = m_pStates[index].Peek() != nullptr;
    return t.Optional(present, [&] {
        if (t.IsWriting()) return m_pStates[index]->Write(&t.File());
        if (!m_pStates[index]) m_pStates[index].Adopt(new CAnimBtnState());
        return m_pStates[index]->Read(&t.File(), renderer, sound);
    });
}

bool CGUIAnimationButton3::Transfer(CRecordTransfer& t, CGERenderer* renderer, CGSndManager* sound) {
    if (!(t.Version() && t.UInt32(m_dwTextColorN) && t.UInt32(m_dwTextColorMO) && t.UInt32(m_dwTextColorMC) &&
          t.UInt32(m_dwTextColorDis) && t.Bool(m_blActiveAreaEnable) && t.Components(m_rcActiveArea) &&
          t.Int32(m_nSysCmdID) && t.String(m_strUserCmdID) && t.String(m_strChanelID) &&
          GUIParts_Channel(t, m_pChanelCmd))) {
        return false;
    }
    for (int32_t i = 0; i < kStates; ++i) {
        if (!TransferState(t, i, renderer, sound)) return false;
    }
    if (!(GUIParts_Caption(t, m_pStaticText, this, renderer, sound) && GUIParts_Messages(t, m_pOnCmdMsgArray) &&
          t.Bool(m_blEnableFadeMouseOver) && t.Float(m_fFadeMouseOverTime) && t.Bool(m_blOnlyActiveAreaCollision) &&
          t.Float(m_fOnMouseOverExecCmdDelay) && GUIParts_Messages(t, m_pOnMouseOverCmdMsgArray) &&
          GUIParts_Messages(t, m_pOnMouseLeaveCmdMsgArray) && t.Float(m_fDA))) {
        return false;
    }
    for (CGVector2& delta : m_vTxtDelta) {
        if (!t.Components(delta)) return false;
    }
    if (!(t.Bool(m_blCommandToOnLBtnDown) && t.String(m_strLevelSysCmdID))) return false;
    return !t.From(2) || (t.Bool(m_blPlayOnOverDefaultSound) && t.String(m_strOnMouseMoveSnd));
}

bool CGUIAnimationButton3::Write(CGFile* file) {
    if (!CGUIControl3::Write(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kOwnVersion);
    return Transfer(t, nullptr, nullptr);
}

bool CGUIAnimationButton3::Read(CGFile* file, CGERenderer* renderer, CGSndManager* sound) {
    if (!CGUIControl3::Read(file, renderer, sound)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    if (!Transfer(t, renderer, sound)) return false;
    m_nAnimState = -1;
    SetAnimState(kAnimNormal);
    return true;
}

CGUIControlDataBlock* CGUIAnimationButton3::CreateDataBlock() {
    auto* block = new CGUIButtonDataBlock();
    FillDataBlock(block);
    return block;
}

bool CGUIAnimationButton3::FillDataBlock(CGUIControlDataBlock* block) {
    if (!CGUIControl3::FillDataBlock(block)) return false;
    if (block->GetType() != GUIBlock_Button) return true;
    if (auto* own = dynamic_cast<CGUIButtonDataBlock*>(block)) own->m_pChanelCmd.Assign(m_pChanelCmd.Peek());
    return true;
}

bool CGUIAnimationButton3::ApplyDataBlock(CGUIControlDataBlock* block) {
    if (!CGUIControl3::ApplyDataBlock(block)) return false;
    if (block->GetType() != GUIBlock_Button) return true;
    auto* own = dynamic_cast<CGUIButtonDataBlock*>(block);
    if (own && own->m_pChanelCmd) SetChanelCmd(own->m_pChanelCmd.Peek());
    return true;
}

}  // namespace KV3
