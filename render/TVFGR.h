#pragma once
#include <cstdint>

#include "foundation/CRefCounter.h"
#include "render/TVFG.h"

namespace KV3 {

class CGERMaterial;
class CGERenderer;
class CGERStaticVB;

// The device side of a mesh: the shared device-free mesh (faces not
// copied), the renderer material made from its material record and, for
// meshes of kStaticFaces faces or more that are not marked dynamic, a
// static vertex buffer holding a copy of the faces. Smaller or dynamic
// meshes are drawn from memory through the renderer's dynamic buffers.
//
// The buffer's pool decides which notifications concern it (pool 0 with
// nEDXRT_Pure, 1 and 2 with nEDXRT_Managed); after Clear the pool is 0.
class TVFGR : public CRefCounter {
public:
    // The least face count drawn from a static buffer.
    static constexpr int32_t kStaticFaces = 225;

    TVFGR();
    ~TVFGR() override;

    // Clear, then holds the mesh (count raised); with createNow builds the
    // material and the buffer (CreateVB with the material made again) and
    // returns that result. False for no mesh.
    bool SetMesh(TVFG* mesh, CGERenderer* renderer, bool createNow);
    // Holds the material (count raised) in place of the old one, and makes
    // the mesh's material record the new material's record (none for none).
    void SetMaterial(CGERMaterial* material);
    // Releases mesh, material and buffer; face count, colour, alpha, pool
    // and dynamic flag back to 0.
    void Clear();

    // Makes the material again from the mesh's record when asked, then
    // fills the static buffer (made or remade at the mesh's face count).
    // False without renderer or mesh, for meshes drawn from memory, and
    // when the faces could not be copied.
    bool CreateVB(CGERenderer* renderer, bool recreateMaterial);
    // Copies the faces into the static buffer when the mesh is drawn from
    // one; false without mesh.
    bool CopyFacesToVB();

    // Draws the faces with the material's passes; false without renderer or
    // material (nothing drawn).
    bool Draw(CGERenderer* renderer);
    // Draws the faces as a wireframe in the colour; whether anything was drawn.
    bool DrawWireframe(CGERenderer* renderer, uint32_t color);

    bool OnCreateResources(CGERenderer* renderer, int32_t resourceType);
    bool OnReleaseResources(int32_t resourceType);

    // m_dwColor := the word; the material's forced r, g, b := its bytes / 255.
    void SetColor(uint32_t color);
    // m_fAlpha := alpha; the material's forced alpha := alpha.
    void SetAlpha(float alpha);

    TVFG* PeekMesh() const { return m_pVFG.Peek(); }
    CGERMaterial* PeekMaterial() const { return m_pMaterial.Peek(); }
    CGERStaticVB* PeekStaticVB() const { return m_pVB.Peek(); }
    int32_t GetVBFaceCount() const { return m_nVBFaceCount; }
    int32_t GetPool() const { return m_nPool; }
    bool IsDynamic() const { return m_blDynamic != 0; }
    void SetDynamic(bool dynamic) { m_blDynamic = dynamic ? 1 : 0; }

    uint32_t m_dwColor = 0;
    float m_fAlpha = 0.0f;

private:
    void ReleaseVB();
    // Copies the faces the buffer holds; false (and the buffer released, so
    // the mesh is drawn from memory) when the lock fails.
    bool FillVB();

    CGCountedRef<TVFG> m_pVFG;
    CGCountedRef<CGERMaterial> m_pMaterial;
    int32_t m_nVBFaceCount = 0;
    CGCountedRef<CGERStaticVB> m_pVB;
    int32_t m_nPool = 1;
    uint8_t m_blDynamic = 0;
};

}  // namespace KV3
