#pragma once
#include <cstdint>

#include "effects/particles/CGPSBornRegion.h"
#include "foundation/CEditParams.h"
#include "foundation/CGArray.h"
#include "foundation/CGColor.h"
#include "foundation/CGRect.h"
#include "foundation/CGVector2.h"
#include "foundation/CGVector3.h"
#include "foundation/CRefCounter.h"
#include "foundation/PropertyRows.h"

namespace KV3 {

template <class Base, class... Args>
class TKindTable;

class CEditParamValue;
class CGERMaterial;
class CGERenderer;
class CGFile;
class CRecordTransfer;
struct SParticleVertex;

// What a particle system reports for each birth and death.
struct SParticleEvent {
    int32_t event;  // kParticleBorn or kParticleDead
    float x;
    float y;
    float z;
};
constexpr int32_t kParticleBorn = 0;
constexpr int32_t kParticleDead = 1;
using ParticleEventCallback = void (*)(const SParticleEvent* event, void* user);

// The abstract particle emitter: kind number, renderer, emission schedule
// (bursts of a random number of births separated by random delays), colour
// modulation, finishing flags and the base record every kind writes first.
class CParticleSystem : public CEditParams {
    // The base block. Its closing marker is answered by name but not listed.
    KV3_PROPERTY_INTERFACE(CEditParams)

public:
    static constexpr int32_t kKindGeneral = 0;
    static constexpr int32_t kKindThreeState = 1;
    static constexpr int32_t kKindExtended = 2;
    static constexpr int32_t kKindComposite = 3;
    static constexpr int32_t kKindCount = 4;
    // What a failed kind read or an index past the kinds stands for.
    static constexpr int32_t kNoKind = 5;
    static constexpr int32_t kRecordVersion = 4;
    static constexpr int32_t kStateVersion = 1;
    // What one system plays at most: a count above it (only a damaged file
    // holds one) is played at the bound, and a composite's particles with
    // those of its nested systems stay within it too. It is what one
    // system's drawing can carry in a frame: drawing writes a quad of 144
    // bytes for each living particle.
    static constexpr int32_t kMaxParticles = 1 << 14;
    // The pre-run on reset covers at most kMaxPreRunTime of the asked time
    // and ends where the system no longer shows how it started: once every
    // particle is past the life it began at the reset and its ages have
    // spread as in play (two of its longest cycles, a wait and a life each,
    // PreRunSettledSteps). What remains is bounded by kMaxPreRunParticleSteps
    // of steps times particles (a share of it for a system made as one of
    // many, CloneAsOneOf), about what a scene's start can carry once: 256
    // steps, 2.56 s of play, at the particle bound.
    static constexpr float kMaxPreRunTime = 60.0f;
    static constexpr int64_t kMaxPreRunParticleSteps = int64_t{1} << 22;
    // A pre-run spends on births over all its steps at most this: each
    // birth, and each draw of a dying particle's next wait, takes one (a
    // composite's its nested particles too). No design reaches it before it
    // has settled (its particles are born about twice a cycle, and a pre-run
    // settles in two of its longest cycles); a pre-run of more ends once it
    // has spent it (the steps it ran stay a moment of the system's play,
    // only an earlier one).
    static constexpr int64_t kMaxPreRunBirthWork = int64_t{1} << 18;

    // "General particle system" .. "Composite particle system"; null otherwise.
    static const char16_t* GetKindName(int32_t kind);
    // The kinds, filled by Effects_RegisterKinds.
    static TKindTable<CParticleSystem, CGERenderer*>& Kinds();
    // A new system (count 1) of that kind on the renderer; null, logged, for
    // a kind outside 0..3.
    static CParticleSystem* CreateByKind(int32_t kind, CGERenderer* renderer);
    // Indices below 4 stand for themselves; every other index gives kNoKind.
    static int32_t GetKindIdByIndex(int32_t index);
    // Kind word, then the system's own record; null on any failure.
    static CParticleSystem* ReadFromStream(CGFile* file, CGERenderer* renderer, bool createResources);
    // Opens the emitter file through the search folders under its plain name
    // only and reads it with device resources created; null when it cannot
    // be opened or read.
    static CParticleSystem* LoadFromFile(const char16_t* name, CGERenderer* renderer);
    static bool WriteToStream(CParticleSystem* system, CGFile* file);
    static CParticleSystem* CreateAndLoadState(CGFile* first, CGERenderer* renderer, CGFile* second,
                                               bool createResources);
    static bool SaveStateChecked(CParticleSystem* system, CGFile* first, CGFile* second);

    ~CParticleSystem() override;

