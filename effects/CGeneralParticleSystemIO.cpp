/*
 * Saves and restores the general particle system, either as one record or as a state split over
 * two streams. Both forms let the base class handle its part first and then share the same look
 * and parameter fields, so a change to that sequence affects both. Reading is tolerant: a record
 * that ends early keeps the values already held and still counts as loaded, while a failed base
 * part or a damaged material fails the load. Loaded counts and tiles reach the particles only
 * through a later Reset.
 */
#include "effects/CGeneralParticleSystem.h"
#include "effects/ParticleRecordFields.h"
#include "foundation/RecordIO.h"

namespace KV3 {

// The order of this chain is the format, and LoadParams has to repeat it. The two ends of the
// waiting range lie apart: y follows the life time, x comes second to last. The chain stops at the
// first write that fails.
bool CGeneralParticleSystem::SaveParams(CGFile& f) {
    const SGeneralParticleParams& p = m_Params;
    return Record_WriteInt32(f, kParamsVersion) && Record_WriteInt32(f, p.m_nParticlesCount) &&
           ParticleRecord_WriteRange(f, p.m_fLifeTime) && Record_WriteFloat(f, p.m_fBornWaiting.y) &&
           Record_WriteInt32(f, p.m_nMaxLifeCycles) && ParticleRecord_WriteRange(f, p.m_fStartSize) &&
           ParticleRecord_WriteRange(f, p.m_fMaxSize) && ParticleRecord_WriteColor(f, p.m_vColorStart) &&
           ParticleRecord_WriteColor(f, p.m_vColorEnd) && Record_WriteFloat(f, p.m_fInitAngelVelocity) &&
           Record_WriteFloat(f, p.m_fInitSizeVelocity) && Record_WriteFloat(f, p.m_fInitSizeVelocityDisp) &&
           Record_WriteFloat(f, p.m_fInitSizeAccel) && Record_WriteFloat(f, p.m_fInitSizeAccelDisp) &&
           ParticleRecord_WriteVector(f, p.m_vInitVelocity) &&
           ParticleRecord_WriteVector(f, p.m_vInitVelocityDisp) && ParticleRecord_WriteVector(f, p.m_vInitAccel) &&
           ParticleRecord_WriteVector(f, p.m_vInitAccelDisp) &&
           ParticleRecord_WriteRect(f, p.m_rcBornArea) && Record_WriteInt32(f, p.m_nClipRectEnable) &&
           ParticleRecord_WriteRect(f, p.m_rcClipRect) && ParticleRecord_WriteVector(f, p.m_vGlobalForce) &&
           Record_WriteFloat(f, p.m_fBornWaiting.x) && Record_WriteInt32(f, p.m_nEnableSmallSizeDead);
}

// Fields a short record lacks keep their values.
void CGeneralParticleSystem::LoadParams(CGFile& f) {
    SGeneralParticleParams& p = m_Params;
    // Read to move past the number; no field below depends on its value.
    int32_t version = 0;
    (void)(Record_ReadInt32(f, version) && Record_ReadInt32(f, p.m_nParticlesCount) &&
           ParticleRecord_ReadRange(f, p.m_fLifeTime) && Record_ReadFloat(f, p.m_fBornWaiting.y) &&
           Record_ReadInt32(f, p.m_nMaxLifeCycles) && ParticleRecord_ReadRange(f, p.m_fStartSize) &&
           ParticleRecord_ReadRange(f, p.m_fMaxSize) &&
           ParticleRecord_ReadColor(f, p.m_vColorStart) && ParticleRecord_ReadColor(f, p.m_vColorEnd) &&
           Record_ReadFloat(f, p.m_fInitAngelVelocity) && Record_ReadFloat(f, p.m_fInitSizeVelocity) &&
           Record_ReadFloat(f, p.m_fInitSizeVelocityDisp) && Record_ReadFloat(f, p.m_fInitSizeAccel) &&
           Record_ReadFloat(f, p.m_fInitSizeAccelDisp) && ParticleRecord_ReadVector(f, p.m_vInitVelocity) &&
           ParticleRecord_ReadVector(f, p.m_vInitVelocityDisp) && ParticleRecord_ReadVector(f, p.m_vInitAccel) &&
           ParticleRecord_ReadVector(f, p.m_vInitAccelDisp) && ParticleRecord_ReadRect(f, p.m_rcBornArea) &&
           Record_ReadInt32(f, p.m_nClipRectEnable) && ParticleRecord_ReadRect(f, p.m_rcClipRect) &&
           ParticleRecord_ReadVector(f, p.m_vGlobalForce) && Record_ReadFloat(f, p.m_fBornWaiting.x) &&
           Record_ReadInt32(f, p.m_nEnableSmallSizeDead));
}

// Texture rectangle, tiles and the material.
bool CGeneralParticleSystem::SaveLook(CGFile& f) {
    // The material closes the look, directly before the parameters, because LoadMaterialAndParams
    // reads the two in that order.
    return ParticleRecord_WriteTexRect(f, m_fULeft, m_fVTop, m_fURight, m_fVBottom) &&
           Record_WriteInt32(f, m_nTilesCount) && Record_WriteInt32(f, m_nTilesW) &&
           Record_WriteInt32(f, m_nTilesH) && ParticleRecord_WriteMaterial(f, m_pMaterial.Peek());
}

// A material record that yields no renderer material leaves the present
// one; a damaged record fails the whole load.
bool CGeneralParticleSystem::LoadMaterialAndParams(CGFile& f, bool createResources) {
    bool damaged = false;
    // When the reader returns false without reporting damage, the parameters are not read either,
    // and the load still succeeds with the present ones.
    if (ParticleRecord_ReadMaterial(f, m_pRenderer.Peek(), createResources, m_pMaterial, damaged,
                                    u"CGeneralParticleSystem")) {
        LoadParams(f);
    }
    return !damaged;
}

bool CGeneralParticleSystem::Save(CGFile* file) {
    if (!CParticleSystem::Save(file)) return false;
    CGFile& f = *file;
    return Record_WriteInt32(f, kRecordVersion) && SaveLook(f) && SaveParams(f);
}

bool CGeneralParticleSystem::Load(CGFile* file, bool createResources) {
    if (!CParticleSystem::Load(file, createResources)) return false;
    CGFile& f = *file;
    int32_t version = 0;
    // A record that ends after the base part is accepted, and look and parameters stay as they
    // are.
    if (!Record_ReadInt32(f, version)) return true;
    if (!ParticleRecord_ReadTexRect(f, m_fULeft, m_fVTop, m_fURight, m_fVBottom)) return true;
    // Records below version 2 go from the texture rectangle straight to the material.
    if (version >= 2) {
        // The locals start from the present values and pass through SetTiles for its lower limit
        // of 1. If only a count of 4 can be read, it is stored together with the present grid
        // sizes.
        int32_t count = m_nTilesCount, across = m_nTilesW, down = m_nTilesH;
        const bool read = Record_ReadInt32(f, count) && Record_ReadInt32(f, across) && Record_ReadInt32(f, down);
        SetTiles(count, across, down);
        if (!read) return true;
    }
    return LoadMaterialAndParams(f, createResources);
}

bool CGeneralParticleSystem::SaveState(CGFile* first, CGFile* second) {
    if (!CParticleSystem::SaveState(first, second)) return false;
    // The first stream gets only a version mark from this class; look and parameters go to the
    // second.
    if (first && first->IsOpen()) Record_WriteInt32(*first, 1);
    if (second && second->IsOpen()) {
        Record_WriteInt32(*second, 1);
        SaveLook(*second);
        SaveParams(*second);
    }
    return true;
}

bool CGeneralParticleSystem::LoadState(CGFile* first, CGFile* second, bool createResources) {
    if (!CParticleSystem::LoadState(first, second, createResources)) return false;
    int32_t version = 0;
    // Steps over the mark SaveState wrote, so that the stream stands right behind this system's
    // data.
    if (first && first->IsOpen()) Record_ReadInt32(*first, version);
    if (!second || !second->IsOpen()) return true;
    CGFile& f = *second;
    // Unlike Load, the tiles are expected whatever the version says.
    Record_ReadInt32(f, version);
    int32_t count = m_nTilesCount, across = m_nTilesW, down = m_nTilesH;
    if (!(ParticleRecord_ReadTexRect(f, m_fULeft, m_fVTop, m_fURight, m_fVBottom) && Record_ReadInt32(f, count) &&
          Record_ReadInt32(f, across) && Record_ReadInt32(f, down))) {
        SetTiles(count, across, down);
        return true;
    }
    SetTiles(count, across, down);
    return LoadMaterialAndParams(f, createResources);
}

}  // namespace KV3
