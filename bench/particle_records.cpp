// Reading and writing particle-system records: 100,000 records of the
// general and the three-state kinds (the base record with its dynamic block,
// the look and the parameter block, no material and no born region) through
// the kinds' record transfers, against the hand-written field functions the
// kinds used before them, kept below, on the same data in the same run.
// Throughput is in bytes of records per second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>

#include "effects/particles/C3StateParticleSystem.h"
#include "effects/particles/CGeneralParticleSystem.h"
#include "foundation/CGMemFile.h"
#include "foundation/RecordIO.h"
#include "render/CGERenderer.h"

namespace {

using namespace KV3;

constexpr int kRecords = 100000;
constexpr uint32_t kReadWrite = GENERIC_READ | GENERIC_WRITE;
constexpr uint32_t kFileGrowStep = 1u << 24;

// The hand-written reader and writer pairs, one call per float.
namespace pairs {

// The order of the calls is the order in the record, and each reader below must mirror its writer.
// The && chain runs left to right and stops at the first field that fails, so nothing after it is
// written or read.
bool WriteRange(CGFile& f, const CGVector2& r) { return Record_WriteFloat(f, r.x) && Record_WriteFloat(f, r.y); }
bool ReadRange(CGFile& f, CGVector2& r) { return Record_ReadFloat(f, r.x) && Record_ReadFloat(f, r.y); }
bool WriteColor(CGFile& f, const CGColor& c) {
    return Record_WriteFloat(f, c.r) && Record_WriteFloat(f, c.g) && Record_WriteFloat(f, c.b) &&
           Record_WriteFloat(f, c.a);
}
bool ReadColor(CGFile& f, CGColor& c) {
    return Record_ReadFloat(f, c.r) && Record_ReadFloat(f, c.g) && Record_ReadFloat(f, c.b) &&
           Record_ReadFloat(f, c.a);
}
bool WriteVector(CGFile& f, const CGVector3& v) {
    return Record_WriteFloat(f, v.x) && Record_WriteFloat(f, v.y) && Record_WriteFloat(f, v.z);
}
bool ReadVector(CGFile& f, CGVector3& v) {
    return Record_ReadFloat(f, v.x) && Record_ReadFloat(f, v.y) && Record_ReadFloat(f, v.z);
}
// A rectangle takes five floats, with the depth z after the four sides.
bool WriteRect(CGFile& f, const CGRect& r) {
    return Record_WriteFloat(f, r.left) && Record_WriteFloat(f, r.top) && Record_WriteFloat(f, r.right) &&
           Record_WriteFloat(f, r.bottom) && Record_WriteFloat(f, r.z);
}
bool ReadRect(CGFile& f, CGRect& r) {
    return Record_ReadFloat(f, r.left) && Record_ReadFloat(f, r.top) && Record_ReadFloat(f, r.right) &&
           Record_ReadFloat(f, r.bottom) && Record_ReadFloat(f, r.z);
}

// The base record; the benchmark's systems carry no born region.
bool SaveBase(CParticleSystem& s, CGFile& f) {
    // The kind comes first, then the version. LoadBase starts at the version, so whoever loads a
    // record must have read the kind already. The false present flag stands where a born region
    // would be announced.
    if (!(Record_WriteInt32(f, s.GetKind()) && Record_WriteInt32(f, CParticleSystem::kRecordVersion) &&
          Record_WriteFloat(f, s.m_fOnResetForceTimeUpdateTime) && Record_WriteInt32(f, s.m_nMinBornParticlesCount) &&
          Record_WriteInt32(f, s.m_nMaxBornParticlesCount) && Record_WriteFloat(f, s.m_vEmissionDelay.x) &&
          Record_WriteFloat(f, s.m_vEmissionDelay.y) && Record_WritePresentFlag(f, false) &&
          Record_WriteBool(f, s.m_blSaveDynamicParams))) {
        return false;
    }
    // With the flag off the record ends at the flag itself and counts as written; with it on, the
    // seven fields of the running state must all succeed too.
    return !s.m_blSaveDynamicParams ||
           (Record_WriteBool(f, s.m_blRunning) && Record_WriteVector3(f, s.m_vPos) && WriteColor(f, s.m_vColor) &&
            Record_WriteBool(f, s.m_blEnableParticleBorn) && Record_WriteBool(f, s.m_blDeadIfNoAliveParticles) &&
            Record_WriteInt32(f, s.m_nBurstRemaining) && Record_WriteFloat(f, s.m_fEmissionTimer));
}

// Returns false in one case only, when the record holds a born region, which these functions
// cannot read. A record cut short returns true, and the fields not reached keep the values they
// had.
bool LoadBase(CParticleSystem& s, CGFile& f) {
    int32_t version = 0;
    if (!Record_ReadInt32(f, version) || !Record_ReadFloat(f, s.m_fOnResetForceTimeUpdateTime)) return true;
    // The version decides how far to read: 1 has only the update time, 2 adds the particle counts
    // and the emission delay, 3 the born region flag, 4 the dynamic flag and its block.
    if (version >= 2 && !(Record_ReadInt32(f, s.m_nMinBornParticlesCount) &&
                          Record_ReadInt32(f, s.m_nMaxBornParticlesCount) &&
                          Record_ReadFloat(f, s.m_vEmissionDelay.x) && Record_ReadFloat(f, s.m_vEmissionDelay.y))) {
        return true;
    }
    bool present = false;
    // The version test comes first, so that an older record loses no bytes to a flag it does not
    // have.
    if (version >= 3 && Record_ReadPresentFlag(f, present) && present) return false;
    // The flag is read into the system and then tested there, so loading also changes whether the
    // system will save its dynamic block next time. The result of reading the block is dropped on
    // purpose: a short block is still accepted.
    if (version >= 4 && Record_ReadBool(f, s.m_blSaveDynamicParams) && s.m_blSaveDynamicParams) {
        (void)(Record_ReadBool(f, s.m_blRunning) && Record_ReadVector3(f, s.m_vPos) && ReadColor(f, s.m_vColor) &&
               Record_ReadBool(f, s.m_blEnableParticleBorn) && Record_ReadBool(f, s.m_blDeadIfNoAliveParticles) &&
               Record_ReadInt32(f, s.m_nBurstRemaining) && Record_ReadFloat(f, s.m_fEmissionTimer));
    }
    return true;
}

// The look: texture rectangle, tiles and the material flag (no material).
template <class Kind>
bool SaveLook(Kind& s, CGFile& f) {
    // No version is written here, although LoadLook begins by reading one: the kind's save
    // function writes its record version just before calling this. The two must stay next to each
    // other.
    return Record_WriteFloat(f, s.m_fULeft) && Record_WriteFloat(f, s.m_fVTop) && Record_WriteFloat(f, s.m_fURight) &&
           Record_WriteFloat(f, s.m_fVBottom) && Record_WriteInt32(f, s.m_nTilesCount) &&
           Record_WriteInt32(f, s.m_nTilesW) && Record_WriteInt32(f, s.m_nTilesH) && Record_WritePresentFlag(f, false);
}

// False when the look is cut short or holds a material.
template <class Kind>
bool LoadLook(Kind& s, CGFile& f) {
    int32_t version = 0;
    if (!Record_ReadInt32(f, version)) return false;
    if (!(Record_ReadFloat(f, s.m_fULeft) && Record_ReadFloat(f, s.m_fVTop) && Record_ReadFloat(f, s.m_fURight) &&
          Record_ReadFloat(f, s.m_fVBottom))) {
        return false;
    }
    // A version 1 look has no tile numbers, and the system keeps the ones it has.
    if (version >= 2) {
        // The locals start from the current values, so a read that breaks off still hands SetTiles
        // three usable numbers. If only the count arrives, the call gets the new count with the
        // old numbers across and down, and then the look is reported as cut short.
        int32_t count = s.m_nTilesCount, across = s.m_nTilesW, down = s.m_nTilesH;
        const bool read = Record_ReadInt32(f, count) && Record_ReadInt32(f, across) && Record_ReadInt32(f, down);
        s.SetTiles(count, across, down);
        if (!read) return false;
    }
    bool present = false;
    // True needs both a flag that could be read and a flag that is clear.
    return Record_ReadPresentFlag(f, present) && !present;
}

// Writes the base record, the record version, the look, the parameter version and then the
// parameters. The order is the format: the y of the born waiting follows the life time, while its
// x comes near the end, and LoadGeneral must take them in the same places.
bool SaveGeneral(CGeneralParticleSystem& s, CGFile& f) {
    const SGeneralParticleParams& p = s.m_Params;
    return SaveBase(s, f) && Record_WriteInt32(f, CGeneralParticleSystem::kRecordVersion) && SaveLook(s, f) &&
           Record_WriteInt32(f, CGeneralParticleSystem::kParamsVersion) && Record_WriteInt32(f, p.m_nParticlesCount) &&
           WriteRange(f, p.m_fLifeTime) && Record_WriteFloat(f, p.m_fBornWaiting.y) &&
           Record_WriteInt32(f, p.m_nMaxLifeCycles) && WriteRange(f, p.m_fStartSize) && WriteRange(f, p.m_fMaxSize) &&
           WriteColor(f, p.m_vColorStart) && WriteColor(f, p.m_vColorEnd) &&
           Record_WriteFloat(f, p.m_fInitAngelVelocity) && Record_WriteFloat(f, p.m_fInitSizeVelocity) &&
           Record_WriteFloat(f, p.m_fInitSizeVelocityDisp) && Record_WriteFloat(f, p.m_fInitSizeAccel) &&
           Record_WriteFloat(f, p.m_fInitSizeAccelDisp) && WriteVector(f, p.m_vInitVelocity) &&
           WriteVector(f, p.m_vInitVelocityDisp) && WriteVector(f, p.m_vInitAccel) &&
           WriteVector(f, p.m_vInitAccelDisp) && WriteRect(f, p.m_rcBornArea) &&
           Record_WriteInt32(f, p.m_nClipRectEnable) && WriteRect(f, p.m_rcClipRect) &&
           WriteVector(f, p.m_vGlobalForce) && Record_WriteFloat(f, p.m_fBornWaiting.x) &&
           Record_WriteInt32(f, p.m_nEnableSmallSizeDead);
}

// Only a false from LoadBase makes this fail. A look that is cut short or holds a material ends
// the reading but still gives true, as does a short parameter block, so the result alone does not
// show that a record was read whole. The parameter version is read to move past it and selects
// nothing here.
bool LoadGeneral(CGeneralParticleSystem& s, CGFile& f) {
    if (!LoadBase(s, f)) return false;
    if (!LoadLook(s, f)) return true;
    SGeneralParticleParams& p = s.m_Params;
    int32_t version = 0;
    (void)(Record_ReadInt32(f, version) && Record_ReadInt32(f, p.m_nParticlesCount) && ReadRange(f, p.m_fLifeTime) &&
           Record_ReadFloat(f, p.m_fBornWaiting.y) && Record_ReadInt32(f, p.m_nMaxLifeCycles) &&
           ReadRange(f, p.m_fStartSize) && ReadRange(f, p.m_fMaxSize) && ReadColor(f, p.m_vColorStart) &&
           ReadColor(f, p.m_vColorEnd) && Record_ReadFloat(f, p.m_fInitAngelVelocity) &&
           Record_ReadFloat(f, p.m_fInitSizeVelocity) && Record_ReadFloat(f, p.m_fInitSizeVelocityDisp) &&
           Record_ReadFloat(f, p.m_fInitSizeAccel) && Record_ReadFloat(f, p.m_fInitSizeAccelDisp) &&
           ReadVector(f, p.m_vInitVelocity) && ReadVector(f, p.m_vInitVelocityDisp) && ReadVector(f, p.m_vInitAccel) &&
           ReadVector(f, p.m_vInitAccelDisp) && ReadRect(f, p.m_rcBornArea) &&
           Record_ReadInt32(f, p.m_nClipRectEnable) && ReadRect(f, p.m_rcClipRect) &&
           ReadVector(f, p.m_vGlobalForce) && Record_ReadFloat(f, p.m_fBornWaiting.x) &&
           Record_ReadInt32(f, p.m_nEnableSmallSizeDead));
    return true;
}

// Begins like the general record but has an end size in place of the maximum size and leaves out
// the size velocities and accelerations. The middle state, mass, viscosity and the direction flag
// follow at the end, where LoadThreeState picks them by version. The flag is stored as a bool, so
// any nonzero value comes back as 1.
bool SaveThreeState(C3StateParticleSystem& s, CGFile& f) {
    const S3StateParticleParams& p = s.m_Params;
    return SaveBase(s, f) && Record_WriteInt32(f, C3StateParticleSystem::kRecordVersion) && SaveLook(s, f) &&
           Record_WriteInt32(f, C3StateParticleSystem::kParamsVersion) && Record_WriteInt32(f, p.m_nParticlesCount) &&
           WriteRange(f, p.m_fLifeTime) && Record_WriteFloat(f, p.m_fBornWaiting.y) &&
           Record_WriteInt32(f, p.m_nMaxLifeCycles) && WriteRange(f, p.m_fStartSize) && WriteRange(f, p.m_fEndSize) &&
           WriteColor(f, p.m_vColorStart) && WriteColor(f, p.m_vColorEnd) &&
           Record_WriteFloat(f, p.m_fInitAngelVelocity) && WriteVector(f, p.m_vInitVelocity) &&
           WriteVector(f, p.m_vInitVelocityDisp) && WriteVector(f, p.m_vInitAccel) &&
           WriteVector(f, p.m_vInitAccelDisp) && WriteRect(f, p.m_rcBornArea) &&
           Record_WriteInt32(f, p.m_nClipRectEnable) && WriteRect(f, p.m_rcClipRect) &&
           WriteVector(f, p.m_vGlobalForce) && Record_WriteFloat(f, p.m_fBornWaiting.x) &&
           WriteColor(f, p.m_vColorMid) && WriteRange(f, p.m_fColorMidPercent) && WriteRange(f, p.m_fMidSize) &&
           WriteRange(f, p.m_fSizeMidPercent) && WriteRange(f, p.m_fMass) && WriteRange(f, p.m_fViscosity) &&
           Record_WriteBool(f, p.m_blAngelVelocityOneDirection != 0);
}

// Shares the lenient result of LoadGeneral, but its parameter version does matter: 2 adds the
// mass, 3 the viscosity, 4 the alpha of the middle color and 5 the direction flag. A version 3
// record therefore gives a middle color of three floats, then mass and viscosity, and no flag.
bool LoadThreeState(C3StateParticleSystem& s, CGFile& f) {
    if (!LoadBase(s, f)) return false;
    if (!LoadLook(s, f)) return true;
    S3StateParticleParams& p = s.m_Params;
    int32_t version = 0;
    if (!(Record_ReadInt32(f, version) && Record_ReadInt32(f, p.m_nParticlesCount) && ReadRange(f, p.m_fLifeTime) &&
          Record_ReadFloat(f, p.m_fBornWaiting.y) && Record_ReadInt32(f, p.m_nMaxLifeCycles) &&
          ReadRange(f, p.m_fStartSize) && ReadRange(f, p.m_fEndSize) && ReadColor(f, p.m_vColorStart) &&
          ReadColor(f, p.m_vColorEnd) && Record_ReadFloat(f, p.m_fInitAngelVelocity) &&
          ReadVector(f, p.m_vInitVelocity) && ReadVector(f, p.m_vInitVelocityDisp) && ReadVector(f, p.m_vInitAccel) &&
          ReadVector(f, p.m_vInitAccelDisp) && ReadRect(f, p.m_rcBornArea) &&
          Record_ReadInt32(f, p.m_nClipRectEnable) && ReadRect(f, p.m_rcClipRect) &&
          ReadVector(f, p.m_vGlobalForce) && Record_ReadFloat(f, p.m_fBornWaiting.x))) {
        return true;
    }
    CGColor& mid = p.m_vColorMid;
    // The && binds tighter than the ?:, so all three float reads belong to the older branch. In
    // that branch the alpha keeps its earlier value.
    const bool midRead = version >= 4 ? ReadColor(f, mid)
                                      : Record_ReadFloat(f, mid.r) && Record_ReadFloat(f, mid.g) &&
                                            Record_ReadFloat(f, mid.b);
    if (!(midRead && ReadRange(f, p.m_fColorMidPercent) && ReadRange(f, p.m_fMidSize) &&
          ReadRange(f, p.m_fSizeMidPercent))) {
        return true;
    }
    // The version is tested before the read in each of these lines, so a field missing from an
    // older record neither consumes bytes nor ends the load.
    if (version >= 2 && !ReadRange(f, p.m_fMass)) return true;
    if (version >= 3 && !ReadRange(f, p.m_fViscosity)) return true;
    // Read into a local first, so that a failed read leaves the parameter as it was.
    bool oneDirection = false;
    if (version >= 5 && Record_ReadBool(f, oneDirection)) p.m_blAngelVelocityOneDirection = oneDirection ? 1 : 0;
    return true;
}

// These overloads let the benchmark templates call one name and have the compiler pick the
// functions by the type of the system.
bool Save(CGeneralParticleSystem& s, CGFile& f) { return SaveGeneral(s, f); }
bool Save(C3StateParticleSystem& s, CGFile& f) { return SaveThreeState(s, f); }
bool Load(CGeneralParticleSystem& s, CGFile& f) { return LoadGeneral(s, f); }
bool Load(C3StateParticleSystem& s, CGFile& f) { return LoadThreeState(s, f); }

}  // namespace pairs

// One system of the kind with its dynamic block saved, and a memory file.
template <class Kind>
struct Fixture {
    // Members are built in the order they are declared, so the renderer must stay above the
    // system, whose constructor takes it.
    CGERenderer* renderer = new CGERenderer();
    Kind* system = new Kind(renderer);
    CGMemFile file{kFileGrowStep, kReadWrite};
    uint32_t bytes = 0;
    // Whether both paths write the same bytes.
    bool same = false;

