// The button: mouse states, commands, blinking, the rest delay, drawing and
// hits.
#include "gui/CGUIButton3.h"

#include "foundation/CGMatrix.h"
#include "gui/CGUIStaticText3.h"
#include "gui/GUIControlParts.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3 {
namespace {

// Turns mouse input, messages and frame time into button states, commands and drawing. The mouse
// handlers let the common control decide whether the pointer took the event, then set the state
// flags; StateIndex maps those flags to the geometry and caption offset that Render uses. A click,
// a rest on the button and a leave post through the shared base, while Update advances the blink,
// the fade and the rest timer that the mouse handlers started. HitTest feeds this cycle, so the
// state's geometry affects what the pointer can hit.
constexpr uint32_t kCollisionOutline = 0xFF00FF00u;

}  // namespace

CGUIButton3::CGUIButton3() : CGUIButtonBase3(GUIKind_Button, u"CGUIButton3") {}

CGUIButton3::~CGUIButton3() { CGUIButton3::Clear(); }

// Releases the button's parts before the common control clears its own. The message lists are null
// afterwards, which posting tolerates and copying repairs by creating them again.
void CGUIButton3::Clear() {
    ClearButtonParts();
    for (auto& geometry : m_pGeometry) geometry.Release();
    m_arrCollisGeom.RemoveAll();
    m_strLevelSysCmdID.Clear();
    m_strUserCmdID.Clear();
    CGUIControl3::Clear();
}

// ---- Parts ----

bool CGUIButton3::SetStateGeometry(uint32_t stateBit, CGExpSimpleGeometryR* geometry) {
    // Exactly one state bit is accepted, so a combination such as Normal with MouseOver is refused
    // and no slot changes.
    if (stateBit != GUICtrlState_Normal && stateBit != GUICtrlState_MouseOver &&
        stateBit != GUICtrlState_MousePressed && stateBit != GUICtrlState_Disabled) {
        return false;
    }
    // A null geometry still empties the slot, although the result is then false.
    m_pGeometry[StateIndex(stateBit)].Assign(geometry);
    return geometry != nullptr;
}

bool CGUIButton3::AddCollisionGeometry(CGExpSimpleGeometryR* geometry) { return m_arrCollisGeom.Add(geometry); }

CGExpSimpleGeometryR* CGUIButton3::PeekStateGeometry(int32_t index) const {
    // StateIndex gives -1 when no state bit is set; the range check turns that into null, and
    // Render then draws no state image.
    return index >= 0 && index < kStates ? m_pGeometry[index].Peek() : nullptr;
}

