/*
 * Saves and loads a composite particle system: its own parameters and a palette of particle
 * sources, which may themselves hold composite systems. Loading reads the parameters and any new
 * entries into local copies and commits them at the end, after checks on nesting depth and total
 * particles. Both checks follow the recursion: a global counter tracks the levels being read, and
 * the particle load is multiplied up from the inner systems. The state functions split the data
 * over two streams, the entry count going to the first and the parameters to the second.
 */
#include <algorithm>

#include "effects/CGCompositeParticleSystem.h"
#include "effects/CGPSParticleSource.h"
#include "effects/ParticleRecordFields.h"
#include "foundation/CEditParamValue.h"
#include "foundation/GLog.h"
#include "foundation/RecordIO.h"

namespace KV3 {

namespace {

// The levels of composite systems being read, one inside the other (each
// level is read by a call inside the one above, so the depth is bounded
// rather than left to the data).
int32_t g_nNesting = 0;

// Counts one level of nesting while a palette is read.
class CNestingLevel {
public:
    CNestingLevel() { ++g_nNesting; }
    // Runs on every return from a load, so a failed read cannot leave the count too high.
    ~CNestingLevel() { --g_nNesting; }
    // A copy would take the level off twice for one count.
    CNestingLevel(const CNestingLevel&) = delete;
    CNestingLevel& operator=(const CNestingLevel&) = delete;
    bool TooDeep(const char16_t* operation) const {
        // The constructor has already counted this level, so kMaxNesting levels pass and the next
        // one fails.
        if (g_nNesting <= CGCompositeParticleSystem::kMaxNesting) return false;
        GLog_Write(nullptr, u"CGCompositeParticleSystem::%s: composite systems nest deeper than %i levels", operation,
                   CGCompositeParticleSystem::kMaxNesting);
        return true;
    }
};

// Reads `count` palette entries through `read` into `entries`; false at the
// first entry that does not load.
template <class Read>
bool ReadEntries(int32_t count, CGRefArray<CGParticleSource>& entries, Read&& read) {
    for (int32_t i = 0; i < count; ++i) {
        CGParticleSource* entry = read();
        if (!entry) return false;
        entries.Add(entry);
        // The array holds its own reference after Add, so the one that came from read is given
        // back. After a failure the caller's local array drops the entries read so far.
        entry->Release();
    }
    return true;
}

// One above the limit is enough to fail the check, and capping there keeps products small: with a
// 32-bit limit the largest is (2^31 - 1) * (2^31 + 1) = 2^62 - 1, which fits in int64.
constexpr int64_t kTooMany = int64_t{CGCompositeParticleSystem::kMaxParticles} + 1;

// The particles a nested system makes at a reset, its own nested ones
// included.
int64_t SystemLoad(CParticleSystem& system) {
    if (system.GetKind() == CParticleSystem::kKindComposite) {
        return static_cast<CGCompositeParticleSystem&>(system).GetParticleLoad();
    }
    CEditParamValue count;
    // Asked for by property name, so a system of another kind can answer too; one without the
    // property counts as zero.
    if (!system.GetProperty(u"m_nParticlesCount", count)) return 0;
    return std::clamp<int64_t>(count.m_nValue, 0, kTooMany);
}

// The largest load among the systems that the entries nest.
int64_t NestedLoad(const CGRefArray<CGParticleSource>& entries) {
    int64_t most = 0;
    for (CGParticleSource* entry : entries) {
        // The kind is tested first because the static cast below is valid only for sources of that
        // class.
        if (entry->GetKind() != CGParticleSource::kKindPS) continue;
        CParticleSystem* nested = static_cast<CGPSParticleSource*>(entry)->PeekSystem();
        // The maximum, not the sum, since each particle is reckoned with one nested system and the
        // worst case is all of them getting the largest.
        if (nested) most = std::max(most, SystemLoad(*nested));
    }
    return most;
}

// Each of `count` particles with a clone of a system of `nested` particles.
int64_t ParticleLoad(int32_t count, int64_t nested) {
    // Ten particles with nested systems of 50 make 10 * (1 + 50) = 510, and five particles around
    // that composite make 5 * 511 = 2555. A negative count works as zero.
    return std::min(std::max<int64_t>(count, 0) * (1 + nested), kTooMany);
}

}  // namespace

int64_t CGCompositeParticleSystem::GetParticleLoad() const {
    return ParticleLoad(m_Params.m_nParticlesCount, NestedLoad(m_arrPSPalette));
}

bool CGCompositeParticleSystem::TooManyParticles(int32_t count, const CGRefArray<CGParticleSource>& added,
                                                 const char16_t* operation) const {
    // The entries already present count too, because loading appends to the palette instead of
    // replacing it.
    const int64_t nested = std::max(NestedLoad(m_arrPSPalette), NestedLoad(added));
    if (ParticleLoad(count, nested) <= kMaxParticles) return false;
    GLog_Write(nullptr,
               u"CGCompositeParticleSystem::%s: with its nested systems a reset makes more than %i particles",
               operation, kMaxParticles);
    return true;
}

bool CGCompositeParticleSystem::SaveParams(CGFile& f) {
    return Record_WriteInt32(f, kParamsVersion) && ThreeStateParams_Write(f, m_Params) &&
           Record_WriteBool(f, m_blSpareFlag != 0);
}

bool CGCompositeParticleSystem::LoadParams(CGFile& f, S3StateParticleParams& p, uint8_t& spare) {
    int32_t version = 0;
    bool oneDirection = false;
    if (!(Record_ReadInt32(f, version) && ThreeStateParams_ReadCore(f, p, true) &&
          ParticleRecord_ReadRange(f, p.m_fMass) && ParticleRecord_ReadRange(f, p.m_fViscosity) &&
          Record_ReadBool(f, oneDirection))) {
        return false;
    }
    p.m_blAngelVelocityOneDirection = oneDirection ? 1 : 0;
    bool flag = spare != 0;
    // Records below version 2 end before this flag, and the caller's value then stays.
    if (version >= 2 && !Record_ReadBool(f, flag)) return false;
    spare = flag ? 1 : 0;
    if (p.m_nParticlesCount < 0 || p.m_nParticlesCount > kMaxParticles) {
        GLog_Write(nullptr, u"CGCompositeParticleSystem: %i particles cannot be made", p.m_nParticlesCount);
        return false;
    }
    return true;
}

bool CGCompositeParticleSystem::LoadFailed(const char16_t* operation) {
    GLog_Write(nullptr, u"CGCompositeParticleSystem::%s: the record is cut short or damaged", operation);
    return false;
}

bool CGCompositeParticleSystem::Save(CGFile* file) {
    if (!CParticleSystem::Save(file)) return false;
    CGFile& f = *file;
    if (!(Record_WriteInt32(f, kRecordVersion) && SaveParams(f) &&
          Record_WriteInt32(f, m_arrPSPalette.GetCount()))) {
        return false;
    }
    for (CGParticleSource* entry : m_arrPSPalette) {
        if (!entry->Save(file)) return false;
    }
    return true;
}

bool CGCompositeParticleSystem::Load(CGFile* file, bool createResources) {
    if (!CParticleSystem::Load(file, createResources)) return false;
    CGFile& f = *file;
    int32_t version = 0;
    // Work on copies: a damaged record leaves these parameters and the palette as they were,
    // though the base part has been loaded by then.
    S3StateParticleParams params = m_Params;
    uint8_t spare = m_blSpareFlag;
    int32_t count = 0;
    if (!(Record_ReadInt32(f, version) && LoadParams(f, params, spare) &&
          Record_ReadCount(f, count, CGParticleSource::kMinRecordBytes))) {
        return LoadFailed(u"Load");
    }
    // Must stay alive until the entries are read, as a nested composite runs its own Load inside
    // ReadEntries.
    const CNestingLevel level;
    if (level.TooDeep(u"Load")) return false;
    CGRefArray<CGParticleSource> entries(kGrowStep);
    CGERenderer* renderer = m_pRenderer.Peek();
    auto readEntry = [&] { return CGParticleSource::ReadFromStream(file, renderer, createResources); };
    if (!ReadEntries(count, entries, readEntry)) return LoadFailed(u"Load");
    // Possible only now, when the nested systems are known.
    if (TooManyParticles(params.m_nParticlesCount, entries, u"Load")) return false;
    m_Params = params;
    m_blSpareFlag = spare;
    return m_arrPSPalette.CopyFrom(entries);
}

bool CGCompositeParticleSystem::SaveState(CGFile* first, CGFile* second) {
    if (!CParticleSystem::SaveState(first, second)) return false;
    const bool hasFirst = first && first->IsOpen();
    bool ok = true;
    if (hasFirst) {
        ok = Record_WriteInt32(*first, kStateVersion) && Record_WriteInt32(*first, m_arrPSPalette.GetCount());
    }
    // The writes stand before the old result in the && chain, so they are tried even if an earlier
    // one failed; the loop below does the same.
    if (second && second->IsOpen()) ok = Record_WriteInt32(*second, kStateVersion) && SaveParams(*second) && ok;
    if (!hasFirst) return ok;
    for (CGParticleSource* entry : m_arrPSPalette) ok = entry->SaveState(first, second) && ok;
    return ok;
}

// With a first stream the palette entries it lists are read and appended;
// with the second stream alone the entries present read their part of it.
bool CGCompositeParticleSystem::LoadState(CGFile* first, CGFile* second, bool createResources) {
    if (!CParticleSystem::LoadState(first, second, createResources)) return false;
    const bool hasFirst = first && first->IsOpen();
    const bool hasSecond = second && second->IsOpen();
    int32_t version = 0;
    int32_t count = 0;
    if (hasFirst && !(Record_ReadInt32(*first, version) &&
                      Record_ReadCount(*first, count, CGParticleSource::kMinStateBytes))) {
        return LoadFailed(u"LoadState");
    }
    S3StateParticleParams params = m_Params;
    uint8_t spare = m_blSpareFlag;
    if (hasSecond && !(Record_ReadInt32(*second, version) && LoadParams(*second, params, spare))) {
        return LoadFailed(u"LoadState");
    }
    const CNestingLevel level;
    if (level.TooDeep(u"LoadState")) return false;
    CGRefArray<CGParticleSource> entries(kGrowStep);
    CGERenderer* renderer = m_pRenderer.Peek();
    auto readEntry = [&] { return CGParticleSource::ReadStateFromStreams(first, second, renderer, createResources); };
    // Without a first stream the entries array stays empty and the present entries are updated in
    // place, so a later failure does not undo them.
    const bool read = hasFirst ? ReadEntries(count, entries, readEntry) : ReloadPaletteState(second, createResources);
    if (!read) return LoadFailed(u"LoadState");
    if (TooManyParticles(params.m_nParticlesCount, entries, u"LoadState")) return false;
    m_Params = params;
    m_blSpareFlag = spare;
    return m_arrPSPalette.CopyFrom(entries);
}

bool CGCompositeParticleSystem::ReloadPaletteState(CGFile* second, bool createResources) {
    for (CGParticleSource* entry : m_arrPSPalette) {
        // The null first stream tells the entry to take just its part of the second. Entries ahead
        // of a failing one keep what they loaded.
        if (!entry->LoadState(nullptr, second, m_pRenderer.Peek(), createResources)) return false;
    }
    return true;
}

}  // namespace KV3
