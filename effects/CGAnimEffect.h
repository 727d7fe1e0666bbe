#pragma once
#include <cstdint>

#include "effects/CGEffect.h"
#include "foundation/CGRect.h"
#include "foundation/CRefCounter.h"
#include "foundation/PropertyRows.h"

namespace KV3 {
class CGSpriteAnimation;

// Kind 2, "Effect SpriteAnim": plays one sprite animation for a number of
// life cycles (counted each update that ends in the animation's
// cycle-ended state), reports the animation's frame markers as the events
// "OnFrameMarker.<marker ID>", and pauses itself and fires "OnEffectDead"
// when the last cycle is used up.
//
// Own record after the base record: int32 version 3, byte draw filtered,
// float time factor, int32 animation present and the sprite-animation
// record; from version 3 int32 max life cycles.
class CGAnimEffect : public CGEffect {
    KV3_PROPERTY_INTERFACE(CGEffect)

public:
    static constexpr int32_t kClassID = 0x1005;
    static constexpr int32_t kOwnVersion = 3;

    CGAnimEffect();
    ~CGAnimEffect() override;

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
    bool Render() override;
    void Update(float dt) override;
    bool GetEventNames(CGStringArray* names) override;
    bool HitTest(float x, float y, float* z) override;
    bool GetBoundRect(CGRect* out, bool world) override;
    void CopyFrom(CGEffect* source) override;

    CGSpriteAnimation* PeekAnimation() const { return m_pAnim.Peek(); }
    // Holds the animation (count raised) and forgets the cached bound rect;
    // null drops the one held.
    void SetAnimation(CGSpriteAnimation* animation);
    float GetTimeFactor() const { return m_fTimeFactor; }
    void SetTimeFactor(float factor) { m_fTimeFactor = factor; }
    bool GetDrawFiltered() const { return m_blDrawFiltered != 0; }
    void SetDrawFiltered(bool on) { m_blDrawFiltered = on ? 1 : 0; }
    int32_t GetMaxLifeCycles() const { return m_nMaxLifeCycles; }
    void SetMaxLifeCycles(int32_t cycles) { m_nMaxLifeCycles = cycles; }
    int32_t GetLifeCycles() const { return m_nLifeCycles; }

    int32_t GetClassID() override { return kClassID; }
    int32_t GetPropertyClassID(const char16_t* name) override;

private:
    // The animation's report of a frame with an untaken marker.
    static void OnFrameMarker(void* user);
    struct Rows;
    // The kind's own record after the base's; a reader makes the animation
    // with the renderer and sound manager given.
    bool Transfer(CRecordTransfer& t, CGERenderer* renderer, CGSndManager* soundManager,
                  bool createNow);
    bool TransferAnimation(CRecordTransfer& t, CGERenderer* renderer, CGSndManager* soundManager,
                           bool createNow);

    CGCountedRef<CGSpriteAnimation> m_pAnim;
    CGRect m_rcBound;
    uint8_t m_blBoundValid = 0;
    float m_fTimeFactor = 1.0f;
    uint8_t m_blDrawFiltered = 1;
    int32_t m_nMaxLifeCycles = -1;
    int32_t m_nLifeCycles = 0;
};

}  // namespace KV3
