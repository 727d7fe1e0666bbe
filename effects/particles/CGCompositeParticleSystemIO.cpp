/*
 * Works out how many particles a composite system may play once its nested systems are counted,
 * and moves its parameters and palette to and from files and state streams. The load figures come
 * from the configured counts and recurse through nested composites; the reset uses them to limit
 * its own particles and to cap the nested ones. Reading fills local copies first and hands
 * parameters, flag and new palette entries to the members only after the last entry has loaded.
 * Writers and readers must keep the same order of fields, since nothing in the streams is looked
 * up by name.
 */
#include <algorithm>

#include "effects/particles/CGCompositeParticleSystem.h"
#include "effects/particles/CGPSParticleSource.h"
#include "foundation/CEditParamValue.h"
#include "foundation/CRecordTransfer.h"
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
    // Counting in the constructor and destructor keeps the depth right on every return path,
    // failed loads included.
    CNestingLevel() { ++g_nNesting; }
    ~CNestingLevel() { --g_nNesting; }
    CNestingLevel(const CNestingLevel&) = delete;
    CNestingLevel& operator=(const CNestingLevel&) = delete;
    bool TooDeep(const char16_t* operation) const {
        // The level being read is already counted, so depths 1 to 16 pass and the 17th is refused.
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
        // The list holds its own reference by now; this gives up the one the reader returned.
        entry->Release();
    }
    return true;
}

// The particles a clone of a nested system plays at its reset, its own
// nested ones included, before any cap its composite sets.
int64_t SystemLoad(CParticleSystem& system) {
    if (system.GetKind() == CParticleSystem::kKindComposite) {
        // The load is measured against the full bound, not the nested system's present share or
        // cap, so a cap set by an earlier reset does not shrink the figure the next one starts
        // from.
        return static_cast<CGCompositeParticleSystem&>(system).GetLoadWithin(CParticleSystem::kMaxParticles);
    }
    CEditParamValue count;
    // The count is asked for by property name because the kinds keep their parameters in different
    // types; a kind without that property adds no load.
    if (!system.GetProperty(u"m_nParticlesCount", count)) return 0;
    return std::clamp<int64_t>(count.m_nValue, 0, CParticleSystem::kMaxParticles);
}

// The largest load among the systems that the entries nest.
int64_t NestedLoad(const CGRefArray<CGParticleSource>& entries) {
    int64_t most = 0;
    for (CGParticleSource* entry : entries) {
        if (entry->GetKind() != CGParticleSource::kKindPS) continue;
        CParticleSystem* nested = static_cast<CGPSParticleSource*>(entry)->PeekSystem();
        // The largest load counts, not the sum, because a particle holds one clone at a time:
        // entries of 10 and 40 particles give 40, which covers whichever entry a birth picks.
        if (nested) most = std::max(most, SystemLoad(*nested));
    }
    return most;
}

}  // namespace

int32_t CGCompositeParticleSystem::PlayedWithin(int32_t share, int64_t nested) {
    if (share <= 0) return 0;
    // A share of 1000 with a nested load of 99 plays 1000 / 100 = 10 particles. A nested load of
    // 5000 divides to 0 and is raised to 1, so something still plays.
    return static_cast<int32_t>(std::max<int64_t>(1, share / (1 + nested)));
}

int64_t CGCompositeParticleSystem::NestedWithin(int32_t share, int64_t nested) {
    // A share of 1000 keeps a nested load of 99 whole, but cuts 5000 to 999, the room left beside
    // one particle. A share of 0 gives 0, since the lower bound catches the -1.
    if (share / (1 + nested) >= 1) return nested;
    return std::clamp<int64_t>(share - 1, 0, nested);
}

int64_t CGCompositeParticleSystem::GetLoadWithin(int32_t share) const {
    const int64_t nested = NestedLoad(m_arrPSPalette);
    const int32_t played = std::clamp(m_Params.m_nParticlesCount, 0, PlayedWithin(share, nested));
    // For a positive share the product never exceeds it. With share 1000 and nested load 99, a
    // count of 20 plays 10 and gives 1000, while a count of 5 gives 500.
    return played * (1 + NestedWithin(share, nested));
}

int32_t CGCompositeParticleSystem::GetPlayedLimit() const {
    return PlayedWithin(ParticleLimit(), NestedLoad(m_arrPSPalette));
}

int64_t CGCompositeParticleSystem::GetParticleLoad() const { return GetLoadWithin(ParticleLimit()); }

int64_t CGCompositeParticleSystem::GetBirthLoad() const {
    // The leading 1 is the particle itself, so an empty palette gives a birth load of 1.
    return 1 + NestedWithin(ParticleLimit(), NestedLoad(m_arrPSPalette));
}

void CGCompositeParticleSystem::CapNestedSystems() {
    const int64_t nested = NestedLoad(m_arrPSPalette);
    const int64_t within = NestedWithin(ParticleLimit(), nested);
    // When the load fits, the full bound is set rather than nothing, which lifts a tighter cap
    // left by an earlier reset.
    const int32_t cap = within < nested ? static_cast<int32_t>(within) : kMaxParticles;
    for (CGParticleSource* entry : m_arrPSPalette) {
        if (entry->GetKind() != CGParticleSource::kKindPS) continue;
        if (CParticleSystem* system = static_cast<CGPSParticleSource*>(entry)->PeekSystem()) system->SetParticleCap(cap);
    }
}

