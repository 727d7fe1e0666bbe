#include "minigames/placement/CPlacementPieceRuns.h"

#include "foundation/CGVector3.h"
#include "minigames/placement/PlacementRules.h"
#include "render/CGERGeometryBatch.h"
#include "render/CGERMaterial.h"
#include "render/CGERSimpleMaterial.h"
#include "render/CGERenderer.h"
#include "render/CGExpMaterial.h"
#include "render/CGExpSimpleGeometryR.h"
#include "render/TVFG.h"
#include "render/TVFGR.h"

namespace KV3 {
namespace {

// The filter switch of a simple material's record; -1 without record.
int32_t FilterOf(CGERMaterial& material) {
    CGExpMaterial* record = material.GetExpMaterial();
    if (record == nullptr) return -1;
    const int32_t filtered = static_cast<CGSimpleExpMaterial*>(record)->m_blDrawFiltered;
    record->Release();
    return filtered;
}

}  // namespace

bool CPlacementPieceRuns::DrawAlike(CGERMaterial& a, CGERMaterial& b) {
    if (&a == &b) return true;
    if (a.GetKind() != EGEM_GERSimpleMaterial || b.GetKind() != EGEM_GERSimpleMaterial) return false;
    CGERTexture* texture = static_cast<CGERSimpleMaterial&>(a).PeekTexture();
    if (texture == nullptr || texture != static_cast<CGERSimpleMaterial&>(b).PeekTexture()) return false;
    const int32_t filter = FilterOf(a);
    return filter >= 0 && filter == FilterOf(b);
}

bool CPlacementPieceRuns::Add(CGERenderer* renderer, CGExpSimpleGeometryR& geometry, const CGMatrix& carry) {
    CGRect extent;
    const TVFGR* drawn = geometry.PeekMesh();
    CGERMaterial* material = drawn != nullptr ? drawn->PeekMaterial() : nullptr;
    if (renderer == nullptr || material == nullptr || !CGERGeometryBatch::GetExtent(geometry, &extent)) {
        Draw(renderer);
        return false;
    }
    if (m_pLook != nullptr && (!(m_color == material->m_vColor) || !DrawAlike(*m_pLook, *material))) Draw(renderer);
    if (m_pLook == nullptr) {
        m_pLook = material;
        m_color = material->m_vColor;
    }
    const TVFG& mesh = *drawn->PeekMesh();
    const CTVFGFace_* face = mesh.GetFaces().GetItems();
    for (int32_t i = 0; i < mesh.GetFaceCount(); ++i, ++face) {
        for (const CVertexCT1& vertex : face->v) {
            CGVector3 at;
            CGVector3{vertex.x, vertex.y, vertex.z}.TransformCoordTo(at, carry);
            CVertexCT1& out = m_vertices.emplace_back(vertex);
            out.x = at.x;
            out.y = at.y;
            out.z = at.z;
        }
    }
    return true;
}

void CPlacementPieceRuns::AddPlaced(CGERenderer* renderer, CGExpSimpleGeometryR& geometry, const CGMatrix& place) {
    CGMatrix carry;
    geometry.m_mtrxWorld.Multiply(carry, place);
    if (Add(renderer, geometry, carry) || renderer == nullptr) return;
    renderer->PushWorldMatrix();
    renderer->MultiplyWorldMatrix(place);
    geometry.Render(renderer);
    renderer->PopWorldMatrix();
}

void CPlacementPieceRuns::AddTurned(CGERenderer* renderer, CGExpSimpleGeometryR& geometry, float angle) {
    CGMatrix carry;
    Placement_TurnMatrix(angle).Multiply(carry, geometry.m_mtrxWorld);
    if (!Add(renderer, geometry, carry)) Placement_RenderTurned(geometry, angle, renderer);
}

void CPlacementPieceRuns::Draw(CGERenderer* renderer) {
    if (m_pLook != nullptr && renderer != nullptr && !m_vertices.empty()) {
        // The run's first material draws the run, in the colour the run was queued with.
        const CGColor kept = m_pLook->m_vColor;
        m_pLook->m_vColor = m_color;
        renderer->DrawTrianglesWithMaterial(m_pLook, static_cast<int32_t>(m_vertices.size() / 3), m_vertices.data());
        m_pLook->m_vColor = kept;
    }
    m_vertices.clear();
    m_pLook = nullptr;
}

}  // namespace KV3
