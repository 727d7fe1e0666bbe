/*
 * Plays one effect as a control and posts a list of messages when it completes. Commands pause,
 * resume or reset the effect, and Update starts and ticks it while the control is visible.
 * Completion comes by two routes, an event from the effect or Update finding that it ended without
 * one, and both lead to PostCompletion. m_Start follows the starting of the effect and m_Run the
 * current run, so a new effect or a reset has to set both anew.
 */
#include "gui/CGUIEffect3.h"

#include "effects/CGEffect.h"
#include "effects/logic/CGEffectEvent.h"
#include "foundation/CEditParamValue.h"
#include "foundation/CGFile.h"
#include "foundation/CGMatrix.h"
#include "foundation/CGRect.h"
#include "foundation/CGVector2.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/GLog.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"
#include "gui/CGUIManager3.h"
#include "gui/GUIControlParts.h"
#include "gui/GUIMessageDelivery.h"
#include "gui/GUIPropertyRows.h"
#include "render/CGERenderer.h"
#include "scene/CGUIMessageArray.h"

namespace KV3 {
namespace {

bool IsEffectName(const char16_t* name) { return name && Str_Compare(name, u"m_pEffect") == 0; }

}  // namespace

CGUIEffect3::CGUIEffect3() : CGUIControl3(GUIKind_Effect) {
    m_strID.Assign(u"effect_");
    m_nGUICtrlFlags |= GUICtrl_WantTU;
    // Made here but released by Clear, which is why later code goes through GUIParts_Ensure or
    // tests for null.
    m_pOnCompleteCmdMsgArray.Adopt(new CGUIMessageArray());
}

CGUIEffect3::~CGUIEffect3() { CGUIEffect3::Clear(); }

void CGUIEffect3::DropEffect() {
    if (!m_pEffect) return;
    // The local reference keeps the effect alive while the field is emptied first, so anything
    // called from the effect's Clear finds a control that no longer holds it.
    CGCountedRef<CGEffect> old(m_pEffect.Peek());
    m_pEffect.Release();
    old->Clear();
}

void CGUIEffect3::SetEffect(CGEffect* effect) {
    // Setting the effect already held neither clears it nor restarts its run.
    if (effect == m_pEffect.Peek()) return;
    // Dropping the old effect could release the last reference to the new one, so the new one is
    // held before that.
    CGCountedRef<CGEffect> held(effect);
    DropEffect();
    m_pEffect.Assign(held.Peek());
    // Makes this control the receiver of the effect's events, which arrive in OnEffectEvent.
    if (m_pEffect) m_pEffect->SetExternalHandler(this);
    m_Start.Taken();
    m_Run.Start();
}

void CGUIEffect3::Clear() {
    DropEffect();
    if (m_pOnCompleteCmdMsgArray) m_pOnCompleteCmdMsgArray->Clear();
    m_pOnCompleteCmdMsgArray.Release();
    CGUIControl3::Clear();
}

void CGUIEffect3::CopyFrom(CGUIControl3* other) {
    if (!other || other == this) return;
    CGUIControl3::CopyFrom(other);
    auto* source = dynamic_cast<CGUIEffect3*>(other);
    if (!source) return;
    CGCountedRef<CGEffect> clone;
    // The copy plays a clone, so pausing or resetting one control leaves the other's effect alone.
    // A source without an effect passes null on, which removes the effect held here.
    if (source->m_pEffect) clone.Adopt(source->m_pEffect->Clone());
    SetEffect(clone.Peek());
    GUIParts_Ensure(m_pOnCompleteCmdMsgArray).CopyFrom(source->m_pOnCompleteCmdMsgArray.Peek());
}

// ---- Messages, events and time ----

void CGUIEffect3::SetPaused(bool paused) {
    if (!m_pEffect) return;
    // The paused bit is cleared first and put back when wanted, so the other flags keep their
    // values.
    const uint32_t flags = m_pEffect->GetFlags() & ~CGEffect::kFlagPaused;
    m_pEffect->SetFlags(paused ? flags | CGEffect::kFlagPaused : flags);
}

// The run and start records are renewed before the effect itself is reset. The paused flag is not
// touched here, so GUISysCmd_AnimResetAndPlay calls SetPaused(false) afterwards.
void CGUIEffect3::ResetEffect() {
    m_Run.Start();
    m_Start.WasReset();
    if (m_pEffect) m_pEffect->Reset();
}

// Called at each visible update; m_Start knows whether the effect still has to be started. A
// paused effect is left waiting until it is resumed.
void CGUIEffect3::StartEffect() {
    if (!m_pEffect || m_pEffect->HasFlag(CGEffect::kFlagPaused)) return;
    m_Start.Start(*m_pEffect.Peek());
}

bool CGUIEffect3::OnMessage(const char16_t* ctrlID, int32_t msgID, int32_t sysCmd, const char16_t* userCmd,
                            int32_t flags) {
    if (msgID == GUIMsg_Command) {
        // A null or empty ID addresses whichever control gets the command. A command for another
        // ID ends here with false and does not reach the base class, while commands not listed
        // below do.
        if (ctrlID && *ctrlID && CompareID(ctrlID) != 0) return false;
        switch (sysCmd) {
            case GUISysCmd_Reset: ResetEffect(); return true;
            case GUISysCmd_AnimStop: SetPaused(true); return true;
            case GUISysCmd_AnimPlay: SetPaused(false); return true;
            case GUISysCmd_AnimResetAndPlay:
                ResetEffect();
                SetPaused(false);
                return true;
            default: break;
        }
    }
    return CGUIControl3::OnMessage(ctrlID, msgID, sysCmd, userCmd, flags);
}

void CGUIEffect3::OnEffectEvent(CGEffect*, CGEffectEvent* event) {
    if (!event || event->GetKind() != CGEffectEvent::kKindCmd) return;
    auto* command = dynamic_cast<CGCmdEffectEvent*>(event);
    if (!command || command->GetCmdID() != CGCmdEffectEvent::kCmdComplete) return;
    // Marked as processed even if m_Run then declines the signal, for instance because this run's
    // completion was already taken.
    event->SetProcessed(true);
    if (m_Run.TakeSignal()) PostCompletion();
}

void CGUIEffect3::PostCompletion() {
    // A posted message may lead back to this control and complete it again; the guard turns down
    // such a nested call.
    CGUIPostGuard guard(*this, m_blPosting, u"CGUIEffect3", m_strID.GetText());
    if (!guard) return;
    CGCountedRef<CGUIControl3> self(this);
    // A receiver may release this control or make it Clear its list, so both are held until the
    // last message is posted.
    CGCountedRef<CGUIMessageArray> list(m_pOnCompleteCmdMsgArray.Peek());
    if (list) GUIMessageArray_PostAll(list.Peek(), this);
}

// A visible effect that ends without saying it is complete is taken as
// complete when it dies, or when it cannot say it and has played the
// longest effect time (CGEffectRun); a control without an effect is
// complete at its first update visible.
void CGUIEffect3::Update(float seconds) {
    // While hidden, the effect is neither started nor ticked and its play time stands still; the
    // base class is updated all the same.
    if (IsVisible()) {
        StartEffect();
        // Tick can raise the completion event, and a receiver may then replace or drop m_pEffect,
        // so the effect being ticked is held locally.
        CGCountedRef<CGEffect> effect(m_pEffect.Peek());
        // Judged before the tick, so the step in which the effect dies still counts as played;
        // paused time does not count.
        if (effect && !effect->HasFlag(CGEffect::kFlagPaused) && effect->IsAlive()) m_Run.Play(seconds);
        if (effect) effect->Tick(seconds);
        // Comes after Tick so that a completion event sent in this step is taken first and the
        // fallback does not post a second time.
        if (m_Run.EndsUnsignalled(effect.Peek())) PostCompletion();
    }
    CGUIControl3::Update(seconds);
}

// ---- Device and drawing ----

void CGUIEffect3::OnCreateResources(CGERenderer*, int32_t type) {
    if (m_pEffect) m_pEffect->OnCreateResources(type);
}

void CGUIEffect3::OnReleaseResources(CGERenderer*, int32_t type) {
    if (m_pEffect) m_pEffect->OnReleaseResources(type);
}

bool CGUIEffect3::Render(CGERenderer* renderer) {
    if (!renderer || !m_pEffect) return false;
    CGMatrix local;
    GetLocalTransform(local);
    renderer->PushWorldMatrix();
    renderer->MultiplyWorldMatrix(local);
    // The control's effective alpha can change between frames, so it is handed to the effect at
    // each draw.
    m_pEffect->SetAlpha(GetEffectiveAlpha());
    const bool drawn = m_pEffect->Render();
    renderer->PopWorldMatrix();
    return drawn;
}

// Compares the point with the rectangle around the effect's transformed bounds, so a rotated
// effect can also be hit in the corners of that rectangle. Without an effect or bounds there is no
// hit, and the depth stays unwritten.
bool CGUIEffect3::HitTest(float x, float y, float* depth, bool visibleOnly) {
    if (visibleOnly && !(m_nGUICtrlFlags & GUICtrl_Visible)) return false;
    if (!m_pEffect) return false;
    CGRect bounds;
    if (!m_pEffect->GetBoundRect(&bounds, true)) return false;
    CGMatrix local;
    GetLocalTransform(local);
    bounds.TransformBounds(local);
    if (!bounds.Contains(CGVector2{x, y})) return false;
    if (depth) *depth = m_vPos.z;
    return true;
}

// The result is built in a local, so out keeps its old value when there is no effect or it has no
// bounds.
bool CGUIEffect3::GetRect(CGRect& out, bool world) {
    if (!m_pEffect) return false;
    CGRect bounds;
    if (!m_pEffect->GetBoundRect(&bounds, true)) return false;
    CGMatrix transform;
    GetTransform(transform, world);
    bounds.TransformBounds(transform);
    out = bounds;
    return true;
}

// ---- Record ----

bool CGUIEffect3::Write(CGFile* file) {
    if (!CGUIControl3::Write(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kOwnVersion);
    bool present = m_pEffect.Peek() != nullptr;
    // The order is version, presence mark, the effect if present, then the message list. The list
    // is created if Clear has released it, because Read expects one in the record.
    return t.Version() && t.Optional(present, [&] { return m_pEffect->Save(file); }) &&
           GUIParts_Ensure(m_pOnCompleteCmdMsgArray).Write(file);
}

bool CGUIEffect3::Read(CGFile* file, CGERenderer* renderer, CGSndManager* sound) {
    if (!CGUIControl3::Read(file, renderer, sound)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    bool present = false;
    auto readEffect = [&] {
        CGCountedRef<CGUIManager3> manager;
        manager.Adopt(GetManager());
        CGCountedRef<CGEffect> effect;
        effect.Adopt(CGEffect::ReadFromStream(file, renderer, sound, manager.Peek(), true));
        if (!effect) {
            GLog_Write(nullptr, u"CGUIEffect3::Read() ->> the effect of \"%s\" cannot be read", m_strID.GetText());
            // Fails the whole read, because the message list follows the effect and its position
            // is unknown once the effect could not be read.
            return false;
        }
        SetEffect(effect.Peek());
        // Has to follow SetEffect, whose call to m_Start.Taken() would otherwise replace this
        // state.
        m_Start.Read();
        return true;
    };
    return t.Version() && t.Optional(present, readEffect) &&
           t.Check(GUIParts_Ensure(m_pOnCompleteCmdMsgArray).Read(file));
}

// ---- Properties ----

struct CGUIEffect3::Rows {
    static bool Effect(CGUIEffect3& c, CEditParamValue& value) {
        value.SetObjectRef(c.m_pEffect.Peek());
        return true;
    }
    static bool SetEffect(CGUIEffect3& c, const CEditParamValue& value) {
        auto* effect = dynamic_cast<CGEffect*>(value.m_Object.Peek());
        // An object of another class is refused, while an empty value is accepted and removes the
        // effect.
        if (value.m_Object && !effect) return false;
        c.SetEffect(effect);
        return true;
    }
};

const CPropertyRowTable& CGUIEffect3::GetPropertyRows() {
    using R = TPropertyRows<CGUIEffect3>;
    using List = TGUIObjectRow<CGUIEffect3, CGUIMessageArray, &CGUIEffect3::m_pOnCompleteCmdMsgArray>;
    // The message list has a getter but no setter, so its row hands out the list without letting
    // it be swapped for another.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"GUIEffect"),
        R::Custom<nEPT_Object, Rows::Effect, Rows::SetEffect>(u"m_pEffect", u"Effect"),
        R::Custom<nEPT_Object, List::Get>(u"m_pOnCompleteCmdMsgArray", u"OnCompleteCmdMsgArray"),
        R::End(u"__GUIEffect"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

int32_t CGUIEffect3::GetPropertyClassID(const char16_t* name) {
    if (IsEffectName(name)) return CGEffect::kClassID;
    if (name && Str_Compare(name, u"m_pOnCompleteCmdMsgArray") == 0) return CGUIMessageArray::kClassID;
    return CGUIControl3::GetPropertyClassID(name);
}

// Kinds are offered for m_pEffect; other names, including the message list's and null, go to the
// base class.
int32_t CGUIEffect3::GetObjectKindCount(const char16_t* name) {
    return IsEffectName(name) ? CGEffect::kKindCount : CGUIControl3::GetObjectKindCount(name);
}

int32_t CGUIEffect3::GetObjectKindByIndex(const char16_t* name, int32_t index) {
    if (!IsEffectName(name)) return CGUIControl3::GetObjectKindByIndex(name, index);
    return CGEffect::GetKindIdByIndex(index);
}

const char16_t* CGUIEffect3::GetObjectKindName(const char16_t* name, int32_t kind) {
    return IsEffectName(name) ? CGEffect::GetKindName(kind) : CGUIControl3::GetObjectKindName(name, kind);
}

bool CGUIEffect3::CreatePropertyObject(const char16_t* name, int32_t kind) {
    if (!IsEffectName(name)) return CGUIControl3::CreatePropertyObject(name, kind);
    CGCountedRef<CGEffect> effect;
    effect.Adopt(CGEffect::CreateByKind(kind));
    // A kind that yields no effect leaves the present one playing.
    if (!effect) return false;
    SetEffect(effect.Peek());
    return true;
}

}  // namespace KV3
