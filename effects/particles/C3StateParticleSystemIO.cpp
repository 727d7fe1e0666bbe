#include "effects/particles/C3StateParticleSystem.h"
#include "foundation/CRecordTransfer.h"

namespace KV3 {

// The block with its own version word; fields a short or older block lacks
// keep their values.
bool C3StateParticleSystem::TransferParams(CRecordTransfer& t) {
    CRecordTransfer block = t.Sub(kParamsVersion);
    return t.Check(block.Version() && ThreeStateParams_Transfer(block, m_Params, block.GetVersion()));
}

// Texture rectangle, tiles, the material, then the block. A material
// record that yields no renderer material leaves the present one; a damaged
// one sets `damaged`.
bool C3StateParticleSystem::TransferRecord(CRecordTransfer& t, bool createResources, bool& damaged) {
    return TransferLook(t, createResources, damaged, u"C3StateParticleSystem") && TransferParams(t);
}

bool C3StateParticleSystem::Save(CGFile* file) {
    if (!CParticleSystem::Save(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kRecordVersion);
    bool damaged = false;
    return t.Version() && TransferRecord(t, false, damaged);
}

// Fields a short record lacks keep their values; only a damaged material
// record fails the load.
bool C3StateParticleSystem::Load(CGFile* file, bool createResources) {
    if (!CParticleSystem::Load(file, createResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    bool damaged = false;
    (void)(t.Version() && TransferRecord(t, createResources, damaged));
    return !damaged;
}

// The state holds version 1 words and the record in its newest layout.
bool C3StateParticleSystem::SaveState(CGFile* first, CGFile* second) {
    if (!CParticleSystem::SaveState(first, second)) return false;
    if (first) Record_WriteInt32(*first, 1);
    if (second) {
        CRecordTransfer t = CRecordTransfer::Writer(*second, 1);
        t.Version();
        t.SetVersion(kRecordVersion);
        bool damaged = false;
        TransferRecord(t, false, damaged);
    }
    return true;
}

bool C3StateParticleSystem::LoadState(CGFile* first, CGFile* second, bool createResources) {
    if (!CParticleSystem::LoadState(first, second, createResources)) return false;
    int32_t version = 0;
    if (first) Record_ReadInt32(*first, version);
    if (!second) return true;
    CRecordTransfer t = CRecordTransfer::Reader(*second);
    t.Version();
    t.SetVersion(kRecordVersion);
    bool damaged = false;
    TransferRecord(t, createResources, damaged);
    return !damaged;
}

}  // namespace KV3
