#include "minigames/boards/BoardPieceLooks.h"

#include "effects/sprites/CGSpriteAnimation.h"
#include "foundation/CGMatrix.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3 {

bool BoardLooks_Render(CGERenderer* renderer, BoardLookSet& looks, int32_t look, float alpha, float scale,
                       int32_t animationLook, CGSpriteAnimation* animation) {
    if (!renderer) return false;
    CGMatrix scaling;
    scaling.SetScaling(scale, scale, scale);
    renderer->PushWorldMatrix();
    renderer->MultiplyWorldMatrix(scaling);
    if (look == animationLook) {
        if (animation) {
            animation->SetAlpha(alpha);
            animation->Render(renderer);
        }
    } else if (look >= 0 && look < 4 && looks[look]) {
        looks[look]->SetAlpha(alpha);
        looks[look]->Render(renderer);
    }
    renderer->PopWorldMatrix();
    return true;
}

bool BoardLooks_HitTest(BoardLookSet& looks, float x, float y, int32_t look, const CGMatrix& matrix) {
    if (look < 0 || look >= 4 || !looks[look]) return false;
    return looks[look]->HitTestTransformed(x, y, nullptr, matrix);
}

void BoardLooks_ForEach(BoardLookSet& looks, std::initializer_list<CGSpriteAnimation*> animations,
                        CGERenderer* renderer, int32_t type, int32_t pass) {
    if (pass == 0) GameFields_CreateVB(looks, renderer);
    if (pass == 1) GameFields_CreateResources(looks, renderer, type);
    if (pass == 2) GameFields_ReleaseResources(looks, renderer, type);
    for (CGSpriteAnimation* animation : animations) {
        if (!animation) continue;
        if (pass == 0) animation->CreateVBs(renderer);
        if (pass == 1) animation->OnCreateResources(renderer, type);
        if (pass == 2) animation->OnReleaseResources(renderer, type);
    }
}

}  // namespace KV3
