#pragma once
#include <cstdint>

#include "foundation/CGColor.h"

namespace KV3 {

// The colour a sprite layer's geometry is drawn in: the layer's colour times
// the animation's tint, channel by channel.
uint32_t SpriteAnim_TintLayer(uint32_t layerColor, const CGColor& tint);

}  // namespace KV3
