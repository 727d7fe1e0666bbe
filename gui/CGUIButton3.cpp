// The button: mouse states, commands, blinking, the rest delay, drawing and
// hits.
#include "gui/CGUIButton3.h"

#include <algorithm>

#include "audio/CGSndManager.h"
#include "foundation/CGColor.h"
#include "foundation/CGMatrix.h"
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

constexpr uint32_t kCollisionOutline = 0xFF00FF00u;
constexpr float kFadeTimeTolerance = 0.00001f;

}  // namespace

CGUIButton3::CGUIButton3() : CGUIControl3(GUIKind_Button) {
    m_strID.Assign(u"btn_");
    m_nGUICtrlFlags |= GUICtrl_WantUI;
    m_nCtrlStateFlags |= GUICtrlState_Normal;
    m_pOnCmdMsgArray.Adopt(new CGUIMessageArray());
    m_pOnMouseOverCmdMsgArray.Adopt(new CGUIMessageArray());
    m_pOnMouseLeaveCmdMsgArray.Adopt(new CGUIMessageArray());
}

CGUIButton3::~CGUIButton3() { CGUIButton3::Clear(); }

CGUIButton3* CGUIButton3::Clone() {
    auto* copy = new CGUIButton3();
    copy->CopyFrom(this);
    return copy;
}

void CGUIButton3::Clear() {
    if (m_pOnCmdMsgArray) m_pOnCmdMsgArray->Clear();
    if (m_pOnMouseOverCmdMsgArray) m_pOnMouseOverCmdMsgArray->Clear();
    m_pOnCmdMsgArray.Release();
    m_pOnMouseOverCmdMsgArray.Release();
    m_pOnMouseLeaveCmdMsgArray.Release();
    m_pChanelCmd.Release();
    for (auto& geometry : m_pGeometry) geometry.Release();
    GUIParts_DropCaption(m_pStaticText);
    m_arrCollisGeom.RemoveAll();
    m_strLevelSysCmdID.Clear();
    m_strUserCmdID.Clear();
    CGUIControl3::Clear();
}

// ---- Parts ----

int32_t CGUIButton3::StateIndex(uint32_t state) {
    if (state & GUICtrlState_Disabled) return kDisabled;
    if (state & GUICtrlState_Normal) return kNormal;
    if (state & GUICtrlState_MouseOver) return kOver;
    if (state & GUICtrlState_MousePressed) return kPressed;
    return -1;
}

void CGUIButton3::SetChanelCmd(CGChanelData* channel) { m_pChanelCmd.Assign(channel); }

CGUIStaticText3* CGUIButton3::GetOrCreateStaticText() {
    CGUIStaticText3* caption = GUIParts_EnsureCaption(m_pStaticText, this);
    caption->AddRef();
    return caption;
}

bool CGUIButton3::SetStateGeometry(uint32_t stateBit, CGExpSimpleGeometryR* geometry) {
    if (stateBit != GUICtrlState_Normal && stateBit != GUICtrlState_MouseOver &&
        stateBit != GUICtrlState_MousePressed && stateBit != GUICtrlState_Disabled) {
        return false;
    }
    m_pGeometry[StateIndex(stateBit)].Assign(geometry);
    return geometry != nullptr;
}

bool CGUIButton3::AddCollisionGeometry(CGExpSimpleGeometryR* geometry) { return m_arrCollisGeom.Add(geometry); }

CGExpSimpleGeometryR* CGUIButton3::PeekStateGeometry(int32_t index) const {
    return index >= 0 && index < kStates ? m_pGeometry[index].Peek() : nullptr;
}

void CGUIButton3::SetBlinkMode(bool on, float speed) {
    const uint32_t wantTU = GUICtrl_WantTU;
    ModifyGUIFlags(on ? wantTU : 0u, on ? 0u : wantTU);
    m_blBlinkMode = on;
    m_fDA = speed;
    m_fBlinkAlpha = on ? 0.0f : 1.0f;
}

bool CGUIButton3::SetText(const char16_t* key) { return m_pStaticText && m_pStaticText->SetLocalizedText(key); }

const char16_t* CGUIButton3::GetText() { return m_pStaticText ? m_pStaticText->GetText() : nullptr; }

void CGUIButton3::OnStringsChanged() {
    if (m_pStaticText) m_pStaticText->OnStringsChanged();
    CGUIControl3::OnStringsChanged();
}

