#pragma once
#include <cstdint>

#include "foundation/CEditParams.h"
#include "foundation/CGColor.h"
#include "foundation/CGRect.h"
#include "foundation/CGVector2.h"
#include "foundation/CGVector3.h"

namespace KV3 {

class CEditParamValue;
class CGFile;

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

// The block's record after its version word, in its newest layout: particle
// count, life time, born waiting max, max life cycles, start and end size,
// start and end colour, angular velocity, the four motion vectors, born area,
// clip flag and rect, global force, born waiting min, mid colour (four
// floats), colour and size middle points, mid size, mass, viscosity and the
// one-direction byte.
bool ThreeStateParams_Write(CGFile& file, const S3StateParticleParams& params);
// Reads that layout from the particle count up to the size middle point (a
// mid colour without alpha unless `midAlpha`); what follows depends on the
// kind and the version. False when the file ends inside it.
bool ThreeStateParams_ReadCore(CGFile& file, S3StateParticleParams& params, bool midAlpha);

// The property rows of a kind that keeps this block: its own opening rows
// (ending with its emitter group marker), then the emitter rows it shares
// with the other such kinds, from "btnResetSystem" to "m_vGlobalForce", then
// its two closing markers.
class C3StateKindRows {
public:
    constexpr C3StateKindRows(const CEditPropertyBlock& head, const CEditPropertyBlock& tail)
        : m_Head(head), m_Tail(tail) {}

    int32_t GetCount() const;
    // The name at an index of the kind's own rows; null outside them.
    const char16_t* GetName(int32_t index) const;
    // The tag of a name of the kind's own rows, or 0.
    int32_t GetType(const char16_t* name) const;
    const char16_t* GetCaption(const char16_t* name) const;

    // Writes an emitter row into the block. False when the name is not an
    // emitter row; then the kind handles it. Otherwise `result` is the
    // answer of the write (false for a value of the wrong tag and for the
    // reset command) and `reset` tells whether the system must now reset
    // (the reset command and the particle count).
    static bool SetEmitter(S3StateParticleParams& params, const char16_t* name, const CEditParamValue& value,
                           bool& result, bool& reset);
    // Reads an emitter row; false when the name is not one.
    static bool GetEmitter(const S3StateParticleParams& params, const char16_t* name, CEditParamValue& value);

private:
    const CEditPropertyBlock& m_Head;
    const CEditPropertyBlock& m_Tail;
};

}  // namespace KV3