    Fixture() {
        // All values are set before either path writes, so both work on the same data. Turning the
        // dynamic block on makes the base record its full length.
        system->m_blSaveDynamicParams = true;
        system->m_vEmissionDelay = {0.5f, 1.5f};
        system->SetTiles(4, 2, 2);
        system->m_Params.m_fLifeTime = {1.0f, 2.0f};
        // One record by the field functions is enough for the comparison; the big file is filled
        // by the library's own writer, and BM_Read reads from it.
        CGMemFile byPairs(256, kReadWrite);
        pairs::Save(*system, byPairs);
        for (int i = 0; i < kRecords; ++i) CParticleSystem::WriteToStream(system, &file);
        bytes = file.GetSize(false);
        const uint32_t one = byPairs.GetSize(false);
        // The total size must be exactly 100,000 times the single record, so a 300-byte record
        // would need 30,000,000 bytes. Only the first record is compared byte by byte. The size
        // test comes first and so guarantees that the file is long enough for that comparison.
        same = one * kRecords == bytes && std::equal(byPairs.GetData(), byPairs.GetData() + one, file.GetData());
    }
    ~Fixture() {
        // The system was made with the renderer, so it is released first.
        system->Release();
        renderer->Release();
    }
    // Moves only the position. The contents stay, so reading can repeat over the same records and
    // writing goes over a file that has already been filled once.
    void Rewind() { file.Seek(0, FILE_BEGIN); }
};

// The path is a template argument, so the choice inside the loop is settled at compile time and
// adds no branch to what is measured.
template <class Kind, bool kTransfer>
void BM_Write(benchmark::State& state) {
    Fixture<Kind> f;
    // An error set before the loop makes the loop run zero times, so no timing is reported for
    // paths that disagree.
    if (!f.same) state.SkipWithError("the two paths write different bytes");
    for (auto _ : state) {
        f.Rewind();
        // Collects the failures of a whole pass. Each save stands to the left of the && with ok,
        // so the remaining records are still written after one has failed.
        bool ok = true;
        for (int i = 0; i < kRecords; ++i)
            ok = (kTransfer ? f.system->Save(&f.file) : pairs::Save(*f.system, f.file)) && ok;
        if (!ok) state.SkipWithError("a record was not written");
        benchmark::DoNotOptimize(f.file.GetData());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * f.bytes);
}

// Every record is loaded into the same system, each over the one before it, so no system is
// created inside the timed loop.
template <class Kind, bool kTransfer>
void BM_Read(benchmark::State& state) {
    Fixture<Kind> f;
    if (!f.same) state.SkipWithError("the two paths write different bytes");
    for (auto _ : state) {
        f.Rewind();
        bool ok = true;
        for (int i = 0; i < kRecords; ++i) {
            // The kind is taken off the file here because neither Load reads it. Its value is not
            // used, as the file holds one kind only.
            int32_t kind = 0;
            ok = Record_ReadInt32(f.file, kind) &&
                 (kTransfer ? f.system->Load(&f.file, false) : pairs::Load(*f.system, f.file)) && ok;
        }
        // The position test is needed beside ok, because the field functions also return true for
        // a record that was cut short. A reader that takes too few or too many bytes ends away
        // from the file's size.
        if (!ok || f.file.Tell() != f.bytes) state.SkipWithError("the records were not read whole");
        benchmark::DoNotOptimize(f.system->m_Params);
    }
    // The byte count is that of the whole file, so one iteration stands for all 100,000 records.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * f.bytes);
}

// Each kind and direction is registered twice, Transfer and then FieldPairs, so the two figures to
// compare stand next to each other in the report.
BENCHMARK(BM_Write<CGeneralParticleSystem, true>)->Name("Write/General/Transfer")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Write<CGeneralParticleSystem, false>)->Name("Write/General/FieldPairs")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read<CGeneralParticleSystem, true>)->Name("Read/General/Transfer")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read<CGeneralParticleSystem, false>)->Name("Read/General/FieldPairs")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Write<C3StateParticleSystem, true>)->Name("Write/ThreeState/Transfer")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Write<C3StateParticleSystem, false>)
    ->Name("Write/ThreeState/FieldPairs")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read<C3StateParticleSystem, true>)->Name("Read/ThreeState/Transfer")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read<C3StateParticleSystem, false>)->Name("Read/ThreeState/FieldPairs")->Unit(benchmark::kMillisecond);

}  // namespace
