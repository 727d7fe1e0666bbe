#pragma once
// The update and drawing loops shared by the particle kinds that keep their
// own particle records. A kind passes itself and its records; it provides
// the static BornParticle, BuildQuad (static, or a const member when the
// quad needs the system), the members Move and IsDying (the base is its
// friend) and kQuadBytes, and its records the states kWaiting, kAlive,
// kDead and kUnseeded.
#include <cmath>

#include "effects/particles/CGeneralParticleSystem.h"
#include "effects/particles/CParticleSystem.h"
#include "foundation/GLog.h"
#include "foundation/MathConvert.h"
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

// What one update may still spend on births (kMaxBirthWorkPerUpdate), and
// the order it walks `count` particles from `first` in: from the one where
// the last walk's room ran out (`cursor`; the first particle after a reset
// or a walk with room to spare) round to the one before it, so that every
// particle due has its turn. Each birth takes its cost; the first birth of
// an update always has room. What it spent is added to the system's birth
// work when it goes.
class CParticleBirthRoom {
public:
    CParticleBirthRoom(CParticleSystem& system, int64_t cost, int32_t& cursor, int32_t first, int32_t count)
        : m_rSystem(system),
          m_rCursor(cursor),
          m_nCost(cost < 1 ? 1 : cost),
          m_nFirst(first),
          m_nCount(count),
          m_nStart(cursor > first && cursor < first + count ? cursor - first : 0) {
        cursor = 0;
    }
    ~CParticleBirthRoom() { m_rSystem.m_nBirthWorkSpent += CParticleSystem::kMaxBirthWorkPerUpdate - m_nLeft; }
    CParticleBirthRoom(const CParticleBirthRoom&) = delete;
    CParticleBirthRoom& operator=(const CParticleBirthRoom&) = delete;

    // The index of the k-th particle of the walk (0 <= k < count).
    int32_t At(int32_t k) const {
        const int32_t offset = m_nStart + k;
        return m_nFirst + (offset < m_nCount ? offset : offset - m_nCount);
    }
    // Room for `births` more births at the particle of that index; when
    // there is none, the next walk starts there.
    bool Has(int32_t index, int64_t births = 1) {
        if (m_nLeft == CParticleSystem::kMaxBirthWorkPerUpdate || m_nLeft >= births * m_nCost) return true;
        if (!m_blRanOut) m_rCursor = index;
        m_blRanOut = true;
        return false;
    }
    void Take() { m_nLeft -= m_nCost; }

private:
    CParticleSystem& m_rSystem;
    int32_t& m_rCursor;
    int64_t m_nCost;
    int32_t m_nFirst;
    int32_t m_nCount;
    int32_t m_nStart;
    int64_t m_nLeft = CParticleSystem::kMaxBirthWorkPerUpdate;
    bool m_blRanOut = false;
};

// Seeds a particle as a reset does: no life cycles behind it, waiting, then
// the kind's birth draws (its wait).
template <class Kind, class Particle>
void SeedParticle(Kind& kind, Particle& particle) {
    particle.nLifeCycles = 0;
    particle.nState = Particle::kWaiting;
    Kind::BornParticle(kind, particle);
}

// The seeding of a reset: the particles in order, as far as one update's
// room for births goes (each seed costs `cost`); the rest are left unseeded
// for the updates that follow, which seed them in their turn.
template <class Kind, class Particle>
void SeedParticles(Kind& kind, CGArray<Particle>& particles, int64_t cost) {
    const int32_t count = particles.GetCount();
    Particle* items = particles.GetItems();
    int32_t cursor = 0;
    CParticleBirthRoom room(kind, cost, cursor, 0, count);
    int32_t next = 0;
    for (; next < count && room.Has(next); ++next) {
        room.Take();
        SeedParticle(kind, items[next]);
    }
    for (; next < count; ++next) items[next].nState = Particle::kUnseeded;
}

// Rebuilds `particles` for `count` records (see RebuildParticleArray) and
// seeds them as a reset does (SeedParticles, one a seed).
template <class Kind, class Particle>
void ResetParticleArray(Kind& kind, CGArray<Particle>& particles, int32_t count, int32_t limit,
                        const char16_t* kindName) {
    RebuildParticleArray(particles, count, limit, kindName);
    SeedParticles(kind, particles, 1);
}

template <class Kind, class Particle>
bool CParticleSystem::UpdateParticles(Kind& kind, CGArray<Particle>& particles, int32_t maxLifeCycles, float dt,
                                      ParticleEventCallback callback, void* user, int64_t birthCost) {
    bool open = OpenEmissionGate(dt);
    bool allFinished = true;
    int32_t alive = 0;
    Particle* items = particles.GetItems();
    const SParticleWalk walk = BeginWalk(particles.GetCount(), dt);
    dt = walk.dt;
    CParticleBirthRoom room(*this, birthCost, WalkBirthCursor(walk), walk.first, walk.count);
    for (int32_t k = 0; k < walk.count; ++k) {
        const int32_t index = room.At(k);
        Particle& q = items[index];
        if (q.nState == Particle::kUnseeded) {
            allFinished = false;
            if (!room.Has(index)) continue;
            room.Take();
            SeedParticle(kind, q);
        }
        q.fAge += dt;
        if (q.nState == Particle::kWaiting) {
            allFinished = false;
            const bool burstLeft = m_nMaxBornParticlesCount <= 0 || m_nBurstRemaining > 0;
            if (!m_blEnableParticleBorn || !open || !burstLeft || q.fAge < q.fLife || !room.Has(index)) continue;
            room.Take();
            q.nState = Particle::kAlive;
            Kind::BornParticle(kind, q);
            if (callback) {
                const SParticleEvent event{kParticleBorn, q.vPos.x, q.vPos.y, q.vPos.z};
                callback(&event, user);
            }
            if (!CountBirth()) open = false;
            continue;
        }
        if (q.nState != Particle::kAlive) continue;
        kind.Move(q, dt);
        const bool reborn = m_blEnableParticleBorn && int64_t{q.nLifeCycles} + 1 < maxLifeCycles;
        if (!kind.IsDying(q) || (reborn && !room.Has(index))) {
            allFinished = false;
            ++alive;
            continue;
        }
        if (callback) {
            const SParticleEvent event{kParticleDead, q.vPos.x, q.vPos.y, q.vPos.z};
            callback(&event, user);
        }
        q.nState = Particle::kDead;
        if (!m_blEnableParticleBorn) continue;
        ++q.nLifeCycles;
        if (!reborn) continue;
        room.Take();
        q.nState = Particle::kWaiting;
        allFinished = false;
        Kind::BornParticle(kind, q);
    }
    allFinished = EndWalk(walk, allFinished, alive);
    m_blRunning = !allFinished;
    if (m_blDeadIfNoAliveParticles && !m_blEnableParticleBorn) m_blRunning = alive > 0;
    return allFinished;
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
        uint32_t quads = 0;
        for (; next < count && quads < room; ++next) {
            if (items[next].nState != Particle::kAlive) continue;
            static_cast<const Kind*>(this)->BuildQuad(items[next], vertices + quads * 6, vertices + quads * 6 + 3);
            ++quads;
        }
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
