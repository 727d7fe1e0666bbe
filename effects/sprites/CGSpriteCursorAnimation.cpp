/*
 * Lets a sprite animation stand in as a cursor by passing each drawing, timing and resource call
 * on to it. The wrapper's only state is one counted reference, held from construction to
 * destruction.
 */
#include "effects/sprites/CGSpriteCursorAnimation.h"

#include "effects/sprites/CGSpriteAnimation.h"

namespace KV3 {

CGSpriteCursorAnimation::CGSpriteCursorAnimation(CGSpriteAnimation* animation) : m_pAnimation(animation) {
    // The animation must not be null; LoadFromFile checks this before it constructs the cursor.
    m_pAnimation->AddRef();
}

CGSpriteCursorAnimation::~CGSpriteCursorAnimation() { m_pAnimation->Release(); }

IGERCursorAnimation* CGSpriteCursorAnimation::LoadFromFile(const char16_t* fileName, CGERenderer* renderer) {
    CGSpriteAnimation* animation = CGSpriteAnimation::LoadFromFile(fileName, renderer);
    if (!animation) return nullptr;
    auto* cursor = new CGSpriteCursorAnimation(animation);
    // The cursor holds its own reference by now. Keeping the loader's as well would leave the
    // animation alive after the cursor is gone.
    animation->Release();
    return cursor;
}

bool CGSpriteCursorAnimation::Update(float frameStep) { return m_pAnimation->Update(frameStep, nullptr, nullptr); }

bool CGSpriteCursorAnimation::Render(CGERenderer* renderer) { return m_pAnimation->Render(renderer); }

void CGSpriteCursorAnimation::OnCreateResources(CGERenderer* renderer, int32_t resourceType) {
    m_pAnimation->OnCreateResources(renderer, resourceType);
}

void CGSpriteCursorAnimation::OnReleaseResources(CGERenderer* renderer, int32_t resourceType) {
    m_pAnimation->OnReleaseResources(renderer, resourceType);
}

void CGSpriteCursorAnimation::SetDrawFiltered(bool filtered) { m_pAnimation->SetDrawFiltered(filtered); }

bool CGSpriteCursorAnimation::GetBoundRect(CGRect* out) { return m_pAnimation->GetBoundRect(out); }

}  // namespace KV3
