/*
 * Draws antialiased shapes in software into an image of 32-bit pixels with alpha in the top byte.
 * Each shape gives Fill its bounds, a signed distance that is negative inside, and a paint that
 * yields a colour for a point. Fill turns the distance at each pixel centre into a coverage, and
 * Blend lays the paint over what is there. The image is the shared state, so the order of calls
 * decides what lies on top.
 */
#include "tools/samplelevel/SampleCanvas.h"

#include <algorithm>
#include <cmath>

namespace kv3tools {
namespace {

float Channel(uint32_t colour, int shift) { return static_cast<float>((colour >> shift) & 0xFFu); }

// Clamping before the half is added keeps the result in a byte: 255 becomes 255.5 and truncates to
// 255, so nothing spills into the next channel.
uint32_t Byte(float value) { return static_cast<uint32_t>(std::clamp(value, 0.0f, 255.0f) + 0.5f); }

// The signed distance to a box of half sizes (hx, hy) about the origin.
float BoxDistance(float x, float y, float hx, float hy) {
    const float dx = std::fabs(x) - hx;
    const float dy = std::fabs(y) - hy;
    // For half sizes 10 and 5, the point (13, 9) gives dx 3 and dy 4, so a distance of 5. At the
    // origin they are -10 and -5, and the second term gives -5, the depth below the nearest side.
    const float outside = std::hypot(std::max(dx, 0.0f), std::max(dy, 0.0f));
    return outside + std::min(std::max(dx, dy), 0.0f);
}

// A smooth value noise of one coordinate, from 0 to 1.
float Noise(float t) {
    const float i = std::floor(t);
    const float f = t - i;
    // Keeps the fractional part of a scaled sine, so a given whole number hashes to the same value
    // each time. Subtracting the floor keeps negative products in range as well.
    auto hash = [](float n) {
        const float s = std::sin(n * 127.1f) * 43758.5453f;
        return s - std::floor(s);
    };
    // Eases between the two neighbouring hashes with zero slope at whole numbers, so the noise has
    // no kinks there.
    const float u = f * f * (3.0f - 2.0f * f);
    return hash(i) * (1.0f - u) + hash(i + 1.0f) * u;
}

}  // namespace

// Alpha is mixed like the other channels. Halfway from 0xFF000000 to 0xFFFFFFFF, each colour
// channel is 127.5 and rounds to 128, giving 0xFF808080.
uint32_t SampleMix(uint32_t from, uint32_t to, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        out |= Byte(Channel(from, shift) + (Channel(to, shift) - Channel(from, shift)) * t) << shift;
    }
    return out;
}

// Alpha is kept as it is, and a factor above 1 brightens until a channel stops at 255.
uint32_t SampleShade(uint32_t colour, float factor) {
    uint32_t out = colour & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) out |= Byte(Channel(colour, shift) * factor) << shift;
    return out;
}

SampleCanvas::SampleCanvas(uint32_t width, uint32_t height, uint32_t background) {
    m_image.width = width;
    m_image.height = height;
    m_image.pixels.assign(static_cast<size_t>(width) * height, background);
}

// Source-over blending of colours that are not premultiplied. The coordinates are not checked
// here; Fill clips them to the image first.
void SampleCanvas::Blend(uint32_t x, uint32_t y, uint32_t colour, float coverage) {
    uint32_t& pixel = m_image.pixels[static_cast<size_t>(y) * m_image.width + x];
    const float sa = Channel(colour, 24) / 255.0f * coverage;
    // Besides saving work, this keeps oa above zero for the division below.
    if (sa <= 0.0f) return;
    const float da = Channel(pixel, 24) / 255.0f;
    const float oa = sa + da * (1.0f - sa);
    uint32_t out = Byte(oa * 255.0f) << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        // Dividing by oa undoes the weighting by alpha. Over a fully transparent pixel the result
        // is the source colour itself, so soft edges do not darken.
        const float c = (Channel(colour, shift) * sa + Channel(pixel, shift) * da * (1.0f - sa)) / oa;
        out |= Byte(c) << shift;
    }
    pixel = out;
}

