#pragma once
#include <cstdint>

#include "gui/CGUIControl3.h"

namespace KV3 {

class CGExpSimpleGeometryR;

// Kind 3: one textured mesh, the plain image of a window part, drawn whole
// or as its outline. It is hit on the mesh's faces either way.
//
// Record after the common one: int32 version 1 (not checked), int32 mesh
// flag, then the mesh as a stored geometry record.
class CGUIStatic3 : public CGUIControl3 {
    KV3_PROPERTY_INTERFACE(CGUIControl3)

public:
    static constexpr int32_t kClassID = 0x702;
    static constexpr int32_t kOwnVersion = 1;
    static constexpr uint32_t kWireframeColor = 0xFFAAFF80u;

    CGUIStatic3();
    ~CGUIStatic3() override;

    int32_t GetClassID() override { return kClassID; }
    int32_t GetPropertyClassID(const char16_t* name) override;
    CGUIStatic3* Clone() override;

    // Holds the mesh (counted); null removes it.
    void SetGeometry(CGExpSimpleGeometryR* geometry);
    CGExpSimpleGeometryR* PeekGeometry() const { return m_pGeometry.Peek(); }

    void Clear() override;
    bool Write(CGFile* file) override;
    bool Read(CGFile* file, CGERenderer* renderer, CGSndManager* sound) override;
    void OnCreateResources(CGERenderer* renderer, int32_t type) override;
    void OnReleaseResources(CGERenderer* renderer, int32_t type) override;
    bool Render(CGERenderer* renderer) override;
    // Any part with an object installs it as the mesh.
    void SetPart(int32_t part, CEditParams* object) override;
    bool HitTest(float x, float y, float* depth, bool visibleOnly) override;
    bool GetRect(CGRect& out, bool world) override;
    // Shares the other static's mesh.
    void CopyFrom(CGUIControl3* other) override;

    bool m_blDrawWireFrame = false;

private:
    struct Rows;
    CGCountedRef<CGExpSimpleGeometryR> m_pGeometry;
};

}  // namespace KV3
