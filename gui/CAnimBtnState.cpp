/*
 * Holds what an animation button shows in one state and passes time, device events and drawing on
 * to its three parts: geometry, sprite animation and particle rect. Each part may be missing, so
 * the calls test for it first. The playing state (paused, reversed, looping, cycle ended) is kept
 * in the animation's own flags rather than here. Saving and loading run through shared transfer
 * helpers, which keeps both directions in the same field order, and the property rows at the end
 * expose the parts to an editor.
 */
#include "gui/CAnimBtnState.h"

#include "effects/sprites/CGSpriteAnimation.h"
#include "foundation/CEditParamValue.h"
#include "foundation/CGFile.h"
#include "foundation/CGMatrix.h"
#include "foundation/CGRect.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/GLog.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/RecordIO.h"
#include "foundation/StrFunctions.h"
#include "gui/CGUIPSRect3.h"
#include "gui/GUIControlParts.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3 {

// A new state starts with a particle rect, so the first SetGeometry already has an area to fill.
// Adopt takes over the reference that new created.
CAnimBtnState::CAnimBtnState() { m_pPSRect.Adopt(new CGUIPSRect3()); }

// Inside a destructor a virtual call stops at this class anyway; the qualified name makes that
// visible. A derived class has to clean up its own members.
CAnimBtnState::~CAnimBtnState() { CAnimBtnState::Clear(); }

// The member is emptied before the rect is cleared, so code reached from Clear finds no rect here.
// The local reference keeps the rect alive until that call returns. Clear runs even if someone
// else still holds the rect.
void CAnimBtnState::DropPSRect() {
    if (!m_pPSRect) return;
    CGCountedRef<CGUIPSRect3> old(m_pPSRect.Peek());
    m_pPSRect.Release();
    old->Clear();
}

// The two bool settings survive. Afterwards there is no particle rect until CopyFrom, a read or
// the property row supplies one.
void CAnimBtnState::Clear() {
    m_pAnimation.Release();
    m_pGeometry.Release();
    DropPSRect();
}

// The copy is built with a rect of its own, which CopyFrom drops again for the clone. The caller
// receives the reference created by new.
CAnimBtnState* CAnimBtnState::Clone() {
    auto* copy = new CAnimBtnState();
    copy->CopyFrom(this);
    return copy;
}

// A part the source lacks is emptied here too. SetGeometry still writes its bounds into the old
// rect, which is then dropped, so the area of the new rect is the one Clone delivers. Copying from
// itself has to stop early, because DropPSRect would clear the very rect about to be cloned.
void CAnimBtnState::CopyFrom(CAnimBtnState* other) {
    if (!other || other == this) return;
    SetGeometry(other->m_pGeometry.Peek());
    m_pAnimation.Adopt(other->m_pAnimation ? other->m_pAnimation->Clone() : nullptr);
    DropPSRect();
    m_pPSRect.Adopt(other->m_pPSRect ? other->m_pPSRect->Clone() : nullptr);
    m_blDrawPSOnTop = other->m_blDrawPSOnTop;
    m_blUseReverse = other->m_blUseReverse;
}

// The bounds are copied once, at this call; a rect put in later does not receive them from here. A
// null geometry leaves the rect's area as it was.
void CAnimBtnState::SetGeometry(CGExpSimpleGeometryR* geometry) {
    m_pGeometry.Assign(geometry);
    if (geometry && m_pPSRect) geometry->GetBounds(m_pPSRect->m_rcArea);
}

void CAnimBtnState::SetAnimation(CGSpriteAnimation* animation) { m_pAnimation.Assign(animation); }

// The particle rect is left out and gets no alpha from here.
void CAnimBtnState::SetAlpha(float alpha) {
    if (m_pGeometry) m_pGeometry->SetAlpha(alpha);
    if (m_pAnimation) m_pAnimation->SetAlpha(alpha);
}

// ---- The animation ----