void CGUIButton3::SetPart(int32_t part, CEditParams* object) {
    auto* geometry = dynamic_cast<CGExpSimpleGeometryR*>(object);
    // Part numbers start at 1 and slots at 0, so part 2 fills slot 1. An object that is null or no
    // geometry empties the slot, while the area parts below ignore it.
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

bool CGUIButton3::OnMessage(const char16_t* ctrlID, int32_t msgID, int32_t sysCmd, const char16_t* userCmd,
                            int32_t flags) {
    // A message for another ID is refused, but only when both sides have one: a null or empty
    // target, or a button without an ID, lets it through.
    if (ctrlID && *ctrlID && m_strID.IsNotEmpty() && CompareID(ctrlID) != 0) return false;
    if (msgID == GUIMsg_Command && OnButtonCommand(sysCmd, flags)) return true;
    return CGUIControl3::OnMessage(ctrlID, msgID, sysCmd, userCmd, flags);
}

// ---- Mouse ----

void CGUIButton3::ResetToNormal() {
    // The fade must start before the state changes, because StartFade looks for the over or
    // pressed flag. Once the state is Normal, further calls do not restart the fade.
    if (!(m_nGUICtrlFlags & GUICtrl_WantUI) || (m_nCtrlStateFlags & GUICtrlState_Disabled)) return;
    StartFade();
    SetStateFlags(GUICtrlState_Normal);
}

int32_t CGUIButton3::OnMouseMove(float x, float y, uint32_t keys) {
    // Commands and lists posted from here can make a handler drop the button; this reference keeps
    // it alive until the method returns. The other mouse handlers and Update do the same.
    CGCountedRef<CGUIControl3> self(this);
    int32_t result = CGUIControl3::OnMouseMove(x, y, keys);
    if (result & GUIMouse_Took) {
        result |= GUIMouse_Caught;
        if (keys & 1u) {
            // Moving in with the button held shows the pressed look but leaves m_blPressed alone,
            // so a press begun elsewhere does not click here on release. The rest state goes back
            // to 0, so the next free move counts as a new entry.
            m_nMouseOverState = 0;
            SetStateFlags(GUICtrlState_MousePressed);
        } else {
            SetStateFlags(GUICtrlState_MouseOver);
            // The rest state runs from 0 (not entered) through 1 (resting, timer running) to 2
            // (rest command done). The sound therefore plays once per entry, and either this
            // method or Update fires the rest list, whichever sees the delay pass first.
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
        // State 2 skips the rest command, since a press has already used this visit.
        m_nMouseOverState = 2;
        SetStateFlags(GUICtrlState_MousePressed);
        result |= GUIMouse_Caught;
        if (m_blCommandToOnLBtnDown) {
            // Cleared before firing, so neither the release nor a handler that runs meanwhile
            // finds a pending press.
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
        // A click needs a press that began on this button and a state that is still pressed.
        // Buttons that fire on the press are left out, or they would fire twice.
        if ((m_nCtrlStateFlags & GUICtrlState_MousePressed) && m_blPressed && !m_blCommandToOnLBtnDown) {
            FireCommand(keys);
        }
        m_blPressed = false;
        // The command just fired may have disabled the button; setting MouseOver regardless would
        // overwrite that.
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
    // Posted last, so handlers of the leave list find the button already reset.
    PostLeaveList();
}

// ---- Time ----

void CGUIButton3::Update(float seconds) {
    CGCountedRef<CGUIControl3> self(this);
    CGUIControl3::Update(seconds);
    // While hidden, the blink, the fade and the rest timer stand still.
    if (!IsVisible()) return;
    if (m_blBlinkMode) AdvanceBlink(seconds);
    AdvanceFadeAndRest(seconds);
}

// ---- Device and drawing ----

void CGUIButton3::OnCreateResources(CGERenderer* renderer, int32_t type) {
    CreateLookResources(renderer, type, m_pGeometry);
}

void CGUIButton3::OnReleaseResources(CGERenderer* renderer, int32_t type) {
    ReleaseLookResources(renderer, type, m_pGeometry);
}

void CGUIButton3::RenderGeometry(CGERenderer* renderer, CGExpSimpleGeometryR* geometry, float alpha) {
    // Copies share geometry objects, so the alpha is set before each draw and not kept from an
    // earlier one.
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
    // The over image is laid on top of the state's image, and blinking takes precedence over
    // fading. With alpha 0.8 and blink alpha 0.5 it is drawn at 0.4.
    if (over && !(m_nCtrlStateFlags & GUICtrlState_MouseOver)) {
        if (m_blBlinkMode) {
            RenderGeometry(renderer, over, alpha * m_fBlinkAlpha);
        } else if (m_blEnableFadeMouseOver && m_fFadeMouseOverLeft > 0.0f) {
            RenderGeometry(renderer, over, FadeAlpha(alpha));
        }
    }
    RenderCaption(renderer, index);
    if (m_blDrawActiveRect) {
        RenderActiveArea(renderer, alpha);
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
    // The active area and the collision geometries count only while the active area is enabled. An
    // area hit reports the button's own z, whereas a collision geometry fills in the depth itself.
    if (m_blActiveAreaEnable) {
        if (LocalAreaHolds(m_rcActiveArea, x, y)) {
            if (depth) *depth = m_vPos.z;
            return true;
        }
        for (CGExpSimpleGeometryR* geometry : m_arrCollisGeom) {
            if (geometry->HitTestTransformed(x, y, depth, local)) return true;
        }
    }
    // With this flag the caption and the state's image never count as hits.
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
    GetTransform(transform, world);
    bool found = false;
    CGRect united;
    auto unite = [&](const CGRect& part) { Unite(united, found, part); };
    CGRect part;
    for (auto& geometry : m_pGeometry) {
        if (geometry && geometry->GetBoundsTransformed(part, transform)) unite(part);
    }
    CGRect caption;
    // The caption's rect is asked for in button space and then carried through the same transform
    // as the other parts.
    if (m_pStaticText && m_pStaticText->GetRect(caption, false))
        unite(CGRect::TransformBoundsKeepZ(part, caption, transform));
    if (m_blActiveAreaEnable) unite(CGRect::TransformBoundsKeepZ(part, m_rcActiveArea, transform));
    // Without any part, out keeps its old value and the result is false.
    if (found) out = united;
    return found;
}

}  // namespace KV3
