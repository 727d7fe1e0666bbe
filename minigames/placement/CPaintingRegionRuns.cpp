#include "minigames/placement/CPaintingRegionRuns.h"

#include <cmath>

#include "foundation/CGVector3.h"
#include "render/CGERGeometryBatch.h"
#include "render/CGERGeometryRuns.h"
#include "render/CGERSimpleMaterial.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"
#include "render/TVFG.h"
#include "render/TVFGR.h"

namespace KV3 {
namespace {

constexpr uint32_t kRGB = 0x00FFFFFFu;

// The byte k of a colour component that is exactly k / 255 (as a packed
// colour sets it), else -1.
int32_t ExactByte(float component) {
    if (!(component >= 0.0f && component <= 1.0f)) return -1;
    const auto k = static_cast<int32_t>(std::lround(component * 255.0f));
    return static_cast<float>(k) / 255.0f == component ? k : -1;
}

bool IsSimple(CGERMaterial& material) { return material.GetClassID() == CGERSimpleMaterial::kClassID; }

// The red, green and blue bytes the white vertices of the mesh take in place
// of the simple material's forced colour; white (the vertices keep their
// colours) when the forced colour is white; -1 when the product would
// differ.
int64_t FoldedRGB(CGERMaterial& material, const TVFG& mesh) {
    if (!IsSimple(material)) return -1;
    const CGColor& forced = material.m_vColor;
    if (forced.r == 1.0f && forced.g == 1.0f && forced.b == 1.0f) return kRGB;
    const int32_t r = ExactByte(forced.r);
    const int32_t g = ExactByte(forced.g);
    const int32_t b = ExactByte(forced.b);
    if (r < 0 || g < 0 || b < 0) return -1;
    const CTVFGFace_* face = mesh.GetFaces().GetItems();
    for (int32_t i = 0; i < mesh.GetFaceCount(); ++i, ++face) {
        for (const CVertexCT1& vertex : face->v) {
            if ((vertex.color & kRGB) != kRGB) return -1;
        }
    }
    return static_cast<int64_t>(r) << 16 | g << 8 | b;
}

}  // namespace

bool CPaintingRegionRuns::Add(CGERenderer* renderer, CGExpSimpleGeometryR& geometry) {
    CGRect extent;
    const TVFGR* drawn = geometry.PeekMesh();
    CGERMaterial* material = drawn != nullptr ? drawn->PeekMaterial() : nullptr;
    if (renderer == nullptr || material == nullptr || !CGERGeometryBatch::GetExtent(geometry, &extent)) {
        Draw(renderer);
        return false;
    }
    const TVFG& mesh = *drawn->PeekMesh();
    const int64_t folded = FoldedRGB(*material, mesh);
    const CGColor color = folded >= 0 ? CGColor{1.0f, 1.0f, 1.0f, material->m_vColor.a} : material->m_vColor;
    if (m_pLook != nullptr && (!(m_color == color) || !CGERGeometryRuns::DrawAlike(*m_pLook, *material))) {
        Draw(renderer);
    }
    if (m_pLook == nullptr) {
        m_pLook = material;
        m_color = color;
    }
    const CTVFGFace_* face = mesh.GetFaces().GetItems();
    for (int32_t i = 0; i < mesh.GetFaceCount(); ++i, ++face) {
        for (const CVertexCT1& vertex : face->v) {
            CGVector3 at;
            CGVector3{vertex.x, vertex.y, vertex.z}.TransformCoordTo(at, geometry.m_mtrxWorld);
            CVertexCT1& out = m_vertices.emplace_back(vertex);
            out.x = at.x;
            out.y = at.y;
            out.z = at.z;
            if (folded >= 0 && folded != kRGB) out.color = (vertex.color & ~kRGB) | static_cast<uint32_t>(folded);
        }
    }
    return true;
}

void CPaintingRegionRuns::Draw(CGERenderer* renderer) {
    // The run's first material draws the run, in the colour the run keeps.
    CGERGeometryRuns::DrawInColor(renderer, m_pLook, m_color, m_vertices);
    m_vertices.clear();
    m_pLook = nullptr;
}

}  // namespace KV3
