/*
 * Runs a pool of textured sprites whose birth values are drawn at random from one parameter block.
 * Reset sizes the array, marks its particles as waiting and gives them birth values through
 * BornParticle; Update and Render then hand the array to shared loop templates. Move advances one
 * particle by one step, and IsDying tells whether its present span is over. Tiles and parameters
 * have to be in place before Reset, because births read both.
 */
#include "effects/CGeneralParticleSystem.h"

#include "effects/CParticleSystemLoop.h"

#include <cmath>
#include <cstring>

#include "foundation/GLog.h"
#include "foundation/MathConvert.h"
#include "platform/os/Random.h"

namespace KV3 {

namespace {

constexpr float kAngularThreshold = 0.00001f;
constexpr float kTwoPi = 6.2831855f;

float Uniform() { return plat::Random::NextUnit(); }
float Signed() { return plat::Random::NextSigned(); }

float FromRange(const CGVector2& range, float u) { return range.x + (range.y - range.x) * u; }

// Three signed draws taken z, y, x and spread around the base value.
CGVector3 Dispersed(const CGVector3& base, const CGVector3& dispersion) {
    // Separate statements fix the order of the draws. With base 0, dispersion 80 and a draw of
    // -0.5 the component becomes -40.
    const float sz = Signed();
    const float sy = Signed();
    const float sx = Signed();
    return {base.x + sx * dispersion.x, base.y + sy * dispersion.y, base.z + sz * dispersion.z};
}

CGColor Multiply(const CGColor& a, const CGColor& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace

// The constructor puts these values in place, so a new system keeps them for the fields a short
// record does not reach.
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
    // With z at 0 here, in the acceleration and in the global force, Move leaves a particle's z at
    // its birth value.
    p.m_vInitVelocityDisp = {80.0f, 80.0f, 0.0f};
    p.m_vInitAccel = {16.0f, 16.0f, 0.0f};
    p.m_vInitAccelDisp = {8.0f, 8.0f, 0.0f};
    p.m_rcBornArea = {-8.0f, -8.0f, 8.0f, 8.0f, 0.0f};
    p.m_nClipRectEnable = 0;
    p.m_rcClipRect = {-8.0f, -8.0f, 8.0f, 8.0f, 0.0f};
    p.m_vGlobalForce = {0.0f, 80.0f, 0.0f};
}

// A byte copy is valid only while the struct stays trivially copyable; a member that owns memory
// or counts references would need a real assignment.
void CGeneralParticleSystem::CopyParams(SGeneralParticleParams& to, const SGeneralParticleParams& from) {
    std::memcpy(&to, &from, sizeof(SGeneralParticleParams));
}

void CGeneralParticleSystem::BornParticle(CGeneralParticleSystem& system, SGeneralParticle& particle) {
    const SGeneralParticleParams& p = system.m_Params;
    // Picks a tile, counted row by row. With 4 tiles in a 2 by 2 grid a draw of 0.6 gives cell 2,
    // so column 0 and row 1; in a texture rectangle from 0 to 1, U then runs from 0 to 0.5 and V
    // from 0.5 to 1.
    const int32_t cell = Math_TruncToInt(Uniform() * static_cast<float>(system.m_nTilesCount));
    const int32_t column = cell % system.m_nTilesW;
    const int32_t row = cell / system.m_nTilesW;
    // Floats, because an integer division of column by width would lose the fraction.
    const float across = static_cast<float>(system.m_nTilesW);
    const float down = static_cast<float>(system.m_nTilesH);
    const float a = column / across;
    const float b = (column + 1) / across;
    const float c = row / down;
    const float d = (row + 1) / down;
    particle.fUFrom = (1.0f - a) * system.m_fULeft + a * system.m_fURight;
    particle.fUTo = (1.0f - b) * system.m_fULeft + b * system.m_fURight;
    particle.fVFrom = (1.0f - c) * system.m_fVTop + c * system.m_fVBottom;
    particle.fVTo = (1.0f - d) * system.m_fVTop + d * system.m_fVBottom;

    particle.vPos = system.BirthPosition(p.m_rcBornArea);

    particle.vVelocity = Dispersed(p.m_vInitVelocity, p.m_vInitVelocityDisp);
    particle.vAccel = Dispersed(p.m_vInitAccel, p.m_vInitAccelDisp);

    particle.fAngle = 0.0f;
    particle.fAngleVelocity = 0.0f;
    if (std::fabs(p.m_fInitAngelVelocity) >= kAngularThreshold) {
        particle.fAngle = Uniform() * kTwoPi;
        particle.fAngleVelocity = p.m_fInitAngelVelocity * Signed();
    }
    particle.fSizeVelocity = p.m_fInitSizeVelocity + p.m_fInitSizeVelocityDisp * Signed();
    const float sizeAccel = p.m_fInitSizeAccel + p.m_fInitSizeAccelDisp * Signed();
    // A second draw scales the first result: with the defaults and draws of 0.5, 8 + 4 * 0.5 = 10
    // becomes 5.
    particle.fSizeAccel = sizeAccel * Uniform();
    particle.fSizeDirection = 1.0f;
    particle.fSize = FromRange(p.m_fStartSize, Uniform());
    // Kept beside fSize because Move needs it as the lower bound when small sizes do not end a
    // life.
    particle.fStartSize = particle.fSize;
    particle.fMaxSize = FromRange(p.m_fMaxSize, Uniform());
    particle.nColor = Multiply(p.m_vColorStart, system.m_vColor).ToARGB();
    particle.fAge = 0.0f;
    // nState must be set before the call: it decides whether fLife is a waiting time or a living
    // time.
    const CGVector2& lifeRange = particle.nState != SGeneralParticle::kAlive ? p.m_fBornWaiting : p.m_fLifeTime;
    particle.fLife = FromRange(lifeRange, Uniform());
}

void CGeneralParticleSystem::BuildQuad(const SGeneralParticle& particle, SParticleVertex* first,
                                       SParticleVertex* second) {
    BuildParticleQuad(particle, first, second);
}

CGeneralParticleSystem::CGeneralParticleSystem(CGERRenderer* renderer) : CParticleSystem(kKindGeneral, renderer) {
    InitParams(m_Params);
}

// The base destructor clears its own part again afterwards, so base clearing has to tolerate a
// second call.
CGeneralParticleSystem::~CGeneralParticleSystem() { CGeneralParticleSystem::Clear(); }

int32_t CGeneralParticleSystem::Clear() {
    m_pMaterial.Release();
    m_arrParticles.Free();
    return CParticleSystem::Clear();
}

// BornParticle divides by both grid sizes, so values below 1 become 1. Particles keep their old
// texture coordinates until their next birth.
void CGeneralParticleSystem::SetTiles(int32_t count, int32_t across, int32_t down) {
    m_nTilesCount = count < 1 ? 1 : count;
    m_nTilesW = across < 1 ? 1 : across;
    m_nTilesH = down < 1 ? 1 : down;
}

void CGeneralParticleSystem::RebuildParticles() {
    RebuildParticleArray(m_arrParticles, m_Params.m_nParticlesCount, kMaxParticles, u"CGeneralParticleSystem");
}

void CGeneralParticleSystem::Reset() {
    RebuildParticles();
    for (SGeneralParticle& particle : m_arrParticles) {
        particle.nLifeCycles = 0;
        particle.nState = SGeneralParticle::kWaiting;
        BornParticle(*this, particle);
    }
    // Comes last because the base may run Update steps at once, and these need the rebuilt array
    // with its birth values.
    CParticleSystem::Reset();
}

void CGeneralParticleSystem::Move(SGeneralParticle& q, float dt) const {
    const CGVector3& force = m_Params.m_vGlobalForce;
    // Each quantity advances by the old value of the next one, so the order matters. The global
    // force feeds the acceleration, not the velocity: with dt 0.1, velocity 10, acceleration 20
    // and force 80, the position gains 1, the velocity becomes 12 and the acceleration 28.
    q.fAngle += q.fAngleVelocity * dt;
    q.vPos = {q.vPos.x + q.vVelocity.x * dt, q.vPos.y + q.vVelocity.y * dt, q.vPos.z + q.vVelocity.z * dt};
    q.vVelocity = {q.vVelocity.x + q.vAccel.x * dt, q.vVelocity.y + q.vAccel.y * dt,
                   q.vVelocity.z + q.vAccel.z * dt};
    q.vAccel = {q.vAccel.x + force.x * dt, q.vAccel.y + force.y * dt, q.vAccel.z + force.z * dt};
    q.fSize += q.fSizeDirection * q.fSizeVelocity * dt;
    q.fSizeVelocity += q.fSizeAccel * dt;
    // Growth turns into shrinking at the maximum: size 10 at speed 48 with dt 0.5 reaches 34, is
    // cut to a maximum of 32 and shrinks from the next step on.
    if (q.fSize > q.fMaxSize) {
        q.fSize = q.fMaxSize;
        q.fSizeDirection = -1.0f;
    }
    if (m_Params.m_nEnableSmallSizeDead == 0 && q.fSize < q.fStartSize) {
        q.fSize = q.fStartSize;
        q.fSizeDirection = 1.0f;
    }
    // A zero lifetime would divide to NaN: such a particle is at its end.
    const float t = q.fLife > 0.0f ? q.fAge / q.fLife : 1.0f;
    CGColor color;
    const CGColor& end = m_Params.m_vColorEnd;
    const CGColor& start = m_Params.m_vColorStart;
    color = {end.r * t + start.r * (1.0f - t), end.g * t + start.g * (1.0f - t), end.b * t + start.b * (1.0f - t),
             end.a * t + start.a * (1.0f - t)};
    q.nColor = color.ToARGB();
}

bool CGeneralParticleSystem::IsDying(const SGeneralParticle& q) const {
    if (q.fAge >= q.fLife) return true;
    // The direction is only ever set to 1 or -1, so the exact comparison holds. A particle born at
    // size 0 is still growing and is spared.
    if (m_Params.m_nEnableSmallSizeDead != 0 && q.fSize <= 0.0f && q.fSizeDirection == -1.0f) return true;
    return m_Params.m_nClipRectEnable != 0 && !m_Params.m_rcClipRect.Contains(CGVector2{q.vPos.x, q.vPos.y});
}

bool CGeneralParticleSystem::Update(float dt, ParticleEventCallback callback, void* user) {
    CParticleSystem::Update(dt, callback, user);
    return UpdateParticles(*this, m_arrParticles, m_Params.m_nMaxLifeCycles, dt, callback, user);
}

bool CGeneralParticleSystem::Render() {
    return RenderParticles<CGeneralParticleSystem>(m_arrParticles, m_pMaterial.Peek());
}

bool CGeneralParticleSystem::GetDrawRect(CGRect& out) {
    out = m_Params.m_rcBornArea;
    return true;
}

// The rectangle is filled in even when clipping is off; the result tells whether it applies.
bool CGeneralParticleSystem::GetClipRect(CGRect& out) {
    out = m_Params.m_rcClipRect;
    return m_Params.m_nClipRectEnable != 0;
}

bool CGeneralParticleSystem::SetParticleCount(int32_t n) {
    m_Params.m_nParticlesCount = n;
    Reset();
    return true;
}

CEditParams* CGeneralParticleSystem::Clone() {
    auto* copy = new CGeneralParticleSystem(m_pRenderer.Peek());
    copy->CopyFrom(this);
    copy->m_fULeft = m_fULeft;
    copy->m_fURight = m_fURight;
    copy->m_fVTop = m_fVTop;
    copy->m_fVBottom = m_fVBottom;
    copy->SetTiles(m_nTilesCount, m_nTilesW, m_nTilesH);
    CopyParams(copy->m_Params, m_Params);
    if (m_pMaterial) {
        auto* material = static_cast<CGERMaterial*>(m_pMaterial->Clone());
        copy->m_pMaterial.Assign(material);
        // Assign holds a reference of its own, so the one obtained from Clone is given back.
        if (material) material->Release();
    }
    // The clone starts with fresh particles. This also replaces the running flag, emission timer
    // and burst count that CopyFrom took over.
    copy->Reset();
    return copy;
}

void CGeneralParticleSystem::CreateVBs() {
    if (m_pMaterial) m_pMaterial->RecreateResources();
}

void CGeneralParticleSystem::OnCreateResources(int32_t resourceType) {
    if (m_pMaterial) m_pMaterial->OnCreateResources(resourceType);
}

void CGeneralParticleSystem::OnReleaseResources(int32_t resourceType) {
    if (m_pMaterial) m_pMaterial->OnReleaseResources(resourceType);
}

}  // namespace KV3