void CAnimBtnState::GoToEnd() {
    if (!m_pAnimation) return;
    const bool reversed = m_pAnimation->GetFlags() & CGSpriteAnimation::kFlagPlayReversed;
    const int32_t last = m_pAnimation->GetFrameCount() - 1;
    // With 8 frames this is index 7 when playing forward and 0 when reversed. With no frames last
    // is -1, and 0 is passed instead of a negative index.
    m_pAnimation->SetCurrentFrameIndex(reversed || last < 0 ? 0 : last);
}

void CAnimBtnState::ResetParticles() {
    if (m_pPSRect) m_pPSRect->ResetSystems();
}

void CAnimBtnState::ResetParticleSystem(int32_t index) {
    if (m_pPSRect) m_pPSRect->ResetSystem(index);
}

void CAnimBtnState::Rewind() {
    if (m_pAnimation) m_pAnimation->Rewind();
}

void CAnimBtnState::Restart() {
    ResetParticles();
    Rewind();
}

// The bit is cleared first and set again only on request, so the other flags pass through
// unchanged. m_blUseReverse is not consulted; applying it is up to the caller.
void CAnimBtnState::SetReverse(bool reverse) {
    if (!m_pAnimation) return;
    const int32_t flags = m_pAnimation->GetFlags() & ~CGSpriteAnimation::kFlagPlayReversed;
    m_pAnimation->SetFlags(reverse ? flags | CGSpriteAnimation::kFlagPlayReversed : flags);
}

// Only the paused bit is removed; no frame is chosen here, so starting from the beginning takes a
// Rewind or Restart as well.
void CAnimBtnState::Play() {
    if (m_pAnimation) m_pAnimation->SetFlags(m_pAnimation->GetFlags() & ~CGSpriteAnimation::kFlagPaused);
}

// A missing animation counts as stopped, so a caller waiting for the end does not wait for
// something that will never play.
bool CAnimBtnState::IsAnimationStopped() {
    return !m_pAnimation || (m_pAnimation->GetFlags() & CGSpriteAnimation::kFlagCycleEnded);
}

// ---- Time, device and drawing ----

void CAnimBtnState::Update(float seconds) {
    if (m_pAnimation) m_pAnimation->Update(seconds, nullptr, nullptr);
    if (m_pPSRect) m_pPSRect->Update(seconds);
}

void CAnimBtnState::OnCreateResources(CGERenderer* renderer, int32_t type) {
    if (m_pAnimation) m_pAnimation->OnCreateResources(renderer, type);
    if (m_pGeometry) m_pGeometry->OnCreateResources(renderer, type);
    if (m_pPSRect) m_pPSRect->OnCreateResources(renderer, type);
}

void CAnimBtnState::OnReleaseResources(CGERenderer* renderer, int32_t type) {
    if (m_pAnimation) m_pAnimation->OnReleaseResources(renderer, type);
    if (m_pGeometry) m_pGeometry->OnReleaseResources(renderer, type);
    if (m_pPSRect) m_pPSRect->OnReleaseResources(renderer, type);
}

void CAnimBtnState::Render(CGERenderer* renderer, bool particlesOnly) {
    if (!renderer) return;
    const bool particlesFirst = particlesOnly || m_blDrawPSOnTop;
    if (particlesFirst && m_pPSRect) m_pPSRect->Render(renderer);
    // A particles-only pass ends here, having drawn the rect once and neither geometry nor
    // animation.
    if (particlesOnly) return;
    if (m_pGeometry) m_pGeometry->Render(renderer);
    if (m_pAnimation) m_pAnimation->Render(renderer);
    if (!particlesFirst && m_pPSRect) m_pPSRect->Render(renderer);
}

// Only the geometry can be hit. A state with just an animation or particles reports a miss, and
// depth is not written here.
bool CAnimBtnState::HitTestTransformed(float x, float y, float* depth, const CGMatrix& matrix) {
    return m_pGeometry && m_pGeometry->HitTestTransformed(x, y, depth, matrix);
}

