/*
 * Draws a mesh with its material, either from a static vertex buffer or straight from the mesh's
 * face array. CreateVB keeps a buffer only for meshes that have at least kStaticFaces faces and
 * are not marked dynamic, and FillVB copies the faces into it. Draw uses the buffer when there is
 * one and the face array otherwise. The buffer is a copy, so after a change to the faces
 * CopyFacesToVB has to run before a buffered draw can show it.
 */
#include "render/TVFGR.h"

#include <algorithm>
#include <cstring>

#include "render/CGERBaseVB.h"
#include "render/CGERMaterial.h"
#include "render/CGERenderer.h"
#include "render/CGExpMaterial.h"

namespace KV3 {
namespace {

// The mesh's faces as a vertex array; null without faces.
const CVertexCT1* FirstVertex(const TVFG& mesh) {
    const CTVFGFace_* faces = mesh.GetFaces().GetItems();
    return faces ? faces->v : nullptr;
}

}  // namespace

TVFGR::TVFGR() = default;

TVFGR::~TVFGR() { Clear(); }

// Clear also resets the pool and the dynamic flag, so values set before this call do not reach the
// buffer made here. With createNow the result is that of CreateVB, which is false for a small mesh
// even though it can be drawn.
bool TVFGR::SetMesh(TVFG* mesh, CGERenderer* renderer, bool createNow) {
    Clear();
    if (!mesh) return false;
    m_pVFG.Assign(mesh);
    if (!createNow) return true;
    return CreateVB(renderer, true);
}

// The material's record goes to the mesh as well, so a later CreateVB that recreates the material
// starts from the same record.
void TVFGR::SetMaterial(CGERMaterial* material) {
    m_pMaterial.Assign(material);
    TVFG* mesh = m_pVFG.Peek();
    if (!mesh) return;
    CGExpMaterial* record = material ? material->GetExpMaterial() : nullptr;
    mesh->SetMaterial(record);
    // Gives back the reference that GetExpMaterial returned; the mesh holds one of its own by now.
    if (record) record->Release();
}

void TVFGR::Clear() {
    m_pVFG.Release();
    m_pMaterial.Release();
    ReleaseVB();
    m_dwColor = 0;
    m_fAlpha = 0.0f;
    m_nPool = 0;
    m_blDynamic = 0;
}

void TVFGR::ReleaseVB() {
    m_pVB.Release();
    m_nVBFaceCount = 0;
}

bool TVFGR::CreateVB(CGERenderer* renderer, bool recreateMaterial) {
    TVFG* mesh = m_pVFG.Peek();
    if (!renderer || !mesh) return false;
    if (recreateMaterial) {
        m_pMaterial.Release();
        if (CGExpMaterial* record = mesh->PeekMaterial()) {
            CGERMaterial* material = CGERMaterial::CreateFromExpMaterial(true, record, renderer);
            m_pMaterial.Adopt(material);
        }
    }
    const int32_t faces = mesh->GetFaceCount();
    // The material has been dealt with by now, so a mesh that gets no buffer can still be drawn
    // from its face array. False here means only that there is no buffer.
    if (faces < kStaticFaces || m_blDynamic) {
        ReleaseVB();
        return false;
    }
    // A buffer is reused while the face count matches and is only refilled. Another count needs
    // another size: 100 faces take 100 x 72 = 7200 bytes.
    if (!m_pVB || m_nVBFaceCount != faces) {
        ReleaseVB();
        const uint32_t bytes = static_cast<uint32_t>(faces) * sizeof(CTVFGFace_);
        CGERStaticVB* buffer = CGERStaticVB::Create(renderer, bytes, static_cast<plat::gfx::Pool>(m_nPool));
        if (!buffer) return false;
        m_pVB.Adopt(buffer);
        m_nVBFaceCount = faces;
    }
    return FillVB();
}

bool TVFGR::FillVB() {
    CGERStaticVB* buffer = m_pVB.Peek();
    const TVFG* mesh = m_pVFG.Peek();
    if (!buffer || !mesh || m_nVBFaceCount < 1) return false;
    void* data = buffer->LockAll();
    if (!data) {
        // A buffer that cannot be filled is dropped, which sends Draw back to the face array
        // instead of drawing stale contents.
        ReleaseVB();
        return false;
    }
    // The faces may have become fewer than the buffer holds; never read
    // past them.
    const int32_t faces = std::min(m_nVBFaceCount, mesh->GetFaceCount());
    if (faces > 0) std::memcpy(data, mesh->GetFaces().GetItems(), static_cast<size_t>(faces) * sizeof(CTVFGFace_));
    buffer->Unlock();
    return true;
}

bool TVFGR::CopyFacesToVB() {
    const TVFG* mesh = m_pVFG.Peek();
    if (!mesh) return false;
    // Without a buffer there is nothing to copy and the call succeeds, since Draw then reads the
    // current faces itself.
    if (mesh->GetFaceCount() < kStaticFaces || !m_pVB || m_nVBFaceCount < 1 || m_blDynamic) return true;
    return FillVB();
}

bool TVFGR::Draw(CGERenderer* renderer) {
    CGERMaterial* material = m_pMaterial.Peek();
    if (!renderer || !material) return false;
    if (!m_pVB || m_nVBFaceCount <= 0) {
        TVFG* mesh = m_pVFG.Peek();
        if (!mesh) return false;
        return renderer->DrawTrianglesWithMaterial(material, mesh->GetFaceCount(), FirstVertex(*mesh));
    }
    // Stream and vertex format are set once and serve all passes of the material. With no passes
    // nothing is drawn, and the result is still true.
    renderer->SetStreamSourceVB(m_pVB.Peek());
    renderer->SetVertexFmt();
    const int32_t passes = material->Begin();
    for (int32_t pass = 0; pass < passes; ++pass) {
        material->BeginPass(pass);
        renderer->DrawTriangleList(static_cast<uint32_t>(m_nVBFaceCount));
        material->EndPass();
    }
    material->End();
    return true;
}

// Works without a material, unlike Draw, and reports whether the draw call itself succeeded.
bool TVFGR::DrawWireframe(CGERenderer* renderer, uint32_t color) {
    if (!renderer) return false;
    renderer->SetTexturedDrawStates(nullptr);
    renderer->SetWireframeStates(color);
    bool drawn = false;
    if (m_pVB && m_nVBFaceCount > 0) {
        renderer->SetStreamSourceVB(m_pVB.Peek());
        renderer->SetVertexFmt();
        drawn = renderer->DrawTriangleList(static_cast<uint32_t>(m_nVBFaceCount));
    } else if (TVFG* mesh = m_pVFG.Peek()) {
        drawn = renderer->DrawTriangles(mesh->GetFaceCount(), FirstVertex(*mesh));
    }
    // Put back even when nothing was drawn, so that later draws are not left in wireframe.
    renderer->SetSolidFill();
    return drawn;
}

bool TVFGR::OnCreateResources(CGERenderer* renderer, int32_t resourceType) {
    if (CGERMaterial* material = m_pMaterial.Peek()) material->OnCreateResources(resourceType);
    // The material is kept, as it has just been told to restore its own resources. The result is
    // ignored because Draw can do without a buffer.
    if (CGERMaterial::PoolGoesWith(m_nPool, resourceType)) CreateVB(renderer, false);
    return true;
}

bool TVFGR::OnReleaseResources(int32_t resourceType) {
    if (CGERMaterial* material = m_pMaterial.Peek()) material->OnReleaseResources(resourceType);
    // Only the buffer goes; mesh and pool number stay, and OnCreateResources rebuilds from them.
    if (CGERMaterial::PoolGoesWith(m_nPool, resourceType)) ReleaseVB();
    return true;
}

// Channels are scaled from 0..255 to 0..1: 0xFF8000 gives r = 1, g = 128 / 255, about 0.502, and b
// = 0. The top byte does not reach the material, whose alpha is set by SetAlpha.
void TVFGR::SetColor(uint32_t color) {
    m_dwColor = color;
    CGERMaterial* material = m_pMaterial.Peek();
    if (!material) return;
    material->m_vColor.r = static_cast<float>((color >> 16) & 0xFFu) / 255.0f;
    material->m_vColor.g = static_cast<float>((color >> 8) & 0xFFu) / 255.0f;
    material->m_vColor.b = static_cast<float>(color & 0xFFu) / 255.0f;
}

void TVFGR::SetAlpha(float alpha) {
    m_fAlpha = alpha;
    if (CGERMaterial* material = m_pMaterial.Peek()) material->m_vColor.a = alpha;
}

}  // namespace KV3