// The three-state block in its newest layout, then (from block version 2)
// the spare flag. A reader fails, logged, for a particle count below 0.
bool CGCompositeParticleSystem::TransferParams(CRecordTransfer& t, S3StateParticleParams& p, uint8_t& spare) {
    CRecordTransfer b = t.Sub(kParamsVersion);
    // A block before version 2 carries no flag, so the caller's value survives the read, brought
    // to 0 or 1.
    if (t.IsReading()) spare = spare != 0 ? 1 : 0;
    if (!t.Check(b.Version() && ThreeStateParams_Transfer(b, p, kThreeStateParamsLayout) &&
                 (!b.From(2) || b.Bool(spare)))) {
        return false;
    }
    // Zero particles are accepted. Readers pass local copies, so a refused count does not reach
    // the members.
    if (t.IsWriting() || p.m_nParticlesCount >= 0) return true;
    GLog_Write(nullptr, u"CGCompositeParticleSystem: %i particles cannot be made", p.m_nParticlesCount);
    return t.Check(false);
}

bool CGCompositeParticleSystem::LoadFailed(const char16_t* operation) {
    GLog_Write(nullptr, u"CGCompositeParticleSystem::%s: the record is cut short or damaged", operation);
    return false;
}

bool CGCompositeParticleSystem::Save(CGFile* file) {
    if (!CParticleSystem::Save(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kRecordVersion);
    // The palette count goes ahead of the entries because the reader needs it to know how many to
    // read.
    if (!(t.Version() && TransferParams(t, m_Params, m_blSpareFlag) &&
          Record_WriteInt32(*file, m_arrPSPalette.GetCount()))) {
        return false;
    }
    for (CGParticleSource* entry : m_arrPSPalette) {
        if (!entry->Save(file)) return false;
    }
    return true;
}

bool CGCompositeParticleSystem::Load(CGFile* file, bool createResources) {
    if (!CParticleSystem::Load(file, createResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    // Starting from the present values lets anything an older block lacks stay as it is.
    S3StateParticleParams params = m_Params;
    uint8_t spare = m_blSpareFlag;
    int32_t count = 0;
    if (!(t.Version() && TransferParams(t, params, spare) &&
          Record_ReadCount(*file, count, CGParticleSource::kMinRecordBytes))) {
        return LoadFailed(u"Load");
    }
    // The guard must live until the entries are read, because nested composites load inside those
    // calls and count on top of this level.
    const CNestingLevel level;
    if (level.TooDeep(u"Load")) return false;
    CGRefArray<CGParticleSource> entries(kGrowStep);
    CGERenderer* renderer = m_pRenderer.Peek();
    auto readEntry = [&] { return CGParticleSource::ReadFromStream(file, renderer, createResources); };
    if (!ReadEntries(count, entries, readEntry)) return LoadFailed(u"Load");
    m_Params = params;
    m_blSpareFlag = spare;
    // The entries read join those already there: a palette of 2 and a record of 3 make 5.
    return m_arrPSPalette.CopyFrom(entries);
}

bool CGCompositeParticleSystem::SaveState(CGFile* first, CGFile* second) {
    if (!CParticleSystem::SaveState(first, second)) return false;
    const bool hasFirst = first && first->IsOpen();
    bool ok = true;
    if (hasFirst) {
        ok = Record_WriteInt32(*first, kStateVersion) && Record_WriteInt32(*first, m_arrPSPalette.GetCount());
    }
    if (second && second->IsOpen()) {
        CRecordTransfer t = CRecordTransfer::Writer(*second, kStateVersion);
        // The earlier result is tested last, so the second stream is still written after the first
        // has failed.
        ok = t.Version() && TransferParams(t, m_Params, m_blSpareFlag) && ok;
    }
    if (!hasFirst) return ok;
    // Saving before testing the result gives every entry its turn even when one fails, while the
    // failure still reaches the caller.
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
    if (hasSecond) {
        CRecordTransfer t = CRecordTransfer::Reader(*second);
        // The parameters lie ahead of the entries' parts in the second stream, so they must be
        // read before any entry is.
        if (!(t.Version() && TransferParams(t, params, spare))) return LoadFailed(u"LoadState");
    }
    const CNestingLevel level;
    if (level.TooDeep(u"LoadState")) return false;
    CGRefArray<CGParticleSource> entries(kGrowStep);
    CGERenderer* renderer = m_pRenderer.Peek();
    auto readEntry = [&] { return CGParticleSource::ReadStateFromStreams(first, second, renderer, createResources); };
    const bool read = hasFirst ? ReadEntries(count, entries, readEntry) : ReloadPaletteState(second, createResources);
    if (!read) return LoadFailed(u"LoadState");
    m_Params = params;
    m_blSpareFlag = spare;
    // After a reload in place the local list is empty, so this adds nothing and the present
    // entries stay.
    return m_arrPSPalette.CopyFrom(entries);
}

bool CGCompositeParticleSystem::ReloadPaletteState(CGFile* second, bool createResources) {
    for (CGParticleSource* entry : m_arrPSPalette) {
        // Entries read one after another from the same stream, so palette order must match the
        // order they were saved in, and a failure ends the loop because the next entry's starting
        // point is no longer known.
        if (!entry->LoadState(nullptr, second, m_pRenderer.Peek(), createResources)) return false;
    }
    return true;
}

}  // namespace KV3