bool CAnimBtnState::GetBoundsTransformed(CGRect& out, const CGMatrix& matrix) {
    return m_pGeometry && m_pGeometry->GetBoundsTransformed(out, matrix);
}

// ---- Record ----

bool CAnimBtnState::TransferAnimation(CRecordTransfer& t, CGERenderer* renderer, CGSndManager* sound) {
    bool present = m_pAnimation.Peek() != nullptr;
    return t.Optional(present, [&] {
        // Save works on the member directly, while loading goes through a new object below.
        if (t.IsWriting()) return CGSpriteAnimation::Save(&t.File(), m_pAnimation.Peek());
        // The new animation replaces the member only after it has loaded completely, so a failed
        // load leaves the previous one in place.
        CGCountedRef<CGSpriteAnimation> animation;
        animation.Adopt(new CGSpriteAnimation());
        if (!CGSpriteAnimation::Load(&t.File(), animation.Peek(), renderer, sound, true)) return false;
        // The button record has no field for filtering, so it is switched on after each load.
        animation->SetDrawFiltered(true);
        m_pAnimation.Assign(animation.Peek());
        return true;
    });
}

bool CAnimBtnState::TransferPSRect(CRecordTransfer& t, CGERenderer* renderer, CGSndManager* sound) {
    bool present = m_pPSRect.Peek() != nullptr;
    return t.Optional(present, [&] {
        // No null test is needed: the part is written only when present, and present was taken
        // from this pointer.
        if (t.IsWriting()) return m_pPSRect->Write(&t.File());
        // The kind is the first field of the rect's control record. It is consumed here, so the
        // rect's own Read carries on with the field after it.
        int32_t kind = 0;
        if (!Record_ReadInt32(t.File(), kind)) return false;
        if (kind != GUIKind_PSRect) {
            GLog_Write(nullptr, u"CAnimBtnState::Read() ->> a particle rect of kind %i", kind);
            return false;
        }
        // Normally the constructor's rect is reused; a new one is needed only after something such
        // as Clear has removed it.
        if (!m_pPSRect) m_pPSRect.Adopt(new CGUIPSRect3());
        return m_pPSRect->Read(&t.File(), renderer, sound);
    });
}

bool CAnimBtnState::Write(CGFile* file) {
    if (!file) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kOwnVersion);
    // The chain stops at the first field that fails. Its order is the file format, so a new field
    // belongs at the end, with a higher kOwnVersion and a version test in Read.
    return t.Version() && t.Bool(m_blDrawPSOnTop) && TransferAnimation(t, nullptr, nullptr) &&
           GUIParts_Geometry(t, m_pGeometry, nullptr) && TransferPSRect(t, nullptr, nullptr) &&
           t.Bool(m_blUseReverse);
}

bool CAnimBtnState::Read(CGFile* file, CGERenderer* renderer, CGSndManager* sound) {
    if (!file) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    // The geometry goes straight into the member and not through SetGeometry, so its bounds are
    // not copied into the particle rect while loading.
    if (!(t.Version() && t.Bool(m_blDrawPSOnTop) && TransferAnimation(t, renderer, sound) &&
          GUIParts_Geometry(t, m_pGeometry, renderer) && TransferPSRect(t, renderer, sound))) {
        return false;
    }
    // A version 1 record ends before this byte: the read succeeds and m_blUseReverse keeps the
    // value it had.
    return !t.From(2) || t.Bool(m_blUseReverse);
}

// ---- Properties ----

