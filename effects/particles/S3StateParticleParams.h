#pragma once
#include <cstdint>

#include "foundation/CGColor.h"
#include "foundation/CGRect.h"
#include "foundation/CGVector2.h"
#include "foundation/CGVector3.h"

namespace KV3 {

class CRecordTransfer;

// The parameter block of the three-state kind, in declaration order; the
// composite kind keeps the same block.
struct S3StateParticleParams {
    int32_t m_nParticlesCount;
    CGVector2 m_fLifeTime;
    CGVector2 m_fBornWaiting;
    int32_t m_nMaxLifeCycles;
    CGVector2 m_fMass;
    CGVector2 m_fViscosity;
    CGVector2 m_fStartSize;
    CGVector2 m_fMidSize;
    CGVector2 m_fEndSize;
    CGVector2 m_fSizeMidPercent;
    CGColor m_vColorStart;
    CGColor m_vColorMid;
    CGColor m_vColorEnd;
    CGVector2 m_fColorMidPercent;
    float m_fInitAngelVelocity;
    uint8_t m_blAngelVelocityOneDirection;
    CGVector3 m_vInitVelocity;
    CGVector3 m_vInitVelocityDisp;
    CGVector3 m_vInitAccel;
    CGVector3 m_vInitAccelDisp;
    CGRect m_rcBornArea;
    int32_t m_nClipRectEnable;
    CGRect m_rcClipRect;
    CGVector3 m_vGlobalForce;
};

// The newest layout of the block's record.
constexpr int32_t kThreeStateParamsLayout = 5;

// The block's record after its version word, in the layout of block
// version `layout` (5 is the newest): particle count, life time, born
// waiting max, max life cycles, start and end size, start and end colour,
// angular velocity, the four motion vectors, born area, clip flag and rect,
// global force, born waiting min, mid colour (four floats, without alpha
// before version 4), colour and size middle points, mid size, then mass
// (from version 2), viscosity (from 3) and the one-direction byte (from 5).
// Every float in a call of its own. Fields a short record lacks keep their
// values.
bool ThreeStateParams_Transfer(CRecordTransfer& t, S3StateParticleParams& params, int32_t layout);

}  // namespace KV3
