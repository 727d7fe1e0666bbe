#pragma once
#include <cstdint>

#include "foundation/CGRect.h"
#include "render/CVertexCT1.h"

namespace KV3 {

// The four lines (two vertices each) CGERenderer::DrawRectFrame draws for
// `rect`: its edges moved up and left by half a pixel, so they run along
// pixel centres; left, bottom, right, top. Batches of frames build the same
// lines.
void RectFrameLines(const CGRect& rect, uint32_t color, CVertexCT1 out[8]);

}  // namespace KV3