struct CAnimBtnState::Rows {
    static bool PSRect(CAnimBtnState& c, CEditParamValue& value) {
        value.SetObjectRef(c.m_pPSRect.Peek());
        return true;
    }
    static bool SetPSRect(CAnimBtnState& c, const CEditParamValue& value) {
        auto* rect = dynamic_cast<CGUIPSRect3*>(value.m_Object.Peek());
        // The cast gives null both for an empty value and for a wrong type. Only the wrong type is
        // refused; an empty value removes the rect.
        if (value.m_Object && !rect) return false;
        // The incoming rect may be the one already held, so it gets a reference of its own before
        // DropPSRect lets go of the member.
        CGCountedRef<CGUIPSRect3> held(rect);
        c.DropPSRect();
        c.m_pPSRect.Assign(held.Peek());
        return true;
    }
    static bool Geometry(CAnimBtnState& c, CEditParamValue& value) {
        value.SetObjectRef(c.m_pGeometry.Peek());
        return true;
    }
    static bool SetGeometry(CAnimBtnState& c, const CEditParamValue& value) {
        auto* geometry = dynamic_cast<CGExpSimpleGeometryR*>(value.m_Object.Peek());
        if (value.m_Object && !geometry) return false;
        // Going through SetGeometry also hands the new bounds to the particle rect.
        c.SetGeometry(geometry);
        return true;
    }
    static bool Animation(CAnimBtnState& c, CEditParamValue& value) {
        value.SetObjectRef(c.m_pAnimation.Peek());
        return true;
    }
    static bool SetAnimation(CAnimBtnState& c, const CEditParamValue& value) {
        auto* animation = dynamic_cast<CGSpriteAnimation*>(value.m_Object.Peek());
        if (value.m_Object && !animation) return false;
        c.SetAnimation(animation);
        return true;
    }
    // Looping is no field of this class but a bit of the animation, so it reads as false without
    // one, and setting it then has no effect.
    static bool Looping(CAnimBtnState& c) {
        return c.m_pAnimation && (c.m_pAnimation->GetFlags() & CGSpriteAnimation::kFlagPlayLooping);
    }
    static void SetLooping(CAnimBtnState& c, bool looping) {
        if (!c.m_pAnimation) return;
        const int32_t flags = c.m_pAnimation->GetFlags() & ~CGSpriteAnimation::kFlagPlayLooping;
        c.m_pAnimation->SetFlags(looping ? flags | CGSpriteAnimation::kFlagPlayLooping : flags);
    }
};

const CPropertyRowTable& CAnimBtnState::GetPropertyRows() {
    using R = TPropertyRows<CAnimBtnState>;
    // The animation row stands before the looping row: applied in this order, the looping value
    // finds an animation to go to.
    static constexpr SPropertyRow kRows[] = {
        R::Field<nEPT_Bool, &CAnimBtnState::m_blDrawPSOnTop>(u"m_blDrawPSOnTop", u"Draw PS On Top"),
        R::Custom<nEPT_Object, Rows::PSRect, Rows::SetPSRect>(u"m_pPSRect", u"PS Rect"),
        R::Custom<nEPT_Object, Rows::Geometry, Rows::SetGeometry>(u"m_pGeometry", u"Geometry"),
        R::Custom<nEPT_Object, Rows::Animation, Rows::SetAnimation>(u"m_pAnimation", u"Animation"),
        R::Field<nEPT_Bool, &CAnimBtnState::m_blUseReverse>(u"m_blUseReverse", u"Use Reverse"),
        R::Access<nEPT_Bool, Rows::Looping, Rows::SetLooping>(u"m_blPlayLooping", u"Anim Play Looping"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// The names must match those in kRows, or the property falls through to the base class. A null
// name goes there directly, before any comparison.
int32_t CAnimBtnState::GetPropertyClassID(const char16_t* name) {
    if (!name) return CEditParams::GetPropertyClassID(name);
    if (Str_Compare(name, u"m_pPSRect") == 0) return CGUIPSRect3::kClassID;
    if (Str_Compare(name, u"m_pGeometry") == 0) return 0x300;
    if (Str_Compare(name, u"m_pAnimation") == 0) return CGSpriteAnimation::kClassID;
    return CEditParams::GetPropertyClassID(name);
}

}  // namespace KV3