void SampleCanvas::Fill(float left, float top, float right, float bottom,
                        const std::function<float(float, float)>& distance, const Paint& paint) {
    // The bounds grow by a pixel to hold the soft edge and are then clipped. Signed 64-bit values
    // let a shape lying wholly left of or above the image end below zero, so its loop does not
    // run.
    const auto x0 = static_cast<int64_t>(std::max(0.0f, std::floor(left - 1.0f)));
    const auto y0 = static_cast<int64_t>(std::max(0.0f, std::floor(top - 1.0f)));
    const auto x1 = std::min<int64_t>(m_image.width, static_cast<int64_t>(std::ceil(right + 1.0f)));
    const auto y1 = std::min<int64_t>(m_image.height, static_cast<int64_t>(std::ceil(bottom + 1.0f)));
    for (int64_t y = y0; y < y1; ++y) {
        for (int64_t x = x0; x < x1; ++x) {
            const float px = static_cast<float>(x) + 0.5f;
            const float py = static_cast<float>(y) + 0.5f;
            // The edge is one pixel wide: a centre on the outline gets 0.5, one half a pixel
            // inside gets 1 and one half a pixel outside gets 0.
            const float coverage = std::clamp(0.5f - distance(px, py), 0.0f, 1.0f);
            if (coverage > 0.0f) Blend(static_cast<uint32_t>(x), static_cast<uint32_t>(y), paint(px, py), coverage);
        }
    }
}

void SampleCanvas::Rect(float left, float top, float right, float bottom, const Paint& paint) {
    RoundRect(left, top, right, bottom, 0.0f, paint);
}

void SampleCanvas::Rect(float left, float top, float right, float bottom, uint32_t colour) {
    RoundRect(left, top, right, bottom, 0.0f, colour);
}

void SampleCanvas::Frame(float left, float top, float right, float bottom, float width, uint32_t colour) {
    const float cx = (left + right) / 2.0f, cy = (top + bottom) / 2.0f;
    const float hx = (right - left) / 2.0f, hy = (bottom - top) / 2.0f;
    Fill(left, top, right, bottom,
         [=](float x, float y) {
             const float d = BoxDistance(x - cx, y - cy, hx, hy);
             // Keeps the band just inside the rectangle. With width 4, a depth of 2 gives max(-2,
             // -2) = -2, inside the band, while a depth of 6 gives max(-6, 2) = 2, in the hole.
             return std::max(d, -(d + width));
         },
         [colour](float, float) { return colour; });
}

void SampleCanvas::RoundRect(float left, float top, float right, float bottom, float radius, const Paint& paint) {
    const float cx = (left + right) / 2.0f, cy = (top + bottom) / 2.0f;
    // The box shrinks by the radius and the distance is then reduced by it, which rounds the
    // corners without changing the outer size. The radius should not exceed half the shorter side,
    // or a half size turns negative.
    const float hx = (right - left) / 2.0f - radius, hy = (bottom - top) / 2.0f - radius;
    Fill(left, top, right, bottom, [=](float x, float y) { return BoxDistance(x - cx, y - cy, hx, hy) - radius; },
         paint);
}

void SampleCanvas::RoundRect(float left, float top, float right, float bottom, float radius, uint32_t colour) {
    RoundRect(left, top, right, bottom, radius, [colour](float, float) { return colour; });
}

