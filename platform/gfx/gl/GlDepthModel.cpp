#include "platform/gfx/gl/GlDepthModel.h"

#include <cmath>
#include <cstring>

namespace plat::gfx {
namespace {

// The largest vertex coordinate and world matrix entry a flat draw may
// have: their products and sums stay far from float's overflow.
constexpr float kLargest = 1e18f;

// Whether `compare` holds for a value near `value` (within the margin)
// against `stored`.
bool ComparePasses(uint32_t compare, double value, double stored) {
    const double m = FlatDepth::kMargin;
    switch (compare) {
    case CompareLess:
    case CompareLessEqual: return value + m < stored;
    case CompareGreater:
    case CompareGreaterEqual: return value - m > stored;
    case CompareNotEqual: return value + m < stored || value - m > stored;
    case CompareAlways: return true;
    default: return false;
    }
}

// Whether `compare` holds for a value equal to the stored one.
bool PassesEqual(uint32_t compare) {
    return compare == CompareLessEqual || compare == CompareGreaterEqual || compare == CompareEqual ||
           compare == CompareAlways;
}

}  // namespace

std::optional<FlatDepth> FlatDepth::Of(const PipelineState& state, const DrawInput& input,
                                       const Matrix4& viewProjection) {
    const VertexElement* position = nullptr;
    for (const VertexElement& element : *input.layout) {
        if (element.usage == DeclUsage::Position && element.usageIndex == 0) position = &element;
    }
    if (position == nullptr || position->type != DeclType::Float3 || input.vertexCount == 0) return std::nullopt;
    const Matrix4& w = state.Get(TransformKind::World);
    const Matrix4& vp = viewProjection;
    // x and y reach depth and w only through these entries.
    for (const Matrix4* m : {&w, &vp}) {
        if (m->m[0][2] != 0.0f || m->m[1][2] != 0.0f || m->m[0][3] != 0.0f || m->m[1][3] != 0.0f) return std::nullopt;
    }
    // x and y times those zeros are zero only while the world position
    // stays finite: bounded inputs keep it so.
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            if (!(std::fabs(w.m[i][j]) <= kLargest) || !std::isfinite(vp.m[i][j])) return std::nullopt;
        }
    }
    const uint8_t* bytes = input.buffer->Bytes() + input.byteOffset + position->offset;
    FlatDepth depth;
    std::memcpy(&depth.z, bytes + 8, sizeof(float));
    for (uint32_t i = 0; i < input.vertexCount; ++i) {
        const uint8_t* vertex = bytes + size_t{i} * input.stride;
        float xyz[3];
        std::memcpy(xyz, vertex, sizeof xyz);
        if (!(std::fabs(xyz[0]) <= kLargest) || !(std::fabs(xyz[1]) <= kLargest)) return std::nullopt;
        if (std::memcmp(&xyz[2], &depth.z, sizeof(float)) != 0) return std::nullopt;
    }
    depth.world[0] = w.m[2][2], depth.world[1] = w.m[3][2], depth.world[2] = w.m[2][3], depth.world[3] = w.m[3][3];
    depth.viewProjection[0] = vp.m[2][2], depth.viewProjection[1] = vp.m[3][2];
    depth.viewProjection[2] = vp.m[2][3], depth.viewProjection[3] = vp.m[3][3];
    depth.minZ = state.viewport.minZ;
    depth.maxZ = state.viewport.maxZ;
    depth.clip = (state.Get(RenderState::ClipPlaneEnable) & 1) != 0;
    const double worldZ = double{depth.z} * w.m[2][2] + w.m[3][2];
    const double worldW = double{depth.z} * w.m[2][3] + w.m[3][3];
    const double clipZ = worldZ * vp.m[2][2] + worldW * vp.m[3][2];
    const double clipW = worldZ * vp.m[2][3] + worldW * vp.m[3][3];
    // Clip-space depth runs from 0 to w. Clipping does not depend on the
    // depth test, so a draw at or beyond the planes is clipped alike.
    const double ndc = clipZ / clipW;
    if (!(clipW > 1e-3) || !std::isfinite(ndc)) return std::nullopt;
    depth.window = depth.minZ + (double{depth.maxZ} - depth.minZ) * ndc;
    return depth;
}

bool FlatDepth::SameAs(const FlatDepth& other) const {
    return std::memcmp(&z, &other.z, sizeof z) == 0 && std::memcmp(world, other.world, sizeof world) == 0 &&
           std::memcmp(viewProjection, other.viewProjection, sizeof viewProjection) == 0 &&
           std::memcmp(&minZ, &other.minZ, sizeof minZ) == 0 && std::memcmp(&maxZ, &other.maxZ, sizeof maxZ) == 0 &&
           clip == other.clip;
}

void GlDepthModel::Cleared(bool whole, float z) {
    m_known = whole;
    m_cleared = z;
    m_written = false;
}

bool GlDepthModel::Passes(const FlatDepth& depth, uint32_t compare) const {
    if (!m_known || !ComparePasses(compare, depth.window, m_cleared)) return false;
    if (!m_written) return true;
    return depth.SameAs(m_depth) ? PassesEqual(compare) : ComparePasses(compare, depth.window, m_depth.window);
}

void GlDepthModel::Wrote(const FlatDepth& depth) {
    if (m_written && !depth.SameAs(m_depth)) {
        m_known = false;
        return;
    }
    m_written = true;
    m_depth = depth;
}

}  // namespace plat::gfx
