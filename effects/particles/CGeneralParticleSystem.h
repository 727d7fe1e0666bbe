#pragma once
#include <cstdint>

#include "effects/particles/CParticleKindBase.h"
#include "foundation/PropertyRows.h"
#include "render/CGERMaterial.h"

namespace KV3 {

// One particle of the general kind.
struct SGeneralParticle {
    static constexpr int32_t kAlive = 0;
    static constexpr int32_t kWaiting = 1;
    static constexpr int32_t kDead = 2;

    CGVector3 vPos;
    CGVector3 vVelocity;
    CGVector3 vAccel;
    float fAngle = 0.0f;
    float fAngleVelocity = 0.0f;
    float fSizeVelocity = 0.0f;
    float fSizeAccel = 0.0f;
    float fSizeDirection = 1.0f;
    float fSize = 0.0f;
    float fMaxSize = 0.0f;
    float fStartSize = 0.0f;
    float fAge = 0.0f;
    float fLife = 0.0f;
    int32_t nLifeCycles = 0;
    int32_t nState = kWaiting;
    uint32_t nColor = 0;
    float fUFrom = 0.0f;
    float fUTo = 0.0f;
    float fVFrom = 0.0f;
    float fVTo = 0.0f;
};

// The parameter block of the general kind, in record order of its fields.
struct SGeneralParticleParams {
    int32_t m_nParticlesCount;
    CGVector2 m_fLifeTime;
    CGVector2 m_fBornWaiting;
    int32_t m_nMaxLifeCycles;
    CGVector2 m_fStartSize;
    CGVector2 m_fMaxSize;
    CGColor m_vColorStart;
    CGColor m_vColorEnd;
    float m_fInitAngelVelocity;
    float m_fInitSizeVelocity;
    float m_fInitSizeVelocityDisp;
    float m_fInitSizeAccel;
    float m_fInitSizeAccelDisp;
    int32_t m_nEnableSmallSizeDead;
    CGVector3 m_vInitVelocity;
    CGVector3 m_vInitVelocityDisp;
    CGVector3 m_vInitAccel;
    CGVector3 m_vInitAccelDisp;
    CGRect m_rcBornArea;
    int32_t m_nClipRectEnable;
    CGRect m_rcClipRect;
    CGVector3 m_vGlobalForce;
};
static_assert(sizeof(SGeneralParticleParams) == 50 * 4);

// The drawing vertex written into the dynamic buffers.
struct SParticleVertex {
    float x, y, z;
    uint32_t color;
    float u, v;
};
static_assert(sizeof(SParticleVertex) == 24);

// Kind 0: a fixed pool of textured, rotating, growing and shrinking squares
// born at random points, moved by velocity, acceleration and a global force,
// faded from a start to an end colour, drawn with one material from one
// random cell of a texture atlas each.
class CGeneralParticleSystem : public CAtlasParticleKind<SGeneralParticleParams, SGeneralParticle> {
    // The base block, then the general block.
    KV3_PROPERTY_INTERFACE(CParticleSystem)

public:
    static constexpr int32_t kRecordVersion = 2;
    static constexpr int32_t kParamsVersion = 1;
    static constexpr int32_t kClassID = 1;
    static constexpr uint32_t kQuadBytes = 6 * sizeof(SParticleVertex);

    static void InitParams(SGeneralParticleParams& params);
    static void CopyParams(SGeneralParticleParams& to, const SGeneralParticleParams& from);
    // Seeds the particle for a new life (state alive) or a waiting period.
    static void BornParticle(CGeneralParticleSystem& system, SGeneralParticle& particle);
    // The particle's two triangles into first[0..2] and second[0..2].
    static void BuildQuad(const SGeneralParticle& particle, SParticleVertex* first, SParticleVertex* second);

    explicit CGeneralParticleSystem(CGERenderer* renderer);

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

    void Move(SGeneralParticle& particle, float dt) const;
    bool IsDying(const SGeneralParticle& particle) const;
    bool TransferParams(CRecordTransfer& t);
    bool TransferRecord(CRecordTransfer& t, bool createResources, bool& damaged);
};

}  // namespace KV3