void SampleCanvas::Ellipse(float cx, float cy, float rx, float ry, float angle, const Paint& paint) {
    const float c = std::cos(angle), s = std::sin(angle);
    const float reach = std::max(rx, ry);
    const float scale = std::min(rx, ry);
    Fill(cx - reach, cy - reach, cx + reach, cy + reach,
         [=](float x, float y) {
             // Turns the point into the ellipse's own axes, with the angle in radians, and scales
             // it to a unit circle; both radii must therefore be non-zero. Multiplying by the
             // smaller radius gives true distances for a circle but too small ones near the ends
             // of a long ellipse, whose edge is softer there.
             const float u = ((x - cx) * c + (y - cy) * s) / rx;
             const float v = (-(x - cx) * s + (y - cy) * c) / ry;
             return (std::hypot(u, v) - 1.0f) * scale;
         },
         paint);
}

void SampleCanvas::Ellipse(float cx, float cy, float rx, float ry, uint32_t colour) {
    Ellipse(cx, cy, rx, ry, 0.0f, [colour](float, float) { return colour; });
}

void SampleCanvas::Ring(float cx, float cy, float r, float width, uint32_t colour) {
    const float reach = r + width;
    Fill(cx - reach, cy - reach, cx + reach, cy + reach,
         [=](float x, float y) { return std::fabs(std::hypot(x - cx, y - cy) - r) - width / 2.0f; },
         [colour](float, float) { return colour; });
}

void SampleCanvas::Line(float x0, float y0, float x1, float y1, float width, uint32_t colour) {
    const float dx = x1 - x0, dy = y1 - y0;
    // The lower limit avoids dividing by zero when both ends coincide; the line is then a round
    // dot of the given width.
    const float length2 = std::max(dx * dx + dy * dy, 1e-6f);
    const float half = width / 2.0f;
    Fill(std::min(x0, x1) - half, std::min(y0, y1) - half, std::max(x0, x1) + half, std::max(y0, y1) + half,
         [=](float x, float y) {
             // Clamping t to the segment measures points beyond an end from that end, which gives
             // round caps.
             const float t = std::clamp(((x - x0) * dx + (y - y0) * dy) / length2, 0.0f, 1.0f);
             return std::hypot(x - x0 - t * dx, y - y0 - t * dy) - half;
         },
         [colour](float, float) { return colour; });
}

void SampleCanvas::Glow(float cx, float cy, float radius, uint32_t colour) {
    const float alpha = Channel(colour, 24);
    Fill(cx - radius, cy - radius, cx + radius, cy + radius,
         [=](float x, float y) { return std::hypot(x - cx, y - cy) - radius; },
         [=](float x, float y) {
             // Fades with the square, so half the radius out a quarter of the alpha is left. The
             // limit of 1 matters because Fill also paints a soft edge just past the radius, where
             // t would go negative and its square would grow again.
             const float t = 1.0f - std::min(std::hypot(x - cx, y - cy) / radius, 1.0f);
             return (colour & 0x00FFFFFFu) | (Byte(alpha * t * t) << 24);
         });
}

SampleCanvas::Paint SampleCanvas::VerticalGradient(float top, float bottom, uint32_t from, uint32_t to) {
    // Rows outside the range take the nearer end colour through the clamp in SampleMix. A height
    // below 1 counts as 1, so an empty range does not divide by zero.
    return [=](float, float y) { return SampleMix(from, to, (y - top) / std::max(bottom - top, 1.0f)); };
}

SampleCanvas::Paint SampleCanvas::Wood(uint32_t colour, float seed, bool acrossY) {
    return [=](float x, float y) {
        const float along = acrossY ? y : x;
        const float across = acrossY ? x : y;
        // Bends the grain lines slowly along the board, while the seed shifts the pattern so that
        // boards can differ.
        const float wave = across + 3.0f * std::sin(along * 0.02f + seed) + 6.0f * Noise(along * 0.01f + seed);
        const float grain = 0.5f + 0.5f * std::sin(wave * 0.9f + 4.0f * Noise(wave * 0.15f + seed));
        // The factor stays between 0.86 and 1, so the grain only darkens the given colour: a
        // channel of 200 goes down to 172 at the darkest.
        return SampleShade(colour, 0.86f + 0.14f * grain);
    };
}

}  // namespace kv3tools
