/*
 * Shows one counted mesh under the control's local matrix and takes hits and bounds from that same
 * mesh. Without a mesh it draws nothing, is never hit and reports no rectangle. The mesh comes in
 * through SetGeometry, which SetPart and the property row also use, through the stored record, or
 * from another static, in which case both controls hold the same object. Device resource calls are
 * passed on to the mesh as well as to the base control.
 */
#include "gui/CGUIStatic3.h"

#include "foundation/CEditParamValue.h"
#include "foundation/CGFile.h"
#include "foundation/CGMatrix.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"
#include "render/CGERenderer.h"
#include "render/CGExpGeometry.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3 {

CGUIStatic3::CGUIStatic3() : CGUIControl3(GUIKind_Static) { m_strID.Assign(u"static_"); }

// The qualified call names this class's Clear, the one that runs at this point of destruction in
// any case.
CGUIStatic3::~CGUIStatic3() { CGUIStatic3::Clear(); }

void CGUIStatic3::SetGeometry(CGExpSimpleGeometryR* geometry) { m_pGeometry.Assign(geometry); }

void CGUIStatic3::Clear() {
    m_pGeometry.Release();
    CGUIControl3::Clear();
}

// A static without a mesh empties this one too, while a control of another kind copies the common
// part and leaves the mesh here alone.
void CGUIStatic3::CopyFrom(CGUIControl3* other) {
    if (!other || other == this) return;
    CGUIControl3::CopyFrom(other);
    if (auto* image = dynamic_cast<CGUIStatic3*>(other)) m_pGeometry.Assign(image->m_pGeometry.Peek());
}

// A null object or one of another kind changes nothing here; removing the mesh takes SetGeometry
// with null.
void CGUIStatic3::SetPart(int32_t, CEditParams* object) {
    if (auto* geometry = dynamic_cast<CGExpSimpleGeometryR*>(object)) SetGeometry(geometry);
}

// ---- Record ----

bool CGUIStatic3::Write(CGFile* file) {
    if (!CGUIControl3::Write(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kOwnVersion);
    bool present = m_pGeometry.Peek() != nullptr;
    return t.Version() && t.Optional(present, [&] { return m_pGeometry->SaveAsExpGeometry(file); });
}

// A stored geometry of another kind leaves the static without a mesh.
bool CGUIStatic3::Read(CGFile* file, CGERenderer* renderer, CGSndManager* sound) {
    if (!CGUIControl3::Read(file, renderer, sound)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    bool present = false;
    return t.Version() && t.Optional(present, [&] {
        CGCountedRef<CGExpGeometry> stored;
        // Adopt takes over the reference that the reader hands out, so the stored form is let go
        // when the lambda ends, after the renderable mesh has been made from it.
        stored.Adopt(CGExpGeometry::Read(file));
        // A flagged geometry that cannot be read fails the whole control, since what follows in
        // the file could no longer be located.
        if (!stored) return false;
        m_pGeometry.Adopt(CGExpSimpleGeometryR::CreateFromGeometry(stored.Peek(), renderer, true));
        return true;
    });
}

// ---- Device and drawing ----

void CGUIStatic3::OnCreateResources(CGERenderer* renderer, int32_t type) {
    if (m_pGeometry) m_pGeometry->OnCreateResources(renderer, type);
    CGUIControl3::OnCreateResources(renderer, type);
}

// Runs in the reverse order of OnCreateResources: the base first, the mesh last.
void CGUIStatic3::OnReleaseResources(CGERenderer* renderer, int32_t type) {
    CGUIControl3::OnReleaseResources(renderer, type);
    if (m_pGeometry) m_pGeometry->OnReleaseResources(renderer, type);
}

bool CGUIStatic3::Render(CGERenderer* renderer) {
    if (!renderer || !m_pGeometry) return false;
    CGMatrix local;
    GetLocalTransform(local);
    renderer->PushWorldMatrix();
    renderer->MultiplyWorldMatrix(local);
    // Set before each draw because the alpha is kept in the mesh, and another static sharing it
    // may have left its own value there.
    m_pGeometry->SetAlpha(GetEffectiveAlpha());
    if (m_blDrawWireFrame) {
        m_pGeometry->RenderWireframe(renderer, kWireframeColor);
    } else {
        m_pGeometry->Render(renderer);
    }
    renderer->PopWorldMatrix();
    return true;
}

// The point is passed on untransformed together with the local matrix, and the mesh does the face
// test and the depth itself.
bool CGUIStatic3::HitTest(float x, float y, float* depth, bool visibleOnly) {
    if (visibleOnly && !(m_nGUICtrlFlags & GUICtrl_Visible)) return false;
    if (!m_pGeometry) return false;
    CGMatrix local;
    GetLocalTransform(local);
    return m_pGeometry->HitTestTransformed(x, y, depth, local);
}

bool CGUIStatic3::GetRect(CGRect& out, bool world) {
    if (!m_pGeometry) return false;
    CGMatrix transform;
    GetTransform(transform, world);
    return m_pGeometry->GetBoundsTransformed(out, transform);
}

// ---- Properties ----

struct CGUIStatic3::Rows {
    static bool Geometry(CGUIStatic3& c, CEditParamValue& value) {
        value.SetObjectRef(c.m_pGeometry.Peek());
        return true;
    }
    // A null object passes and removes the mesh. An object of another kind is refused, and the
    // present mesh stays.
    static bool SetGeometry(CGUIStatic3& c, const CEditParamValue& value) {
        auto* geometry = dynamic_cast<CGExpSimpleGeometryR*>(value.m_Object.Peek());
        if (value.m_Object && !geometry) return false;
        c.SetGeometry(geometry);
        return true;
    }
};

const CPropertyRowTable& CGUIStatic3::GetPropertyRows() {
    using R = TPropertyRows<CGUIStatic3>;
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Static Control"),
        R::Field<nEPT_Bool, &CGUIStatic3::m_blDrawWireFrame>(u"m_blDrawWireFrame", u"Draw WireFrame"),
        R::Custom<nEPT_Object, Rows::Geometry, Rows::SetGeometry>(u"m_pGeometry", u"Geometry"),
        R::End(u"__Static Control"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// Tells which class of object the Geometry row takes; a null name or another row goes to the base.
int32_t CGUIStatic3::GetPropertyClassID(const char16_t* name) {
    if (name && Str_Compare(name, u"m_pGeometry") == 0) return CGExpSimpleGeometryR::kClassID;
    return CGUIControl3::GetPropertyClassID(name);
}

}  // namespace KV3
