/*
 * Runs the penalty for wrong clicks: a sound, an optional effect and a test for when it is over.
 * Attaching an effect registers this object as its handler, so the effect's complete command comes
 * back through OnEffectEvent and ends the penalty. Start rewinds the state, Tick advances the
 * clock and the effect, and IsFinished also ends the penalty on a time limit, so a silent or
 * absent effect cannot hold it open.
 */
#include "game/CAntiClickeffect.h"

#include "audio/CGSndManager.h"
#include "effects/CGEffect.h"
#include "effects/logic/CGEffectEvent.h"
#include "foundation/CGMatrix.h"
#include "foundation/GLog.h"
#include "render/CGERenderer.h"

using namespace KV3;

CAntiClickeffect::CAntiClickeffect() = default;

CAntiClickeffect::~CAntiClickeffect() { Clear(); }

bool CAntiClickeffect::Load(CGERenderer* renderer) {
    Clear();
    CGEffect* effect = Effect_LoadClickPenalty(renderer);
    // The previous effect is already gone by now, so a failed load leaves the penalty running on
    // time alone.
    if (!effect) return false;
    SetEffect(effect);
    // m_pEffect holds its own reference, so the one from the loader is dropped.
    effect->Release();
    return true;
}

void CAntiClickeffect::SetEffect(CGEffect* effect) {
    Clear();
    m_pEffect.Assign(effect);
    if (effect) effect->SetExternalHandler(this);
}

void CAntiClickeffect::Clear() {
    CGEffect* effect = m_pEffect.Peek();
    if (!effect) return;
    // The handler is unhooked first, so clearing cannot call back into this object, and an effect
    // that others still hold keeps no pointer to it.
    effect->SetExternalHandler(nullptr);
    effect->Clear();
    m_pEffect.Release();
}

void CAntiClickeffect::Start(CGSndManager* sound) {
    if (sound) sound->PlaySound(u"ho_wrong");
    m_blFinished = false;
    m_fElapsed = 0.0f;
    CGEffect* effect = m_pEffect.Peek();
    if (!effect) return;
    effect->Reset();
    effect->ChangeFlags(effect->GetFlags() & ~CGEffect::kFlagVisible);
}

void CAntiClickeffect::Tick(float dt) {
    // Sampled before time moves, so the message below is written only on the tick that crosses the
    // limit, and not if the effect reports completion during that tick.
    const bool wasFinished = IsFinished();
    // A negative step never winds the penalty clock back, though the effect still receives it.
    if (dt > 0.0f) m_fElapsed += dt;
    if (m_pEffect) m_pEffect->Tick(dt);
    if (!wasFinished && !m_blFinished && m_pEffect && IsFinished()) {
        GLog_Write(nullptr, u"CAntiClickeffect: the effect did not report \"Complete\" within %f s; the penalty ends",
                   kLongestPenalty);
    }
}

bool CAntiClickeffect::IsFinished() const {
    return m_blFinished || m_fElapsed >= (m_pEffect ? kLongestPenalty : kPenaltyWithoutEffect);
}

void CAntiClickeffect::Render(CGERenderer* renderer) {
    if (!m_pEffect || !renderer) return;
    const float backBufferWidth = static_cast<float>(renderer->GetSettings().nGameWidth);
    renderer->PushWorldMatrix();
    CGMatrix shift;
    // Centres a layout 1366 units wide: a game width of 1920 shifts it right by 277, and 1024
    // shifts it left by 171.
    shift.SetTranslation((backBufferWidth - 1366.0f) / 2.0f, 0.0f, 0.0f);
    renderer->MultiplyWorldMatrix(shift);
    m_pEffect->Render();
    renderer->PopWorldMatrix();
}

void CAntiClickeffect::OnReleaseResources(int32_t resourceType) {
    if (m_pEffect) m_pEffect->OnReleaseResources(resourceType);
}

void CAntiClickeffect::OnCreateResources(int32_t resourceType) {
    if (m_pEffect) m_pEffect->OnCreateResources(resourceType);
}

void CAntiClickeffect::OnDetach() {}

void CAntiClickeffect::OnEffectEvent(CGEffect* source, CGEffectEvent* event) {
    auto* command = dynamic_cast<CGCmdEffectEvent*>(event);
    // Other events return unmarked; only the complete command is set as processed.
    if (!source || !command || command->GetCmdID() != CGCmdEffectEvent::kCmdComplete) return;
    m_blFinished = true;
    command->SetProcessed(true);
}
