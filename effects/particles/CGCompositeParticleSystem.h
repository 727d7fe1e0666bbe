#pragma once
#include <cstdint>

#include "effects/particles/CGParticleSource.h"
#include "effects/particles/CParticleKindBase.h"
#include "effects/particles/S3StateParticleParams.h"
#include "foundation/CGArray.h"
#include "foundation/CGRefArray.h"
#include "foundation/PropertyRows.h"

namespace KV3 {

// One particle of the composite kind.
struct SCompositeParticle {
    static constexpr int32_t kAlive = 0;
    static constexpr int32_t kWaiting = 1;
    static constexpr int32_t kDead = 2;

    // The particle's own clone of a palette source, one reference held by
    // the system; null until a birth finds a palette entry.
    CGParticleSource* pSource = nullptr;
    CGVector3 vPos;
    CGVector3 vVelocity;
    CGVector3 vAccel;
    float fMass = 0.0f;
    float fViscosity = 0.0f;
    float fAngle = 0.0f;
    float fAngleVelocity = 0.0f;
    float fSizeMidPercent = 0.0f;
    float fSize = 0.0f;
    float fEndSize = 0.0f;
    float fMidSize = 0.0f;
    float fStartSize = 0.0f;
    float fAge = 0.0f;
    float fLife = 0.0f;
    int32_t nLifeCycles = 0;
    int32_t nState = kWaiting;
    float fColorMidPercent = 0.0f;
    uint32_t nColor = 0;
};

// Kind 3: particles that move, grow and change colour like the three-state
// kind's (the sizes are scale factors) but are each drawn with a whole
// object: every birth clones a random entry of the source palette and
// restarts the clone, which the particle updates and draws under its own
// transform, alpha and colour. No material, no texture.
class CGCompositeParticleSystem : public CParticleKindBase<S3StateParticleParams> {
    // The base block, then the composite block.
    KV3_PROPERTY_INTERFACE(CParticleSystem)

public:
    static constexpr int32_t kGrowStep = 8;
    static constexpr int32_t kRecordVersion = 1;
    static constexpr int32_t kParamsVersion = 2;
    static constexpr int32_t kStateVersion = 1;
    // The class id the three-state kind answers too.
    static constexpr int32_t kClassID = 2;
    // Composite systems nest through the particle-system sources of their
    // palettes; records nested deeper than this many levels do not load.
    static constexpr int32_t kMaxNesting = 16;

    // The three-state defaults with start, mid and end size 1.
    static void InitParams(S3StateParticleParams& params);
    // Seeds the particle for a new life (state alive) or a waiting period,
    // first replacing its source by a restarted clone of a random palette
    // entry (an empty palette leaves the source it had).
    static void BornParticle(CGCompositeParticleSystem& system, SCompositeParticle& particle);

    explicit CGCompositeParticleSystem(CGERenderer* renderer);
    ~CGCompositeParticleSystem() override;

    int32_t GetClassID() override { return kClassID; }
    // Frees the particles with their clones and clears the palette entries'
    // content (the entries stay).
    int32_t Clear() override;
    void Reset() override;
    // The born region is not advanced by this kind; a birth takes the room
    // of its nested particles too (GetBirthLoad).
    bool Update(float dt, ParticleEventCallback callback, void* user) override;
    // The born region first when it asks to be drawn, then every particle
    // holding a source draws it, whatever its state; true.
    bool Render() override;
    int32_t GetParticleCount() override { return m_arrParticles.GetCount(); }
    // The palette entries are taken as ones of `copies` too.
    CParticleSystem* CloneAsOneOf(int32_t copies) override;
    // These three reach the palette entries, not the particles' clones.
    void CreateVBs() override;
    void OnCreateResources(int32_t resourceType) override;
    void OnReleaseResources(int32_t resourceType) override;
    bool Save(CGFile* file) override;
    // The palette entries read are appended after those present. False
    // (logged) for a record cut short, a particle count below 0, a palette
    // entry that does not load or nesting deeper than kMaxNesting; nothing
    // is taken from such a record. A count that makes more particles than
    // a system plays, with those of the nested systems, is kept as read and
    // played at the bound (GetPlayedLimit).
    bool Load(CGFile* file, bool createResources) override;
    bool SaveState(CGFile* first, CGFile* second) override;
    bool LoadState(CGFile* first, CGFile* second, bool createResources) override;

