#pragma once
#include <cstdint>

#include "effects/CGEffect.h"
#include "foundation/CRefCounter.h"
#include "foundation/PropertyRows.h"

namespace KV3 {
class CParticleSystem;
struct SParticleEvent;

// Kind 1, "Effect PS": runs one particle system, reports its births and
// deaths as the named events "OnBornParticle" and "OnDeadParticle", and
// pauses itself and fires "OnDeadPS" when the system has ended. With move
// emitter the particles live in the root's space and only the emitter
// follows the effect.
//
// Own record after the base record: int32 version 1, int32 move emitter,
// int32 system present and the particle-system record (kind first).
class CGParticleEffect : public CGEffect {
    KV3_PROPERTY_INTERFACE(CGEffect)

public:
    static constexpr int32_t kClassID = 0x1004;
    static constexpr int32_t kOwnVersion = 1;

    CGParticleEffect();
    ~CGParticleEffect() override;

    void Clear() override;
    bool Save(CGFile* file) override;
    bool Load(CGFile* file, CGERenderer* renderer, CGSndManager* soundManager,
              IGEffectGUIServices* gui, bool drawFiltered) override;
    void OnCreateResources(int32_t resourceType) override;
    void OnReleaseResources(int32_t resourceType) override;
    void CreateVBs() override;
    CGEffect* Clone() override;
    bool IsAlive() override;
    void Reset() override;
    // Resets the system when it was read and not reset since.
    void StartReadParticles() override;
    bool Render() override;
    void Update(float dt) override;
    bool GetEventNames(CGStringArray* names) override;
    void ExecuteEvent(CGEffectEvent* event, const EffectEventContext* context) override;
    bool HitTest(float x, float y, float* z) override;
    bool GetBoundRect(CGRect* out, bool world) override;
    void CopyFrom(CGEffect* source) override;

    CParticleSystem* PeekSystem() const { return m_pPS.Peek(); }
    // Holds the system (count raised); null drops the one held.
    void SetSystem(CParticleSystem* system);
    bool GetMoveEmitterPos() const { return m_blMoveEmitterPos != 0; }
    void SetMoveEmitterPos(bool on) { m_blMoveEmitterPos = on ? 1 : 0; }

    int32_t GetClassID() override { return kClassID; }
    int32_t GetPropertyClassID(const char16_t* name) override;
    int32_t GetObjectKindCount(const char16_t* name) override;
    int32_t GetObjectKindByIndex(const char16_t* name, int32_t index) override;
    const char16_t* GetObjectKindName(const char16_t* name, int32_t kind) override;
    bool CreatePropertyObject(const char16_t* name, int32_t kind) override;

private:
    struct Rows;
    // The kind's own record after the base's.
    bool Transfer(CRecordTransfer& t, CGERenderer* renderer, bool drawFiltered);
    // The system's report of one birth or death, turned into a named event.
    static void OnParticleEvent(const SParticleEvent* event, void* user);
    // The system's draw rect carried through the matrix.
    bool TransformedDrawRect(const CGMatrix& matrix, CGRect* out);

    CGCountedRef<CParticleSystem> m_pPS;
    uint8_t m_blMoveEmitterPos = 0;
};

}  // namespace KV3
