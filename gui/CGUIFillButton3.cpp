// The fill button: the fill, its mouse states, commands, drawing and hits.
#include "gui/CGUIFillButton3.h"

#include <algorithm>
#include <cmath>

#include "foundation/CGColor.h"
#include "foundation/CGMatrix.h"
#include "gui/CGUIManager3.h"
#include "gui/CGUIStaticText3.h"
#include "gui/GUIControlParts.h"
#include "gui/GUIMessageDelivery.h"
#include "render/CGERenderer.h"
#include "render/CGERTexture.h"
#include "render/CGExpSimpleGeometryR.h"
#include "scene/CGChanelData.h"
#include "scene/CGUIMessageArray.h"

namespace KV3 {
namespace {

// Runs a button that must fill up before it can be used. Update adds time to m_fFillElapsed, and
// SetFillProgress keeps the control Disabled until the fraction of m_fDelayTime reaches
// m_fMaxFillPercent, then makes it Normal, upon which Update posts the completion. A click posts
// the command, empties the fill and so disables the button again. Drawing picks a texture quarter
// by state and lays the filled part over the Disabled one. The caption colour is derived from the
// state, so ApplyCaptionColor has to follow state changes.
constexpr float kSizeTolerance = 0.00001f;
constexpr CGRect kClearedRect{-32.0f, -32.0f, 32.0f, 32.0f, 0.0f};
constexpr float kClearedDelay = 35.0f;

// Keeps GetFillOverlay from dividing by zero on a rect without width or height: a size closer to
// zero than the tolerance becomes 1, others pass unchanged, negative ones included.
float Divisor(float size) { return size > -kSizeTolerance && size < kSizeTolerance ? 1.0f : size; }

}  // namespace

// The button starts Normal, but the first Update that advances the fill disables it if the fill is
// still short of m_fMaxFillPercent.
CGUIFillButton3::CGUIFillButton3() : CGUIControl3(GUIKind_FillButton) {
    m_strID.Assign(u"fillbtn_");
    m_nGUICtrlFlags |= GUICtrl_WantUI;
    m_nCtrlStateFlags |= GUICtrlState_Normal;
    m_pOnCmdMsgArray.Adopt(new CGUIMessageArray());
    m_pOnFillCompleteMsgArray.Adopt(new CGUIMessageArray());
}

CGUIFillButton3::~CGUIFillButton3() { CGUIFillButton3::Clear(); }

// Both lists are emptied before release, so a post still holding one finds nothing more in it.
// Afterwards the pointers are null, which FireCommand and OnFillComplete allow for.
void CGUIFillButton3::Clear() {
    if (m_pOnCmdMsgArray) m_pOnCmdMsgArray->Clear();
    if (m_pOnFillCompleteMsgArray) m_pOnFillCompleteMsgArray->Clear();
    m_pOnCmdMsgArray.Release();
    m_pOnFillCompleteMsgArray.Release();
    m_pChanelCmd.Release();
    m_pTexture.Release();
    m_rcButtonRect = kClearedRect;
    m_nFillMode = kBottomToTop;
    m_fDelayTime = kClearedDelay;
    GUIParts_DropCaption(m_pStaticText);
    m_blActiveAreaEnable = false;
    m_blOnlyActiveAreaCollision = false;
    m_rcActiveArea = {};
    CGUIControl3::Clear();
}

// ---- The fill ----

float CGUIFillButton3::FillFraction(float elapsed, float total) {
    // Avoids dividing by a zero or negative total: the button then counts as full once any time
    // has passed. Otherwise the result is not limited: 7 of 35 gives 0.2, 70 of 35 gives 2.
    if (total <= 0.0f) return elapsed > 0.0f ? 1.0f : 0.0f;
    return elapsed / total;
}

// Returns true only on the step from Disabled to Normal, so a fill ends once. With total 35 and
// maximum 1, elapsed 34 disables the button; 35.1 is stored as 35, makes it Normal and returns
// true; the next call returns false. Only Update answers true by calling OnFillComplete; the other
// callers drop the result.
bool CGUIFillButton3::SetFillProgress(float elapsed, float total) {
    m_fDelayTime = total;
    m_fFillElapsed = elapsed;
    const float f = FillFraction(elapsed, total);
    // The limits are fractions, despite their names. With total 35 and minimum 0.2, an emptied
    // fill starts at 7, so 28 remain.
    if (m_fMinFillPercent > f) m_fFillElapsed = total * m_fMinFillPercent;
    bool ended = false;
    if (f >= m_fMaxFillPercent) {
        // A maximum below 1 ends the fill early: with 0.8 of 35 it ends at 28 and jumps to 35. A
        // button already MouseOver or MousePressed keeps that state, as only Disabled is replaced.
        m_fFillElapsed = total;
        if (m_nCtrlStateFlags & GUICtrlState_Disabled) {
            SetStateFlags(GUICtrlState_Normal);
            ended = true;
        }
    } else if (!(m_nCtrlStateFlags & GUICtrlState_Disabled)) {
        SetStateFlags(GUICtrlState_Disabled);
    }
    ApplyCaptionColor();
    return ended;
}

bool CGUIFillButton3::SetFillFraction(float fraction) { return SetFillProgress(fraction * m_fDelayTime, m_fDelayTime); }

void CGUIFillButton3::Restart() {
    // Lets a one-time button that has fired fill again, since Update stops on this flag.
    m_blFired = false;
    SetFillProgress(0.0f, m_fDelayTime);
}

void CGUIFillButton3::Update(float seconds) {
    // The completion list may release this control while it is being posted.
    CGCountedRef<CGUIControl3> self(this);
    CGUIControl3::Update(seconds);
    // Hidden or frozen buttons keep their elapsed time and go on from there later. A one-time
    // button stays empty and Disabled after its click until Restart or UnFreeze clears m_blFired.
    if ((m_blOneTime && m_blFired) || !IsVisible() || m_blFreezed) return;
    if (SetFillProgress(m_fFillElapsed + seconds, m_fDelayTime)) OnFillComplete();
}

// ---- Commands ----

void CGUIFillButton3::SetChanelCmd(CGChanelData* channel) { m_pChanelCmd.Assign(channel); }

// Posts in a fixed order: the button's own command message, the command list, then the channel
// data to the level. The list and the channel are each held by a local reference taken just before
// use, because an earlier post may have replaced or released the member.
void CGUIFillButton3::FireCommand(uint32_t flags) {
    CGUIPostGuard guard(*this, m_blPosting, u"CGUIFillButton3", m_strID.GetText());
    if (!guard) return;
    PostMessage(m_strID.GetText(), GUIMsg_Command, m_nSysCmdID, m_strUserCmdID.GetText(), static_cast<int32_t>(flags));
    CGCountedRef<CGUIMessageArray> list(m_pOnCmdMsgArray.Peek());
    if (list) GUIMessageArray_PostAll(list.Peek(), this);
    CGCountedRef<CGUIManager3> manager;
    manager.Adopt(GetManager());
    CGCountedRef<CGChanelData> channel(m_pChanelCmd.Peek());
    if (manager && channel) manager->SendChanelDataToLevel(m_strChanelID.GetText(), channel.Peek());
}

void CGUIFillButton3::OnFillComplete() {
    // Uses the same m_blPosting flag as FireCommand, so one guard covers both kinds of post.
    CGUIPostGuard guard(*this, m_blPosting, u"CGUIFillButton3", m_strID.GetText());
    if (!guard) return;
    PostMessage(m_strID.GetText(), GUIMsg_FillComplete, 0, nullptr, 0);
    CGCountedRef<CGUIMessageArray> list(m_pOnFillCompleteMsgArray.Peek());
    if (list) GUIMessageArray_PostAll(list.Peek(), this);
}

bool CGUIFillButton3::OnMessage(const char16_t* ctrlID, int32_t msgID, int32_t sysCmd, const char16_t* userCmd,
                                int32_t flags) {
    // A button without an ID of its own takes messages addressed to any ID.
    if (ctrlID && *ctrlID && m_strID.IsNotEmpty() && CompareID(ctrlID) != 0) return false;
    if (msgID == GUIMsg_Command) {
        switch (sysCmd) {
            case GUISysCmd_DoFill: SetFillFraction(1.0f); return true;
            // Reset, Freeze and UnFreeze change this button and then still go to the base; DoFill,
            // CommandOn and CommandOff end here.
            case GUISysCmd_Reset:
                m_blFreezed = false;
                Restart();
                break;
            case GUISysCmd_CommandOn:
            // Fires whatever the fill or the freeze state, and leaves the fill as it is; only a
            // click empties it.
            case GUISysCmd_CommandOff: FireCommand(static_cast<uint32_t>(flags)); return true;
            case GUISysCmd_Freeze: m_blFreezed = true; break;
            case GUISysCmd_UnFreeze:
                // Clearing this too lets a one-time button that has already fired fill again.
                m_blFired = false;
                m_blFreezed = false;
                break;
            default: break;
        }
    }
    return CGUIControl3::OnMessage(ctrlID, msgID, sysCmd, userCmd, flags);
}

bool CGUIFillButton3::OnChanelData(CGChanelData* channel) {
    // The kind check is what makes the static_cast below valid. Each flag bit is tested by itself,
    // so one packet can show the button, replace the data that FireCommand sends to the level and
    // restart the fill.
    if (!channel || channel->GetKind() != CGChanelData::kGUIButton) return false;
    auto* button = static_cast<CGGUIButtonChanelData*>(channel);
    if (button->m_nCmdFlags & CGGUIButtonChanelData::kSetVisible) SetVisibleFlag(button->m_blVisible);
    if (button->m_nCmdFlags & CGGUIButtonChanelData::kSetChanelData) SetChanelCmd(button->m_pReturnChanelData.Peek());
    if (button->m_nCmdFlags & CGGUIButtonChanelData::kReset) Restart();
    return true;
}

// ---- Mouse ----

void CGUIFillButton3::ApplyCaptionColor() {
    if (!m_pStaticText) return;
    m_pStaticText->m_dwFontColor =
        GUIParts_StateColor(m_nCtrlStateFlags, m_dwTextColorN, m_dwTextColorMO, m_dwTextColorMC, m_dwTextColorDis);
}

void CGUIFillButton3::NormalUnlessDisabled() {
    // Disabled marks a running fill. If the mouse moving away cleared it, SetFillProgress could
    // miss the step to Normal and the completion would not be posted.
    if ((m_nGUICtrlFlags & GUICtrl_WantUI) && !(m_nCtrlStateFlags & GUICtrlState_Disabled)) {
        SetStateFlags(GUICtrlState_Normal);
    }
}

int32_t CGUIFillButton3::OnMouseMove(float x, float y, uint32_t keys) {
    int32_t result = CGUIControl3::OnMouseMove(x, y, keys);
    if ((result & GUIMouse_Took) && !m_blFreezed) {
        result |= GUIMouse_Caught;
        if (keys & 1u) {
            // A button held while moving over the control counts as a press, so a drag that began
            // elsewhere fires on release here.
            m_blPressed = true;
            SetStateFlags(GUICtrlState_MousePressed);
        } else {
            SetStateFlags(GUICtrlState_MouseOver);
        }
    } else {
        NormalUnlessDisabled();
    }
    ApplyCaptionColor();
    return result;
}

int32_t CGUIFillButton3::OnLButtonDown(float x, float y, uint32_t keys) {
    CGCountedRef<CGUIControl3> self(this);
    int32_t result = CGUIControl3::OnLButtonDown(x, y, keys);
    if ((result & GUIMouse_Took) && !m_blFreezed) {
        m_blPressed = true;
        SetStateFlags(GUICtrlState_MousePressed);
        result |= GUIMouse_Caught;
    } else {
        m_blPressed = false;
        NormalUnlessDisabled();
    }
    ApplyCaptionColor();
    return result;
}

int32_t CGUIFillButton3::OnLButtonUp(float x, float y, uint32_t keys) {
    // FireCommand may lead to the release of this control, while the fill and flags are still
    // written after it.
    CGCountedRef<CGUIControl3> self(this);
    int32_t result = CGUIControl3::OnLButtonUp(x, y, keys);
    if ((result & GUIMouse_Took) && !m_blFreezed) {
        if ((m_nCtrlStateFlags & GUICtrlState_MousePressed) && m_blPressed) {
            // The command goes out while the button is still MousePressed. Emptying the fill
            // afterwards disables it, and m_blFired then stops the refill of a one-time button.
            FireCommand(keys);
            SetFillProgress(0.0f, m_fDelayTime);
            m_blFired = true;
        } else {
            SetStateFlags(GUICtrlState_MouseOver);
        }
        m_blPressed = false;
        result |= GUIMouse_Caught;
    } else {
        NormalUnlessDisabled();
    }
    ApplyCaptionColor();
    return result;
}

void CGUIFillButton3::OnMouseLeave(uint32_t keys) {
    CGUIControl3::OnMouseLeave(keys);
    NormalUnlessDisabled();
    // Without this, a press from before the mouse left would still be remembered at a later button
    // up.
    m_blPressed = false;
    ApplyCaptionColor();
}

// ---- Caption and texture ----

bool CGUIFillButton3::SetText(const char16_t* key) {
    // The result tells only whether there is a caption to take the text.
    if (m_pStaticText) m_pStaticText->SetLocalizedText(key);
    return m_pStaticText.Peek() != nullptr;
}

const char16_t* CGUIFillButton3::GetText() { return m_pStaticText ? m_pStaticText->GetText() : nullptr; }

void CGUIFillButton3::OnStringsChanged() {
    if (m_pStaticText) m_pStaticText->OnStringsChanged();
    CGUIControl3::OnStringsChanged();
}

void CGUIFillButton3::TakeTexture(CGERenderer* renderer) {
    // The old texture and scales go first, so an empty name or a failed load leaves no picture and
    // scales of 1 instead of values from the previous file.
    m_pTexture.Release();
    m_fTexScaleU = 1.0f;
    m_fTexScaleV = 1.0f;
    if (!renderer || !m_strTexFilename.IsNotEmpty()) return;
    renderer->ChangeToDataFolder();
    const auto filter = static_cast<uint32_t>(renderer->GetDefaultTexturePool());
    m_pTexture.Adopt(renderer->GetTexture(plat::gfx::Format::A8R8G8B8, filter, plat::gfx::Pool::Managed, filter, true,
                                          m_strTexFilename.GetText(), nullptr));
    if (!m_pTexture) return;
    const CGVector2 scale = m_pTexture->GetUVScale();
    m_fTexScaleU = scale.x;
    m_fTexScaleV = scale.y;
}

void CGUIFillButton3::LoadTexture() {
    CGCountedRef<CGUIManager3> manager;
    manager.Adopt(GetManager());
    // Without a manager the texture held stays; with a manager that has no renderer, TakeTexture
    // releases it.
    if (manager) TakeTexture(manager->PeekRenderer());
    ApplyCaptionColor();
}

void CGUIFillButton3::OnCreateResources(CGERenderer* renderer, int32_t type) {
    GUIParts_Resources(m_pStaticText.Peek(), {}, renderer, type, true);
    // The renderer is tested here because TakeTexture would drop the present texture when given
    // null.
    if (type == GUIResource_Managed && renderer) TakeTexture(renderer);
    CGUIControl3::OnCreateResources(renderer, type);
}

void CGUIFillButton3::OnReleaseResources(CGERenderer* renderer, int32_t type) {
    CGUIControl3::OnReleaseResources(renderer, type);
    GUIParts_Resources(m_pStaticText.Peek(), {}, renderer, type, false);
    if (type == GUIResource_Managed) m_pTexture.Release();
}

// ---- Drawing ----

void CGUIFillButton3::GetQuadrant(uint32_t stateBit, float uv[4]) const {
    // The texture is a two by two sheet: Normal top left, MouseOver top right, MousePressed bottom
    // left, Disabled bottom right. With both scales 1, Disabled gives 0.5, 0.5, 1, 1. Any other
    // bit gives the Normal quarter.
    const float u = m_fTexScaleU;
    const float v = m_fTexScaleV;
    const bool right = stateBit == GUICtrlState_MouseOver || stateBit == GUICtrlState_Disabled;
    const bool bottom = stateBit == GUICtrlState_MousePressed || stateBit == GUICtrlState_Disabled;
    uv[0] = right ? u / 2 : 0.0f;
    uv[1] = bottom ? v / 2 : 0.0f;
    uv[2] = right ? u : u / 2;
    uv[3] = bottom ? v : v / 2;
}

bool CGUIFillButton3::GetFillOverlay(CGRect& rect, float uv[4]) const {
    float f = FillFraction(m_fFillElapsed, m_fDelayTime);
    // The maximum is applied last, so it wins if the two limits cross.
    if (f < m_fMinFillPercent) f = m_fMinFillPercent;
    if (f > m_fMaxFillPercent) f = m_fMaxFillPercent;
    const CGRect& b = m_rcButtonRect;
    const float w = b.right - b.left;
    const float h = b.bottom - b.top;
    const float u = m_fTexScaleU / 2;
    const float v = m_fTexScaleV / 2;
    // Starts from the whole button and the Normal quarter; each mode then moves one edge of both.
    // An unknown mode returns false and nothing is laid over.
    rect = b;
    uv[0] = 0.0f;
    uv[1] = 0.0f;
    uv[2] = u;
    uv[3] = v;
    switch (m_nFillMode) {
        case kLeftToRight:
            // The edge is cut to a whole unit and the texture coordinate is taken from the cut
            // edge, so the picture is uncovered, not squeezed. From -32 to 32 at 0.3, the edge
            // -12.8 becomes -12, and with scale 1 the coordinate is 20 / 64 * 0.5 = 0.15625.
            rect.right = std::trunc(b.left + w * f);
            uv[2] = (rect.right - b.left) / Divisor(w) * u;
            return true;
        case kRightToLeft:
            rect.left = std::trunc(b.right - w * f);
            uv[0] = (1.0f - (b.right - rect.left) / Divisor(w)) * u;
            return true;
        case kTopToBottom:
            rect.bottom = std::trunc(b.top + h * f);
            uv[3] = (rect.bottom - b.top) / Divisor(h) * v;
            return true;
        case kBottomToTop:
            rect.top = std::trunc(b.bottom - h * f);
            // The upper part of the picture is skipped: at 0.25 of a height from -32 to 32 the top
            // is 16, and with scale 1 the coordinate is (1 - 16 / 64) * 0.5 = 0.375.
            uv[1] = (1.0f - (b.bottom - rect.top) / Divisor(h)) * v;
            return true;
        default: return false;
    }
}

bool CGUIFillButton3::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    CGMatrix local;
    GetLocalTransform(local);
    renderer->PushWorldMatrix();
    renderer->MultiplyWorldMatrix(local);
    renderer->ApplyTransforms();
    const float alpha = GetEffectiveAlpha();
    const uint32_t color = ColorARGB_ScaleAlpha(0xFFFFFFFFu, alpha);
    // Several state bits can be set at once; the first match in this order is the only one drawn,
    // so Disabled wins.
    static constexpr uint32_t kOrder[] = {GUICtrlState_Disabled, GUICtrlState_MousePressed, GUICtrlState_MouseOver,
                                          GUICtrlState_Normal};
    if (m_pTexture) {
        for (uint32_t state : kOrder) {
            if (!(m_nCtrlStateFlags & state)) continue;
            float uv[4];
            GetQuadrant(state, uv);
            renderer->DrawTexturedRect(m_pTexture.Peek(), m_rcButtonRect, color, uv[0], uv[1], uv[2], uv[3]);
            CGRect overlay;
            // The overlay shows the Normal picture growing over the Disabled one and reuses uv,
            // which is no longer needed for the base picture.
            if (state == GUICtrlState_Disabled && m_fDelayTime > m_fFillElapsed && GetFillOverlay(overlay, uv)) {
                const uint32_t fill = ColorARGB_ScaleAlpha(0xFFFFFFFFu, m_fFillAlpha * alpha);
                renderer->DrawTexturedRect(m_pTexture.Peek(), overlay, fill, uv[0], uv[1], uv[2], uv[3]);
            }
            break;
        }
    }
    // Drawn before the matrix is popped, so the caption moves with the button, and last, so it
    // lies on top. It is drawn even without a texture.
    if (m_pStaticText) m_pStaticText->Render(renderer);
    renderer->PopWorldMatrix();
    return false;
}

