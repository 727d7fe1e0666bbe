#include "effects/particles/CGeneralParticleSystem.h"
#include "foundation/CRecordTransfer.h"

namespace KV3 {

// The block with its own version word, every float in a call of its own;
// fields a short block lacks keep their values.
bool CGeneralParticleSystem::TransferParams(CRecordTransfer& t) {
    SGeneralParticleParams& p = m_Params;
    CRecordTransfer b = t.Sub(kParamsVersion);
    return t.Check(
        b.Version() && b.Int32(p.m_nParticlesCount) && b.Components(p.m_fLifeTime) && b.Float(p.m_fBornWaiting.y) &&
        b.Int32(p.m_nMaxLifeCycles) && b.Components(p.m_fStartSize) && b.Components(p.m_fMaxSize) &&
        b.Components(p.m_vColorStart) && b.Components(p.m_vColorEnd) && b.Float(p.m_fInitAngelVelocity) &&
        b.Float(p.m_fInitSizeVelocity) && b.Float(p.m_fInitSizeVelocityDisp) && b.Float(p.m_fInitSizeAccel) &&
        b.Float(p.m_fInitSizeAccelDisp) && b.Components(p.m_vInitVelocity) && b.Components(p.m_vInitVelocityDisp) &&
        b.Components(p.m_vInitAccel) && b.Components(p.m_vInitAccelDisp) && b.Components(p.m_rcBornArea) &&
        b.Int32(p.m_nClipRectEnable) && b.Components(p.m_rcClipRect) && b.Components(p.m_vGlobalForce) &&
        b.Float(p.m_fBornWaiting.x) && b.Int32(p.m_nEnableSmallSizeDead));
}

// Texture rectangle, tiles, the material, then the block. A material
// record that yields no renderer material leaves the present one; a damaged
// one sets `damaged`.
bool CGeneralParticleSystem::TransferRecord(CRecordTransfer& t, bool createResources, bool& damaged) {
    return TransferLook(t, createResources, damaged, u"CGeneralParticleSystem") && TransferParams(t);
}

bool CGeneralParticleSystem::Save(CGFile* file) {
    if (!CParticleSystem::Save(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kRecordVersion);
    bool damaged = false;
    return t.Version() && TransferRecord(t, false, damaged);
}

// Fields a short record lacks keep their values; only a damaged material
// record fails the load.
bool CGeneralParticleSystem::Load(CGFile* file, bool createResources) {
    if (!CParticleSystem::Load(file, createResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    bool damaged = false;
    (void)(t.Version() && TransferRecord(t, createResources, damaged));
    return !damaged;
}

// The state holds version 1 words and the record in its newest layout.
bool CGeneralParticleSystem::SaveState(CGFile* first, CGFile* second) {
    if (!CParticleSystem::SaveState(first, second)) return false;
    if (first && first->IsOpen()) Record_WriteInt32(*first, 1);
    if (second && second->IsOpen()) {
        CRecordTransfer t = CRecordTransfer::Writer(*second, 1);
        t.Version();
        t.SetVersion(kRecordVersion);
        bool damaged = false;
        TransferRecord(t, false, damaged);
    }
    return true;
}

bool CGeneralParticleSystem::LoadState(CGFile* first, CGFile* second, bool createResources) {
    if (!CParticleSystem::LoadState(first, second, createResources)) return false;
    int32_t version = 0;
    if (first && first->IsOpen()) Record_ReadInt32(*first, version);
    if (!second || !second->IsOpen()) return true;
    CRecordTransfer t = CRecordTransfer::Reader(*second);
    t.Version();
    t.SetVersion(kRecordVersion);
    bool damaged = false;
    TransferRecord(t, createResources, damaged);
    return !damaged;
}

}  // namespace KV3
