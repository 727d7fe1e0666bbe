#pragma once
#include "foundation/CRefCounter.h"
#include "effects/IGEffectExternalHandler.h"

namespace KV3 {
class CGERenderer;
class CGSndManager;
}  // namespace KV3

// The host of the click-penalty effect: it holds the effect loaded from
// "ClickPenalty.fx" (may be absent) and learns from it when the penalty
// animation is over. The effect reports that with the command "Complete"
// addressed to its external handler. A penalty always ends: without an
// effect it lasts kPenaltyWithoutEffect seconds, and an effect that never
// reports "Complete" is cut at kLongestPenalty.
class CAntiClickeffect : public KV3::IGEffectExternalHandler {
public:
    static constexpr float kPenaltyWithoutEffect = 3.0f;
    static constexpr float kLongestPenalty = 5.0f;

    CAntiClickeffect();
    ~CAntiClickeffect();
    CAntiClickeffect(const CAntiClickeffect&) = delete;
    CAntiClickeffect& operator=(const CAntiClickeffect&) = delete;

    // Loads the effect from the current folder and becomes its handler;
    // false (no effect held) when it is missing.
    bool Load(KV3::CGERenderer* renderer);
    // Takes an effect made elsewhere (count raised) and becomes its handler.
    void SetEffect(KV3::CGEffect* effect);
    KV3::CGEffect* PeekEffect() const { return m_pEffect.Peek(); }
    // Clears and releases the effect.
    void Clear();

    // Plays "ho_wrong", resets the effect, then hides it (the effect shows
    // itself through its own logic), clears the finished flag and starts
    // the penalty's clock.
    void Start(KV3::CGSndManager* sound);
    // Ticks the effect and the penalty's clock.
    void Tick(float dt);
    // Draws the effect with the world moved to the centred design area.
    void Render(KV3::CGERenderer* renderer);
    void OnReleaseResources(int32_t resourceType);
    void OnCreateResources(int32_t resourceType);

    // The effect reported "Complete", or the penalty has lasted its bound.
    bool IsFinished() const;

    void OnDetach() override;
    void OnEffectEvent(KV3::CGEffect* source, KV3::CGEffectEvent* event) override;

private:
    KV3::CGCountedRef<KV3::CGEffect> m_pEffect;
    bool m_blFinished = false;
    float m_fElapsed = 0.0f;
};