// ---- Hits and bounds ----

bool CGUIFillButton3::HitTest(float x, float y, float* depth, bool visibleOnly) {
    if (visibleOnly && !(m_nGUICtrlFlags & GUICtrl_Visible)) return false;
    const CGVector2 p = PointToContent(x, y);
    // The active area comes first and may reach beyond the button. Its depth is used even where
    // the caption or the button also lies under the point.
    if (m_blActiveAreaEnable && m_rcActiveArea.Contains(p)) {
        if (depth) *depth = m_rcActiveArea.z + m_vPos.z;
        return true;
    }
    // Leaves out both caption and button rect; if the active area is switched off too, no point
    // hits.
    if (m_blOnlyActiveAreaCollision) return false;
    float captionDepth = 0.0f;
    // The caption is asked in the button's own coordinates, so its depth still needs the button's
    // z added.
    if (m_pStaticText && m_pStaticText->HitTest(p.x, p.y, &captionDepth, visibleOnly)) {
        if (depth) *depth = captionDepth + m_vPos.z;
        return true;
    }
    if (!m_rcButtonRect.Contains(p)) return false;
    if (depth) *depth = m_rcButtonRect.z + m_vPos.z;
    return true;
}

bool CGUIFillButton3::GetRect(CGRect& out, bool world) {
    CGRect united = m_rcButtonRect;
    auto unite = [&](const CGRect& part) {
        united.left = std::min(united.left, part.left);
        united.top = std::min(united.top, part.top);
        united.right = std::max(united.right, part.right);
        united.bottom = std::max(united.bottom, part.bottom);
    };
    CGRect caption;
    // The caption's rect is taken without world placement because the united rect is transformed
    // as a whole at the end; a world rect here would be moved twice.
    if (m_pStaticText && m_pStaticText->GetRect(caption, false)) unite(caption);
    if (m_blActiveAreaEnable) unite(m_rcActiveArea);
    TransformedArea(united, out, world);
    return true;
}

void CGUIFillButton3::SetPart(int32_t part, CEditParams* object) {
    auto* geometry = dynamic_cast<CGExpSimpleGeometryR*>(object);
    // Part 6 sets the active area and any other number the button rect. Objects that are not
    // simple geometry change nothing, and setting the area does not switch it on.
    if (geometry) geometry->GetBounds(part == 6 ? m_rcActiveArea : m_rcButtonRect);
}

}  // namespace KV3
