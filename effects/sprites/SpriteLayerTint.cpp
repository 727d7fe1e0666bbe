/*
 * Multiplies two colours channel by channel, alpha included, unpacking the layer's packed colour
 * and repacking the product.
 */
#include "effects/sprites/SpriteLayerTint.h"

namespace KV3 {

uint32_t SpriteAnim_TintLayer(uint32_t layerColor, const CGColor& tint) {
    CGColor color;
    CGColor::FromARGB(color, layerColor);
    color.r *= tint.r;
    color.g *= tint.g;
    color.b *= tint.b;
    color.a *= tint.a;
    return color.ToARGB();
}

}  // namespace KV3
