#pragma once
#include <cstdint>

#include "effects/particles/CGeneralParticleSystem.h"
#include "effects/particles/CParticleKindBase.h"
#include "foundation/PropertyRows.h"
#include "foundation/CGArray.h"
#include "foundation/CGKeyTrack.h"
#include "render/CGERMaterial.h"

namespace KV3 {


// One particle of the extended kind.
struct SExtParticle {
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
    uint32_t nColor = 0;
};

// The parameter block of the extended kind. The fields it shares with the
// three-state block keep that block's names, so both kinds run through the
// same birth and motion code; the property names differ (m_fLifeTime is
// "m_vLifeTime", m_fStartSize is "m_fStartSizeMin" and "m_fStartSizeMax",
// and so on, see CExtParticleSystemProps.cpp).
struct SExtParticleParams {
    int32_t m_nParticlesCount;
    CGVector2 m_fLifeTime;
    CGVector2 m_fBornWaiting;
    int32_t m_nMaxLifeCycles;
    CGVector2 m_fMass;
    CGVector2 m_fViscosity;
    CGVector2 m_fStartSize;
    CGVector2 m_fMidSize;
    CGVector2 m_fEndSize;
    CGVector2 m_fSizeMidPercent;
    // Colours keyed by life fraction; an empty line gives transparent black.
    CGKeyTrack m_vColorLine;
    float m_fInitAngelVelocity;
    CGVector3 m_vInitVelocity;
    CGVector3 m_vInitVelocityDisp;
    CGVector3 m_vInitAccel;
    CGVector3 m_vInitAccelDisp;
    CGRect m_rcBornArea;
    int32_t m_nClipRectEnable;
    CGRect m_rcClipRect;
    CGVector3 m_vGlobalForce;
};

// Kind 2: particles sized by the three-state curve and coloured by a colour
// line sampled at their life fraction, each drawn with the whole texture
// rectangle. There is no burst schedule: every waiting particle whose wait
// has run out is born at once, and a dead particle whose next wait is 0 or
// less is alive again in the same update.
class CExtParticleSystem : public CTexturedParticleKind<SExtParticleParams> {
    // The base block, then the extended block.
    KV3_PROPERTY_INTERFACE(CParticleSystem)

public:
    static constexpr int32_t kGrowStep = 8;
    static constexpr int32_t kRecordVersion = 1;
    static constexpr int32_t kParamsVersion = 1;
    static constexpr int32_t kStateVersion = 1;
    static constexpr int32_t kClassID = 3;
    static constexpr uint32_t kQuadBytes = 6 * sizeof(SParticleVertex);

    static void InitParams(SExtParticleParams& params);
    // Seeds the particle for a new life (state alive) or a waiting period.
    static void BornParticle(CExtParticleSystem& system, SExtParticle& particle);

    explicit CExtParticleSystem(CGERenderer* renderer);
    ~CExtParticleSystem() override;

    // The particle's two triangles into first[0..2] and second[0..2], with
    // the system's texture rectangle.
    void BuildQuad(const SExtParticle& particle, SParticleVertex* first, SParticleVertex* second) const;

    int32_t GetClassID() override { return kClassID; }
    int32_t Clear() override;
    void Reset() override;
    bool Update(float dt, ParticleEventCallback callback, void* user) override;
    bool Render() override;
    int32_t GetParticleCount() override { return m_arrParticles.GetCount(); }
    CParticleSystem* CloneAsOneOf(int32_t copies) override;
    bool BecomeCloneOf(CParticleSystem& prototype) override;
    bool Save(CGFile* file) override;
    // False (logged) for a record cut short, a damaged material record or a
    // particle count below 0.
    bool Load(CGFile* file, bool createResources) override;
    bool SaveState(CGFile* first, CGFile* second) override;
    bool LoadState(CGFile* first, CGFile* second, bool createResources) override;

    const SExtParticle& GetParticle(int32_t index) const { return m_arrParticles.GetItems()[index]; }
    SExtParticle& EditParticle(int32_t index) { return m_arrParticles.GetItems()[index]; }

private:
    template <class Kind>
    friend Kind* ParticleKind_NewClone(Kind& prototype, int32_t copies);
    template <class Kind>
    friend bool ParticleKind_BecomeCloneOf(Kind& target, CParticleSystem& prototype);

    // Everything of a clone after its construction: the base fields, the
    // look, the parameter block, then a reset.
    void CopyCloneInto(CExtParticleSystem& copy);

    void Move(SExtParticle& particle, float dt) const;
    bool IsDying(const SExtParticle& particle) const;
    // After a death: waits for the next life while births are enabled and
    // life cycles remain (true then), born again at once when the wait
    // drawn is 0 or less; each draw is counted in `births`.
    bool Rebirth(SExtParticle& particle, int64_t& births);
    // The whole block or nothing: a reader fails when it is cut short or
    // holds a particle count below 0.
    bool TransferParams(CRecordTransfer& t);
    // Texture rectangle, material and parameter block.
    bool TransferDefinition(CRecordTransfer& t, bool createResources);
    // Logs that a record could not be read and answers false.
    static bool LoadFailed(const char16_t* operation);

    CGArray<SExtParticle> m_arrParticles{kGrowStep};
};

}  // namespace KV3
