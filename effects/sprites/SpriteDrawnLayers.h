#pragma once
// The drawn layers of a sprite animation's current frame, readied as the
// animation's Render draws them: its own drawing and the batches that queue
// them instead share this walk.
#include <cstdint>

#include "effects/sprites/CGSpriteAnimFrame.h"
#include "effects/sprites/CGSpriteAnimFrameLayer.h"
#include "effects/sprites/CGSpriteAnimation.h"
#include "effects/sprites/SpriteLayerTint.h"
#include "foundation/CGColor.h"
#include "foundation/CGMatrix.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3 {

// Gives each drawn layer of the current frame, in layer order, the alpha
// and colour the animation's Render gives its geometry, then calls
// `visit(geometry, layerPlace)` with the matrix that places the layer under
// `place` (the world matrix Render would draw under). False, with nothing
// visited, when Render would draw nothing: the animation is not ready or
// has no current frame.
template <class Visit>
bool SpriteAnim_ForEachDrawnLayer(const CGSpriteAnimation& animation, const CGMatrix& place, Visit&& visit) {
    if (!animation.IsReady()) return false;
    const int32_t current = animation.GetCurrentFrameIndex();
    const CGSpriteAnimFrame* frame = current >= 0 ? animation.PeekFrame(current) : nullptr;
    if (frame == nullptr) return false;
    CGMatrix framePlace;
    frame->BuildMatrix().Multiply(framePlace, place);
    CGColor tint;
    CGColor::FromARGB(tint, animation.GetColor());
    for (int32_t i = 0; i < frame->GetLayerCount(); ++i) {
        const CGSpriteAnimFrameLayer* layer = frame->PeekLayer(i);
        if (!layer->IsDrawn()) continue;
        CGExpSimpleGeometryR* geometry = layer->PeekGeometry();
        geometry->SetAlpha(layer->m_fAlpha * animation.GetAlpha());
        geometry->SetColor(SpriteAnim_TintLayer(layer->m_dwColor, tint));
        CGMatrix layerPlace;
        layer->BuildMatrix().Multiply(layerPlace, framePlace);
        visit(geometry, layerPlace);
    }
    return true;
}

}  // namespace KV3
