/*
 * Draws, hit-tests and runs resource passes over a piece's four geometries and its animations.
 * Drawing only queues into the caller's batch, and a look with nothing to show still counts as
 * success.
 */
#include "minigames/boards/BoardPieceLooks.h"

#include "effects/sprites/CGSpriteAnimation.h"
#include "foundation/CGMatrix.h"
#include "foundation/CGVector3.h"
#include "minigames/boards/CSteppedBoardBatch.h"
#include "minigames/common/LookPasses.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3 {

bool BoardLooks_Render(CSteppedBoardBatch& batch, CGERenderer* renderer, BoardLookSet& looks, int32_t look,
                       float alpha, const CGVector3& at, int32_t animationLook, CGSpriteAnimation* animation) {
    if (!renderer) return false;
    CGMatrix move;
    move.SetTranslation(at.x, at.y, at.z);
    CGMatrix scaling;
    // The z value serves twice, as offset and as uniform scale: at z = 2 a piece is twice its
    // size, at 0 it shrinks to a point.
    scaling.SetScaling(at.z, at.z, at.z);
    CGMatrix place;
    scaling.Multiply(place, move);
    // Tested before the range check, so the animation's number may lie outside 0-3; inside it, the
    // animation replaces that slot's geometry.
    if (look != animationLook) {
        if (look < 0 || look >= 4 || !looks[look]) return true;
        batch.Add(renderer, looks[look].Peek(), alpha, place);
        return true;
    }
    if (!animation) return true;
    animation->SetAlpha(alpha);
    batch.AddAnimation(renderer, animation, place);
    return true;
}

bool BoardLooks_HitTest(BoardLookSet& looks, float x, float y, int32_t look, const CGMatrix& matrix) {
    if (look < 0 || look >= 4 || !looks[look]) return false;
    return looks[look]->HitTestTransformed(x, y, nullptr, matrix);
}

void BoardLooks_ForEach(BoardLookSet& looks, std::initializer_list<CGSpriteAnimation*> animations,
                        CGERenderer* renderer, int32_t type, int32_t pass) {
    for (auto& look : looks) LookPass_Run(look.Peek(), renderer, type, pass);
    for (CGSpriteAnimation* animation : animations) LookPass_Run(animation, renderer, type, pass);
}

}  // namespace KV3
