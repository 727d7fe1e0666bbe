/*
 * Runs the general particle kind: seeds each particle from the parameter block, then moves,
 * resizes and fades it, and decides when it dies. The loops over the pool are shared helpers that
 * are handed this object and its particle array. BornParticle draws a particle's random values
 * once, and Move and IsDying work from those stored values and the block. A clone must receive its
 * block through CopyParams before it is reset, because the reset takes the particle count from
 * there.
 */
#include "effects/particles/CGeneralParticleSystem.h"

#include <cstring>

#include "effects/particles/CParticleSystemLoop.h"
#include "effects/particles/ThreeStateParticleMotion.h"
#include "platform/os/Random.h"

namespace KV3 {

void CGeneralParticleSystem::InitParams(SGeneralParticleParams& p) {
    p.m_nParticlesCount = 32;
    p.m_fLifeTime = {7.0f, 16.0f};
    p.m_fBornWaiting = {0.0f, 0.0f};
    p.m_nMaxLifeCycles = 100000;
    p.m_fStartSize = {10.0f, 12.0f};
    p.m_fMaxSize = {32.0f, 32.0f};
    p.m_vColorStart = {1.0f, 1.0f, 1.0f, 1.0f};
    p.m_vColorEnd = {1.0f, 1.0f, 1.0f, 1.0f};
    p.m_fInitAngelVelocity = 12.0f;
    p.m_fInitSizeVelocity = 48.0f;
    p.m_fInitSizeVelocityDisp = 16.0f;
    p.m_fInitSizeAccel = 8.0f;
    p.m_fInitSizeAccelDisp = 4.0f;
    p.m_nEnableSmallSizeDead = 1;
    p.m_vInitVelocity = {0.0f, 0.0f, 0.0f};
    p.m_vInitVelocityDisp = {80.0f, 80.0f, 0.0f};
    p.m_vInitAccel = {16.0f, 16.0f, 0.0f};
    p.m_vInitAccelDisp = {8.0f, 8.0f, 0.0f};
    p.m_rcBornArea = {-8.0f, -8.0f, 8.0f, 8.0f, 0.0f};
    p.m_nClipRectEnable = 0;
    p.m_rcClipRect = {-8.0f, -8.0f, 8.0f, 8.0f, 0.0f};
    p.m_vGlobalForce = {0.0f, 80.0f, 0.0f};
}

void CGeneralParticleSystem::CopyParams(SGeneralParticleParams& to, const SGeneralParticleParams& from) {
    // A byte copy carries each field, later additions included, as long as the block holds plain
    // values and owns nothing.
    std::memcpy(&to, &from, sizeof(SGeneralParticleParams));
}

void CGeneralParticleSystem::BornParticle(CGeneralParticleSystem& system, SGeneralParticle& particle) {
    const SGeneralParticleParams& p = system.m_Params;
    system.SeedAtlasCell(particle);
    particle.vPos = system.BirthPosition(p.m_rcBornArea);

    particle.vVelocity = Particle_Dispersed(p.m_vInitVelocity, p.m_vInitVelocityDisp);
    particle.vAccel = Particle_Dispersed(p.m_vInitAccel, p.m_vInitAccelDisp);
    Particle_SeedAngle(particle, p.m_fInitAngelVelocity, false);
    float u[5];
    // One batch serves all the size values: u[0] for velocity, u[1] and u[2] for acceleration,
    // u[3] for the start size and u[4] for the maximum.
    plat::Random::NextUnits(u);
    particle.fSizeVelocity = p.m_fInitSizeVelocity + p.m_fInitSizeVelocityDisp * plat::Random::SignedOf(u[0]);
    const float sizeAccel = p.m_fInitSizeAccel + p.m_fInitSizeAccelDisp * plat::Random::SignedOf(u[1]);
    // A further draw scales the acceleration down: with the default 8 and 4, a signed draw of 0.5
    // gives 10, and u[2] = 0.25 leaves 2.5.
    particle.fSizeAccel = sizeAccel * u[2];
    particle.fSizeDirection = 1.0f;
    particle.fSize = Particle_FromRange(p.m_fStartSize, u[3]);
    // Kept apart from fSize, which changes with each move, as the floor for particles that do not
    // die of small size.
    particle.fStartSize = particle.fSize;
    particle.fMaxSize = Particle_FromRange(p.m_fMaxSize, u[4]);
    particle.nColor = Particle_Modulated(p.m_vColorStart, system.m_vColor).ToARGB();
    Particle_SeedLife(particle, p);
}

void CGeneralParticleSystem::BuildQuad(const SGeneralParticle& particle, SParticleVertex* first,
                                       SParticleVertex* second) {
    BuildParticleQuad(particle, first, second);
}

CGeneralParticleSystem::CGeneralParticleSystem(CGERenderer* renderer) : CAtlasParticleKind(kKindGeneral, renderer) {
    InitParams(m_Params);
}

void CGeneralParticleSystem::Reset() {
    // SetParticleCount stores its number in the block and relies on this call to apply it.
    ResetParticleArray(*this, m_arrParticles, CappedCount(m_Params.m_nParticlesCount), BoundShare(kMaxParticles),
                       u"CGeneralParticleSystem");
    CParticleSystem::Reset();
}

void CGeneralParticleSystem::Move(SGeneralParticle& q, float dt) const {
    Particle_MoveBody(q, m_Params.m_vGlobalForce, dt);
    // The size steps with the velocity from before this step's acceleration. A positive
    // acceleration speeds up shrinking as well as growth, since the sign lives in fSizeDirection.
    q.fSize += q.fSizeDirection * q.fSizeVelocity * dt;
    q.fSizeVelocity += q.fSizeAccel * dt;
    // Size 31 growing at 48 with dt 0.05 reaches 33.4, is cut to a maximum of 32 and turns to
    // shrinking.
    if (q.fSize > q.fMaxSize) {
        q.fSize = q.fMaxSize;
        q.fSizeDirection = -1.0f;
    }
    // With small-size death off, the particle swings between its start and maximum size until age
    // or the clip rectangle ends it.
    if (m_Params.m_nEnableSmallSizeDead == 0 && q.fSize < q.fStartSize) {
        q.fSize = q.fStartSize;
        q.fSizeDirection = 1.0f;
    }
    // At t = 0.25 each channel is a quarter of the end colour and three quarters of the start
    // colour.
    const float t = Particle_LifeFraction(q);
    const CGColor& end = m_Params.m_vColorEnd;
    const CGColor& start = m_Params.m_vColorStart;
    const CGColor color{end.r * t + start.r * (1.0f - t), end.g * t + start.g * (1.0f - t),
                        end.b * t + start.b * (1.0f - t), end.a * t + start.a * (1.0f - t)};
    q.nColor = color.ToARGB();
}

bool CGeneralParticleSystem::IsDying(const SGeneralParticle& q) const {
    // The direction test spares a particle born at size 0 that has yet to grow. Comparing the
    // float exactly works because birth and Move store just 1 or -1.
    const bool shrunk = m_Params.m_nEnableSmallSizeDead != 0 && q.fSize <= 0.0f && q.fSizeDirection == -1.0f;
    return shrunk || Particle_DiesOfAgeOrClip(q, m_Params);
}

bool CGeneralParticleSystem::Update(float dt, ParticleEventCallback callback, void* user) {
    CParticleSystem::Update(dt, callback, user);
    return UpdateParticles(*this, m_arrParticles, m_Params.m_nMaxLifeCycles, dt, callback, user);
}

bool CGeneralParticleSystem::Render() {
    return RenderParticles<CGeneralParticleSystem>(m_arrParticles, m_pMaterial.Peek());
}

CParticleSystem* CGeneralParticleSystem::CloneAsOneOf(int32_t copies) { return ParticleKind_NewClone(*this, copies); }

bool CGeneralParticleSystem::BecomeCloneOf(CParticleSystem& prototype) {
    return ParticleKind_BecomeCloneOf(*this, prototype);
}

}  // namespace KV3
