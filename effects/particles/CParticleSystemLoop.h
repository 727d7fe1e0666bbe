#pragma once
// The update and drawing loops shared by the particle kinds that keep their
// own particle records. A kind passes itself and its records; it provides
// the static BornParticle, BuildQuad (static, or a const member when the
// quad needs the system), the members Move and IsDying (the base is its
// friend) and kQuadBytes, and its records the states kWaiting, kAlive and
// kDead.
#include <cmath>

#include "effects/particles/CGeneralParticleSystem.h"
#include "effects/particles/CParticleSystem.h"
#include "foundation/GLog.h"
#include "foundation/MathConvert.h"
#include "foundation/SubnormalsFlushed.h"
#include "render/CGERBaseVB.h"
#include "render/CGERMaterial.h"
#include "render/CGERenderer.h"

namespace KV3 {

// The two triangles of one living particle: half side trunc(size), corners
// at 0.5 - n and n + 0.5 rotated by the particle's angle around its position.
template <class Particle>
void BuildParticleQuad(const Particle& particle, SParticleVertex* first, SParticleVertex* second) {
    const int32_t n = Math_TruncToInt(particle.fSize);
    const float lo = 0.5f - static_cast<float>(n);
    const float hi = static_cast<float>(n) + 0.5f;
    const float c = std::cos(particle.fAngle);
    const float s = std::sin(particle.fAngle);
    const CGVector3& p = particle.vPos;
    auto corner = [&](float a, float b, float u, float v) {
        return SParticleVertex{p.x + a * c - b * s, p.y + a * s + b * c, p.z, particle.nColor, u, v};
    };
    first[0] = corner(lo, hi, particle.fUFrom, particle.fVTo);
    first[1] = corner(lo, lo, particle.fUFrom, particle.fVFrom);
    first[2] = corner(hi, hi, particle.fUTo, particle.fVTo);
    second[0] = corner(lo, lo, particle.fUFrom, particle.fVFrom);
    second[1] = corner(hi, lo, particle.fUTo, particle.fVFrom);
    second[2] = corner(hi, hi, particle.fUTo, particle.fVTo);
}

// Makes `particles` hold the records a reset plays for `count`: `count`
// fresh ones up to `limit`, and `limit` for a count above it (only a damaged
// file holds one; logged under the kind's name); none for a count below 1.
// Records of the count played already are kept.
template <class Particle>
void RebuildParticleArray(CGArray<Particle>& particles, int32_t count, int32_t limit, const char16_t* kindName) {
    const int32_t played = count < 0 ? 0 : (count > limit ? limit : count);
    if (count > limit) {
        GLog_Write(nullptr, u"%s::Reset: %i particles are more than a system plays; %i are made", kindName, count,
                   played);
    }
    if (particles.GetCount() == played) return;
    particles.Free();
    if (played <= 0 || !particles.AddCount(played)) return;
    for (Particle& particle : particles) particle = Particle{};
}

// Seeds a particle as a reset does: no life cycles behind it, waiting, then
// the kind's birth draws (its wait).
template <class Kind, class Particle>
void SeedParticle(Kind& kind, Particle& particle) {
    particle.nLifeCycles = 0;
    particle.nState = Particle::kWaiting;
    Kind::BornParticle(kind, particle);
}

// Rebuilds `particles` for `count` records (see RebuildParticleArray) and
// seeds every one as a reset does.
template <class Kind, class Particle>
void ResetParticleArray(Kind& kind, CGArray<Particle>& particles, int32_t count, int32_t limit,
                        const char16_t* kindName) {
    const CSubnormalsFlushed flushed;
    RebuildParticleArray(particles, count, limit, kindName);
    for (Particle& particle : particles) SeedParticle(kind, particle);
}

template <class Kind, class Particle>
bool CParticleSystem::UpdateParticles(Kind& kind, CGArray<Particle>& particles, int32_t maxLifeCycles, float dt,
                                      ParticleEventCallback callback, void* user, int64_t birthCost) {
    const CSubnormalsFlushed flushed;
    bool open = OpenEmissionGate(dt);
    bool allFinished = true;
    int32_t alive = 0;
    int64_t births = 0;
    for (Particle& q : particles) {
        q.fAge += dt;
        if (q.nState == Particle::kWaiting) {
            allFinished = false;
            const bool burstLeft = m_nMaxBornParticlesCount <= 0 || m_nBurstRemaining > 0;
            if (!m_blEnableParticleBorn || !open || !burstLeft || q.fAge < q.fLife) continue;
            ++births;
            q.nState = Particle::kAlive;
            Kind::BornParticle(kind, q);
            if (callback) {
                const SParticleEvent event{kParticleBorn, q.vPos.x, q.vPos.y, q.vPos.z};
                flushed.AsCaller([&] { callback(&event, user); });
            }
            if (!CountBirth()) open = false;
            continue;
        }
        if (q.nState != Particle::kAlive) continue;
        kind.Move(q, dt);
        if (!kind.IsDying(q)) {
            allFinished = false;
            ++alive;
            continue;
        }
        if (callback) {
            const SParticleEvent event{kParticleDead, q.vPos.x, q.vPos.y, q.vPos.z};
            flushed.AsCaller([&] { callback(&event, user); });
        }
        q.nState = Particle::kDead;
        if (!m_blEnableParticleBorn) continue;
        ++q.nLifeCycles;
        if (q.nLifeCycles >= maxLifeCycles) continue;
        ++births;
        q.nState = Particle::kWaiting;
        allFinished = false;
        Kind::BornParticle(kind, q);
    }
    CountBirthWork(births * birthCost);
    m_blRunning = !allFinished;
    if (m_blDeadIfNoAliveParticles && !m_blEnableParticleBorn) m_blRunning = alive > 0;
    return allFinished;
}

template <class Kind, class Particle>
uint32_t CParticleSystem::BuildAliveQuads(const Particle* items, int32_t count, int32_t& next, uint32_t room,
                                          SParticleVertex* vertices) const {
    const CSubnormalsFlushed flushed;
    uint32_t quads = 0;
    for (; next < count && quads < room; ++next) {
        if (items[next].nState != Particle::kAlive) continue;
        static_cast<const Kind*>(this)->BuildQuad(items[next], vertices + quads * 6, vertices + quads * 6 + 3);
        ++quads;
    }
    return quads;
}

template <class Kind, class Particle>
bool CParticleSystem::RenderParticles(const CGArray<Particle>& particles, CGERMaterial* material) {
    RenderBornRegion();
    if (!m_pRenderer || !material) return false;
    material->m_vColor = m_vColor;
    CGERDynamicVB* buffer = m_pRenderer->GetNextDynamicVB();
    if (!buffer) return false;
    m_pRenderer->SetStreamSourceVB(buffer);
    m_pRenderer->SetVertexFmt();
    const int32_t count = particles.GetCount();
    const Particle* items = particles.GetItems();
    int32_t next = 0;
    while (next < count) {
        const uint32_t wanted = static_cast<uint32_t>(count - next) * Kind::kQuadBytes;
        auto* vertices = static_cast<SParticleVertex*>(buffer->LockDiscard(wanted));
        // A buffer that cannot be locked ends this frame's drawing.
        if (!vertices) break;
        const uint32_t room = buffer->GetLockedSize() / Kind::kQuadBytes;
        const uint32_t quads = BuildAliveQuads<Kind>(items, count, next, room, vertices);
        buffer->Unlock();
        if (quads == 0) continue;
        const int32_t passes = material->Begin();
        for (int32_t pass = 0; pass < passes; ++pass) {
            material->BeginPass(pass);
            m_pRenderer->DrawTriangleList(2 * quads);
            material->EndPass();
        }
        material->End();
    }
    buffer->Release();
    return true;
}

}  // namespace KV3
