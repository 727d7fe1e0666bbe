#pragma once
#include <cstdint>

#include "foundation/CGVector2.h"
#include "render/CVertexCT1.h"

namespace KV3 {

// The four corners CGERenderer::DrawTexturedLine draws for the band of
// `width` from `from` to `to`, in its strip order, on whole pixels minus
// half a pixel; the texture runs along the band over its squared length
// divided by `lengthDivisor` (0 counts as 1). Batches of bands (the
// lightning's arcs, the constellation's edges) build the same corners.
void TexturedLineCorners(const CGVector2& from, const CGVector2& to, uint32_t color, float width, float lengthDivisor,
                         CVertexCT1 out[4]);

}  // namespace KV3
