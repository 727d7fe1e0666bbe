/*
 * Runs the life of particles that each carry a drawable object of their own. A birth picks a
 * palette entry at random and gives the particle a clone of it; each step advances that clone and
 * then the particle, and drawing wraps the clone in the particle's transform, alpha and colour.
 * The palette entries serve as patterns to copy, so a change to an entry reaches a particle at its
 * next birth. Reset has to cap the nested systems before it seeds particles, because the seeds
 * copy the entries as they stand.
 */
#include "effects/particles/CGCompositeParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "effects/particles/C3StateParticleSystem.h"
#include "effects/particles/CGPSParticleSource.h"
#include "effects/particles/CParticleSystemLoop.h"
#include "effects/particles/ThreeStateParticleMotion.h"
#include "foundation/CGMatrix.h"
#include "foundation/MathConvert.h"
#include "platform/os/Random.h"

namespace KV3 {

void CGCompositeParticleSystem::InitParams(S3StateParticleParams& p) {
    C3StateParticleSystem::InitParams(p);
    // Sizes end up as the scale of the drawing matrix, so 1 draws a source at its own size; they
    // are set after the shared defaults, which would otherwise overwrite them.
    p.m_fStartSize = {1.0f, 1.0f};
    p.m_fMidSize = {1.0f, 1.0f};
    p.m_fEndSize = {1.0f, 1.0f};
}

// A source the particle alone holds becomes the copy in place when it can,
// so a steady stream of births and deaths allocates nothing; otherwise the
// old source goes and a new clone comes.
void CGCompositeParticleSystem::TakeCloneOf(CGParticleSource*& held, CGParticleSource& entry) {
    // A count above 1 means someone else holds the source too, and rewriting it in place would
    // change it under them.
    if (held && held->GetRefCount() == 1 && held->BecomeCloneOf(entry)) return;
    if (held) held->Release();
    held = entry.Clone();
}

void CGCompositeParticleSystem::BornParticle(CGCompositeParticleSystem& system, SCompositeParticle& particle) {
    const S3StateParticleParams& p = system.m_Params;
    const int32_t size = system.m_arrPSPalette.GetCount();
    // With 3 entries a draw of 0.7 gives 2.1 and so index 2. An empty palette gives index 0, which
    // finds no entry, and the particle keeps the source it had.
    const int32_t pick = Math_TruncToInt(plat::Random::NextUnit() * static_cast<float>(size));
    if (CGParticleSource* entry = system.PeekPaletteSource(pick)) {
        TakeCloneOf(particle.pSource, *entry);
        particle.pSource->Restart();
    }
    particle.vPos = system.BirthPosition(p.m_rcBornArea);
    Particle_SeedThreeState(particle, p, p.m_blAngelVelocityOneDirection != 0);
    particle.fColorMidPercent = Particle_FromRange(p.m_fColorMidPercent, plat::Random::NextUnit());
    particle.nColor = Particle_Modulated(p.m_vColorStart, system.m_vColor).ToARGB();
    Particle_SeedLife(particle, p);
}

CGCompositeParticleSystem::CGCompositeParticleSystem(CGERenderer* renderer)
    : CParticleKindBase(kKindComposite, renderer) {
    InitParams(m_Params);
}

// The particle records hold plain pointers and have no destructor, so their references must be
// given up here before the array goes.
CGCompositeParticleSystem::~CGCompositeParticleSystem() { CGCompositeParticleSystem::Clear(); }

CGParticleSource* CGCompositeParticleSystem::PeekPaletteSource(int32_t index) const {
    CGParticleSource* const* slot = m_arrPSPalette.GetItemAddress(index);
    return slot ? *slot : nullptr;
}

void CGCompositeParticleSystem::FreeParticles() {
    for (SCompositeParticle& particle : m_arrParticles) {
        if (particle.pSource) particle.pSource->Release();
        particle.pSource = nullptr;
    }
    m_arrParticles.Free();
}

int32_t CGCompositeParticleSystem::Clear() {
    FreeParticles();
    for (CGParticleSource* entry : m_arrPSPalette) entry->Clear();
    return CParticleSystem::Clear();
}

void CGCompositeParticleSystem::Reset() {
    // With its nested systems' particles the load must fit this system's
    // share of the bound: a count beyond it is played at as many as fit,
    // and the nested systems of a single particle take what it leaves.
    const int32_t limit = GetPlayedLimit();
    const int32_t count = m_Params.m_nParticlesCount;
    CapNestedSystems();
    // With an unchanged count the records stay, and births can rewrite their sources in place. The
    // comparison uses the played count: 500 asked with a limit of 200 compares against 200, not
    // 500.
    if (m_arrParticles.GetCount() != std::clamp(count, 0, limit)) FreeParticles();
    // A seed clones a source as a birth does.
    ResetParticleArray(*this, m_arrParticles, count, limit, u"CGCompositeParticleSystem");
    CParticleSystem::Reset();
}

void CGCompositeParticleSystem::Move(SCompositeParticle& q, float dt) const {
    if (CGParticleSource* source = q.pSource) {
        if (source->GetKind() == CGParticleSource::kKindPS) {
            auto* ps = static_cast<CGPSParticleSource*>(source);
            // The emitter is placed before the source advances, so nested births of this step
            // start where the particle stood at the end of its last step; the particle itself
            // moves afterwards.
            if (ps->GetMoveEmitter() && ps->PeekSystem()) ps->PeekSystem()->m_vPos = q.vPos;
        }
        source->Update(dt);
    }
    const S3StateParticleParams& p = m_Params;
    const float t = Particle_MoveThreeState(q, p.m_vGlobalForce, dt);
    const CGColor color =
        C3StateParticleSystem::ThreeState(t, q.fColorMidPercent, p.m_vColorStart, p.m_vColorMid, p.m_vColorEnd);
    q.nColor = color.ToARGB();
}

bool CGCompositeParticleSystem::IsDying(const SCompositeParticle& q) const {
    return Particle_DiesOfAgeOrClip(q, m_Params);
}

bool CGCompositeParticleSystem::Update(float dt, ParticleEventCallback callback, void* user) {
    // The birth load is worked out once per update by walking the palette, nested composites
    // included.
    return UpdateParticles(*this, m_arrParticles, m_Params.m_nMaxLifeCycles, dt, callback, user, GetBirthLoad());
}

// Each source draws inside the particle's transform: a uniform scale by the
// size, the rotation by the angle and the translation to the position.
bool CGCompositeParticleSystem::Render() {
    RenderBornRegion();
    CGERenderer* renderer = m_pRenderer.Peek();
    if (!renderer) return true;
    for (const SCompositeParticle& q : m_arrParticles) {
        if (!q.pSource) continue;
        const float s = q.fSize;
        const float c = std::cos(q.fAngle);
        const float n = std::sin(q.fAngle);
        CGMatrix transform;
        // Rows hold the turned axes and the last row the translation. Size 2 at a quarter turn
        // sends x to (0, 2, 0) and y to (-2, 0, 0).
        transform.m[0][0] = s * c;
        transform.m[0][1] = s * n;
        transform.m[1][0] = -s * n;
        transform.m[1][1] = s * c;
        transform.m[2][2] = s;
        transform.m[3][0] = q.vPos.x;
        transform.m[3][1] = q.vPos.y;
        transform.m[3][2] = q.vPos.z;
        transform.m[3][3] = 1.0f;
        // Push and pop must stay paired, or the next particle would be drawn inside this one's
        // transform.
        renderer->PushWorldMatrix();
        renderer->MultiplyWorldMatrix(transform);
        // The alpha is the top byte of the packed colour: 0x80 gives 128 / 255, about 0.5.
        q.pSource->SetAlpha(static_cast<float>(q.nColor >> 24) / 255.0f);
        q.pSource->SetColor(q.nColor);
        q.pSource->Render(renderer);
        renderer->PopWorldMatrix();
    }
    return true;
}

CParticleSystem* CGCompositeParticleSystem::CloneAsOneOf(int32_t copies) {
    auto* copy = new CGCompositeParticleSystem(m_pRenderer.Peek());
    // The share must be set before the reset below, which sizes the particle array by it.
    copy->ShareBoundsAmong(copies);
    copy->CopyFrom(this);
    copy->m_Params = m_Params;
    copy->m_blSpareFlag = m_blSpareFlag;
    for (CGParticleSource* entry : m_arrPSPalette) {
        CGParticleSource* clone = entry->CloneAsOneOf(copies);
        copy->m_arrPSPalette.Add(clone);
        // The palette took its own reference, so the one that came with the clone is given up.
        clone->Release();
    }
    // Particles are not copied: the reset seeds new ones from the copied parameters and palette,
    // so it has to come last.
    copy->Reset();
    return copy;
}

void CGCompositeParticleSystem::CreateVBs() {
    for (CGParticleSource* entry : m_arrPSPalette) entry->CreateVBs(m_pRenderer.Peek());
}

void CGCompositeParticleSystem::OnCreateResources(int32_t resourceType) {
    for (CGParticleSource* entry : m_arrPSPalette) entry->OnCreateResources(m_pRenderer.Peek(), resourceType);
}

void CGCompositeParticleSystem::OnReleaseResources(int32_t resourceType) {
    for (CGParticleSource* entry : m_arrPSPalette) entry->OnReleaseResources(m_pRenderer.Peek(), resourceType);
}

}  // namespace KV3
