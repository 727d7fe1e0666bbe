// The effect base per frame: fades, visibility, mouse following, dynamic
// parameters, ticks, the render check, the reset and the start of a read
// effect's particles.
#include "effects/CGEffect.h"
#include "effects/EffectChildQueries.h"
#include "effects/logic/CGEffectDynParamProc.h"
#include "foundation/CGVector2.h"
#include "render/CGERenderer.h"

namespace KV3 {
namespace {

// A step this close to 0 stands for the default step.
constexpr float kZeroStep = 0.00001f;
constexpr float kDefaultStep = 0.02f;

// A dt of 0 or 0.000005 becomes 0.02, so a request for n ticks still moves time. Larger negative
// steps pass through unchanged.
float StepOrDefault(float dt) { return dt >= -kZeroStep && dt <= kZeroStep ? kDefaultStep : dt; }

}  // namespace

// Expects just the bits that changed, with m_nFlags already holding the new value, because the
// fade flags are read from there. The visibility event fires here for an instant change, and from
// EndFade when a fade has to run first.
void CGEffect::NotifyVisibility(uint32_t setBits, uint32_t clearedBits) {
    if (setBits & kFlagVisible) {
        if (m_nFlags & kFlagAlphaFadeIn) {
            m_fFade = 0.0f;
            m_nFadeState = kFadeIn;
        } else {
            // Appearing at once also ends a fade-out still running.
            m_fFade = 1.0f;
            m_nFadeState = kFadeNone;
            FireEvent(u"OnVisibleOn", nullptr);
        }
    }
    if (clearedBits & kFlagVisible) {
        // A fade-out starts from full strength, even when it interrupts a fade-in.
        m_fFade = 1.0f;
        if (m_nFlags & kFlagAlphaFadeOut) {
            m_nFadeState = kFadeOut;
        } else {
            // Vanishing at once also ends a fade-in still running.
            m_nFadeState = kFadeNone;
            FireEvent(u"OnVisibleOff", nullptr);
        }
    }
}

// The flags are stored before the notice so that event handlers see the new state. With old bits
// 011 and new bits 110, the set bits are 100 and the cleared bits 001; the unchanged middle bit is
// not reported.
void CGEffect::ChangeFlags(uint32_t flags) {
    const uint32_t old = m_nFlags;
    m_nFlags = flags;
    NotifyVisibility(flags & ~old, old & ~flags);
}

// Play and Pause leave the Visible bit alone, so they need no NotifyVisibility.
void CGEffect::Play() { m_nFlags &= ~kFlagPaused; }

void CGEffect::Pause() { m_nFlags |= kFlagPaused; }

void CGEffect::Reset() {
    for (CGEffectDynParamProc* proc : m_arrDynProcs) proc->Reset();
    ResetLogic();
    // Fired last, so that handlers of "OnReset" find the procs and the logic already reset.
    FireEvent(u"OnReset", nullptr);
}

void CGEffect::StartReadParticles() {
    EffectChildren_ForEach(*this, [](CGEffect& child) { child.StartReadParticles(); });
}

void CGEffect::EndFade() {
    const bool fadedIn = m_nFadeState == kFadeIn;
    m_fFade = fadedIn ? 1.0f : 0.0f;
    // The state is cleared before the event fires. A handler that starts a new fade would
    // otherwise have it wiped out on return.
    m_nFadeState = kFadeNone;
    FireEvent(fadedIn ? u"OnVisibleOn" : u"OnVisibleOff", nullptr);
}

// Fade first, then the mouse, then the procs, so procs work on the mouse position and may still
// change it. With a fade-in speed of 2, a step of 0.02 adds 0.04 and the fade takes about half a
// second.
void CGEffect::Update(float dt) {
    if (m_nFadeState == kFadeIn) {
        m_fFade += dt * m_fFadeInSpeed;
        if (m_fFade >= 1.0f) EndFade();
    } else if (m_nFadeState == kFadeOut) {
        m_fFade -= dt * m_fFadeOutSpeed;
        if (m_fFade <= 0.0f) EndFade();
    }
    if ((m_nFlags & kFlagMouseAttach) && m_Renderer) {
        CGVector2 mouse;
        m_Renderer->GetMousePos(&mouse);
        m_vPos.x = mouse.x;
        m_vPos.y = mouse.y;
    }
    ApplyDynProcs(dt);
}

void CGEffect::ApplyDynProcs(float dt) {
    if (m_arrDynProcs.GetCount() == 0) return;
    EffectParamBlock block;
    float* v = block.values;
    v[EffectParamBlock::kPosX] = m_vPos.x;
    v[EffectParamBlock::kPosY] = m_vPos.y;
    v[EffectParamBlock::kPosZ] = m_vPos.z;
    v[EffectParamBlock::kScaleX] = m_vScale.x;
    v[EffectParamBlock::kScaleY] = m_vScale.y;
    v[EffectParamBlock::kScaleZ] = m_vScale.z;
    v[EffectParamBlock::kAngleZ] = m_fAngleZ;
    v[EffectParamBlock::kAlpha] = m_fForcedAlpha;
    // The procs run in array order on one shared block, so a later proc sees what an earlier one
    // wrote. The effect's own fields change once, after the last proc.
    for (CGEffectDynParamProc* proc : m_arrDynProcs) proc->Update(dt, block);
    m_vPos = CGVector3{v[EffectParamBlock::kPosX], v[EffectParamBlock::kPosY], v[EffectParamBlock::kPosZ]};
    m_vScale = CGVector3{v[EffectParamBlock::kScaleX], v[EffectParamBlock::kScaleY], v[EffectParamBlock::kScaleZ]};
    m_fAngleZ = v[EffectParamBlock::kAngleZ];
    m_fForcedAlpha = v[EffectParamBlock::kAlpha];
}

void CGEffect::Tick(float dt) {
    // Update goes first, so the logic works with this tick's position, alpha and fade.
    Update(dt);
    UpdateLogic(dt);
}

void CGEffect::RunTicks(int32_t n, float dt) {
    const float step = StepOrDefault(dt);
    for (int32_t i = 0; i < n; ++i) Tick(step);
}

// Like RunTicks but without the logic step, so predicates are not advanced. A count of 0 or less
// does nothing in both.
void CGEffect::RunUpdates(int32_t n, float dt) {
    const float step = StepOrDefault(dt);
    for (int32_t i = 0; i < n; ++i) Update(step);
}

bool CGEffect::Render() {
    if (!m_Renderer || (m_nFlags & kFlagTemplate)) return false;
    // A hidden effect is still drawn while a fade runs; otherwise a fade-out could not be seen, as
    // its Visible bit is already cleared.
    if (!(m_nFlags & kFlagVisible) && m_nFadeState == kFadeNone) return false;
    // The root alone saves the renderer's matrix. Descendants that draw in the root's space read
    // it back later in the same frame, as CGParticleEffect::Render does.
    if (!m_Parent) m_mtrxSavedWorld = m_Renderer->GetWorldMatrix();
    return true;
}

}  // namespace KV3
