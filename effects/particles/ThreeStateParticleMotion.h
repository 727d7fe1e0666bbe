#pragma once
// Birth draws and motion shared by the particle kinds whose size follows the
// three-state curve (the three-state, extended and composite kinds); the
// general kind shares the draws of the range, vector, angle and life steps,
// the motion of the body and the death by age or clip rect. Their
// particle records share the field names vPos, vVelocity, vAccel, fMass,
// fViscosity, fAngle, fAngleVelocity, fSizeMidPercent, fSize, fEndSize,
// fMidSize, fStartSize, fAge, fLife and nState (with kAlive), and their
// parameter blocks the names m_fLifeTime, m_fBornWaiting, m_fMass,
// m_fViscosity, m_fStartSize, m_fMidSize, m_fEndSize, m_fSizeMidPercent,
// m_fInitAngelVelocity, m_vInitVelocity, m_vInitVelocityDisp, m_vInitAccel,
// m_vInitAccelDisp, m_nClipRectEnable, m_rcClipRect and m_vGlobalForce.
//
// A uniform draw is the engine generator's value / 32768, a signed one twice
// that minus 1; the order of the draws below is part of the behaviour.
#include <cmath>

#include "effects/particles/C3StateParticleSystem.h"
#include "foundation/CGColor.h"
#include "foundation/CGRect.h"
#include "foundation/CGVector2.h"
#include "foundation/CGVector3.h"
#include "platform/os/Random.h"

namespace KV3 {

inline float Particle_FromRange(const CGVector2& range, float u) { return range.x + (range.y - range.x) * u; }

// Three signed draws taken z, y, x and spread around the base value.
inline CGVector3 Particle_Dispersed(const CGVector3& base, const CGVector3& dispersion) {
    float u[3];
    plat::Random::NextUnits(u);
    const float sz = plat::Random::SignedOf(u[0]);
    const float sy = plat::Random::SignedOf(u[1]);
    const float sx = plat::Random::SignedOf(u[2]);
    return {base.x + sx * dispersion.x, base.y + sy * dispersion.y, base.z + sz * dispersion.z};
}

inline CGColor Particle_Modulated(const CGColor& a, const CGColor& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// The angle and its speed: a uniform draw, then a signed one, or a uniform
// one when every particle turns one way; nothing drawn for a speed below
// 0.00001.
template <class Particle>
void Particle_SeedAngle(Particle& q, float angularVelocity, bool oneDirection) {
    constexpr float kAngularThreshold = 0.00001f;
    constexpr float kTwoPi = 6.2831855f;
    q.fAngle = 0.0f;
    q.fAngleVelocity = 0.0f;
    if (!(std::fabs(angularVelocity) >= kAngularThreshold)) return;  // NaN draws nothing either
    q.fAngle = plat::Random::NextUnit() * kTwoPi;
    const float turn = oneDirection ? plat::Random::NextUnit() : plat::Random::NextSigned();
    q.fAngleVelocity = angularVelocity * turn;
}

// Everything of a birth between the position and the colour: velocity and
// acceleration (three signed draws each), the angle and its speed, then mass,
// viscosity, start size (also the size), mid size, end size and the size
// middle point.
template <class Particle, class Params>
void Particle_SeedThreeState(Particle& q, const Params& p, bool oneDirection) {
    q.vVelocity = Particle_Dispersed(p.m_vInitVelocity, p.m_vInitVelocityDisp);
    q.vAccel = Particle_Dispersed(p.m_vInitAccel, p.m_vInitAccelDisp);
    Particle_SeedAngle(q, p.m_fInitAngelVelocity, oneDirection);
    float u[6];
    plat::Random::NextUnits(u);
    q.fMass = Particle_FromRange(p.m_fMass, u[0]);
    q.fViscosity = Particle_FromRange(p.m_fViscosity, u[1]);
    q.fStartSize = Particle_FromRange(p.m_fStartSize, u[2]);
    q.fSize = q.fStartSize;
    q.fMidSize = Particle_FromRange(p.m_fMidSize, u[3]);
    q.fEndSize = Particle_FromRange(p.m_fEndSize, u[4]);
    q.fSizeMidPercent = Particle_FromRange(p.m_fSizeMidPercent, u[5]);
}

// The last step of a birth: age 0 and a life drawn from the lifetime range
// for a particle being born, from the born-waiting range otherwise.
template <class Particle, class Params>
void Particle_SeedLife(Particle& q, const Params& p) {
    q.fAge = 0.0f;
    const CGVector2& range = q.nState != Particle::kAlive ? p.m_fBornWaiting : p.m_fLifeTime;
    q.fLife = Particle_FromRange(range, plat::Random::NextUnit());
}

// Age over life; a zero lifetime would divide to NaN, so such a particle
// stands at its end.
template <class Particle>
float Particle_LifeFraction(const Particle& q) {
    return q.fLife > 0.0f ? q.fAge / q.fLife : 1.0f;
}

// One step of a living particle's body: angle, position, velocity,
// acceleration (the global force changes the acceleration, not the velocity).
template <class Particle>
void Particle_MoveBody(Particle& q, const CGVector3& force, float dt) {
    q.fAngle += q.fAngleVelocity * dt;
    q.vPos = {q.vPos.x + q.vVelocity.x * dt, q.vPos.y + q.vVelocity.y * dt, q.vPos.z + q.vVelocity.z * dt};
    q.vVelocity = {q.vVelocity.x + q.vAccel.x * dt, q.vVelocity.y + q.vAccel.y * dt,
                   q.vVelocity.z + q.vAccel.z * dt};
    q.vAccel = {q.vAccel.x + force.x * dt, q.vAccel.y + force.y * dt, q.vAccel.z + force.z * dt};
}

// The body's step, then the size on the three-state curve at the life
// fraction, which is returned.
template <class Particle>
float Particle_MoveThreeState(Particle& q, const CGVector3& force, float dt) {
    Particle_MoveBody(q, force, dt);
    const float t = Particle_LifeFraction(q);
    q.fSize = C3StateParticleSystem::ThreeState(t, q.fSizeMidPercent, q.fStartSize, q.fMidSize, q.fEndSize);
    return t;
}

// Death by age or, with clipping on, by leaving the clip rect.
template <class Particle, class Params>
bool Particle_DiesOfAgeOrClip(const Particle& q, const Params& p) {
    if (q.fAge >= q.fLife) return true;
    return p.m_nClipRectEnable != 0 && !p.m_rcClipRect.Contains(CGVector2{q.vPos.x, q.vPos.y});
}

}  // namespace KV3
