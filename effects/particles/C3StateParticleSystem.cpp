/*
 * Runs particles whose size and colour pass through a start, a middle and an end state during
 * their life. Reset sizes the particle array from the parameters, and Update hands it to the
 * shared loop, which calls back into Move and IsDying. BornParticle draws the values that stay
 * fixed for one life, and Move then derives the colour from the life fraction and those values.
 */
#include "effects/particles/C3StateParticleSystem.h"

#include "effects/particles/CParticleSystemLoop.h"
#include "effects/particles/ThreeStateParticleMotion.h"
#include "platform/os/Random.h"

namespace KV3 {

void C3StateParticleSystem::InitParams(S3StateParticleParams& p) {
    p.m_nParticlesCount = 32;
    p.m_fLifeTime = {7.0f, 16.0f};
    p.m_fBornWaiting = {0.0f, 0.0f};
    p.m_nMaxLifeCycles = 100000;
    p.m_fMass = {1.0f, 1.0f};
    p.m_fViscosity = {0.0f, 0.0f};
    p.m_fStartSize = {10.0f, 12.0f};
    p.m_fMidSize = {24.0f, 24.0f};
    p.m_fEndSize = {32.0f, 32.0f};
    p.m_fSizeMidPercent = {0.5f, 0.5f};
    p.m_vColorStart = {1.0f, 1.0f, 1.0f, 1.0f};
    p.m_vColorMid = {1.0f, 1.0f, 1.0f, 1.0f};
    p.m_vColorEnd = {1.0f, 1.0f, 1.0f, 1.0f};
    // This is a range from which BornParticle draws; equal ends put the middle colour at half of
    // the life for every particle.
    p.m_fColorMidPercent = {0.5f, 0.5f};
    p.m_fInitAngelVelocity = 12.0f;
    p.m_blAngelVelocityOneDirection = 0;
    p.m_vInitVelocity = {0.0f, 0.0f, 0.0f};
    p.m_vInitVelocityDisp = {80.0f, 80.0f, 0.0f};
    p.m_vInitAccel = {16.0f, 16.0f, 0.0f};
    p.m_vInitAccelDisp = {8.0f, 8.0f, 0.0f};
    p.m_rcBornArea = {-8.0f, -8.0f, 8.0f, 8.0f, 0.0f};
    p.m_nClipRectEnable = 0;
    p.m_rcClipRect = {-8.0f, -8.0f, 8.0f, 8.0f, 0.0f};
    p.m_vGlobalForce = {0.0f, 80.0f, 0.0f};
}

void C3StateParticleSystem::CopyParams(S3StateParticleParams& to, const S3StateParticleParams& from) { to = from; }

// A middle point at 0 or 1 would divide by zero: a fraction with no room
// before (or after) the middle stands at the far end of that span.
float C3StateParticleSystem::ThreeState(float t, float mid, float start, float middle, float end) {
    if (t <= mid) {
        // With mid 0.25, t = 0.125 gives f = 0.5, halfway from start to middle. At t = mid, f is 1
        // and the result is exactly the middle value, so the two spans join without a jump.
        const float f = mid > 0.0f ? t / mid : 1.0f;
        return (1.0f - f) * start + f * middle;
    }
    // With mid 0.25, t = 0.625 gives f = 0.375 / 0.75 = 0.5, halfway from middle to end.
    const float f = mid < 1.0f ? (t - mid) / (1.0f - mid) : 1.0f;
    return (1.0f - f) * middle + f * end;
}

CGColor C3StateParticleSystem::ThreeState(float t, float mid, const CGColor& start, const CGColor& middle,
                                          const CGColor& end) {
    // Each channel, alpha included, is blended as a float; packing to 32 bits comes only
    // afterwards, in the caller.
    return {ThreeState(t, mid, start.r, middle.r, end.r), ThreeState(t, mid, start.g, middle.g, end.g),
            ThreeState(t, mid, start.b, middle.b, end.b), ThreeState(t, mid, start.a, middle.a, end.a)};
}

void C3StateParticleSystem::BornParticle(C3StateParticleSystem& system, S3StateParticle& particle) {
    const S3StateParticleParams& p = system.m_Params;
    system.SeedAtlasCell(particle);
    particle.vPos = system.BirthPosition(p.m_rcBornArea);

    Particle_SeedThreeState(particle, p, p.m_blAngelVelocityOneDirection != 0);
    // Drawn once per life and stored in the particle. Drawing it in Move instead would shift the
    // middle point at each step and make the colour flicker.
    particle.fColorMidPercent = Particle_FromRange(p.m_fColorMidPercent, plat::Random::NextUnit());
    particle.nColor = Particle_Modulated(p.m_vColorStart, system.m_vColor).ToARGB();
    Particle_SeedLife(particle, p);
}

void C3StateParticleSystem::BuildQuad(const S3StateParticle& particle, SParticleVertex* first,
                                       SParticleVertex* second) {
    BuildParticleQuad(particle, first, second);
}

C3StateParticleSystem::C3StateParticleSystem(CGERenderer* renderer) : CAtlasParticleKind(kKindThreeState, renderer) {
    // The defaults must be in place before any load, because fields that a short record lacks keep
    // the values they have.
    InitParams(m_Params);
}

void C3StateParticleSystem::Reset() {
    // The requested count passes through CappedCount, so the array may hold fewer particles than
    // the parameters ask for.
    ResetParticleArray(*this, m_arrParticles, CappedCount(m_Params.m_nParticlesCount), BoundShare(kMaxParticles),
                       u"C3StateParticleSystem");
    CParticleSystem::Reset();
}

void C3StateParticleSystem::Move(S3StateParticle& q, float dt) const {
    const S3StateParticleParams& p = m_Params;
    // The shared motion step returns the life fraction, which is then measured against this
    // particle's own middle point to find its colour.
    const float t = Particle_MoveThreeState(q, p.m_vGlobalForce, dt);
    q.nColor = ThreeState(t, q.fColorMidPercent, p.m_vColorStart, p.m_vColorMid, p.m_vColorEnd).ToARGB();
}

bool C3StateParticleSystem::IsDying(const S3StateParticle& q) const { return Particle_DiesOfAgeOrClip(q, m_Params); }

bool C3StateParticleSystem::Update(float dt, ParticleEventCallback callback, void* user) {
    CParticleSystem::Update(dt, callback, user);
    // The finished state returned to the caller comes from the particle loop; the result of the
    // base update is dropped.
    return UpdateParticles(*this, m_arrParticles, m_Params.m_nMaxLifeCycles, dt, callback, user);
}

bool C3StateParticleSystem::Render() {
    return RenderParticles<C3StateParticleSystem>(m_arrParticles, m_pMaterial.Peek());
}

CParticleSystem* C3StateParticleSystem::CloneAsOneOf(int32_t copies) { return ParticleKind_NewClone(*this, copies); }

bool C3StateParticleSystem::BecomeCloneOf(CParticleSystem& prototype) {
    return ParticleKind_BecomeCloneOf(*this, prototype);
}

}  // namespace KV3