    virtual int32_t Clear();
    // Makes the particles anew and runs the system (every kind ends its
    // reset here); the system is no longer read and not reset.
    virtual void Reset();
    // Advances the system by dt; true when no particle is alive or waiting.
    virtual bool Update(float dt, ParticleEventCallback callback, void* user);
    virtual bool Render() = 0;
    // n updates without callback; a dt within +-0.00001 becomes 0.1. True
    // only when every update reported the system finished (true for n <= 0).
    virtual bool RunSteps(int32_t n, float dt);
    virtual bool GetDrawRect(CGRect& out) = 0;
    virtual bool GetClipRect(CGRect& out) = 0;
    virtual int32_t GetParticleCount() = 0;
    virtual bool SetParticleCount(int32_t n) = 0;
    // A system of the same kind and renderer with every parameter copied,
    // reset: CloneAsOneOf(1).
    CEditParams* Clone() override { return CloneAsOneOf(1); }
    // A Clone made as one of `copies` systems made together from this one
    // (a game's flies, each with its trail), so that all of them together
    // hold and pre-run no more than one system may: each copy's resets make
    // its particles only when they (its nested systems' with them) fit in
    // 1 / copies of the particle bound, and its pre-run takes at most
    // 1 / copies of kMaxPreRunParticleSteps and of kMaxPreRunBirthWork. A
    // copy keeps that share.
    virtual CParticleSystem* CloneAsOneOf(int32_t copies) = 0;
    // Makes this system what prototype.Clone() would make, reusing this
    // object and as much of its storage as it can (particle records, key
    // arrays), with the same random draws and log lines. False, with
    // nothing changed, unless both are of the same kind that can do it.
    virtual bool BecomeCloneOf(CParticleSystem&) { return false; }
    virtual void SetAlpha(float alpha) { m_vColor.a = alpha; }
    virtual float GetAlpha() { return m_vColor.a; }
    virtual void SetColor(const CGColor& color) { m_vColor = color; }
    virtual void GetColor(CGColor& out) { out = m_vColor; }
    virtual void CreateVBs() = 0;
    virtual void OnCreateResources(int32_t resourceType) = 0;
    virtual void OnReleaseResources(int32_t resourceType) = 0;
    virtual void SetParticleBornEnabled(bool enabled) { m_blEnableParticleBorn = enabled; }
    virtual bool IsParticleBornEnabled() { return m_blEnableParticleBorn; }
    virtual void SetDeadIfNoAliveParticles(bool on) { m_blDeadIfNoAliveParticles = on; }
    virtual bool GetDeadIfNoAliveParticles() { return m_blDeadIfNoAliveParticles; }
    virtual bool Save(CGFile* file);
    // Reads the base record after the kind word. False for a closed file or
    // a born-region record that cannot be read whole (logged); other fields
    // a short file lacks keep their values.
    virtual bool Load(CGFile* file, bool createResources);
    virtual bool SaveState(CGFile* first, CGFile* second);
    virtual bool LoadState(CGFile* first, CGFile* second, bool createResources);
    // Also copies the particle cap (SetParticleCap), so that the clones a
    // composite makes of its palette's systems keep it.
    virtual bool CopyFrom(CParticleSystem* source);
    // Caps the particles the resets of this system and of its clones make
    // (below 0 taken as 0): a composite sets it on its palette's systems
    // when one of them alone would fill the composite's share of
    // kMaxParticles, so that one particle of its own still plays.
    void SetParticleCap(int32_t cap) { m_nParticleCap = cap < 0 ? 0 : cap; }

    // Draws the emission timer and the size of the next burst.
    void NextEmission();
    // Whether the system was read (Load or LoadState) and not reset since:
    // it holds no particles of its play until a reset makes them, so its
    // host starts it before it first plays.
    bool IsReadAndNotReset() const { return m_blReadAndNotReset; }

    int32_t GetKind() const { return m_nKind; }
    CGERenderer* PeekRenderer() const { return m_pRenderer.Peek(); }
    CGPSBornRegion* PeekBornRegion() const { return m_pBornRegion.Peek(); }

    // "m_pBornRegion" offers the four region kinds; making one replaces the
    // present region (kind 1, "Spline", has no class and leaves none).
    int32_t GetObjectKindCount(const char16_t* name) override;
    int32_t GetObjectKindByIndex(const char16_t* name, int32_t index) override;
    const char16_t* GetObjectKindName(const char16_t* name, int32_t kind) override;
    bool CreatePropertyObject(const char16_t* name, int32_t kind) override;

    float m_fOnResetForceTimeUpdateTime = -1.0f;
    bool m_blRunning = true;
    CGVector3 m_vPos{0.0f, 0.0f, 0.0f};
    CGColor m_vColor{1.0f, 1.0f, 1.0f, 1.0f};
    bool m_blEnableParticleBorn = true;
    bool m_blDeadIfNoAliveParticles = false;
    int32_t m_nMinBornParticlesCount = -1;
    int32_t m_nMaxBornParticlesCount = -1;
    int32_t m_nBurstRemaining = 0;
    CGVector2 m_vEmissionDelay{-1.0f, -1.0f};
    float m_fEmissionTimer = -1.0f;
    bool m_blSaveDynamicParams = false;

protected:
    CParticleSystem(int32_t kind, CGERenderer* renderer);

