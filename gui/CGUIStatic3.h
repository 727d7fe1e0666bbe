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

    KV3_CONTROL_KIND_ROW_SLOTS(CGUIStatic3)

    // Holds the mesh (counted); null removes it.
    void SetGeometry(CGExpSimpleGeometryR* geometry);
    CGExpSimpleGeometryR* PeekGeometry() const { return m_pGeometry.Peek(); }

    KV3_CONTROL_RECORD_SLOTS
    KV3_CONTROL_RESOURCE_SLOTS
    // Any part with an object installs it as the mesh.
    void SetPart(int32_t part, CEditParams* object) override;
    KV3_CONTROL_SHAPE_SLOTS
    // Shares the other static's mesh.
    void CopyFrom(CGUIControl3* other) override;

    bool m_blDrawWireFrame = false;

private:
    struct Rows;
    CGCountedRef<CGExpSimpleGeometryR> m_pGeometry;
};

}  // namespace KV3