void CGUIButton3::SetPart(int32_t part, CEditParams* object) {
    auto* geometry = dynamic_cast<CGExpSimpleGeometryR*>(object);
    if (part >= 1 && part <= kStates) {
        m_pGeometry[part - 1].Assign(geometry);
        return;
    }
    if (!geometry) return;
    CGRect bounds;
    if (part == 6) {
        geometry->GetBounds(m_rcActiveArea);
    } else if (part == 9 && geometry->GetBounds(bounds)) {
        GUIParts_EnsureCaption(m_pStaticText, this)->SetTextArea(bounds);
    }
}

// ---- Commands ----

void CGUIButton3::PostList(CGUIMessageArray* list) {
    CGCountedRef<CGUIMessageArray> held(list);
    if (held) GUIMessageArray_PostAll(held.Peek(), this);
}

void CGUIButton3::FireCommand(uint32_t flags) {
    CGUIPostGuard guard(m_blPosting, u"CGUIButton3", m_strID.GetText());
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

void CGUIButton3::FireMouseOverCommand(uint32_t) {
    CGUIPostGuard guard(m_blPosting, u"CGUIButton3", m_strID.GetText());
    if (guard) PostList(m_pOnMouseOverCmdMsgArray.Peek());
}

void CGUIButton3::EnableCommand(const char16_t* name) {
    if (!name || !m_strLevelSysCmdID.IsNotEmpty() || m_strLevelSysCmdID.CompareText(name) != 0) return;
    ModifyGUIFlags(GUICtrl_Visible, 0);
    ModifyStateFlags(0, GUICtrlState_Disabled);
}

void CGUIButton3::DisableCommand(const char16_t* name) {
    if (!name || !m_strLevelSysCmdID.IsNotEmpty() || m_strLevelSysCmdID.CompareText(name) != 0) return;
    ModifyGUIFlags(0, GUICtrl_Visible);
    ModifyStateFlags(GUICtrlState_Disabled, 0);
}

bool CGUIButton3::OnMessage(const char16_t* ctrlID, int32_t msgID, int32_t sysCmd, const char16_t* userCmd,
                            int32_t flags) {
    if (ctrlID && *ctrlID && m_strID.IsNotEmpty() && CompareID(ctrlID) != 0) return false;
    if (msgID == GUIMsg_Command) {
        switch (sysCmd) {
            case GUISysCmd_BlinkOn: SetBlinkMode(true, m_fDA); return true;
            case GUISysCmd_BlinkOff: SetBlinkMode(false, m_fDA); return true;
            case GUISysCmd_CommandOn:
            case GUISysCmd_CommandOff: FireCommand(static_cast<uint32_t>(flags)); return true;
            default: break;
        }
    }
    return CGUIControl3::OnMessage(ctrlID, msgID, sysCmd, userCmd, flags);
}

bool CGUIButton3::OnChanelData(CGChanelData* channel) {
    if (!channel || channel->GetKind() != CGChanelData::kGUIButton) return false;
    auto* button = static_cast<CGGUIButtonChanelData*>(channel);
    if (button->m_nCmdFlags & CGGUIButtonChanelData::kSetVisible) SetVisibleFlag(button->m_blVisible);
    if (button->m_nCmdFlags & CGGUIButtonChanelData::kSetChanelData) SetChanelCmd(button->m_pReturnChanelData.Peek());
    return true;
}

// ---- Mouse ----

uint32_t CGUIButton3::StateColor() const {
    return GUIParts_StateColor(m_nCtrlStateFlags, m_dwTextColorN, m_dwTextColorMO, m_dwTextColorMC, m_dwTextColorDis);
}

void CGUIButton3::ApplyCaptionColor() {
    if (m_pStaticText) m_pStaticText->m_dwFontColor = StateColor();
}

void CGUIButton3::ResetToNormal() {
    if (!(m_nGUICtrlFlags & GUICtrl_WantUI) || (m_nCtrlStateFlags & GUICtrlState_Disabled)) return;
    if (m_blEnableFadeMouseOver && (m_nCtrlStateFlags & (GUICtrlState_MouseOver | GUICtrlState_MousePressed))) {
        m_fFadeMouseOverLeft = m_fFadeMouseOverTime;
    }
    SetStateFlags(GUICtrlState_Normal);
}

void CGUIButton3::PlayEnterSound() {
    const char16_t* name = m_strOnMouseMoveSnd.IsNotEmpty() ? m_strOnMouseMoveSnd.GetText()
                           : m_blPlayOnOverDefaultSound   ? u"button_over"
                                                          : nullptr;
    if (!name) return;
    CGCountedRef<CGUIManager3> manager;
    manager.Adopt(GetManager());
    if (manager && manager->PeekSoundManager()) manager->PeekSoundManager()->PlaySound(name);
}

int32_t CGUIButton3::OnMouseMove(float x, float y, uint32_t keys) {
    CGCountedRef<CGUIControl3> self(this);
    int32_t result = CGUIControl3::OnMouseMove(x, y, keys);
    if (result & GUIMouse_Took) {
        result |= GUIMouse_Caught;
        if (keys & 1u) {
            m_nMouseOverState = 0;
            SetStateFlags(GUICtrlState_MousePressed);
        } else {
            SetStateFlags(GUICtrlState_MouseOver);
            if (m_nMouseOverState == 0) {
                m_nMouseOverState = 1;
                m_fMouseOverTime = 0.0f;
                PlayEnterSound();
            } else if (m_nMouseOverState == 1 && m_fMouseOverTime >= m_fOnMouseOverExecCmdDelay) {
                m_nMouseOverState = 2;
                FireMouseOverCommand(keys);
            }
        }
    } else {
        m_nMouseOverState = 0;
        ResetToNormal();
    }
    ApplyCaptionColor();
    return result;
}

int32_t CGUIButton3::OnLButtonDown(float x, float y, uint32_t keys) {
    CGCountedRef<CGUIControl3> self(this);
    int32_t result = CGUIControl3::OnLButtonDown(x, y, keys);
    if (result & GUIMouse_Took) {
        m_blPressed = true;
        m_nMouseOverState = 2;
        SetStateFlags(GUICtrlState_MousePressed);
        result |= GUIMouse_Caught;
        if (m_blCommandToOnLBtnDown) {
            m_blPressed = false;
            FireCommand(keys);
        }
    } else {
        m_blPressed = false;
        ResetToNormal();
    }
    ApplyCaptionColor();
    return result;
}

int32_t CGUIButton3::OnLButtonUp(float x, float y, uint32_t keys) {
    CGCountedRef<CGUIControl3> self(this);
    int32_t result = CGUIControl3::OnLButtonUp(x, y, keys);
    if (result & GUIMouse_Took) {
        if ((m_nCtrlStateFlags & GUICtrlState_MousePressed) && m_blPressed && !m_blCommandToOnLBtnDown) {
            FireCommand(keys);
        }
        m_blPressed = false;
        if (!(m_nCtrlStateFlags & GUICtrlState_Disabled)) SetStateFlags(GUICtrlState_MouseOver);
        result |= GUIMouse_Caught;
    } else {
        ResetToNormal();
    }
    ApplyCaptionColor();
    return result;
}

void CGUIButton3::OnMouseLeave(uint32_t keys) {
    CGCountedRef<CGUIControl3> self(this);
    m_nMouseOverState = 0;
    CGUIControl3::OnMouseLeave(keys);
    ResetToNormal();
    m_blPressed = false;
    ApplyCaptionColor();
    CGUIPostGuard guard(m_blPosting, u"CGUIButton3", m_strID.GetText());
    if (guard) PostList(m_pOnMouseLeaveCmdMsgArray.Peek());
}

// ---- Time ----

void CGUIButton3::Update(float seconds) {
    CGCountedRef<CGUIControl3> self(this);
    CGUIControl3::Update(seconds);
    if (!IsVisible()) return;
    if (m_blBlinkMode) {
        m_fBlinkAlpha += seconds * m_fDA;
        if (m_fBlinkAlpha >= 1.0f) {
            m_fBlinkAlpha = 1.0f;
            m_fDA = -m_fDA;
        }
        if (m_fBlinkAlpha <= 0.0f) {
            m_fBlinkAlpha = 0.0f;
            m_fDA = -m_fDA;
        }
    }
    if (m_blEnableFadeMouseOver && m_fFadeMouseOverLeft >= 0.0f) m_fFadeMouseOverLeft -= seconds;
    if (m_nMouseOverState != 1) return;
    m_fMouseOverTime += seconds;
    if (m_fMouseOverTime >= m_fOnMouseOverExecCmdDelay && (m_nCtrlStateFlags & GUICtrlState_MouseOver)) {
        m_nMouseOverState = 2;
        FireMouseOverCommand(0);
    }
}

// ---- Device and drawing ----

void CGUIButton3::OnCreateResources(CGERenderer* renderer, int32_t type) {
    if (m_pStaticText) m_pStaticText->OnCreateResources(renderer, type);
    for (auto& geometry : m_pGeometry) {
        if (geometry) geometry->OnCreateResources(renderer, type);
    }
    CGUIControl3::OnCreateResources(renderer, type);
}

void CGUIButton3::OnReleaseResources(CGERenderer* renderer, int32_t type) {
    CGUIControl3::OnReleaseResources(renderer, type);
    if (m_pStaticText) m_pStaticText->OnReleaseResources(renderer, type);
    for (auto& geometry : m_pGeometry) {
        if (geometry) geometry->OnReleaseResources(renderer, type);
    }
}

void CGUIButton3::RenderGeometry(CGERenderer* renderer, CGExpSimpleGeometryR* geometry, float alpha) {
    geometry->SetAlpha(alpha);
    geometry->Render(renderer);
}

bool CGUIButton3::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    CGMatrix local;
    GetLocalTransform(local);
    renderer->PushWorldMatrix();
    renderer->MultiplyWorldMatrix(local);
    const float alpha = GetEffectiveAlpha();
    const int32_t index = StateIndex(m_nCtrlStateFlags);
    if (CGExpSimpleGeometryR* geometry = PeekStateGeometry(index)) RenderGeometry(renderer, geometry, alpha);
    CGExpSimpleGeometryR* over = m_pGeometry[kOver].Peek();
    if (over && !(m_nCtrlStateFlags & GUICtrlState_MouseOver)) {
        if (m_blBlinkMode) {
            RenderGeometry(renderer, over, alpha * m_fBlinkAlpha);
        } else if (m_blEnableFadeMouseOver && m_fFadeMouseOverLeft > 0.0f) {
            const bool instant = m_fFadeMouseOverTime > -kFadeTimeTolerance && m_fFadeMouseOverTime < kFadeTimeTolerance;
            RenderGeometry(renderer, over, instant ? 1.0f : alpha * m_fFadeMouseOverLeft / m_fFadeMouseOverTime);
        }
    }
    if (m_pStaticText) {
        m_pStaticText->m_dwFontColor = StateColor();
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
        for (CGExpSimpleGeometryR* geometry : m_arrCollisGeom) geometry->RenderWireframe(renderer, kCollisionOutline);
    }
    renderer->PopWorldMatrix();
    return true;
}

