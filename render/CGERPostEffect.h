#pragma once
#include <cstdint>

#include "foundation/CGColor.h"
#include "foundation/CRefCounter.h"
#include "render/CGERenderer.h"

namespace KV3 {


// An effect the application wraps around a whole frame: PreRender after the
// frame is begun, PostRender after everything is drawn and before the frame
// is presented, Update once per update with the frame step.
class CGERPostEffect : public CRefCounter {
public:
    // Where an effect stands.
    enum EState : int32_t {
        kRunning = 0,
        kReachedEnd = 1,  // the end value is drawn once more
        kFinished = 2,
    };

    CGERPostEffect() = default;
    ~CGERPostEffect() override { ReleaseRenderer(); }

    // The renderer it draws with (counted); set by the owner after construction.
    void SetRenderer(CGERenderer* renderer);
    CGERenderer* GetRenderer() const { return m_pRenderer.Peek(); }
    int32_t GetState() const { return m_nState; }

    virtual void ReleaseRenderer();
    virtual void Update(float /*frameStep*/) {}
    virtual bool PreRender() { return true; }
    virtual bool PostRender() { return true; }

protected:
    CGCountedRef<CGERenderer> m_pRenderer;
    int32_t m_nState = kRunning;
};

// The fade: a black rectangle over the whole game area whose alpha runs
// from opaque to clear (fade in, 1 / 1.2 s) or from clear to opaque (fade
// out, 0.5 s).
class CGERFadePostEffect : public CGERPostEffect {
public:
    static constexpr float kFadeInSpeed = -1.2f;
    static constexpr float kFadeOutSpeed = 2.0f;

    CGERFadePostEffect() = default;

    void StartFade(bool fadeIn);
    // Advances the alpha; the state reads finished only on the update after
    // the end value was reached.
    void Update(float frameStep) override;
    // Fills the client area with the fade's colour; false without renderer.
    bool PostRender() override;

    bool IsFadeIn() const { return m_blFadeIn != 0; }
    float GetSpeed() const { return m_fSpeed; }
    const CGColor& GetColor() const { return m_color; }
    float GetAlpha() const { return m_color.a; }

private:
    int32_t m_blFadeIn = 1;
    float m_fSpeed = 1.0f;
    CGColor m_color;
};

}  // namespace KV3
