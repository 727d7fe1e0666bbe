/*
 * Stores and restores a particle system as a versioned record laid over the base class's own:
 * texture rectangle, tile counts, material, then emitter parameters. Save and SaveState share the
 * same writers, and the loaders must read in exactly that order because the fields carry no tags.
 * Loading is lenient: a record that ends early still succeeds with what was read, while a base
 * failure or a damaged material fails it.
 */
#include "effects/C3StateParticleSystem.h"
#include "effects/ParticleRecordFields.h"
#include "foundation/RecordIO.h"

namespace KV3 {

bool C3StateParticleSystem::SaveParams(CGFile& f) {
    return Record_WriteInt32(f, kParamsVersion) && ThreeStateParams_Write(f, m_Params);
}

// Fields a short or older record lacks keep their values.
void C3StateParticleSystem::LoadParams(CGFile& f) {
    S3StateParticleParams& p = m_Params;
    int32_t version = 0;
    // The version decides which later fields exist: mass from 2, viscosity from 3, the direction
    // flag from 5. A version 3 record therefore stops after viscosity, and the flag keeps its
    // present value.
    if (!Record_ReadInt32(f, version) || !ThreeStateParams_ReadCore(f, p, version >= 4)) return;
    if (version >= 2 && !ParticleRecord_ReadRange(f, p.m_fMass)) return;
    if (version >= 3 && !ParticleRecord_ReadRange(f, p.m_fViscosity)) return;
    bool oneDirection = false;
    if (version >= 5 && Record_ReadBool(f, oneDirection)) p.m_blAngelVelocityOneDirection = oneDirection ? 1 : 0;
}

// Texture rectangle, tiles and the material.
bool C3StateParticleSystem::SaveLook(CGFile& f) {
    return ParticleRecord_WriteTexRect(f, m_fULeft, m_fVTop, m_fURight, m_fVBottom) &&
           Record_WriteInt32(f, m_nTilesCount) && Record_WriteInt32(f, m_nTilesW) &&
           Record_WriteInt32(f, m_nTilesH) && ParticleRecord_WriteMaterial(f, m_pMaterial.Peek());
}

// A material record that yields no renderer material leaves the present
// one; a damaged record fails the whole load.
bool C3StateParticleSystem::LoadMaterialAndParams(CGFile& f, bool createResources) {
    bool damaged = false;
    // The parameters lie behind the material in the stream, so they are read only when the
    // material read reports success.
    if (ParticleRecord_ReadMaterial(f, m_pRenderer.Peek(), createResources, m_pMaterial, damaged,
                                    u"C3StateParticleSystem")) {
        LoadParams(f);
    }
    return !damaged;
}

bool C3StateParticleSystem::Save(CGFile* file) {
    if (!CParticleSystem::Save(file)) return false;
    CGFile& f = *file;
    return Record_WriteInt32(f, kRecordVersion) && SaveLook(f) && SaveParams(f);
}

bool C3StateParticleSystem::Load(CGFile* file, bool createResources) {
    if (!CParticleSystem::Load(file, createResources)) return false;
    CGFile& f = *file;
    int32_t version = 0;
    // A record that ends after the base part is accepted, and this class's fields stay as they
    // are.
    if (!Record_ReadInt32(f, version)) return true;
    if (!ParticleRecord_ReadTexRect(f, m_fULeft, m_fVTop, m_fURight, m_fVBottom)) return true;
    if (version >= 2) {
        // The locals start from the present tiles because SetTiles runs even after a partial read.
        // If reading the second number fails, the third is never attempted and its present value
        // is passed on.
        int32_t count = m_nTilesCount, across = m_nTilesW, down = m_nTilesH;
        const bool read = Record_ReadInt32(f, count) && Record_ReadInt32(f, across) && Record_ReadInt32(f, down);
        SetTiles(count, across, down);
        if (!read) return true;
    }
    return LoadMaterialAndParams(f, createResources);
}

bool C3StateParticleSystem::SaveState(CGFile* first, CGFile* second) {
    if (!CParticleSystem::SaveState(first, second)) return false;
    // The first stream receives only a version number; the whole definition goes to the second.
    // Either may be null.
    if (first) Record_WriteInt32(*first, 1);
    if (second) {
        Record_WriteInt32(*second, 1);
        SaveLook(*second);
        SaveParams(*second);
    }
    return true;
}

bool C3StateParticleSystem::LoadState(CGFile* first, CGFile* second, bool createResources) {
    if (!CParticleSystem::LoadState(first, second, createResources)) return false;
    int32_t version = 0;
    if (first) Record_ReadInt32(*first, version);
    if (!second) return true;
    CGFile& f = *second;
    Record_ReadInt32(f, version);
    // Unlike Load, this reads the tiles without testing the version, matching SaveState, which
    // writes them in its version 1 layout.
    int32_t count = m_nTilesCount, across = m_nTilesW, down = m_nTilesH;
    const bool read = ParticleRecord_ReadTexRect(f, m_fULeft, m_fVTop, m_fURight, m_fVBottom) &&
                      Record_ReadInt32(f, count) && Record_ReadInt32(f, across) && Record_ReadInt32(f, down);
    SetTiles(count, across, down);
    return !read || LoadMaterialAndParams(f, createResources);
}

}  // namespace KV3