    // Where a particle is born: a random point of the born region or, without
    // one, of the born area (draws uy, then ux), plus the emitter position.
    CGVector3 BirthPosition(const CGRect& bornArea);
    // Draws the born region for inspection when it asks to be drawn.
    void RenderBornRegion();
    // What a new system on the renderer holds and a clone's copying does not
    // overwrite: the renderer, no pre-run cut logged yet and bounds of its
    // own.
    void RestartAsCloneOn(CGERenderer* renderer);
    // Makes this system one of `copies` that share the bounds of one system
    // (CloneAsOneOf); below 1 taken as 1.
    void ShareBoundsAmong(int32_t copies) { m_nBoundSharers = copies < 1 ? 1 : copies; }
    // This system's share of a bound that one system has alone.
    int32_t BoundShare(int32_t bound) const { return bound / m_nBoundSharers; }
    // A particle count within the cap the composite whose palette holds
    // this system set (SetParticleCap): what a reset plays of it within its
    // share of the bound (a count beyond the share is logged, one beyond
    // the cap is a design's and is not).
    int32_t CappedCount(int32_t count) const { return count < m_nParticleCap ? count : m_nParticleCap; }
    // The most particles a reset of this system makes, its nested systems'
    // with them: its share of kMaxParticles, within that cap.
    int32_t ParticleLimit() const {
        const int32_t share = BoundShare(kMaxParticles);
        return m_nParticleCap < share ? m_nParticleCap : share;
    }
    // The longest wait plus the longest life of the kind's particles (0 for
    // a kind without them): the settled time of the pre-run is two of it.
    virtual double LongestCycle() const { return 0.0; }

    // Adds an update's births to what the pre-run has spent on them.
    void CountBirthWork(int64_t work) { m_nBirthWorkSpent += work; }
    // The emission gate at the start of an update: true when births are open.
    bool OpenEmissionGate(float dt);
    // Counts one birth against the burst; false when births close.
    bool CountBirth();

    // The update and drawing that every kind with its own particle record
    // shares (effects/CParticleSystemLoop.h): births and rebirths of waiting
    // particles, motion and death of living ones with their events; and the
    // born region (when it asks to be drawn), then the living particles'
    // quads drawn through the material in chunks that fill the renderer's
    // dynamic buffer. The particles' arithmetic reads and writes subnormal
    // floats as 0 (foundation/SubnormalsFlushed.h); the events reach the
    // host in its own mode.
    // Every particle is walked in every update; a birth, and a dying
    // particle's draw of its next wait, counts `birthCost` towards the
    // pre-run's kMaxPreRunBirthWork.
    template <class Kind, class Particle>
    bool UpdateParticles(Kind& kind, CGArray<Particle>& particles, int32_t maxLifeCycles, float dt,
                         ParticleEventCallback callback, void* user, int64_t birthCost = 1);
    template <class Kind, class Particle>
    bool RenderParticles(const CGArray<Particle>& particles, CGERMaterial* material);
    // Writes the quads of the living particles from `next` on into
    // `vertices`, at most `room`; `next` ends past the last one walked.
    template <class Kind, class Particle>
    uint32_t BuildAliveQuads(const Particle* items, int32_t count, int32_t& next, uint32_t room,
                             SParticleVertex* vertices) const;

    int32_t m_nKind;
    CGCountedRef<CGERenderer> m_pRenderer;
    CGCountedRef<CGPSBornRegion> m_pBornRegion;

private:
    // The pre-run on reset: one update step of 0.01 s per 0.04 s of the
    // asked time, within the bounds above; it ends early once its births
    // have spent kMaxPreRunBirthWork (or this system's share of it). Logged
    // once when cut by the bounds (not when it ends settled).
    void PreRun();
    // The steps after which a pre-run has settled: one for the births due at
    // once, then two of the kind's longest cycles (LongestCycle).
    int32_t PreRunSettledSteps() const;
    // The base record after the kind word: version, the emission fields
    // (from version 2), the born region (from 3), the dynamic flag and block
    // (from 4). A born region that cannot be read fails the transfer, sets
    // `damaged` and is logged under `caller`.
    bool TransferRecord(CRecordTransfer& t, const char16_t* caller, bool& damaged);
    // The state's part of the first stream after the kind word.
    bool TransferState(CRecordTransfer& t);
    bool TransferDynamicBlock(CRecordTransfer& t);
    // The born-region present flag and the region's record. A reader
    // replaces the born region by the one the record carries and keeps it
    // when the record carries none.
    bool TransferBornRegion(CRecordTransfer& t, const char16_t* caller, bool& damaged);

    bool m_blPreRunCutLogged = false;
    // Set by the readers, cleared by every reset (IsReadAndNotReset).
    bool m_blReadAndNotReset = false;
    // How many systems made together share the bounds of one.
    int32_t m_nBoundSharers = 1;
    // The cap on the particles a reset makes that the composite whose
    // palette holds this system set (none: kMaxParticles); clones keep it.
    int32_t m_nParticleCap = kMaxParticles;
    // What the updates have spent on births since the pre-run began.
    int64_t m_nBirthWorkSpent = 0;
};

}  // namespace KV3
