#pragma once
#include <cstdint>

#include "effects/particles/CGeneralParticleSystem.h"
#include "effects/particles/CParticleKindBase.h"
#include "effects/particles/S3StateParticleParams.h"
#include "foundation/PropertyRows.h"
#include "render/CGERMaterial.h"

namespace KV3 {

// One particle of the three-state kind.
struct S3StateParticle {
    static constexpr int32_t kAlive = 0;
    static constexpr int32_t kWaiting = 1;
    static constexpr int32_t kDead = 2;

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
    float fUFrom = 0.0f;
    float fUTo = 0.0f;
    float fVFrom = 0.0f;
    float fVTo = 0.0f;
};

// Kind 1: the general system whose particles take their size and colour
// from their life fraction through a start, a middle and an end state, the
// middle point drawn per particle.
class C3StateParticleSystem : public CAtlasParticleKind<S3StateParticleParams, S3StateParticle> {
    // The base block, then the three-state block.
    KV3_PROPERTY_INTERFACE(CParticleSystem)

public:
    static constexpr int32_t kRecordVersion = 2;
    static constexpr int32_t kParamsVersion = kThreeStateParamsLayout;
    static constexpr int32_t kClassID = 2;
    static constexpr uint32_t kQuadBytes = 6 * sizeof(SParticleVertex);

    static void InitParams(S3StateParticleParams& params);
    static void CopyParams(S3StateParticleParams& to, const S3StateParticleParams& from);
    // Seeds the particle for a new life (state alive) or a waiting period.
    static void BornParticle(C3StateParticleSystem& system, S3StateParticle& particle);
    // The particle's two triangles into first[0..2] and second[0..2].
    static void BuildQuad(const S3StateParticle& particle, SParticleVertex* first, SParticleVertex* second);
    // The value at life fraction t between start, mid and end, the middle
    // reached at fraction mid.
    static float ThreeState(float t, float mid, float start, float middle, float end);
    static CGColor ThreeState(float t, float mid, const CGColor& start, const CGColor& middle, const CGColor& end);

    explicit C3StateParticleSystem(CGERenderer* renderer);

    int32_t GetClassID() override { return kClassID; }
    void Reset() override;
    bool Update(float dt, ParticleEventCallback callback, void* user) override;
    bool Render() override;
    CParticleSystem* CloneAsOneOf(int32_t copies) override;
    bool BecomeCloneOf(CParticleSystem& prototype) override;
    bool Save(CGFile* file) override;
    bool Load(CGFile* file, bool createResources) override;
    bool SaveState(CGFile* first, CGFile* second) override;
    bool LoadState(CGFile* first, CGFile* second, bool createResources) override;

private:
    template <class Kind>
    friend Kind* ParticleKind_NewClone(Kind& prototype, int32_t copies);
    template <class Kind>
    friend bool ParticleKind_BecomeCloneOf(Kind& target, CParticleSystem& prototype);

    // The shared update and drawing loops reach Move and IsDying.
    friend class CParticleSystem;

    void Move(S3StateParticle& particle, float dt) const;
    bool IsDying(const S3StateParticle& particle) const;
    bool TransferParams(CRecordTransfer& t);
    bool TransferRecord(CRecordTransfer& t, bool createResources, bool& damaged);
};

}  // namespace KV3
