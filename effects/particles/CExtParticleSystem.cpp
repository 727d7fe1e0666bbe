/*
 * Runs particles that take their colour from a key track over their life and share the system's
 * one texture rectangle. Reset builds the array, and Update, a loop of its own rather than the
 * shared one, takes each particle through waiting, alive and dead by way of Move, IsDying, Rebirth
 * and BornParticle. Births that end a wait and deaths are reported to the callback. Update returns
 * true once no particle is waiting or alive, which also holds for an empty array.
 */
#include "effects/particles/CExtParticleSystem.h"

#include "effects/particles/CParticleSystemLoop.h"
#include "effects/particles/ThreeStateParticleMotion.h"
#include "foundation/SubnormalsFlushed.h"

namespace KV3 {

namespace {

// The event reaches the host in the host's own floating-point mode.
void Report(int32_t kind, const SExtParticle& q, ParticleEventCallback callback, void* user,
            const CSubnormalsFlushed& flushed) {
    if (!callback) return;
    // The event lives on this stack frame, so a callback must copy what it wants to keep.
    const SParticleEvent event{kind, q.vPos.x, q.vPos.y, q.vPos.z};
    flushed.AsCaller([&] { callback(&event, user); });
}

}  // namespace

void CExtParticleSystem::InitParams(SExtParticleParams& p) {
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
    p.m_vColorLine = CGKeyTrack();
    p.m_fInitAngelVelocity = 12.0f;
    p.m_vInitVelocity = {0.0f, 0.0f, 0.0f};
    p.m_vInitVelocityDisp = {80.0f, 80.0f, 0.0f};
    p.m_vInitAccel = {16.0f, 16.0f, 0.0f};
    p.m_vInitAccelDisp = {8.0f, 8.0f, 0.0f};
    p.m_rcBornArea = {-8.0f, -8.0f, 8.0f, 8.0f, 0.0f};
    p.m_nClipRectEnable = 0;
    p.m_rcClipRect = {-8.0f, -8.0f, 8.0f, 8.0f, 0.0f};
    p.m_vGlobalForce = {0.0f, 80.0f, 0.0f};
}

// Position, the three-state draws (no one-way rotation), the colour line at
// the start of the life under the modulation, then the life.
void CExtParticleSystem::BornParticle(CExtParticleSystem& system, SExtParticle& particle) {
    const SExtParticleParams& p = system.m_Params;
    particle.vPos = system.BirthPosition(p.m_rcBornArea);
    Particle_SeedThreeState(particle, p, false);
    CGColor start;
    // Fraction 0 is the birth end of the track; Move later evaluates the same track at the current
    // life fraction.
    p.m_vColorLine.Evaluate(start, 0.0f);
    particle.nColor = Particle_Modulated(start, system.m_vColor).ToARGB();
    Particle_SeedLife(particle, p);
}

void CExtParticleSystem::BuildQuad(const SExtParticle& particle, SParticleVertex* first,
                                   SParticleVertex* second) const {
    // The particle with the system's texture rectangle, as the shared quad
    // builder reads it.
    struct STextured {
        CGVector3 vPos;
        float fSize, fAngle;
        uint32_t nColor;
        float fUFrom, fUTo, fVFrom, fVTo;
    };
    // The values are matched to the fields by position, so their order must follow the struct: the
    // rectangle goes left, right, top, bottom.
    const STextured textured{particle.vPos, particle.fSize,    particle.fAngle, particle.nColor,
                             m_fULeft,      m_fURight,         m_fVTop,         m_fVBottom};
    BuildParticleQuad(textured, first, second);
}

CExtParticleSystem::CExtParticleSystem(CGERenderer* renderer) : CTexturedParticleKind(kKindExtended, renderer) {
    InitParams(m_Params);
}

// Parts of a derived class are already gone here, so the qualified call names the version of Clear
// that can run.
CExtParticleSystem::~CExtParticleSystem() { CExtParticleSystem::Clear(); }

int32_t CExtParticleSystem::Clear() {
    m_pMaterial.Release();
    m_arrParticles.Free();
    return CParticleSystem::Clear();
}

void CExtParticleSystem::Reset() {
    ResetParticleArray(*this, m_arrParticles, CappedCount(m_Params.m_nParticlesCount), BoundShare(kMaxParticles),
                       u"CExtParticleSystem");
    CParticleSystem::Reset();
}

void CExtParticleSystem::Move(SExtParticle& q, float dt) const {
    const float t = Particle_MoveThreeState(q, m_Params.m_vGlobalForce, dt);
    CGColor color;
    q.nColor = m_Params.m_vColorLine.Evaluate(color, t).ToARGB();
}

bool CExtParticleSystem::IsDying(const SExtParticle& q) const { return Particle_DiesOfAgeOrClip(q, m_Params); }

bool CExtParticleSystem::Rebirth(SExtParticle& q, int64_t& births) {
    // Dead is set first so that both early returns leave the particle dead. A true result means it
    // is waiting or alive again.
    q.nState = SExtParticle::kDead;
    if (!m_blEnableParticleBorn) return false;
    ++q.nLifeCycles;
    // The count rises before the test, so the limit is a number of lives: counting from 0, a limit
    // of 3 allows two rebirths and the third death is final. Deaths while births are disabled are
    // not counted.
    if (q.nLifeCycles >= m_Params.m_nMaxLifeCycles) return false;
    q.nState = SExtParticle::kWaiting;
    ++births;
    BornParticle(*this, q);
    // After seeding in the waiting state, fLife holds the length of the wait. If it is 0 the
    // particle is seeded again as alive in the same step, and both seedings count as birth work.
    if (q.fLife > 0.0f) return true;
    q.nState = SExtParticle::kAlive;
    ++births;
    BornParticle(*this, q);
    return true;
}

// No emission gate and no burst count: a wait that has run out ends in a
// birth whenever births are enabled.
bool CExtParticleSystem::Update(float dt, ParticleEventCallback callback, void* user) {
    CParticleSystem::Update(dt, callback, user);
    // Stays in force until the function returns, covering all the particle arithmetic below;
    // Report leaves this mode just for the callback.
    const CSubnormalsFlushed flushed;
    bool allFinished = true;
    int64_t births = 0;
    for (SExtParticle& q : m_arrParticles) {
        // Age serves both phases and is compared with the length of the current one: a waiting
        // particle with fLife 0.5 and age 0.48 reaches 0.51 after a step of 0.03 and is born.
        q.fAge += dt;
        if (q.nState == SExtParticle::kWaiting) {
            allFinished = false;
            // With births disabled the particle goes on waiting and ageing, which keeps the system
            // unfinished. If its wait has run out by then, it is born in the first update after
            // births are enabled again.
            if (!m_blEnableParticleBorn || q.fAge < q.fLife) continue;
            ++births;
            // The state must be set before BornParticle, since the seeding depends on it: a life
            // for an alive particle, a wait for a waiting one.
            q.nState = SExtParticle::kAlive;
            BornParticle(*this, q);
            Report(kParticleBorn, q, callback, user, flushed);
            // A newborn is not moved in the update that creates it, so it is first drawn where it
            // was born.
            continue;
        }
        if (q.nState != SExtParticle::kAlive) continue;
        Move(q, dt);
        if (!IsDying(q)) {
            allFinished = false;
            continue;
        }
        // Must come before Rebirth, which may reseed the position; the event has to carry the
        // place of death.
        Report(kParticleDead, q, callback, user, flushed);
        if (Rebirth(q, births)) allFinished = false;
    }
    CountBirthWork(births);
    m_blRunning = !allFinished;
    return allFinished;
}

bool CExtParticleSystem::Render() {
    return RenderParticles<CExtParticleSystem>(m_arrParticles, m_pMaterial.Peek());
}

CParticleSystem* CExtParticleSystem::CloneAsOneOf(int32_t copies) { return ParticleKind_NewClone(*this, copies); }

bool CExtParticleSystem::BecomeCloneOf(CParticleSystem& prototype) {
    return ParticleKind_BecomeCloneOf(*this, prototype);
}

void CExtParticleSystem::CopyCloneInto(CExtParticleSystem& copy) {
    copy.CopyFrom(this);
    CopyLookTo(copy);
    copy.m_Params = m_Params;
    // Reset comes last because it sizes the particle array from the parameters just copied.
    copy.Reset();
}

}  // namespace KV3
