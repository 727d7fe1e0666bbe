#include "foundation/CGColor.h"

#include "foundation/MathConvert.h"

namespace KV3 {

namespace {

float ByteToUnit(uint32_t argb, int shift) { return static_cast<float>((argb >> shift) & 0xFFu) / 255.0f; }

// Packing runs for every particle in every update, so it stays in float:
// NaN and anything up to 0 pack as 0, above 1 as 255, else the product
// truncated (it lies within 0..255).
uint32_t UnitToByte(float component) {
    if (!(component > 0.0f)) return 0u;
    if (component > 1.0f) return 255u;
    return static_cast<uint32_t>(component * 255.0f);
}

}  // namespace

CGColor& CGColor::FromARGB(CGColor& out, uint32_t argb) {
    out.a = ByteToUnit(argb, 24);
    out.r = ByteToUnit(argb, 16);
    out.g = ByteToUnit(argb, 8);
    out.b = ByteToUnit(argb, 0);
    return out;
}

uint32_t CGColor::ToARGB() const {
    return (UnitToByte(a) << 24) | (UnitToByte(r) << 16) | (UnitToByte(g) << 8) | UnitToByte(b);
}

CGColor& CGColor::Lerp(CGColor& out, const CGColor& from, const CGColor& to, float t) {
    const float u = 1.0f - t;
    out.r = u * from.r + t * to.r;
    out.g = u * from.g + t * to.g;
    out.b = u * from.b + t * to.b;
    out.a = u * from.a + t * to.a;
    return out;
}

uint32_t ColorARGB_ScaleAlpha(uint32_t argb, float factor) {
    const float alpha = ByteToUnit(argb, 24) * factor * 255.0f;
    const uint32_t alphaByte = static_cast<uint32_t>(Math_TruncToInt(alpha)) & 0xFFu;
    return (alphaByte << 24) | (argb & 0x00FFFFFFu);
}

uint32_t ColorARGB_WithAlpha(uint32_t rgb, float alpha) { return (UnitToByte(alpha) << 24) | (rgb & 0x00FFFFFFu); }

}  // namespace KV3
