#pragma once
#include <cstdint>
#include <functional>

#include "platform/gfx/ImageDecoder.h"

namespace kv3tools {

// A colour 0xAARRGGBB from its channels.
constexpr uint32_t SampleArgb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    return (a << 24) | (r << 16) | (g << 8) | b;
}
// The colour between two colours (t from 0 to 1), every channel alpha included.
uint32_t SampleMix(uint32_t from, uint32_t to, float t);
// The colour with its red, green and blue scaled by `factor` (clamped).
uint32_t SampleShade(uint32_t colour, float factor);

// A picture drawn in code: shapes laid over one another, each filled with a
// colour or a paint (a colour per pixel centre), their edges smoothed by
// the distance of the pixel centre to the outline. Coordinates are pixels
// from the top left; shapes may reach outside the picture.
class SampleCanvas {
public:
    using Paint = std::function<uint32_t(float x, float y)>;

    SampleCanvas(uint32_t width, uint32_t height, uint32_t background = 0);

    void Rect(float left, float top, float right, float bottom, const Paint& paint);
    void Rect(float left, float top, float right, float bottom, uint32_t colour);
    // A rectangle's outline `width` pixels wide, inside its bounds.
    void Frame(float left, float top, float right, float bottom, float width, uint32_t colour);
    void RoundRect(float left, float top, float right, float bottom, float radius, const Paint& paint);
    void RoundRect(float left, float top, float right, float bottom, float radius, uint32_t colour);
    // An ellipse turned by `angle` radians about its centre.
    void Ellipse(float cx, float cy, float rx, float ry, float angle, const Paint& paint);
    void Ellipse(float cx, float cy, float rx, float ry, uint32_t colour);
    // A circle's band `width` pixels wide about radius r.
    void Ring(float cx, float cy, float r, float width, uint32_t colour);
    // A stroke with round ends.
    void Line(float x0, float y0, float x1, float y1, float width, uint32_t colour);
    // A light that fades from its colour at the centre to nothing at `radius`.
    void Glow(float cx, float cy, float radius, uint32_t colour);

    // A paint running from one colour at `top` to another at `bottom`.
    static Paint VerticalGradient(float top, float bottom, uint32_t from, uint32_t to);
    // Wood: the colour with darker grain lines running along x (or along y).
    static Paint Wood(uint32_t colour, float seed, bool acrossY = false);

    const plat::gfx::Image& Image() const { return m_image; }
    plat::gfx::Image Take() { return std::move(m_image); }

private:
    // Lays the paint over every pixel of the box whose centre lies inside
    // the shape: `distance` answers the signed distance to the outline
    // (negative inside).
    void Fill(float left, float top, float right, float bottom, const std::function<float(float, float)>& distance,
              const Paint& paint);
    void Blend(uint32_t x, uint32_t y, uint32_t colour, float coverage);

    plat::gfx::Image m_image;
};

}  // namespace kv3tools
