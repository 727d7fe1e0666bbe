/*
 * Stores and restores a particle system as a versioned record behind the base class's own: texture
 * rectangle, material, then a fixed run of emitter parameters. Save and Load use one stream, while
 * the state pair puts a bare version number in the first stream and the definition in the second.
 * Loading is strict: a missing field or an impossible particle count fails the call and is logged.
 * The base part comes first in both directions, and the fields carry no tags, so writers and
 * readers must keep the same order.
 */
#include "effects/CExtParticleSystem.h"
#include "effects/ParticleRecordFields.h"
#include "foundation/GLog.h"
#include "foundation/RecordIO.h"

namespace KV3 {

bool CExtParticleSystem::SaveParams(CGFile& f) {
    const SExtParticleParams& p = m_Params;
    // The chain stops at the first failed write. Its order is the file format: a field added or
    // moved here needs the same change in LoadParams.
    return Record_WriteInt32(f, kParamsVersion) && Record_WriteInt32(f, p.m_nParticlesCount) &&
           ParticleRecord_WriteRange(f, p.m_fLifeTime) && ParticleRecord_WriteRange(f, p.m_fBornWaiting) &&
           Record_WriteInt32(f, p.m_nMaxLifeCycles) && ParticleRecord_WriteRange(f, p.m_fStartSize) &&
           ParticleRecord_WriteRange(f, p.m_fEndSize) && p.m_vColorLine.Write(&f) &&
           Record_WriteFloat(f, p.m_fInitAngelVelocity) && ParticleRecord_WriteVector(f, p.m_vInitVelocity) &&
           ParticleRecord_WriteVector(f, p.m_vInitVelocityDisp) && ParticleRecord_WriteVector(f, p.m_vInitAccel) &&
           ParticleRecord_WriteVector(f, p.m_vInitAccelDisp) && ParticleRecord_WriteRect(f, p.m_rcBornArea) &&
           Record_WriteInt32(f, p.m_nClipRectEnable) && ParticleRecord_WriteRect(f, p.m_rcClipRect) &&
           ParticleRecord_WriteVector(f, p.m_vGlobalForce) && ParticleRecord_WriteRange(f, p.m_fMidSize) &&
           ParticleRecord_WriteRange(f, p.m_fSizeMidPercent) && ParticleRecord_WriteRange(f, p.m_fMass) &&
           ParticleRecord_WriteRange(f, p.m_fViscosity);
}

// Read into a copy, so a block that fails leaves the present one; the
// colour line's keys merge into those the system holds.
bool CExtParticleSystem::LoadParams(CGFile& f) {
    SExtParticleParams p = m_Params;
    int32_t version = 0;
    // The version is read to move past it but selects nothing, so every field is required and a
    // shorter block fails.
    if (!(Record_ReadInt32(f, version) && Record_ReadInt32(f, p.m_nParticlesCount) &&
          ParticleRecord_ReadRange(f, p.m_fLifeTime) && ParticleRecord_ReadRange(f, p.m_fBornWaiting) &&
          Record_ReadInt32(f, p.m_nMaxLifeCycles) && ParticleRecord_ReadRange(f, p.m_fStartSize) &&
          ParticleRecord_ReadRange(f, p.m_fEndSize) && p.m_vColorLine.Read(&f) &&
          Record_ReadFloat(f, p.m_fInitAngelVelocity) && ParticleRecord_ReadVector(f, p.m_vInitVelocity) &&
          ParticleRecord_ReadVector(f, p.m_vInitVelocityDisp) && ParticleRecord_ReadVector(f, p.m_vInitAccel) &&
          ParticleRecord_ReadVector(f, p.m_vInitAccelDisp) && ParticleRecord_ReadRect(f, p.m_rcBornArea) &&
          Record_ReadInt32(f, p.m_nClipRectEnable) && ParticleRecord_ReadRect(f, p.m_rcClipRect) &&
          ParticleRecord_ReadVector(f, p.m_vGlobalForce) && ParticleRecord_ReadRange(f, p.m_fMidSize) &&
          ParticleRecord_ReadRange(f, p.m_fSizeMidPercent) && ParticleRecord_ReadRange(f, p.m_fMass) &&
          ParticleRecord_ReadRange(f, p.m_fViscosity))) {
        return false;
    }
    // Zero and kMaxParticles itself are both accepted. The test comes before the assignment below,
    // so a refused count never reaches m_Params.
    if (p.m_nParticlesCount < 0 || p.m_nParticlesCount > kMaxParticles) {
        GLog_Write(nullptr, u"CExtParticleSystem: %i particles cannot be made", p.m_nParticlesCount);
        return false;
    }
    m_Params = p;
    return true;
}

bool CExtParticleSystem::SaveDefinition(CGFile& f) {
    return ParticleRecord_WriteTexRect(f, m_fULeft, m_fVTop, m_fURight, m_fVBottom) &&
           ParticleRecord_WriteMaterial(f, m_pMaterial.Peek()) && SaveParams(f);
}

bool CExtParticleSystem::LoadDefinition(CGFile& f, bool createResources) {
    bool damaged = false;
    // Only the parameter block is held back until it is complete. The rectangle and material are
    // read straight into the members, so they may already have changed when a later part fails.
    return ParticleRecord_ReadTexRect(f, m_fULeft, m_fVTop, m_fURight, m_fVBottom) &&
           ParticleRecord_ReadMaterial(f, m_pRenderer.Peek(), createResources, m_pMaterial, damaged,
                                       u"CExtParticleSystem") &&
           LoadParams(f);
}

// The result is false in every case, which lets callers log and fail in one return statement.
bool CExtParticleSystem::LoadFailed(const char16_t* operation) {
    GLog_Write(nullptr, u"CExtParticleSystem::%s: the record is cut short or damaged", operation);
    return false;
}

bool CExtParticleSystem::Save(CGFile* file) {
    if (!CParticleSystem::Save(file)) return false;
    return Record_WriteInt32(*file, kRecordVersion) && SaveDefinition(*file);
}

bool CExtParticleSystem::Load(CGFile* file, bool createResources) {
    if (!CParticleSystem::Load(file, createResources)) return false;
    int32_t version = 0;
    // Even a record that ends right after the base part is an error here, because the version
    // number is required.
    if (!Record_ReadInt32(*file, version) || !LoadDefinition(*file, createResources)) return LoadFailed(u"Load");
    return true;
}

bool CExtParticleSystem::SaveState(CGFile* first, CGFile* second) {
    if (!CParticleSystem::SaveState(first, second)) return false;
    bool ok = true;
    // A stream that is null or not open is skipped and does not count as a failure.
    if (first && first->IsOpen()) ok = Record_WriteInt32(*first, kStateVersion);
    // The earlier result is tested last, so the second stream is still written when the first one
    // failed, and the failure is still returned.
    if (second && second->IsOpen()) ok = Record_WriteInt32(*second, kStateVersion) && SaveDefinition(*second) && ok;
    return ok;
}

bool CExtParticleSystem::LoadState(CGFile* first, CGFile* second, bool createResources) {
    if (!CParticleSystem::LoadState(first, second, createResources)) return false;
    int32_t version = 0;
    if (first && first->IsOpen() && !Record_ReadInt32(*first, version)) return LoadFailed(u"LoadState");
    // Without an open second stream there is no definition to read, so the present one stays and
    // the load succeeds.
    if (!second || !second->IsOpen()) return true;
    if (!Record_ReadInt32(*second, version) || !LoadDefinition(*second, createResources)) {
        return LoadFailed(u"LoadState");
    }
    return true;
}

}  // namespace KV3