// ---- Hits and bounds ----

bool CGUIButton3::HitTest(float x, float y, float* depth, bool visibleOnly) {
    if (visibleOnly && !(m_nGUICtrlFlags & GUICtrl_Visible)) return false;
    CGMatrix local;
    GetLocalTransform(local);
    if (m_blActiveAreaEnable) {
        CGRect area;
        CGRect::TransformBoundsKeepZ(area, m_rcActiveArea, local);
        if (area.Contains({x, y})) {
            if (depth) *depth = m_vPos.z;
            return true;
        }
        for (CGExpSimpleGeometryR* geometry : m_arrCollisGeom) {
            if (geometry->HitTestTransformed(x, y, depth, local)) return true;
        }
    }
    if (m_blOnlyActiveAreaCollision) return false;
    bool hit = false;
    if (m_pStaticText) {
        const CGVector2 p = PointToContent(x, y);
        hit = m_pStaticText->HitTest(p.x, p.y, nullptr, visibleOnly);
    }
    CGExpSimpleGeometryR* geometry = PeekStateGeometry(StateIndex(m_nCtrlStateFlags));
    if (!hit && geometry) hit = geometry->HitTestTransformed(x, y, nullptr, local);
    if (hit && depth) *depth = m_vPos.z;
    return hit;
}

bool CGUIButton3::GetRect(CGRect& out, bool world) {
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
    for (auto& geometry : m_pGeometry) {
        if (geometry && geometry->GetBoundsTransformed(part, transform)) unite(part);
    }
    CGRect caption;
    if (m_pStaticText && m_pStaticText->GetRect(caption, false)) unite(CGRect::TransformBoundsKeepZ(part, caption, transform));
    if (m_blActiveAreaEnable) unite(CGRect::TransformBoundsKeepZ(part, m_rcActiveArea, transform));
    if (found) out = united;
    return found;
}

}  // namespace KV3
