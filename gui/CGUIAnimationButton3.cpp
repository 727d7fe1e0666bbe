// The animation button: its animation states, mouse states, drawing, hits
// and record.
#include "gui/CGUIAnimationButton3.h"

#include "foundation/CGFile.h"
#include "foundation/CGMatrix.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/StrFunctions.h"
#include "gui/CAnimBtnState.h"
#include "gui/CGUIStaticText3.h"
#include "gui/GUIControlParts.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"
#include "scene/CGUIMessageArray.h"

namespace KV3 {

// Every slot gets its state object before SetAnimState runs, because EnterLook does nothing for an
// empty slot. m_nAnimState starts at -1, so the call for kAnimNormal passes the same-state test
// and really sets the flags.
CGUIAnimationButton3::CGUIAnimationButton3() : CGUIButtonBase3(GUIKind_AnimButton, u"CGUIAnimationButton3") {
    m_nGUICtrlFlags |= GUICtrl_WantTU;
    for (auto& state : m_pStates) state.Adopt(new CAnimBtnState());
    SetAnimState(kAnimNormal);
}

// The call names its class because a virtual call in a destructor goes no further down than this
// class anyway.
CGUIAnimationButton3::~CGUIAnimationButton3() { CGUIAnimationButton3::Clear(); }

// Returns null for an index out of range and also for an empty slot, so one null test at the
// caller covers both.
CAnimBtnState* CGUIAnimationButton3::PeekState(int32_t index) const {
    return index >= 0 && index < kStates ? m_pStates[index].Peek() : nullptr;
}

void CGUIAnimationButton3::SetState(int32_t index, CAnimBtnState* state) {
    if (index >= 0 && index < kStates) m_pStates[index].Assign(state);
}

// Leaves all state slots null. They stay so until SetState, CopyFrom, Read or a property row fills
// them, which is why the code that walks the states tests each one first.
void CGUIAnimationButton3::Clear() {
    if (m_pOnMouseLeaveCmdMsgArray) m_pOnMouseLeaveCmdMsgArray->Clear();
    ClearButtonParts();
    m_strLevelSysCmdID.Free();
    m_strUserCmdID.Free();
    for (auto& state : m_pStates) state.Release();
    CGUIControl3::Clear();
}

// The cast comes after the common copy, so a control of another kind still hands over its common
// fields. The state objects are then held by both buttons: a restart or an alpha set through one
// also acts on what the other draws. m_nAnimState is not copied.
void CGUIAnimationButton3::CopyFrom(CGUIControl3* other) {
    if (!other || other == this) return;
    CGUIControl3::CopyFrom(other);
    auto* b = dynamic_cast<CGUIAnimationButton3*>(other);
    if (!b) return;
    CopyButtonParts(*b);
    for (int32_t i = 0; i < kStates; ++i) m_pStates[i].Assign(b->m_pStates[i].Peek());
}

// ---- Animation states ----

// Starts the look of a state object forward: from its end frame after a
// press (the over look), else rewound when it had stopped.
void CGUIAnimationButton3::EnterLook(int32_t index, bool afterPress) {
    CAnimBtnState* look = PeekState(index);
    if (!look || !look->HasAnimation()) return;
    // The over object also serves kAnimLeaving, which sets it to play backward, so the direction
    // must be put back here.
    look->SetReverse(false);
    if (afterPress) {
        look->GoToEnd();
    } else if (look->IsAnimationStopped()) {
        // A look that is still running is not rewound, so a mouse that comes back during Leaving
        // does not make the over animation jump to its start.
        look->Rewind();
    }
    look->Play();
}

// Asking for the state already held does nothing, so the mouse handlers can call this on each move
// without restarting an animation. A caller that needs the state entered afresh sets m_nAnimState
// to -1 first, as OnMessage and Read do.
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
            // Leaving keeps the MouseOver flag, so Render adds no blink or fade pass over the look
            // while it plays backward.
            SetStateFlags(GUICtrlState_MouseOver);
            CAnimBtnState* over = PeekState(kOver);
            if (!over || !over->m_blUseReverse) {
                // Without a reverse run there is nothing to wait for. A call with kAnimLeaving (2)
                // while in kAnimOver (1) therefore ends at once in kAnimNormal (0).
                m_nAnimState = kAnimNormal;
                SetStateFlags(GUICtrlState_Normal);
                EnterLook(kNormal, false);
                return;
            }
            // The state stays Leaving here; Update is what moves it on to Normal.
            if (!over->HasAnimation()) return;
            over->SetReverse(true);
            // Only a stopped animation is rewound; one still running is turned round without a
            // rewind.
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

bool CGUIAnimationButton3::OnMessage(const char16_t* ctrlID, int32_t msgID, int32_t sysCmd, const char16_t* userCmd,
                                     int32_t flags) {
    // A null or empty ID addresses any control; another ID must match this one.
    if (ctrlID && *ctrlID && CompareID(ctrlID) != 0) return false;
    if (msgID == GUIMsg_Command) {
        if (OnButtonCommand(sysCmd, flags)) return true;
        if (sysCmd == GUISysCmd_AnimResetAndPlay) {
            // No text, or "Current", restarts only the look now shown. Any other text restarts all
            // the states and puts the button back to Normal.
            if (!userCmd || !*userCmd || Str_Compare(userCmd, u"Current") == 0) {
                if (CAnimBtnState* look = PeekState(StateIndex(m_nCtrlStateFlags))) look->Restart();
                return true;
            }
            for (auto& state : m_pStates) {
                if (state) state->Restart();
            }
            // Without the -1 a button already in Normal would leave SetAnimState at its first
            // test, and its flags and look would not be set again.
            m_nAnimState = -1;
            SetAnimState(kAnimNormal);
            return true;
        }
    }
    return CGUIControl3::OnMessage(ctrlID, msgID, sysCmd, userCmd, flags);
}

// ---- Mouse ----

int32_t CGUIAnimationButton3::OnMouseMove(float x, float y, uint32_t keys) {
    // Sounds, commands and lists started below can lead to the control being let go of. This
    // reference keeps the object alive until the handler has returned.
    CGCountedRef<CGUIControl3> self(this);
    int32_t result = CGUIControl3::OnMouseMove(x, y, keys);
    // Taken after the base class has handled the move. A disabled button, or one that does not
    // want input, keeps its look when the move is not taken.
    const bool active = (m_nGUICtrlFlags & GUICtrl_WantUI) && !(m_nCtrlStateFlags & GUICtrlState_Disabled);
    if (result & GUIMouse_Took) {
        result |= GUIMouse_Caught;
        if (keys & 1u) {
            // A move with bit 0 of keys set ends the rest, so the next move over the button
            // without it counts as a new entry, sound included. m_blPressed is not set here: the
            // pressed look alone does not make a later release fire the command.
            m_nMouseOverState = 0;
            SetAnimState(kAnimPressed);
        } else {
            SetAnimState(kAnimOver);
            // m_nMouseOverState goes 0 (not resting), 1 (resting, time running), 2 (rest command
            // done). The sound therefore plays once per entry and not on each move.
            if (m_nMouseOverState == 0) {
                m_fMouseOverTime = 0.0f;
                m_nMouseOverState = 1;
                PlayEnterSound();
            }
            // With a delay of 0 the command fires in the same call as the entry: the time was just
            // set to 0, the state to 1, and 0 <= 0 holds. Setting 2 before firing keeps the
            // command from firing again during this rest.
            if (m_nMouseOverState == 1 && m_fOnMouseOverExecCmdDelay <= m_fMouseOverTime) {
                m_nMouseOverState = 2;
                FireMouseOverCommand(keys);
            }
        }
    } else if (active) {
        m_nMouseOverState = 0;
        // The fade starts before SetAnimState changes the state flags; the other handlers keep the
        // same order.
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
        // State 2 marks the rest command as done, so a press before the delay is up keeps the
        // following move from firing it.
        m_nMouseOverState = 2;
        m_blPressed = true;
        SetAnimState(kAnimPressed);
        result |= GUIMouse_Caught;
        if (m_blCommandToOnLBtnDown) {
            // The press is used up before the command runs, so neither the release nor anything
            // the command sets off finds it still pending.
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
        // A click needs the pressed flag still set and a press that OnLButtonDown took on this
        // button. With m_blCommandToOnLBtnDown the command already ran on the press, so the
        // release must not run it again.
        if ((m_nCtrlStateFlags & GUICtrlState_MousePressed) && m_blPressed && !m_blCommandToOnLBtnDown) {
            FireCommand(keys);
        }
        m_blPressed = false;
        // The flags are read again instead of using active, because the command just fired may
        // have disabled the button, and a disabled button must not go to the over look.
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
    m_nMouseOverState = 0;
    CGUIControl3::OnMouseLeave(keys);
    if ((m_nGUICtrlFlags & GUICtrl_WantUI) && !(m_nCtrlStateFlags & GUICtrlState_Disabled)) {
        StartFade();
        // A button already in Normal has nothing to leave; without this test it would play the
        // over animation backward from rest.
        if (m_nAnimState != kAnimNormal) SetAnimState(kAnimLeaving);
    }
    m_blPressed = false;
    ApplyCaptionColor();
    // Called last, when look and press state are settled, and outside the test above, so it is
    // also reached for a disabled button.
    PostLeaveList();
}

// ---- Time ----

void CGUIAnimationButton3::Update(float seconds) {
    CGCountedRef<CGUIControl3> self(this);
    CGUIControl3::Update(seconds);
    // While hidden, blink, fade, rest time and animation all stand still and go on from the same
    // point when the button is shown again.
    if (!IsVisible()) return;
    AdvanceBlink(seconds);
    AdvanceFadeAndRest(seconds);
    // Only the look of the current state advances; the others hold their frame until they are
    // entered.
    if (CAnimBtnState* look = PeekState(StateIndex(m_nCtrlStateFlags))) look->Update(seconds);
    // This is where Leaving ends: once the over animation has run out, or its object has been
    // taken away, the button enters Normal.
    if (m_nAnimState == kAnimLeaving) {
        CAnimBtnState* over = PeekState(kOver);
        if (!over || over->IsAnimationStopped()) SetAnimState(kAnimNormal);
    }
}

// ---- Device and drawing ----

void CGUIAnimationButton3::OnCreateResources(CGERenderer* renderer, int32_t type) {
    CreateLookResources(renderer, type, m_pStates);
}

void CGUIAnimationButton3::OnReleaseResources(CGERenderer* renderer, int32_t type) {
    ReleaseLookResources(renderer, type, m_pStates);
}

// Draws the state looks first, then the blink and fade passes, then the caption, so the caption
// lies on top. Each path after the push must reach the pop at the end, or the matrix stack goes
// out of step.
bool CGUIAnimationButton3::Render(CGERenderer* renderer) {
    if (!renderer) return false;
    CGMatrix local;
    GetLocalTransform(local);
    renderer->PushWorldMatrix();
    renderer->MultiplyWorldMatrix(local);
    const float alpha = GetEffectiveAlpha();
    const int32_t index = StateIndex(m_nCtrlStateFlags);
    for (int32_t i = 0; i < kStates; ++i) {
        CAnimBtnState* look = m_pStates[i].Peek();
        if (!look) continue;
        // Set anew for each look in each frame, because the passes below leave their own alpha on
        // the over object.
        look->SetAlpha(alpha);
        look->Render(renderer, i != index);
    }
    CAnimBtnState* over = m_pStates[kOver].Peek();
    // The extra passes lay the over look on another state's look, so they are left out while the
    // over look is itself the current one. Both may run in one frame. With a control alpha of 0.8
    // and a blink alpha of 0.5 the blink pass draws at 0.4.
    if (over && !(m_nCtrlStateFlags & GUICtrlState_MouseOver)) {
        if (m_blBlinkMode) {
            over->SetAlpha(m_fBlinkAlpha * alpha);
            over->Render(renderer, false);
        }
        if (m_blEnableFadeMouseOver && m_fFadeMouseOverLeft > 0.0f) {
            over->SetAlpha(FadeAlpha(alpha));
            over->Render(renderer, false);
        }
    }
    RenderCaption(renderer, index);
    if (m_blDrawActiveRect) RenderActiveArea(renderer, alpha);
    renderer->PopWorldMatrix();
    return true;
}

// ---- Hits and bounds ----

void CGUIAnimationButton3::SetPart(int32_t part, CEditParams* object) {
    auto* geometry = dynamic_cast<CGExpSimpleGeometryR*>(object);
    if (!geometry) return;
    // Parts count from 1 and slots from 0, so part 1 goes to m_pStates[0] and part 4 to
    // m_pStates[3]. Part 6 gives the active area and part 9 the caption's area, for which a
    // caption is made if there is none. Other numbers, and objects that are not geometry, are
    // ignored.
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

// Tries the active area first, then the caption, then the button's whole rect. With
// m_blOnlyActiveAreaCollision only the first counts. The depth is written only on a hit, so on a
// miss the caller's value stays.
bool CGUIAnimationButton3::HitTest(float x, float y, float* depth, bool visibleOnly) {
    if (visibleOnly && !(m_nGUICtrlFlags & GUICtrl_Visible)) return false;
    CGMatrix local;
    GetLocalTransform(local);
    bool hit = m_blActiveAreaEnable && LocalAreaHolds(m_rcActiveArea, x, y);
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

// Joins the bounds of the states, the caption and the active area. Returns false and leaves out
// untouched when none of them contributes, so callers must test the result.
bool CGUIAnimationButton3::GetRect(CGRect& out, bool world) {
    CGMatrix transform;
    GetTransform(transform, world);
    bool found = false;
    CGRect united;
    auto unite = [&](const CGRect& part) { Unite(united, found, part); };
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
        // The caption is asked for its non-world rect, since the button's own transform is applied
        // to it on the next line.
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
    // One function serves both directions. When reading, the object in the slot is filled in place
    // and a new one made only for an empty slot, so a state shared through CopyFrom or SetState
    // changes for each holder.
    bool present = m_pStates[index].Peek() != nullptr;
    return t.Optional(present, [&] {
        if (t.IsWriting()) return m_pStates[index]->Write(&t.File());
        if (!m_pStates[index]) m_pStates[index].Adopt(new CAnimBtnState());
        return m_pStates[index]->Read(&t.File(), renderer, sound);
    });
}

// Fields up to 18 are in each record; later ones need version 2. Reading a version 1 record, field
// 18 is taken and field 19 is skipped.
bool CGUIAnimationButton3::HasField(const CRecordTransfer& t, int32_t fieldVersion) const {
    constexpr int32_t kLastOfVersion1 = 18;
    return fieldVersion <= kLastOfVersion1 || t.From(2);
}

// The states are stored in index order, and the first one that fails fails the record.
bool CGUIAnimationButton3::TransferLooks(CRecordTransfer& t, CGERenderer* renderer, CGSndManager* sound) {
    for (int32_t i = 0; i < kStates; ++i) {
        if (!TransferState(t, i, renderer, sound)) return false;
    }
    return true;
}

bool CGUIAnimationButton3::Write(CGFile* file) {
    if (!CGUIControl3::Write(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kOwnVersion);
    // No renderer or sound manager is needed here, since TransferState hands them on only when
    // reading.
    return TransferButton(t, nullptr, nullptr);
}

bool CGUIAnimationButton3::Read(CGFile* file, CGERenderer* renderer, CGSndManager* sound) {
    if (!CGUIControl3::Read(file, renderer, sound)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    if (!TransferButton(t, renderer, sound)) return false;
    // The button may already be in Normal, while the states just read have not been started; the
    // -1 makes SetAnimState enter Normal afresh.
    m_nAnimState = -1;
    SetAnimState(kAnimNormal);
    return true;
}

}  // namespace KV3