    // "m_arrPSPalette": objects read by index, not written by value; the
    // value lookup answers an object's index (nothing is added); remove,
    // clear, swap; three element kinds, an element of a kind appended new.
    int32_t GetArrayElementType(const char16_t* name) override;
    int32_t GetArraySize(const char16_t* name) override;
    bool SetArrayElement(const char16_t* name, int32_t index, const CEditParamValue& value) override;
    bool GetArrayElement(const char16_t* name, int32_t index, CEditParamValue& value) override;
    int32_t AddArrayValue(const char16_t* name, const CEditParamValue& value) override;
    bool RemoveArrayElement(const char16_t* name, int32_t index) override;
    bool ClearArray(const char16_t* name) override;
    bool SwapArrayElements(const char16_t* name, int32_t i, int32_t j) override;
    int32_t GetArrayElementKindCount(const char16_t* name) override;
    int32_t GetArrayElementKindByIndex(const char16_t* name, int32_t index) override;
    const char16_t* GetArrayElementKindName(const char16_t* name, int32_t kind) override;
    bool AddArrayElementOfKind(const char16_t* name, int32_t kind) override;

    // The particles a reset makes at most, those of the nested systems
    // included: each particle it plays holds a clone of the palette's
    // largest nested system. Within this system's share of kMaxParticles
    // (GetLoadWithin that share).
    int64_t GetParticleLoad() const;
    // The same within a share of `share` particles.
    int64_t GetLoadWithin(int32_t share) const;
    // The particles one birth makes: the particle and a clone of the
    // palette's largest nested system (as much of it as that clone plays).
    int64_t GetBirthLoad() const;
    // The most particles of its own a reset plays: as many as fit this
    // system's share of kMaxParticles, each with its nested load, and at
    // least one while the share holds one: when one nested system alone
    // fills the share, one particle plays and its nested systems are capped
    // to the rest (CapNestedSystems).
    int32_t GetPlayedLimit() const;

    int32_t GetPaletteSize() const { return m_arrPSPalette.GetCount(); }
    // The entry without a reference of its own, or null.
    CGParticleSource* PeekPaletteSource(int32_t index) const;
    // Appends the source with a reference of its own; false for null.
    bool AddPaletteSource(CGParticleSource* source) { return m_arrPSPalette.Add(source); }
    const SCompositeParticle& GetParticle(int32_t index) const { return m_arrParticles.GetItems()[index]; }
    SCompositeParticle& EditParticle(int32_t index) { return m_arrParticles.GetItems()[index]; }

    // Saved from block version 2 on; nothing reads it.
    uint8_t m_blSpareFlag = 0;

private:
    // The shared update loop reaches Move and IsDying.
    friend class CParticleSystem;

    // First the particle's source (its nested emitter follows the particle
    // when asked to, then it advances), then the three-state motion, size
    // and colour.
    void Move(SCompositeParticle& particle, float dt) const;
    bool IsDying(const SCompositeParticle& particle) const;
    // Particles of its own played within a share of `share`, each with a
    // nested load of `nested` (GetPlayedLimit).
    static int32_t PlayedWithin(int32_t share, int64_t nested);
    // What a nested load of `nested` plays under one particle within a
    // share of `share`: all of it while one particle with it fits, else
    // what the share leaves beside one particle.
    static int64_t NestedWithin(int32_t share, int64_t nested);
    // Caps the palette's nested systems, and so the clones the particles
    // take of them, to what they play within this system's share
    // (NestedWithin); no cap while they fit.
    void CapNestedSystems();
    // Makes `held` (one reference, or null) a fresh copy of the palette
    // entry, as entry.Clone() makes it.
    static void TakeCloneOf(CGParticleSource*& held, CGParticleSource& entry);
    // Releases every particle's source and frees the records.
    void FreeParticles();
    // The whole block or nothing: a reader fills `params` and `spare`,
    // which the caller keeps only when the whole record loads.
    bool TransferParams(CRecordTransfer& t, S3StateParticleParams& params, uint8_t& spare);
    // The palette entries present read their part of the second stream.
    bool ReloadPaletteState(CGFile* second, bool createResources);
    static bool LoadFailed(const char16_t* operation);
    static bool IsPalette(const char16_t* name);

    CGArray<SCompositeParticle> m_arrParticles{kGrowStep};
    CGRefArray<CGParticleSource> m_arrPSPalette{kGrowStep};
};

}  // namespace KV3
