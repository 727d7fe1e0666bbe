#pragma once
#include <cstdint>

#include "foundation/CGMatrix.h"
#include "foundation/CRefCounter.h"
#include "render/CGExpGeometryR.h"
#include "render/TVFGR.h"

namespace KV3 {

class CGERMaterial;
class CGFile;

// The drawable geometry: a textured triangle mesh with one renderer
// material, a local matrix, hit tests, bounds and vertex-colour tools. It
// is built from a simple geometry record and shares that record's mesh; its
// render mesh (TVFGR) adds the material and, for large meshes, a static
// vertex buffer.
//
// "World" below means m_mtrxWorld; the forms ending in Transformed take a
// matrix M and use m_mtrxWorld x M instead.
//
// The tint and alpha of the record are carried by the render mesh without
// being applied, so a geometry saved again writes the values it was read
// with until SetColor or SetAlpha changes them.
class CGExpSimpleGeometryR : public CGExpGeometryR {
    // The common block, then the simple block.
    KV3_PROPERTY_INTERFACE(CGExpGeometryR)

public:
    static constexpr int32_t kClassID = 0x300;
    static constexpr uint32_t kWireframeColor = 0xFF20FF40u;

    CGExpSimpleGeometryR();
    ~CGExpSimpleGeometryR() override;

    // Reads a geometry record and builds the drawable geometry from it; null
    // for a closed file, a record that cannot be read or another kind.
    static CGExpSimpleGeometryR* ReadFromStream(CGFile* file, CGERenderer* renderer, bool createNow);
    // A new drawable geometry built from a simple geometry record (count 1);
    // null for no record or another kind.
    static CGExpSimpleGeometryR* CreateFromGeometry(CGExpGeometry* geometry, CGERenderer* renderer,
                                                    bool createNow);

    // Releases the render mesh, then empties the name and drops the renderer.
    void Clear() override;
    // Copies the dynamic flag, the matrix and the name, attaches the mesh to
    // a new render mesh (carrying the record's tint and alpha) and, with
    // createNow, builds its material and buffer. Clears the wireframe switch.
    bool InitFromExpGeometry(CGExpGeometry* geometry, CGERenderer* renderer, bool createNow) override;
    bool CreateVB(CGERenderer* renderer) override;
    bool OnCreateResources(CGERenderer* renderer, int32_t resourceType) override;
    bool OnReleaseResources(CGERenderer* renderer, int32_t resourceType) override;
    // Draws the mesh inside the world matrix (then the wireframe when
    // switched on); false without renderer or render mesh.
    bool Render(CGERenderer* renderer) override;
    bool RenderWireframe(CGERenderer* renderer, uint32_t color);

    // 1.0e38 without render mesh, 0 when it has no mesh.
    float GetMinDepthTransformed(const CGMatrix& matrix) override;
    float GetMinDepth() override;
    // The first face under (x, y); z (when asked) the mean transformed z of
    // its vertices.
    bool HitTestTransformed(float x, float y, float* z, const CGMatrix& matrix) override;
    bool HitTest(float x, float y, float* z) override;
    // Extent of the transformed vertices; z the mean stored vertex z. False
    // without faces.
    bool GetBoundsTransformed(CGRect& out, const CGMatrix& matrix) override;
    bool GetBounds(CGRect& out) override;
    // Whether the world bounds of both geometries overlap (touching counts).
    bool IntersectsRect(CGExpSimpleGeometryR* other);
    bool IntersectsRectTransformed(const CGMatrix& matrix, CGExpSimpleGeometryR* other, const CGMatrix& otherMatrix);

    // The material's forced alpha and the render mesh's alpha.
    void SetAlpha(float alpha) override;
    // The material's forced r, g, b and the render mesh's colour word.
    void SetColor(uint32_t color) override;
    void SetMaterialFiltered(bool filtered) override;

    // Vertex colours; the static buffer follows. False without mesh.
    bool SetVertexAlpha(float alpha);
    bool SetVertexColor(uint32_t color);
    float GetMeanVertexAlpha();
    // Paint vertex alpha around a point; 1.0 when there is a mesh, else 0.0.
    float RaiseAlphaAt(float x, float y, float radius, float strength);
    float RaiseAlphaAtTransformed(float x, float y, const CGMatrix& matrix, float radius, float strength);
    float LowerAlphaAt(float x, float y, float radius, float strength);
    float LowerAlphaAtTransformed(float x, float y, const CGMatrix& matrix, float radius, float strength);

    // Swap two coordinates of every vertex and put the swap into the world
    // matrix, so the picture stays where it was. False without mesh.
    bool SwapAxesXY();
    bool SwapAxesXZ();
    bool SwapAxesYZ();

    // Holds the render mesh (count raised); false for none.
    bool SetMesh(TVFGR* mesh);
    // The render mesh with its count raised, or null.
    TVFGR* GetMesh() const { return m_pVFGR.Get(); }
    TVFGR* PeekMesh() const { return m_pVFGR.Peek(); }
    // Writes a simple geometry record of this geometry.
    bool SaveAsExpGeometry(CGFile* file);
    // Writes the name in the string's file form.
    bool SaveName(CGFile* file);

    int32_t GetClassID() override { return kClassID; }
    int32_t GetPropertyClassID(const char16_t* name) override;
    const char16_t* GetEditorKind(const char16_t* name) override;
    int32_t GetObjectKindCount(const char16_t* name) override;
    int32_t GetObjectKindByIndex(const char16_t* name, int32_t index) override;
    const char16_t* GetObjectKindName(const char16_t* name, int32_t kind) override;
    bool CreatePropertyObject(const char16_t* name, int32_t kind) override;
    int32_t GetArrayElementType(const char16_t* name) override;
    int32_t GetArraySize(const char16_t* name) override;
    bool SetArrayElement(const char16_t* name, int32_t index, const CEditParamValue& value) override;
    bool GetArrayElement(const char16_t* name, int32_t index, CEditParamValue& value) override;

    CGMatrix m_mtrxWorld;
    uint8_t m_blDynamicVB = 0;
    uint8_t m_blForceDrawWireframe = 0;

private:
    struct Rows;
    // The mesh of the render mesh, or null.
    TVFG* PeekVFG() const;
    CGMatrix WorldTimes(const CGMatrix& matrix) const;
    bool HitTestWith(float x, float y, float* z, const CGMatrix& matrix);
    float PaintAlpha(float x, float y, const CGMatrix& matrix, float radius, float strength, bool raise);
    bool SwapAxes(int first, int second);
    CGERMaterial* PeekMaterial() const;

    CGCountedRef<TVFGR> m_pVFGR;
};

}  // namespace KV3
