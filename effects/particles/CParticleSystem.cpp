/*
 * Holds what the particle system kinds share: creation by kind number, emission timing, the
 * pre-run on reset, the saved record and state, and the editor's property rows. The static readers
 * take the kind word from the stream, build the object through the kind table and pass the rest to
 * its virtual Load or LoadState, which marks it as read and not reset. Reset clears that mark,
 * draws the first burst and may play ahead through Update. In play, OpenEmissionGate waits out the
 * timer and CountBirth uses up the burst, then draws the next. Reading and writing run through the
 * same Transfer methods, which keeps one field order for both.
 */
#include "effects/particles/CParticleSystem.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "foundation/CEditParamValue.h"
#include "foundation/CGDiskFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/DataFileOpen.h"
#include "foundation/GLog.h"
#include "foundation/KindTable.h"
#include "foundation/MathConvert.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/RecordIO.h"
#include "foundation/SubnormalsFlushed.h"
#include "foundation/StrFunctions.h"
#include "platform/os/Random.h"
#include "render/CGERenderer.h"

namespace KV3 {

namespace {

constexpr float kStepEpsilon = 0.00001f;
constexpr float kZeroStepReplacement = 0.1f;
constexpr float kPreRunStep = 0.01f;
// Each kPreRunStep of 0.01 s stands for 0.04 s of the asked time, so a pre-run simulates a quarter
// of it: 10 s asked gives 250 steps, or 2.5 s of play.
constexpr float kPreRunDivisor = 0.04f;
// The pre-run's steps in a second of simulated time (1 / kPreRunStep).
constexpr double kPreRunStepsPerSecond = 100.0;

}  // namespace

TKindTable<CParticleSystem, CGERenderer*>& CParticleSystem::Kinds() {
    // Being local, the table is built on the first call, so it exists however early the kinds are
    // registered.
    static TKindTable<CParticleSystem, CGERenderer*> table(u"CParticleSystem");
    return table;
}

const char16_t* CParticleSystem::GetKindName(int32_t kind) { return Kinds().GetName(kind); }

CParticleSystem* CParticleSystem::CreateByKind(int32_t kind, CGERenderer* renderer) {
    CParticleSystem* system = Kinds().Create(kind, renderer);
    if (!system) GLog_Write(nullptr, u"CParticleSystem::CreateByKind: there is no particle system of kind %i", kind);
    return system;
}

int32_t CParticleSystem::GetKindIdByIndex(int32_t index) {
    // Index 4 already gives kNoKind, which is 5 and not kKindCount.
    return (index >= 0 && index < kKindCount) ? index : kNoKind;
}

CParticleSystem* CParticleSystem::ReadFromStream(CGFile* file, CGERenderer* renderer, bool createResources) {
    if (!file || !file->IsOpen()) return nullptr;
    int32_t kind = kNoKind;
    if (!Record_ReadInt32(*file, kind)) return nullptr;
    CParticleSystem* system = CreateByKind(kind, renderer);
    if (!system) return nullptr;
    // The kind word is consumed above, and Load expects the stream just after it, although Save
    // writes that word itself.
    if (!system->Load(file, createResources)) {
        // Gives up the single count the new system was created with, so a half-read system does
        // not outlive the failure.
        system->Release();
        return nullptr;
    }
    return system;
}

CParticleSystem* CParticleSystem::LoadFromFile(const char16_t* name, CGERenderer* renderer) {
    if (!name) return nullptr;
    CGDiskFile file;
    // Emitter files are never shipped under a disguised name.
    if (!DataFile_Open(file, u"CParticleSystem::LoadFromFile()", name, {.confine = false, .disguised = false})) {
        return nullptr;
    }
    CParticleSystem* system = ReadFromStream(&file, renderer, true);
    file.Close();
    return system;
}

bool CParticleSystem::WriteToStream(CParticleSystem* system, CGFile* file) {
    return system && system->Save(file);
}

CParticleSystem* CParticleSystem::CreateAndLoadState(CGFile* first, CGERenderer* renderer, CGFile* second,
                                                     bool createResources) {
    // The first stream is required here because it carries the kind word; the second may be null,
    // as LoadState skips a stream that is absent or closed.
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

CParticleSystem::~CParticleSystem() { CParticleSystem::Clear(); }

// Drops the born region only; the emission fields stay. Callers in this class name it with its
// class, so that a kind's override of Clear does not run when just the region is being replaced.
int32_t CParticleSystem::Clear() {
    if (m_pBornRegion) m_pBornRegion->Clear();
    m_pBornRegion.Release();
    return 0;
}

void CParticleSystem::Reset() {
    m_blReadAndNotReset = false;
    if (m_pBornRegion) m_pBornRegion->Reset();
    m_blRunning = true;
    // The timer and burst must be drawn before PreRun, whose updates already use them. PreRun also
    // calls the kind's own Update, so a kind has to make its particles before it calls this
    // method.
    NextEmission();
    if (m_fOnResetForceTimeUpdateTime > 0.0f) PreRun();
}

int32_t CParticleSystem::PreRunSettledSteps() const {
    // A longest cycle of 1.5 s gives 3 s settled, hence 300 steps and 301 with the first. The cap
    // of INT32_MAX - 1 leaves room for that added 1.
    const double settled = 2.0 * std::max(LongestCycle(), 0.0);
    // The first step gives the births that are due at once.
    return 1 + static_cast<int32_t>(std::min(std::ceil(settled * kPreRunStepsPerSecond), double{INT32_MAX - 1}));
}

void CParticleSystem::PreRun() {
    const CSubnormalsFlushed flushed;
    const float asked = m_fOnResetForceTimeUpdateTime;
    // The time is capped before the division, so the result is at most 1500 steps.
    const int32_t steps = Math_TruncToInt(std::min(asked, kMaxPreRunTime) / kPreRunDivisor);
    const int32_t settled = std::min(steps, PreRunSettledSteps());
    // A system without particles counts as one, which keeps the division below from dividing by
    // zero.
    const int32_t particles = std::max(GetParticleCount(), 1);
    const int64_t work = BoundShare(static_cast<int32_t>(kMaxPreRunParticleSteps));
    // With the whole bound of 4194304 and 1000 particles, at most 4194 steps are allowed; as one
    // of four copies the share is 1048576, which allows 1048. The minimum is taken in 64 bits and
    // cannot exceed settled, so the narrowing loses nothing.
    const int32_t bounded = static_cast<int32_t>(std::min<int64_t>(settled, work / particles));
    const int64_t births = BoundShare(static_cast<int32_t>(kMaxPreRunBirthWork));
    // Updates add to this counter and nothing else here clears it, so each pre-run has to start it
    // from zero.
    m_nBirthWorkSpent = 0;
    int32_t run = 0;
    // The birth budget is checked between steps, so the last step may overshoot it. No callback is
    // passed: births and deaths of the pre-run are not reported to the host.
    for (; run < bounded && m_nBirthWorkSpent < births; ++run) Update(kPreRunStep, nullptr, nullptr);
    if ((asked > kMaxPreRunTime || run < settled) && !m_blPreRunCutLogged) {
        m_blPreRunCutLogged = true;
        GLog_Write(nullptr, u"CParticleSystem::Reset: the pre-run of %g s over %d particles is cut to %d steps",
                   asked, particles, run);
    }
}

bool CParticleSystem::Update(float dt, ParticleEventCallback, void*) {
    // The base has only the born region to advance. Without one it answers false, meaning not
    // finished.
    return m_pBornRegion ? m_pBornRegion->Update(dt) : false;
}

bool CParticleSystem::RunSteps(int32_t n, float dt) {
    if (dt >= -kStepEpsilon && dt <= kStepEpsilon) dt = kZeroStepReplacement;
    bool all = true;
    // The loop does not stop early: all n steps run, and a single unfinished one makes the answer
    // false. RunSteps(10, 0) therefore plays ten steps of 0.1 s, one second in all.
    for (int32_t i = 0; i < n; ++i) {
        if (!Update(dt, nullptr, nullptr)) all = false;
    }
    return all;
}

void CParticleSystem::NextEmission() {
    const float u = plat::Random::NextUnit();
    // Interpolates between the two delays: with (1, 3) and a draw of 0.25 the wait is 1.5 s. The
    // default (-1, -1) gives -1, which leaves the gate open at once.
    m_fEmissionTimer = m_vEmissionDelay.x + (m_vEmissionDelay.y - m_vEmissionDelay.x) * u;
    const float u2 = plat::Random::NextUnit();
    // Subtracted as doubles, since the difference of two extreme int32 counts could overflow. With
    // 2 to 6 births and a draw of 0.5 the burst is 0.5 * 4 + 2 = 4; fractions are cut off.
    const double span = static_cast<double>(m_nMaxBornParticlesCount) - m_nMinBornParticlesCount;
    m_nBurstRemaining = Math_TruncToInt(u2 * span + m_nMinBornParticlesCount);
}

CGVector3 CParticleSystem::BirthPosition(const CGRect& bornArea) {
    // A born region takes precedence, and bornArea is then ignored. Its point is relative to the
    // emitter, hence the added m_vPos.
    if (m_pBornRegion) {
        CGVector3 point;
        m_pBornRegion->GetRandomPoint(point);
        return point + m_vPos;
    }
    float u[2];  // uy, then ux
    plat::Random::NextUnits(u);
    // An area from 10 to 30 with u[1] = 0.25 gives x = 15 before the emitter position is added.
    // The area is flat, so z is the emitter's own.
    return {bornArea.left + (bornArea.right - bornArea.left) * u[1] + m_vPos.x,
            bornArea.top + (bornArea.bottom - bornArea.top) * u[0] + m_vPos.y, m_vPos.z};
}

void CParticleSystem::RenderBornRegion() {
    if (m_pBornRegion && m_pBornRegion->IsDrawingEnabled()) m_pBornRegion->RenderDebug(m_pRenderer.Peek());
}

void CParticleSystem::RestartAsCloneOn(CGERenderer* renderer) {
    m_pRenderer.Assign(renderer);
    m_blPreRunCutLogged = false;
    // This undoes an earlier ShareBoundsAmong, so a clone's share has to be set after this call.
    // The particle cap is left alone, because CopyFrom carries it over.
    m_nBoundSharers = 1;
}

bool CParticleSystem::OpenEmissionGate(float dt) {
    if (m_fEmissionTimer > 0.0f) {
        // The update that brings the timer to zero or below still answers false; births open on
        // the next one. With 0.05 left and steps of 0.03, the first two updates are closed and the
        // third is open.
        m_fEmissionTimer -= dt;
        return false;
    }
    return true;
}

bool CParticleSystem::CountBirth() {
    // Without a positive maximum there are no bursts: births stay open and the timer is not drawn
    // again.
    if (m_nMaxBornParticlesCount <= 0) return true;
    --m_nBurstRemaining;
    // Of a burst of 3, the first two births answer true; the third draws the next delay and burst
    // and answers false. A burst drawn as 0 or less still closes only after one birth.
    if (m_nBurstRemaining > 0) return true;
    NextEmission();
    return false;
}

bool CParticleSystem::TransferDynamicBlock(CRecordTransfer& t) {
    // The chain fixes the order of the fields in the stream and stops at the first one that fails,
    // so reordering it changes the format.
    return t.Bool(m_blRunning) && t.Vector3(m_vPos) && t.Components(m_vColor) && t.Bool(m_blEnableParticleBorn) &&
           t.Bool(m_blDeadIfNoAliveParticles) && t.Int32(m_nBurstRemaining) && t.Float(m_fEmissionTimer);
}

bool CParticleSystem::TransferBornRegion(CRecordTransfer& t, const char16_t* caller, bool& damaged) {
    bool present = m_pBornRegion.Peek() != nullptr;
    return t.Optional(present, [&] {
        if (t.IsWriting()) return m_pBornRegion->Save(&t.File());
        // The new region is read in full before the present one is dropped, so a failed read
        // leaves the system with the region it had.
        CGPSBornRegion* region = CGPSBornRegion::ReadFromFile(&t.File(), m_pRenderer.Peek());
        if (!region) {
            GLog_Write(nullptr, u"%s: the born region cannot be read", caller);
            damaged = true;
            return false;
        }
        CParticleSystem::Clear();
        m_pBornRegion.Adopt(region);
        return true;
    });
}

bool CParticleSystem::TransferRecord(CRecordTransfer& t, const char16_t* caller, bool& damaged) {
    // Each From test lets an older record end early and still succeed, leaving later fields as
    // they were. The dynamic flag goes before its block because a reader decides by the value just
    // read whether the block follows.
    return t.Version() && t.Float(m_fOnResetForceTimeUpdateTime) &&
           (!t.From(2) || (t.Int32(m_nMinBornParticlesCount) && t.Int32(m_nMaxBornParticlesCount) &&
                           t.Components(m_vEmissionDelay))) &&
           (!t.From(3) || TransferBornRegion(t, caller, damaged)) &&
           (!t.From(4) || (t.Bool(m_blSaveDynamicParams) && (!m_blSaveDynamicParams || TransferDynamicBlock(t))));
}

bool CParticleSystem::TransferState(CRecordTransfer& t) {
    // Has no born region, which travels in the second state stream, and no version tests, as the
    // state has a single version.
    return t.Version() && t.Float(m_fOnResetForceTimeUpdateTime) && t.Int32(m_nMinBornParticlesCount) &&
           t.Int32(m_nMaxBornParticlesCount) && t.Components(m_vEmissionDelay) && t.Bool(m_blSaveDynamicParams) &&
           (!m_blSaveDynamicParams || TransferDynamicBlock(t));
}

bool CParticleSystem::Save(CGFile* file) {
    if (!file || !file->IsOpen() || !Record_WriteInt32(*file, m_nKind)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kRecordVersion);
    bool damaged = false;
    return TransferRecord(t, nullptr, damaged);
}

bool CParticleSystem::Load(CGFile* file, bool) {
    if (!file || !file->IsOpen()) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    bool damaged = false;
    // The result is dropped on purpose: a record that ends early is accepted, and only a damaged
    // born region makes Load fail.
    TransferRecord(t, u"CParticleSystem::Load", damaged);
    m_blReadAndNotReset = true;
    return !damaged;
}

bool CParticleSystem::SaveState(CGFile* first, CGFile* second) {
    bool handled = false;
    if (first && first->IsOpen()) {
        // Written for CreateAndLoadState, which takes it off the stream before LoadState reads on
        // from the version.
        Record_WriteInt32(*first, m_nKind);
        CRecordTransfer t = CRecordTransfer::Writer(*first, kStateVersion);
        TransferState(t);
        handled = true;
    }
    if (second && second->IsOpen()) {
        CRecordTransfer t = CRecordTransfer::Writer(*second, kStateVersion);
        bool damaged = false;
        (void)(t.Version() && TransferBornRegion(t, nullptr, damaged));
        handled = true;
    }
    // True means that at least one stream was open, not that each field was written.
    return handled;
}

bool CParticleSystem::LoadState(CGFile* first, CGFile* second, bool) {
    bool handled = false;
    if (first && first->IsOpen()) {
        CRecordTransfer t = CRecordTransfer::Reader(*first);
        TransferState(t);
        handled = true;
    }
    if (second && second->IsOpen()) {
        CRecordTransfer t = CRecordTransfer::Reader(*second);
        bool damaged = false;
        (void)(t.Version() && TransferBornRegion(t, u"CParticleSystem::LoadState", damaged));
        // By now the fields of the first stream are already applied, so a caller should discard
        // the system on false, as CreateAndLoadState does.
        if (damaged) return false;
        handled = true;
    }
    if (handled) m_blReadAndNotReset = true;
    return handled;
}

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
    m_nParticleCap = source->m_nParticleCap;
    // Cloned before Clear, so that copying a system onto itself does not lose the region. The
    // kind, the renderer, the share of the bounds and the read mark are not copied.
    CGPSBornRegion* region = source->m_pBornRegion ? source->m_pBornRegion->Clone() : nullptr;
    CParticleSystem::Clear();
    m_pBornRegion.Adopt(region);
    return true;
}

namespace {

using Base = CParticleSystem;
using BaseRows = TPropertyRows<CParticleSystem>;

bool GetKindRow(CParticleSystem& system, CEditParamValue& value) {
    value.SetString(CParticleSystem::GetKindName(system.GetKind()));
    return true;
}

bool GetBornRegionRow(CParticleSystem& system, CEditParamValue& value) {
    value.SetObjectRef(system.PeekBornRegion());
    return true;
}

// The delete command reads as true yet answers false; any write deletes the
// born region.
bool GetDeleteRow(CParticleSystem&, CEditParamValue& value) {
    value.SetBool(true);
    return false;
}

bool DeleteBornRegion(CParticleSystem& system, const CEditParamValue&) {
    system.CParticleSystem::Clear();
    return true;
}

}  // namespace

const CPropertyRowTable& CParticleSystem::GetPropertyRows() {
    using R = BaseRows;
    // The name m_pBornRegion used in these rows is also compared in the four object methods below,
    // so it must be changed in all of them together.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"General params"),
        R::Custom<nEPT_String, GetKindRow>(u"m_nClassID", u"ClassID"),
        R::Field<nEPT_Float, &Base::m_fOnResetForceTimeUpdateTime>(u"m_fOnResetForceTimeUpdateTime",
                                                                   u"OnReset forced time"),
        R::Field<nEPT_Bool, &Base::m_blEnableParticleBorn>(u"m_blEnableParticleBorn", u"Enable Particle Born"),
        R::Field<nEPT_Bool, &Base::m_blDeadIfNoAliveParticles>(u"m_blDeadIfNoAliveParticles",
                                                               u"Dead If No Alive Particles"),
        R::Field<nEPT_Int, &Base::m_nMinBornParticlesCount>(u"m_nMinBornParticlesCount", u"MIN Born count"),
        R::Field<nEPT_Int, &Base::m_nMaxBornParticlesCount>(u"m_nMaxBornParticlesCount", u"MAX Born count"),
        R::Field<nEPT_Range, &Base::m_vEmissionDelay>(u"m_vEmissionDelay", u"Emission Delay"),
        R::Field<nEPT_Bool, &Base::m_blSaveDynamicParams>(u"m_blSaveDynamicParams", u"Save Dynamic Params"),
        R::Custom<nEPT_Object, GetBornRegionRow>(u"m_pBornRegion", u"Born Region"),
        R::Custom<nEPT_Command, GetDeleteRow, DeleteBornRegion>(u"cmd_BornRegion_delete", u"DELETE Born Region"),
        R::End(u"__General params").Unlisted(),
    };
    // Static like the rows it refers to, so the returned reference stays valid and one table
    // serves all systems.
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

int32_t CParticleSystem::GetObjectKindCount(const char16_t* name) {
    return Str_IsName(name, u"m_pBornRegion") ? CGPSBornRegion::kKindCount : CEditParams::GetObjectKindCount(name);
}

int32_t CParticleSystem::GetObjectKindByIndex(const char16_t* name, int32_t index) {
    if (!Str_IsName(name, u"m_pBornRegion")) return CEditParams::GetObjectKindByIndex(name, index);
    // Region kinds are numbered by their index, so the index is passed through without a range
    // check.
    return index;
}

const char16_t* CParticleSystem::GetObjectKindName(const char16_t* name, int32_t kind) {
    if (!Str_IsName(name, u"m_pBornRegion")) return CEditParams::GetObjectKindName(name, kind);
    return CGPSBornRegion::GetKindName(kind);
}

bool CParticleSystem::CreatePropertyObject(const char16_t* name, int32_t kind) {
    if (!Str_IsName(name, u"m_pBornRegion")) return CEditParams::CreatePropertyObject(name, kind);
    // The present region goes first, unlike in TransferBornRegion, so a kind that cannot be
    // created leaves the system without a region.
    CParticleSystem::Clear();
    CGPSBornRegion* region = CGPSBornRegion::CreateByKind(kind);
    if (!region) return false;
    m_pBornRegion.Adopt(region);
    return true;
}

}  // namespace KV3
