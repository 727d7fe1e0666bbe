#pragma once
#include <cstdint>

#include "render/IGERCursorAnimation.h"

namespace KV3 {

class CGSpriteAnimation;

// A sprite animation serving as an animated mouse cursor: the cursor list
// of the renderer drives it through IGERCursorAnimation.
class CGSpriteCursorAnimation : public IGERCursorAnimation {
public:
    // Holds the animation (count raised).
    explicit CGSpriteCursorAnimation(CGSpriteAnimation* animation);
    ~CGSpriteCursorAnimation() override;

    // The cursor list's loader: a sprite-animation file made ready to draw;
    // null when it does not load.
    static IGERCursorAnimation* LoadFromFile(const char16_t* fileName, CGERenderer* renderer);

    bool Update(float frameStep) override;
    bool Render(CGERenderer* renderer) override;
    void OnCreateResources(CGERenderer* renderer, int32_t resourceType) override;
    void OnReleaseResources(CGERenderer* renderer, int32_t resourceType) override;
    void SetDrawFiltered(bool filtered) override;
    bool GetBoundRect(CGRect* out) override;

    CGSpriteAnimation* PeekAnimation() const { return m_pAnimation; }

private:
    CGSpriteAnimation* m_pAnimation;
};

}  // namespace KV3
