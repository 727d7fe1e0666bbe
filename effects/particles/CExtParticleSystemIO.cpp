#include <optional>

#include "effects/particles/CExtParticleSystem.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/GLog.h"

namespace KV3 {

// The block, every float in a call of its own, the colour line as its own
// record. A reader fills a copy and keeps it only when the whole block was
// read and its particle count is not below 0 (a count above what a system
// plays is kept as read and played at the bound); the colour line's keys
// merge into those the system holds.
bool CExtParticleSystem::TransferParams(CRecordTransfer& t) {
    std::optional<SExtParticleParams> copy;
    if (t.IsReading()) copy.emplace(m_Params);
    SExtParticleParams& p = copy ? *copy : m_Params;
    CRecordTransfer b = t.Sub(kParamsVersion);
    const bool whole =
        b.Version() && b.Int32(p.m_nParticlesCount) && b.Components(p.m_fLifeTime) &&
        b.Components(p.m_fBornWaiting) && b.Int32(p.m_nMaxLifeCycles) && b.Components(p.m_fStartSize) &&
        b.Components(p.m_fEndSize) && b.Object(p.m_vColorLine) && b.Float(p.m_fInitAngelVelocity) &&
        b.Components(p.m_vInitVelocity) && b.Components(p.m_vInitVelocityDisp) && b.Components(p.m_vInitAccel) &&
        b.Components(p.m_vInitAccelDisp) && b.Components(p.m_rcBornArea) && b.Int32(p.m_nClipRectEnable) &&
        b.Components(p.m_rcClipRect) && b.Components(p.m_vGlobalForce) && b.Components(p.m_fMidSize) &&
        b.Components(p.m_fSizeMidPercent) && b.Components(p.m_fMass) && b.Components(p.m_fViscosity);
    if (!t.Check(whole) || !copy) return whole;
    if (p.m_nParticlesCount < 0) {
        GLog_Write(nullptr, u"CExtParticleSystem: %i particles cannot be made", p.m_nParticlesCount);
        return t.Check(false);
    }
    m_Params = std::move(p);
    return true;
}

// Texture rectangle, material and parameter block.
bool CExtParticleSystem::TransferDefinition(CRecordTransfer& t, bool createResources) {
    bool damaged = false;
    return TransferTexRect(t) && TransferMaterial(t, createResources, damaged, u"CExtParticleSystem") &&
           TransferParams(t);
}

bool CExtParticleSystem::LoadFailed(const char16_t* operation) {
    GLog_Write(nullptr, u"CExtParticleSystem::%s: the record is cut short or damaged", operation);
    return false;
}

bool CExtParticleSystem::Save(CGFile* file) {
    if (!CParticleSystem::Save(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kRecordVersion);
    return t.Version() && TransferDefinition(t, false);
}

bool CExtParticleSystem::Load(CGFile* file, bool createResources) {
    if (!CParticleSystem::Load(file, createResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    if (!(t.Version() && TransferDefinition(t, createResources))) return LoadFailed(u"Load");
    return true;
}

bool CExtParticleSystem::SaveState(CGFile* first, CGFile* second) {
    if (!CParticleSystem::SaveState(first, second)) return false;
    bool ok = true;
    if (first && first->IsOpen()) ok = Record_WriteInt32(*first, kStateVersion);
    if (second && second->IsOpen()) {
        CRecordTransfer t = CRecordTransfer::Writer(*second, kStateVersion);
        ok = t.Version() && TransferDefinition(t, false) && ok;
    }
    return ok;
}

bool CExtParticleSystem::LoadState(CGFile* first, CGFile* second, bool createResources) {
    if (!CParticleSystem::LoadState(first, second, createResources)) return false;
    int32_t version = 0;
    if (first && first->IsOpen() && !Record_ReadInt32(*first, version)) return LoadFailed(u"LoadState");
    if (!second || !second->IsOpen()) return true;
    CRecordTransfer t = CRecordTransfer::Reader(*second);
    if (!(t.Version() && TransferDefinition(t, createResources))) return LoadFailed(u"LoadState");
    return true;
}

}  // namespace KV3
