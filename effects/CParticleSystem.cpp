/*
 * Holds what particle systems share: creation by kind, the rhythm of emission, birth positions,
 * the base part of the saved record and the base property rows. A system is built through the
 * Kinds table and then filled by Load or LoadState, which expect the kind number to have been
 * taken from the stream already. A derived class such as CGeneralParticleSystem calls these base
 * versions and adds its own part. NextEmission, OpenEmissionGate and CountBirth work on one timer
 * and one burst counter. Code here clears through the qualified CParticleSystem::Clear, so that
 * only the born region goes.
 */
#include "effects/CParticleSystem.h"

#include "foundation/CEditParamValue.h"
#include "foundation/CGDiskFile.h"
#include "foundation/GLog.h"
#include "foundation/KindTable.h"
#include "foundation/MathConvert.h"
#include "foundation/RecordIO.h"
#include "platform/os/Random.h"

namespace KV3 {

namespace {

// RunSteps treats a step between -0.00001 and 0.00001 as zero and uses the replacement below
// instead.
constexpr float kStepEpsilon = 0.00001f;
constexpr float kZeroStepReplacement = 0.1f;
constexpr float kPreRunStep = 0.01f;
// The forced time is divided by this number to get a count of steps, and each of them then
// advances by kPreRunStep.
constexpr float kPreRunDivisor = 0.04f;

constexpr SEditPropertyInfo kBaseRows[] = {
    {u"General params", nEPT_GroupBegin, nullptr},
    {u"m_nClassID", nEPT_String, u"ClassID"},
    {u"m_fOnResetForceTimeUpdateTime", nEPT_Float, u"OnReset forced time"},
    {u"m_blEnableParticleBorn", nEPT_Bool, u"Enable Particle Born"},
    {u"m_blDeadIfNoAliveParticles", nEPT_Bool, u"Dead If No Alive Particles"},
    {u"m_nMinBornParticlesCount", nEPT_Int, u"MIN Born count"},
    {u"m_nMaxBornParticlesCount", nEPT_Int, u"MAX Born count"},
    {u"m_vEmissionDelay", nEPT_Range, u"Emission Delay"},
    {u"m_blSaveDynamicParams", nEPT_Bool, u"Save Dynamic Params"},
    {u"m_pBornRegion", nEPT_Object, u"Born Region"},
    {u"cmd_BornRegion_delete", nEPT_Command, u"DELETE Born Region"},
    {u"__General params", nEPT_GroupEnd, nullptr},
};
constexpr CEditPropertyBlock kBaseBlock(kBaseRows);
// The group end lies past the reported count and is reached by name only.
constexpr int32_t kBasePropertyCount = 11;

// The second test is needed because two unknown names both give a negative row and would otherwise
// count as equal.
bool Is(const char16_t* name, const char16_t* row) {
    return kBaseBlock.Find(name) == kBaseBlock.Find(row) && kBaseBlock.Find(name) >= 0;
}

}  // namespace

// A function-local static is built on the first call, so the table can be used even while static
// objects of other source files are still being initialised.
TKindTable<CParticleSystem, CGERenderer*>& CParticleSystem::Kinds() {
    static TKindTable<CParticleSystem, CGERenderer*> table(u"CParticleSystem");
    return table;
}

const char16_t* CParticleSystem::GetKindName(int32_t kind) { return Kinds().GetName(kind); }

CParticleSystem* CParticleSystem::CreateByKind(int32_t kind, CGERenderer* renderer) {
    CParticleSystem* system = Kinds().Create(kind, renderer);
    if (!system) GLog_Write(nullptr, u"CParticleSystem::CreateByKind: there is no particle system of kind %i", kind);
    return system;
}

// Kind numbers run from 0 to kKindCount - 1 without gaps, so a valid index is its own kind.
int32_t CParticleSystem::GetKindIdByIndex(int32_t index) {
    return (index >= 0 && index < kKindCount) ? index : kNoKind;
}

// Takes the kind number that Save writes first, because the object must exist before its Load can
// run. Load therefore starts at the version number.
CParticleSystem* CParticleSystem::ReadFromStream(CGFile* file, CGERenderer* renderer, bool createResources) {
    if (!file || !file->IsOpen()) return nullptr;
    int32_t kind = kNoKind;
    if (!Record_ReadInt32(*file, kind)) return nullptr;
    CParticleSystem* system = CreateByKind(kind, renderer);
    if (!system) return nullptr;
    if (!system->Load(file, createResources)) {
        // A system that failed to load is given back here; the caller sees only null.
        system->Release();
        return nullptr;
    }
    return system;
}

CParticleSystem* CParticleSystem::LoadFromFile(const char16_t* name, CGERenderer* renderer) {
    if (!name) return nullptr;
    CGDiskFile file;
    if (!file.Open(name, GENERIC_READ, true)) return nullptr;
    CParticleSystem* system = ReadFromStream(&file, renderer, true);
    file.Close();
    return system;
}

bool CParticleSystem::WriteToStream(CParticleSystem* system, CGFile* file) {
    return system && system->Save(file);
}

// The first stream is required because it alone carries the kind; the second is passed on to
// LoadState, which does without it when it is null or closed.
CParticleSystem* CParticleSystem::CreateAndLoadState(CGFile* first, CGERenderer* renderer, CGFile* second,
                                                     bool createResources) {
    if (!first || !first->IsOpen()) return nullptr;
    int32_t kind = kNoKind;
    if (!Record_ReadInt32(*first, kind)) return nullptr;
    CParticleSystem* system = CreateByKind(kind, renderer);
    if (!system) return nullptr;
    if (!system->LoadState(first, second, createResources)) {
        system->Release();
        return nullptr;
    }
    return system;
}

bool CParticleSystem::SaveStateChecked(CParticleSystem* system, CGFile* first, CGFile* second) {
    return system && system->SaveState(first, second);
}

CParticleSystem::CParticleSystem(int32_t kind, CGERenderer* renderer) : m_nKind(kind), m_pRenderer(renderer) {}

// The derived part is already destroyed at this point, so only the base version can run.
CParticleSystem::~CParticleSystem() { CParticleSystem::Clear(); }

// Drops the born region and nothing else. Calls from within this class are qualified on purpose: a
// virtual call would reach the derived Clear, which in CGeneralParticleSystem also releases the
// material and the particles.
int32_t CParticleSystem::Clear() {
    if (m_pBornRegion) m_pBornRegion->Clear();
    m_pBornRegion.Release();
    return 0;
}

void CParticleSystem::Reset() {
    if (m_pBornRegion) m_pBornRegion->Reset();
    m_blRunning = true;
    // The timer and burst must be drawn before the steps below, since those already run on them.
    NextEmission();
    if (m_fOnResetForceTimeUpdateTime > 0.0f) {
        // RunSteps calls the virtual Update, so a derived Reset has to prepare its particles
        // before it calls this one. A forced time of 2.0 gives 2.0 / 0.04 = 50 steps of 0.01; a
        // time below 0.04 truncates to no step at all.
        RunSteps(Math_TruncToInt(m_fOnResetForceTimeUpdateTime / kPreRunDivisor), kPreRunStep);
    }
}

// Without a born region the result is false; CGeneralParticleSystem ignores it and returns the
// result of its particle loop.
bool CParticleSystem::Update(float dt, ParticleEventCallback, void*) {
    return m_pBornRegion ? m_pBornRegion->Update(dt) : false;
}

// All n steps run even if one of them returns false; the result only tells whether every step
// returned true. With n at 0 or below nothing runs and the result is true. No callback is passed
// on, so these steps report no events.
bool CParticleSystem::RunSteps(int32_t n, float dt) {
    if (dt >= -kStepEpsilon && dt <= kStepEpsilon) dt = kZeroStepReplacement;
    bool all = true;
    for (int32_t i = 0; i < n; ++i) {
        if (!Update(dt, nullptr, nullptr)) all = false;
    }
    return all;
}

void CParticleSystem::NextEmission() {
    const float u = plat::Random::NextUnit();
    // With a delay range of 1 to 3 and a draw of 0.5 the timer becomes 2.
    m_fEmissionTimer = m_vEmissionDelay.x + (m_vEmissionDelay.y - m_vEmissionDelay.x) * u;
    const float u2 = plat::Random::NextUnit();
    // Computed in double because the difference of two 32-bit counts can overflow an int.
    const double span = static_cast<double>(m_nMaxBornParticlesCount) - m_nMinBornParticlesCount;
    // Truncation favours the lower counts: with 4 to 10, a draw of 0.5 gives 7 and a draw of 0.99
    // gives 9.94, so 9.
    m_nBurstRemaining = Math_TruncToInt(u2 * span + m_nMinBornParticlesCount);
}

// A born region takes precedence, and bornArea is then not used. Both paths add the system
// position, so a particle is placed in the space the system itself stands in and does not follow
// when the system moves later.
CGVector3 CParticleSystem::BirthPosition(const CGRect& bornArea) {
    if (m_pBornRegion) {
        CGVector3 point;
        m_pBornRegion->GetRandomPoint(point);
        return point + m_vPos;
    }
    const float uy = plat::Random::NextUnit();
    const float ux = plat::Random::NextUnit();
    // From -8 to 8, a draw of 0.75 gives 4 before the position is added. The rectangle has no
    // depth, so z is that of the system.
    return {bornArea.left + (bornArea.right - bornArea.left) * ux + m_vPos.x,
            bornArea.top + (bornArea.bottom - bornArea.top) * uy + m_vPos.y, m_vPos.z};
}

void CParticleSystem::RenderBornRegion() {
    if (m_pBornRegion && m_pBornRegion->IsDrawingEnabled()) m_pBornRegion->RenderDebug(m_pRenderer.Peek());
}

// The call that brings the timer to zero or below still returns false; the gate opens on the next
// one. A timer of 0.05 with dt 0.03 goes to 0.02, then to -0.01, and the third call returns true.
// It stays open until NextEmission draws a new delay.
bool CParticleSystem::OpenEmissionGate(float dt) {
    if (m_fEmissionTimer > 0.0f) {
        m_fEmissionTimer -= dt;
        return false;
    }
    return true;
}

// Returns false when this birth was the last of its burst. With 3 remaining, two calls return
// true, and the third draws the next delay and burst and returns false. A maximum of 0 or less
// means births are not grouped, and the counter is left alone.
bool CParticleSystem::CountBirth() {
    if (m_nMaxBornParticlesCount <= 0) return true;
    --m_nBurstRemaining;
    if (m_nBurstRemaining > 0) return true;
    NextEmission();
    return false;
}

// Holds the state of the system as a whole, not its particles. ReadDynamicBlock must keep the same
// order.
bool CParticleSystem::WriteDynamicBlock(CGFile& file) {
    return Record_WriteBool(file, m_blRunning) && Record_WriteVector3(file, m_vPos) &&
           Record_WriteFloat(file, m_vColor.r) && Record_WriteFloat(file, m_vColor.g) &&
           Record_WriteFloat(file, m_vColor.b) && Record_WriteFloat(file, m_vColor.a) &&
           Record_WriteBool(file, m_blEnableParticleBorn) && Record_WriteBool(file, m_blDeadIfNoAliveParticles) &&
           Record_WriteInt32(file, m_nBurstRemaining) && Record_WriteFloat(file, m_fEmissionTimer);
}

// Stops at the first failed read and keeps what came before it. Both callers ignore the result, so
// a cut block does not fail a load.
bool CParticleSystem::ReadDynamicBlock(CGFile& file) {
    return Record_ReadBool(file, m_blRunning) && Record_ReadVector3(file, m_vPos) &&
           Record_ReadFloat(file, m_vColor.r) && Record_ReadFloat(file, m_vColor.g) &&
           Record_ReadFloat(file, m_vColor.b) && Record_ReadFloat(file, m_vColor.a) &&
           Record_ReadBool(file, m_blEnableParticleBorn) && Record_ReadBool(file, m_blDeadIfNoAliveParticles) &&
           Record_ReadInt32(file, m_nBurstRemaining) && Record_ReadFloat(file, m_fEmissionTimer);
}

bool CParticleSystem::WriteBornRegion(CGFile& file) {
    return Record_WriteOptional(file, m_pBornRegion.Peek(),
                                [](CGPSBornRegion* region, CGFile& out) { return region->Save(&out); });
}

// False is returned only for a region that is announced but cannot be read. A missing flag, or one
// that says there is none, returns true and keeps the present region.
bool CParticleSystem::ReadBornRegion(CGFile& file, const char16_t* caller) {
    bool present = false;
    if (!Record_ReadPresentFlag(file, present) || !present) return true;
    CGPSBornRegion* region = CGPSBornRegion::ReadFromFile(&file, m_pRenderer.Peek());
    if (!region) {
        GLog_Write(nullptr, u"%s: the born region cannot be read", caller);
        return false;
    }
    // The old region goes only once the new one has been read, so a failed read leaves it in
    // place.
    CParticleSystem::Clear();
    m_pBornRegion.Assign(region);
    region->Release();
    return true;
}

// The kind number comes first and is consumed by ReadFromStream, not by Load. The region lies
// before the dynamic flag, and the dynamic block follows only when that flag is set.
bool CParticleSystem::Save(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    CGFile& f = *file;
    if (!Record_WriteInt32(f, m_nKind) || !Record_WriteInt32(f, kRecordVersion) ||
        !Record_WriteFloat(f, m_fOnResetForceTimeUpdateTime) || !Record_WriteInt32(f, m_nMinBornParticlesCount) ||
        !Record_WriteInt32(f, m_nMaxBornParticlesCount) || !Record_WriteFloat(f, m_vEmissionDelay.x) ||
        !Record_WriteFloat(f, m_vEmissionDelay.y) || !WriteBornRegion(f) ||
        !Record_WriteBool(f, m_blSaveDynamicParams)) {
        return false;
    }
    return !m_blSaveDynamicParams || WriteDynamicBlock(f);
}

// Later versions only append to the record, so each test below adds one part: version 1 ends after
// the forced time, 2 adds burst and delay, 3 the region, 4 the dynamic flag and block. A short
// record still returns true with the remaining values unchanged.
bool CParticleSystem::Load(CGFile* file, bool) {
    if (!file || !file->IsOpen()) return false;
    CGFile& f = *file;
    int32_t version = 0;
    if (!Record_ReadInt32(f, version) || !Record_ReadFloat(f, m_fOnResetForceTimeUpdateTime)) return true;
    if (version >= 2 && !(Record_ReadInt32(f, m_nMinBornParticlesCount) &&
                          Record_ReadInt32(f, m_nMaxBornParticlesCount) &&
                          Record_ReadFloat(f, m_vEmissionDelay.x) && Record_ReadFloat(f, m_vEmissionDelay.y))) {
        return true;
    }
    if (version >= 3 && !ReadBornRegion(f, u"CParticleSystem::Load")) return false;
    // The member is tested only after it was read successfully, so a flag left from before cannot
    // start a read past the end of the record.
    if (version >= 4 && Record_ReadBool(f, m_blSaveDynamicParams) && m_blSaveDynamicParams) ReadDynamicBlock(f);
    return true;
}

// Splits the base part: numbers and dynamic state go to the first stream, the born region to the
// second. Either may be null or closed, and the result is false only when neither can be used;
// write failures are not reported.
bool CParticleSystem::SaveState(CGFile* first, CGFile* second) {
    bool handled = false;
    if (first && first->IsOpen()) {
        CGFile& f = *first;
        Record_WriteInt32(f, m_nKind);
        Record_WriteInt32(f, kStateVersion);
        Record_WriteFloat(f, m_fOnResetForceTimeUpdateTime);
        Record_WriteInt32(f, m_nMinBornParticlesCount);
        Record_WriteInt32(f, m_nMaxBornParticlesCount);
        Record_WriteFloat(f, m_vEmissionDelay.x);
        Record_WriteFloat(f, m_vEmissionDelay.y);
        Record_WriteBool(f, m_blSaveDynamicParams);
        if (m_blSaveDynamicParams) WriteDynamicBlock(f);
        handled = true;
    }
    if (second && second->IsOpen()) {
        Record_WriteInt32(*second, kStateVersion);
        WriteBornRegion(*second);
        handled = true;
    }
    return handled;
}

// The kind number must already be taken from the first stream, as CreateAndLoadState does. Neither
// version number selects anything here. False means that no stream was open or that the region
// could not be read.
bool CParticleSystem::LoadState(CGFile* first, CGFile* second, bool) {
    bool handled = false;
    if (first && first->IsOpen()) {
        CGFile& f = *first;
        int32_t version = 0;
        Record_ReadInt32(f, version);
        Record_ReadFloat(f, m_fOnResetForceTimeUpdateTime);
        Record_ReadInt32(f, m_nMinBornParticlesCount);
        Record_ReadInt32(f, m_nMaxBornParticlesCount);
        Record_ReadFloat(f, m_vEmissionDelay.x);
        Record_ReadFloat(f, m_vEmissionDelay.y);
        if (Record_ReadBool(f, m_blSaveDynamicParams) && m_blSaveDynamicParams) ReadDynamicBlock(f);
        handled = true;
    }
    if (second && second->IsOpen()) {
        int32_t version = 0;
        Record_ReadInt32(*second, version);
        if (!ReadBornRegion(*second, u"CParticleSystem::LoadState")) return false;
        handled = true;
    }
    return handled;
}

// Kind and renderer are not copied; they belong to the object being filled.
bool CParticleSystem::CopyFrom(CParticleSystem* source) {
    if (!source) return false;
    m_blRunning = source->m_blRunning;
    m_fOnResetForceTimeUpdateTime = source->m_fOnResetForceTimeUpdateTime;
    m_vColor = source->m_vColor;
    m_vPos = source->m_vPos;
    m_blEnableParticleBorn = source->m_blEnableParticleBorn;
    m_blDeadIfNoAliveParticles = source->m_blDeadIfNoAliveParticles;
    m_nMinBornParticlesCount = source->m_nMinBornParticlesCount;
    m_nMaxBornParticlesCount = source->m_nMaxBornParticlesCount;
    m_nBurstRemaining = source->m_nBurstRemaining;
    m_vEmissionDelay = source->m_vEmissionDelay;
    m_fEmissionTimer = source->m_fEmissionTimer;
    m_blSaveDynamicParams = source->m_blSaveDynamicParams;
    // Cloned before the clear below, so that the region is still there when a system is copied
    // from itself.
    CGPSBornRegion* region = source->m_pBornRegion ? source->m_pBornRegion->Clone() : nullptr;
    CParticleSystem::Clear();
    m_pBornRegion.Assign(region);
    if (region) region->Release();
    return true;
}

int32_t CParticleSystem::GetPropertyCount() { return kBasePropertyCount; }

// Row 11 exists in the block, but null is returned from index 11 on, in line with the reported
// count.
const char16_t* CParticleSystem::GetPropertyName(int32_t index) {
    return index < kBasePropertyCount ? kBaseBlock.GetName(index) : nullptr;
}

int32_t CParticleSystem::GetPropertyType(const char16_t* name) { return kBaseBlock.GetType(name); }

const char16_t* CParticleSystem::GetPropertyCaption(const char16_t* name) { return kBaseBlock.GetCaption(name); }

bool CParticleSystem::SetProperty(const char16_t* name, const CEditParamValue& value) {
    // A command runs whatever value it is written with.
    if (Is(name, u"cmd_BornRegion_delete")) {
        CParticleSystem::Clear();
        return true;
    }
    const int32_t type = kBaseBlock.GetType(name);
    // After this test the value's fields can be read without checking the type again. The class ID
    // and the born region pass it with a matching value but have no branch below, so writing them
    // returns false.
    if (type == nEPT_None || value.m_nType != type) return false;
    if (Is(name, u"m_fOnResetForceTimeUpdateTime")) m_fOnResetForceTimeUpdateTime = value.m_fValue;
    else if (Is(name, u"m_blEnableParticleBorn")) m_blEnableParticleBorn = value.m_blValue;
    else if (Is(name, u"m_blDeadIfNoAliveParticles")) m_blDeadIfNoAliveParticles = value.m_blValue;
    else if (Is(name, u"m_nMinBornParticlesCount")) m_nMinBornParticlesCount = value.m_nValue;
    else if (Is(name, u"m_nMaxBornParticlesCount")) m_nMaxBornParticlesCount = value.m_nValue;
    else if (Is(name, u"m_vEmissionDelay")) m_vEmissionDelay = {value.m_fMin, value.m_fMax};
    else if (Is(name, u"m_blSaveDynamicParams")) m_blSaveDynamicParams = value.m_blValue;
    else return false;
    return true;
}

bool CParticleSystem::GetProperty(const char16_t* name, CEditParamValue& value) {
    // The class ID is not stored as text; it is looked up from the kind number on each read.
    if (Is(name, u"m_nClassID")) value.SetString(GetKindName(m_nKind));
    else if (Is(name, u"m_fOnResetForceTimeUpdateTime")) value.SetFloat(m_fOnResetForceTimeUpdateTime);
    else if (Is(name, u"m_blEnableParticleBorn")) value.SetBool(m_blEnableParticleBorn);
    else if (Is(name, u"m_blDeadIfNoAliveParticles")) value.SetBool(m_blDeadIfNoAliveParticles);
    else if (Is(name, u"m_nMinBornParticlesCount")) value.SetInt(m_nMinBornParticlesCount);
    else if (Is(name, u"m_nMaxBornParticlesCount")) value.SetInt(m_nMaxBornParticlesCount);
    else if (Is(name, u"m_vEmissionDelay")) value.SetRange(m_vEmissionDelay.x, m_vEmissionDelay.y);
    else if (Is(name, u"m_blSaveDynamicParams")) value.SetBool(m_blSaveDynamicParams);
    else if (Is(name, u"m_pBornRegion")) value.SetObjectRef(m_pBornRegion.Peek());
    else if (Is(name, u"cmd_BornRegion_delete")) {
        // The value is set, yet the result is false, unlike the reset command of
        // CGeneralParticleSystem, which returns true when read.
        value.SetBool(true);
        return false;
    } else return false;
    return true;
}

int32_t CParticleSystem::GetObjectKindCount(const char16_t* name) {
    return Is(name, u"m_pBornRegion") ? CGPSBornRegion::kKindCount : CEditParams::GetObjectKindCount(name);
}

int32_t CParticleSystem::GetObjectKindByIndex(const char16_t* name, int32_t index) {
    if (!Is(name, u"m_pBornRegion")) return CEditParams::GetObjectKindByIndex(name, index);
    // Region kinds are numbered like their list positions, so the index is passed through without
    // a range check.
    return index;
}

const char16_t* CParticleSystem::GetObjectKindName(const char16_t* name, int32_t kind) {
    if (!Is(name, u"m_pBornRegion")) return CEditParams::GetObjectKindName(name, kind);
    return CGPSBornRegion::GetKindName(kind);
}

bool CParticleSystem::CreatePropertyObject(const char16_t* name, int32_t kind) {
    if (!Is(name, u"m_pBornRegion")) return CEditParams::CreatePropertyObject(name, kind);
    // The old region goes before the new one is made, so an unknown kind returns false and leaves
    // the system with no region. Births then use the born rectangle.
    CParticleSystem::Clear();
    CGPSBornRegion* region = CGPSBornRegion::CreateByKind(kind);
    if (!region) return false;
    m_pBornRegion.Assign(region);
    region->Release();
    return true;
}

}  // namespace KV3
