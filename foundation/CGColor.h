#pragma once
#include <cstdint>

namespace KV3 {

// A float colour, each component normally in 0..1. Its packed form is the
// 32-bit 0xAARRGGBB (alpha in the top byte, blue in the low byte).
struct CGColor {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    bool operator==(const CGColor&) const = default;

    // Each byte divided by 255.
    static CGColor& FromARGB(CGColor& out, uint32_t argb);
    // Each component times 255 truncated toward zero; a component above 1
    // packs as 255 and one below 0 as 0.
    uint32_t ToARGB() const;
    // (1 - t)*a + t*b on all four components.
    static CGColor& Lerp(CGColor& out, const CGColor& from, const CGColor& to, float t);
};

// The packed colour with its alpha byte multiplied by a factor (truncated
// toward zero, low eight bits kept); red, green and blue unchanged.
uint32_t ColorARGB_ScaleAlpha(uint32_t argb, float factor);
// The colour bytes of `rgb` under an alpha of 0..1 (times 255, truncated
// toward zero); an alpha above 1 gives 255, one below 0 or NaN gives 0, as
// ToARGB packs a component.
uint32_t ColorARGB_WithAlpha(uint32_t rgb, float alpha);

}  // namespace KV3
