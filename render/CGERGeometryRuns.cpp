/*
 * Gathers consecutive geometries of the same look into one vertex list and draws it when the look
 * changes, when a piece cannot be batched or when Draw is called. A null m_pLook means that no run
 * is open, and m_color has meaning only while one is. AddPlaced builds the full matrix and relies
 * on Add, which flushes through Draw, which in turn draws through DrawInColor. The caller must
 * finish with Draw, or the last run stays queued. The first material of a run is held as a plain
 * pointer and must live until then.
 */
#include "render/CGERGeometryRuns.h"

#include "foundation/CGRect.h"
#include "foundation/CGVector3.h"
#include "render/CGERGeometryBatch.h"
#include "render/CGERMaterial.h"
#include "render/CGERSimpleMaterial.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"
#include "render/TVFG.h"
#include "render/TVFGR.h"

namespace KV3 {

bool CGERGeometryRuns::DrawAlike(CGERMaterial& a, CGERMaterial& b) {
    if (&a == &b) return true;
    // Other kinds (the alpha blend material reports the simple kind too)
    // are alike only to themselves.
    const auto* simple = dynamic_cast<const CGERSimpleMaterial*>(&a);
    // The casts make both sides prove their type, since the kind number alone does not tell a
    // simple material from an alpha blend one.
    const auto* other = dynamic_cast<const CGERSimpleMaterial*>(&b);
    return simple != nullptr && other != nullptr && simple->DrawsLike(*other);
}

bool CGERGeometryRuns::Add(CGERenderer* renderer, CGExpSimpleGeometryR& geometry, const CGMatrix& carry) {
    CGRect extent;
    const TVFGR* drawn = geometry.PeekMesh();
    CGERMaterial* material = drawn != nullptr ? drawn->PeekMaterial() : nullptr;
    // GetExtent serves here as the test of whether a batch can carry the mesh; the box itself is
    // not used. With a null renderer the Draw below just empties the run.
    if (renderer == nullptr || material == nullptr || !CGERGeometryBatch::GetExtent(geometry, &extent)) {
        Draw(renderer);
        return false;
    }
    // The flush must come before the vertices are appended, or they would be drawn with the old
    // look. Draw leaves m_pLook null, so the next test opens a new run with this material.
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
            // Copying the whole vertex first keeps its other fields; only the position is then
            // replaced.
            CVertexCT1& out = m_vertices.emplace_back(vertex);
            out.x = at.x;
            out.y = at.y;
            out.z = at.z;
        }
    }
    return true;
}

void CGERGeometryRuns::AddPlaced(CGERenderer* renderer, CGExpSimpleGeometryR& geometry, const CGMatrix& place) {
    CGMatrix carry;
    geometry.m_mtrxWorld.Multiply(carry, place);
    // When Add returns false it has already drawn the run, so drawing this piece now keeps it
    // above the earlier ones.
    if (Add(renderer, geometry, carry) || renderer == nullptr) return;
    renderer->PushWorldMatrix();
    renderer->MultiplyWorldMatrix(place);
    geometry.Render(renderer);
    renderer->PopWorldMatrix();
}

void CGERGeometryRuns::DrawInColor(CGERenderer* renderer, CGERMaterial* look, const CGColor& color,
                                   const std::vector<CVertexCT1>& vertices) {
    if (look == nullptr || renderer == nullptr || vertices.empty()) return;
    // The draw call takes no colour, so the material has to carry it for the length of the call.
    // Twelve vertices make 12 / 3 = 4 triangles.
    const CGColor kept = look->m_vColor;
    look->m_vColor = color;
    renderer->DrawTrianglesWithMaterial(look, static_cast<int32_t>(vertices.size() / 3), vertices.data());
    look->m_vColor = kept;
}

void CGERGeometryRuns::Draw(CGERenderer* renderer) {
    // The run's first material draws the run, in the colour the run was queued with.
    DrawInColor(renderer, m_pLook, m_color, m_vertices);
    m_vertices.clear();
    m_pLook = nullptr;
}

}  // namespace KV3
