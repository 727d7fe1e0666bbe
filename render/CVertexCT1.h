#pragma once
#include <cstdint>

namespace KV3 {

// The engine's one drawing vertex: position, packed colour 0xAARRGGBB and
// one texture coordinate pair, 24 bytes. Every triangle array the renderer
// draws is three of these per triangle.
struct CVertexCT1 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    uint32_t color = 0;
    float u = 0.0f;
    float v = 0.0f;

    bool operator==(const CVertexCT1&) const = default;
};
static_assert(sizeof(CVertexCT1) == 24, "the drawing vertex is 24 bytes");

// Bytes of one triangle of drawing vertices.
constexpr uint32_t kGERTriangleBytes = 3 * sizeof(CVertexCT1);

}  // namespace KV3
