/*
 * Runs a fade over the client area: StartFade sets direction, speed and first alpha, Update moves
 * alpha and state, and PostRender paints the color.
 */
#include "render/CGERPostEffect.h"

#include "render/CGERenderer.h"

namespace KV3 {

void CGERPostEffect::SetRenderer(CGERenderer* renderer) { m_pRenderer.Assign(renderer); }

void CGERPostEffect::ReleaseRenderer() { m_pRenderer.Release(); }

void CGERFadePostEffect::StartFade(bool fadeIn) {
    m_blFadeIn = fadeIn ? 1 : 0;
    m_nState = kRunning;
    m_fSpeed = fadeIn ? kFadeInSpeed : kFadeOutSpeed;
    m_color.a = fadeIn ? 1.0f : 0.0f;
}

void CGERFadePostEffect::Update(float frameStep) {
    // The end value is held for one update before kFinished, so it can still be drawn.
    if (m_nState == kReachedEnd) {
        m_nState = kFinished;
        return;
    }
    if (m_nState == kFinished) return;
    // Fading in with steps of 0.5, alpha goes from 1.0 to 0.4, then to -0.2, which is clamped to
    // 0. Landing exactly on 0 or 1 does not end the run; passing it does.
    m_color.a += m_fSpeed * frameStep;
    if (m_color.a < 0.0f) {
        m_color.a = 0.0f;
        m_nState = kReachedEnd;
    } else if (m_color.a > 1.0f) {
        m_color.a = 1.0f;
        m_nState = kReachedEnd;
    }
}

bool CGERFadePostEffect::PostRender() {
    CGERenderer* renderer = m_pRenderer.Peek();
    if (renderer == nullptr) return false;
    renderer->FillClientArea(m_color.ToARGB());
    return true;
}

}  // namespace KV3
