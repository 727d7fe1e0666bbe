#include "effects/C3StateParticleSystem.h"
#include "foundation/GLog.h"
#include "foundation/RecordIO.h"
#include "render/CGExpMaterial.h"

namespace KV3 {

namespace {

bool WriteRange(CGFile& file, const CGVector2& range) {
    return Record_WriteFloat(file, range.x) && Record_WriteFloat(file, range.y);
}

bool ReadRange(CGFile& file, CGVector2& range) {
    return Record_ReadFloat(file, range.x) && Record_ReadFloat(file, range.y);
}

bool WriteColorFloats(CGFile& file, const CGColor& c) {
    return Record_WriteFloat(file, c.r) && Record_WriteFloat(file, c.g) && Record_WriteFloat(file, c.b) &&
           Record_WriteFloat(file, c.a);
}

bool ReadColorFloats(CGFile& file, CGColor& c) {
    return Record_ReadFloat(file, c.r) && Record_ReadFloat(file, c.g) && Record_ReadFloat(file, c.b) &&
           Record_ReadFloat(file, c.a);
}

bool WriteVectorFloats(CGFile& file, const CGVector3& v) {
    return Record_WriteFloat(file, v.x) && Record_WriteFloat(file, v.y) && Record_WriteFloat(file, v.z);
}

bool ReadVectorFloats(CGFile& file, CGVector3& v) {
    return Record_ReadFloat(file, v.x) && Record_ReadFloat(file, v.y) && Record_ReadFloat(file, v.z);
}

bool WriteRectFloats(CGFile& file, const CGRect& r) {
    return Record_WriteFloat(file, r.left) && Record_WriteFloat(file, r.top) && Record_WriteFloat(file, r.right) &&
           Record_WriteFloat(file, r.bottom) && Record_WriteFloat(file, r.z);
}

bool ReadRectFloats(CGFile& file, CGRect& r) {
    return Record_ReadFloat(file, r.left) && Record_ReadFloat(file, r.top) && Record_ReadFloat(file, r.right) &&
           Record_ReadFloat(file, r.bottom) && Record_ReadFloat(file, r.z);
}

}  // namespace

bool C3StateParticleSystem::SaveParams(CGFile& f) {
    const S3StateParticleParams& p = m_Params;
    return Record_WriteInt32(f, kParamsVersion) && Record_WriteInt32(f, p.m_nParticlesCount) &&
           WriteRange(f, p.m_fLifeTime) && Record_WriteFloat(f, p.m_fBornWaiting.y) &&
           Record_WriteInt32(f, p.m_nMaxLifeCycles) && WriteRange(f, p.m_fStartSize) &&
           WriteRange(f, p.m_fEndSize) && WriteColorFloats(f, p.m_vColorStart) &&
           WriteColorFloats(f, p.m_vColorEnd) && Record_WriteFloat(f, p.m_fInitAngelVelocity) &&
           WriteVectorFloats(f, p.m_vInitVelocity) && WriteVectorFloats(f, p.m_vInitVelocityDisp) &&
           WriteVectorFloats(f, p.m_vInitAccel) && WriteVectorFloats(f, p.m_vInitAccelDisp) &&
           WriteRectFloats(f, p.m_rcBornArea) && Record_WriteInt32(f, p.m_nClipRectEnable) &&
           WriteRectFloats(f, p.m_rcClipRect) && WriteVectorFloats(f, p.m_vGlobalForce) &&
           Record_WriteFloat(f, p.m_fBornWaiting.x) && WriteColorFloats(f, p.m_vColorMid) &&
           WriteRange(f, p.m_fColorMidPercent) && WriteRange(f, p.m_fMidSize) &&
           WriteRange(f, p.m_fSizeMidPercent) && WriteRange(f, p.m_fMass) && WriteRange(f, p.m_fViscosity) &&
           Record_WriteBool(f, p.m_blAngelVelocityOneDirection != 0);
}

// Fields a short or older record lacks keep their values.
void C3StateParticleSystem::LoadParams(CGFile& f) {
    S3StateParticleParams& p = m_Params;
    int32_t version = 0;
    if (!(Record_ReadInt32(f, version) && Record_ReadInt32(f, p.m_nParticlesCount) &&
          ReadRange(f, p.m_fLifeTime) && Record_ReadFloat(f, p.m_fBornWaiting.y) &&
          Record_ReadInt32(f, p.m_nMaxLifeCycles) && ReadRange(f, p.m_fStartSize) && ReadRange(f, p.m_fEndSize) &&
          ReadColorFloats(f, p.m_vColorStart) && ReadColorFloats(f, p.m_vColorEnd) &&
          Record_ReadFloat(f, p.m_fInitAngelVelocity) && ReadVectorFloats(f, p.m_vInitVelocity) &&
          ReadVectorFloats(f, p.m_vInitVelocityDisp) && ReadVectorFloats(f, p.m_vInitAccel) &&
          ReadVectorFloats(f, p.m_vInitAccelDisp) && ReadRectFloats(f, p.m_rcBornArea) &&
          Record_ReadInt32(f, p.m_nClipRectEnable) && ReadRectFloats(f, p.m_rcClipRect) &&
          ReadVectorFloats(f, p.m_vGlobalForce) && Record_ReadFloat(f, p.m_fBornWaiting.x))) {
        return;
    }
    CGColor& mid = p.m_vColorMid;
    const bool midRead = version >= 4 ? ReadColorFloats(f, mid)
                                      : Record_ReadFloat(f, mid.r) && Record_ReadFloat(f, mid.g) &&
                                            Record_ReadFloat(f, mid.b);
    if (!(midRead && ReadRange(f, p.m_fColorMidPercent) && ReadRange(f, p.m_fMidSize) &&
          ReadRange(f, p.m_fSizeMidPercent))) {
        return;
    }
    if (version >= 2 && !ReadRange(f, p.m_fMass)) return;
    if (version >= 3 && !ReadRange(f, p.m_fViscosity)) return;
    bool oneDirection = false;
    if (version >= 5 && Record_ReadBool(f, oneDirection)) p.m_blAngelVelocityOneDirection = oneDirection ? 1 : 0;
}

// Texture rectangle, tiles and the material.
bool C3StateParticleSystem::SaveLook(CGFile& f) {
    if (!(Record_WriteFloat(f, m_fULeft) && Record_WriteFloat(f, m_fVTop) && Record_WriteFloat(f, m_fURight) &&
          Record_WriteFloat(f, m_fVBottom) && Record_WriteInt32(f, m_nTilesCount) &&
          Record_WriteInt32(f, m_nTilesW) && Record_WriteInt32(f, m_nTilesH))) {
        return false;
    }
    CGExpMaterial* record = m_pMaterial ? m_pMaterial->GetExpMaterial() : nullptr;
    const bool ok = Record_WritePresentFlag(f, record != nullptr) && (!record || record->Save(&f));
    if (record) record->Release();
    return ok;
}

// A material record that yields no renderer material leaves the present
// one; a damaged record fails the whole load.
bool C3StateParticleSystem::LoadMaterial(CGFile& f, bool createResources, bool& damaged) {
    bool present = false;
    if (!Record_ReadPresentFlag(f, present)) return false;
    if (!present) return true;
    CGExpMaterial* record = CGExpMaterial::Read(&f);
    if (!record) {
        GLog_Write(nullptr, u"C3StateParticleSystem::Load: the material record cannot be read");
        damaged = true;
        return false;
    }
    CGERMaterial* material = CGERMaterial::CreateFromExpMaterial(createResources, record, m_pRenderer.Peek());
    record->Release();
    if (!material) return true;
    m_pMaterial.Assign(material);
    material->Release();
    return true;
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
    if (!Record_ReadInt32(f, version)) return true;
    if (!(Record_ReadFloat(f, m_fULeft) && Record_ReadFloat(f, m_fVTop) && Record_ReadFloat(f, m_fURight) &&
          Record_ReadFloat(f, m_fVBottom))) {
        return true;
    }
    if (version >= 2) {
        int32_t count = m_nTilesCount, across = m_nTilesW, down = m_nTilesH;
        const bool read = Record_ReadInt32(f, count) && Record_ReadInt32(f, across) && Record_ReadInt32(f, down);
        SetTiles(count, across, down);
        if (!read) return true;
    }
    bool damaged = false;
    if (LoadMaterial(f, createResources, damaged)) LoadParams(f);
    return !damaged;
}

bool C3StateParticleSystem::SaveState(CGFile* first, CGFile* second) {
    if (!CParticleSystem::SaveState(first, second)) return false;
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
    int32_t count = m_nTilesCount, across = m_nTilesW, down = m_nTilesH;
    if (!(Record_ReadFloat(f, m_fULeft) && Record_ReadFloat(f, m_fVTop) && Record_ReadFloat(f, m_fURight) &&
          Record_ReadFloat(f, m_fVBottom) && Record_ReadInt32(f, count) && Record_ReadInt32(f, across) &&
          Record_ReadInt32(f, down))) {
        SetTiles(count, across, down);
        return true;
    }
    SetTiles(count, across, down);
    bool damaged = false;
    if (LoadMaterial(f, createResources, damaged)) LoadParams(f);
    return !damaged;
}

}  // namespace KV3
