/*
 * Passes the parameter block through a transfer field by field, first the part common to every
 * layout, then the part that depends on the version.
 */
#include "effects/particles/S3StateParticleParams.h"

#include "foundation/CRecordTransfer.h"

namespace KV3 {

bool ThreeStateParams_Transfer(CRecordTransfer& t, S3StateParticleParams& p, int32_t layout) {
    // The && chain fixes the field order and stops at the first failure. It is not the order of
    // the struct: m_fBornWaiting.y comes early and its x last.
    if (!(t.Int32(p.m_nParticlesCount) && t.Components(p.m_fLifeTime) && t.Float(p.m_fBornWaiting.y) &&
          t.Int32(p.m_nMaxLifeCycles) && t.Components(p.m_fStartSize) && t.Components(p.m_fEndSize) &&
          t.Components(p.m_vColorStart) && t.Components(p.m_vColorEnd) && t.Float(p.m_fInitAngelVelocity) &&
          t.Components(p.m_vInitVelocity) && t.Components(p.m_vInitVelocityDisp) && t.Components(p.m_vInitAccel) &&
          t.Components(p.m_vInitAccelDisp) && t.Components(p.m_rcBornArea) && t.Int32(p.m_nClipRectEnable) &&
          t.Components(p.m_rcClipRect) && t.Components(p.m_vGlobalForce) && t.Float(p.m_fBornWaiting.x))) {
        return false;
    }
    CGColor& mid = p.m_vColorMid;
    // Layout 3, for example, passes r, g and b here, then mass and viscosity below, and leaves
    // mid.a and m_blAngelVelocityOneDirection untouched.
    const bool midRead = layout >= 4 ? t.Components(mid) : t.Float(mid.r) && t.Float(mid.g) && t.Float(mid.b);
    return midRead && t.Components(p.m_fColorMidPercent) && t.Components(p.m_fMidSize) &&
           t.Components(p.m_fSizeMidPercent) && (layout < 2 || t.Components(p.m_fMass)) &&
           (layout < 3 || t.Components(p.m_fViscosity)) && (layout < 5 || t.Bool(p.m_blAngelVelocityOneDirection));
}

}  // namespace KV3
