/*
 * Collects the triangles of many placed geometries on the processor and hands them to the renderer
 * in one draw per material and colour. Between Add and Draw the state is the list of groups, of
 * which the first m_used are live and the rest are empty storage waiting for reuse. Add finds or
 * opens a group through GroupFor and appends transformed vertices; Draw submits the live groups
 * and sets m_used back to 0. Materials are held as plain pointers, so each must stay alive until
 * Draw has run.
 */
#include "render/CGERGeometryBatch.h"

#include "render/CGERMaterial.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"
#include "render/TVFG.h"
#include "render/TVFGR.h"
#include "render/TVFGVertexOps.h"

namespace KV3 {
namespace {

// The mesh a batch can carry: drawn from its faces with its material.
const TVFG* BatchedMesh(const CGExpSimpleGeometryR& geometry) {
    const TVFGR* mesh = geometry.PeekMesh();
    if (mesh == nullptr || mesh->PeekMaterial() == nullptr || geometry.m_blForceDrawWireframe) return nullptr;
    if (mesh->PeekStaticVB() != nullptr && mesh->GetVBFaceCount() > 0) return nullptr;
    return mesh->PeekMesh();
}

}  // namespace

void CGERGeometryBatch::Add(CGERenderer* renderer, CGExpSimpleGeometryR* geometry, const CGMatrix& place) {
    if (renderer == nullptr || geometry == nullptr) return;
    const TVFG* faces = BatchedMesh(*geometry);
    // This draw happens before the queued groups reach the renderer, so the piece lands beneath
    // copies queued earlier in the same batch.
    if (faces == nullptr) {
        renderer->PushWorldMatrix();
        renderer->MultiplyWorldMatrix(place);
        geometry->Render(renderer);
        renderer->PopWorldMatrix();
        return;
    }
    CGMatrix carry;
    // The geometry's own matrix comes first and place second; swapped, a rotation or scale in the
    // geometry would act about the wrong origin.
    geometry->m_mtrxWorld.Multiply(carry, place);
    CGERMaterial* material = geometry->PeekMesh()->PeekMaterial();
    // The reference points into m_groups and is good only until the next GroupFor call, which may
    // grow that vector and move its groups.
    std::vector<CVertexCT1>& out = GroupFor(material, material->m_vColor).vertices;
    const CTVFGFace_* face = faces->GetFaces().GetItems();
    for (int32_t i = 0; i < faces->GetFaceCount(); ++i, ++face) {
        for (const CVertexCT1& vertex : face->v) out.push_back(Carried(vertex, carry));
    }
}

bool CGERGeometryBatch::GetExtent(const CGExpSimpleGeometryR& geometry, CGRect* box) {
    const TVFG* faces = BatchedMesh(geometry);
    return faces != nullptr && box != nullptr && TVFG_GetBounds(*faces, geometry.m_mtrxWorld, *box);
}

bool CGERGeometryBatch::FitsTile(const CGExpSimpleGeometryR& geometry, float halfWidth, float halfHeight) {
    CGRect box;
    // Comparisons are inclusive: with halfWidth 16 a box from -16 to 16 fits, and neighbouring
    // copies then share an edge without overlapping.
    if (!GetExtent(geometry, &box)) return false;
    return box.left >= -halfWidth && box.right <= halfWidth && box.top >= -halfHeight && box.bottom <= halfHeight;
}

void CGERGeometryBatch::AddAt(CGERenderer* renderer, CGExpSimpleGeometryR* geometry, float x, float y) {
    CGMatrix place;
    place.SetTranslation(x, y, 0.0f);
    Add(renderer, geometry, place);
}

void CGERGeometryBatch::Reserve(const CGExpSimpleGeometryR& geometry, size_t copies) {
    const TVFG* faces = BatchedMesh(geometry);
    if (faces == nullptr) return;
    // Opening the front group leaves m_used alone, so the first look queued afterwards takes index
    // 0 and finds the room. Ten copies of a two-face mesh reserve 10 * 2 * 3 = 60 vertices.
    if (m_groups.empty()) m_groups.emplace_back();
    m_groups.front().vertices.reserve(copies * static_cast<size_t>(faces->GetFaceCount()) * 3);
}

CGERGeometryBatch::Group& CGERGeometryBatch::GroupFor(CGERMaterial* material, const CGColor& color) {
    // Searches from the newest group back, so consecutive copies of one look match at the first
    // comparison. Groups at m_used and beyond are not considered.
    for (size_t i = m_used; i-- > 0;) {
        if (m_groups[i].material == material && m_groups[i].color == color) return m_groups[i];
    }
    // Grows only when no spare group is left: with three groups stored and one in use, a new look
    // takes index 1 and its old vertex storage.
    if (m_used == m_groups.size()) m_groups.emplace_back();
    Group& group = m_groups[m_used++];
    group.material = material;
    group.color = color;
    return group;
}

void CGERGeometryBatch::Draw(CGERenderer* renderer) {
    for (size_t i = 0; i < m_used; ++i) {
        Group& group = m_groups[i];
        if (renderer != nullptr && !group.vertices.empty()) {
            // The material keeps the colour its last copy was queued with.
            const CGColor kept = group.material->m_vColor;
            group.material->m_vColor = group.color;
            renderer->DrawTrianglesWithMaterial(group.material, static_cast<int32_t>(group.vertices.size() / 3),
                                                group.vertices.data());
            group.material->m_vColor = kept;
        }
        // Runs without a renderer too, so the queued copies are dropped then; clear keeps the
        // capacity for the next frame.
        group.vertices.clear();
        group.material = nullptr;
    }
    m_used = 0;
}

}  // namespace KV3
