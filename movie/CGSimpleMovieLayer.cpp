/*
 * Draws one counted geometry under the layer's transform and opacity, and stores it with the
 * layer. Render and RenderInRect share the same checks and DrawGeometry, and differ in how the
 * matrix is set up and restored. TransferOwn describes the own record once for both directions,
 * with Write and Read choosing the direction. The geometry may be absent, so the methods that use
 * it either test for it or are called after such a test.
 */
#include "movie/CGSimpleMovieLayer.h"

#include "foundation/CEditParamValue.h"
#include "foundation/CGMatrix.h"
#include "foundation/CGRect.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"
#include "render/CGERenderer.h"
#include "render/CGExpGeometry.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3 {

CGSimpleMovieLayer::CGSimpleMovieLayer() : CGVisualMovieLayer(MovieLayer_Simple) {}

CGSimpleMovieLayer::~CGSimpleMovieLayer() = default;

struct CGSimpleMovieLayer::Rows {
    static bool Geometry(CGSimpleMovieLayer& layer, CEditParamValue& value) {
        value.SetObjectRef(layer.m_pGeometry.Peek());
        return true;
    }
    // The cast gives null both for an empty value and for an object of another class. The second
    // test tells them apart: an empty value clears the geometry, while a wrong object is refused
    // and the present geometry stays.
    static bool SetGeometry(CGSimpleMovieLayer& layer, const CEditParamValue& value) {
        auto* geometry = dynamic_cast<CGExpSimpleGeometryR*>(value.m_Object.Peek());
        if (value.m_Object && !geometry) return false;
        layer.SetGeometry(geometry);
        return true;
    }
};

const CPropertyRowTable& CGSimpleMovieLayer::GetPropertyRows() {
    using R = TPropertyRows<CGSimpleMovieLayer>;
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Simple Movie Layer"),
        R::Field<nEPT_Vector3, &CGSimpleMovieLayer::m_vPos>(u"m_vPos", u"Position"),
        R::Field<nEPT_Vector3, &CGSimpleMovieLayer::m_vScale>(u"m_vScale", u"Scale"),
        R::Access<nEPT_Float, VisualLayer_AngleDegrees, VisualLayer_SetAngleDegrees>(u"m_fAngleZ",
                                                                                     u"Rotation Angle Z"),
        R::Field<nEPT_Int, &CGSimpleMovieLayer::m_nVisible>(u"m_nVisible", u"Visible"),
        R::Field<nEPT_Float, &CGSimpleMovieLayer::m_fStaticAlpha>(u"m_fStaticAlpha", u"Static Alpha"),
        R::Field<nEPT_Float, &CGSimpleMovieLayer::m_fAlpha>(u"m_fAlpha", u"Alpha"),
        R::Custom<nEPT_Object, Rows::Geometry, Rows::SetGeometry>(u"m_pGeometry", u"Geometry"),
        R::End(u"__Simple Movie Layer"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// Tells the editor which class an object for "m_pGeometry" must have; it is the same class that
// SetGeometry accepts.
int32_t CGSimpleMovieLayer::GetPropertyClassID(const char16_t* name) {
    if (name && Str_Compare(name, u"m_pGeometry") == 0) return CGExpSimpleGeometryR::kClassID;
    return CGVisualMovieLayer::GetPropertyClassID(name);
}

CEditParams* CGSimpleMovieLayer::Clone() {
    auto* copy = new CGSimpleMovieLayer();
    copy->CopyBaseFrom(this);
    copy->m_strID.Append(u"_clone");
    copy->CopyVisualFrom(*this);
    copy->m_fStaticAlpha = m_fStaticAlpha;
    // The copy shares the geometry and takes its own reference instead of duplicating it.
    copy->m_pGeometry.Assign(m_pGeometry.Peek());
    return copy;
}

void CGSimpleMovieLayer::SetGeometry(CGExpSimpleGeometryR* geometry) { m_pGeometry.Assign(geometry); }

// The factors multiply, so two faint ones can hide the layer: 0.04 * 0.04 = 0.0016, which is below
// kMinAlpha.
float CGSimpleMovieLayer::GetEffectiveAlpha() { return CGVisualMovieLayer::GetEffectiveAlpha() * m_fStaticAlpha; }

// The colour goes straight into the geometry and is not kept in the layer, so the geometry has to
// be set first.
void CGSimpleMovieLayer::SetHostColor(uint32_t color) {
    if (m_pGeometry) m_pGeometry->SetColor(color);
}

// The caller must have checked that there is a geometry. Alpha is written before each draw because
// the geometry may be shared with a clone whose opacity differs.
bool CGSimpleMovieLayer::DrawGeometry(CGERenderer* renderer, float alpha) {
    m_pGeometry->SetAlpha(alpha);
    return m_pGeometry->Render(renderer);
}

bool CGSimpleMovieLayer::Render(CGERenderer* renderer) {
    if (!renderer || m_nVisible == 0 || !m_pGeometry) return false;
    const float alpha = GetEffectiveAlpha();
    if (alpha < kMinAlpha) return false;
    BeginDraw(renderer);
    const bool drawn = DrawGeometry(renderer, alpha);
    // Pairs with BeginDraw, which leaves the layer's matrix on the stack; a return put between the
    // two would shift whatever is drawn next.
    renderer->PopWorldMatrix();
    return drawn;
}

bool CGSimpleMovieLayer::RenderInRect(CGERenderer* renderer, const CGRect& target) {
    if (!renderer || m_nVisible == 0 || !m_pGeometry) return false;
    const float alpha = GetEffectiveAlpha();
    if (alpha < kMinAlpha) return false;
    BeginDrawInRect(renderer, target);
    const bool drawn = DrawGeometry(renderer, alpha);
    // Restores what BeginDrawInRect set up, so it must run even when the drawing fails.
    EndDrawInRect(renderer);
    return drawn;
}

void CGSimpleMovieLayer::ClearContent() { m_pGeometry.Release(); }

void CGSimpleMovieLayer::Detach() {
    ClearContent();
    CGVisualMovieLayer::Detach();
}

bool CGSimpleMovieLayer::TransferOwn(CRecordTransfer& t, CGERenderer* renderer) {
    CRecordTransfer own = t.Sub(kVersion);
    bool present = m_pGeometry.Peek() != nullptr;
    // The chain stops at the first field that fails. The version comes first because From(2)
    // depends on it: a version 1 record has no static alpha, and m_fStaticAlpha then keeps the
    // value it had, 1 in a new layer.
    const bool ok = own.Version() && TransferVisual(own) && (!own.From(2) || own.Float(m_fStaticAlpha)) &&
                    own.Optional(present, [&] {
                        if (own.IsWriting()) return m_pGeometry->SaveAsExpGeometry(&own.File());
                        CGCountedRef<CGExpGeometry> stored;
                        // The file holds a plain CGExpGeometry. It is read into a temporary
                        // reference, the drawable geometry is built from it for the renderer, and
                        // the temporary one is let go when the lambda ends.
                        stored.Adopt(CGExpGeometry::Read(&own.File()));
                        if (!stored) return false;
                        m_pGeometry.Adopt(CGExpSimpleGeometryR::CreateFromGeometry(stored.Peek(), renderer, false));
                        return true;
                    });
    return t.Check(ok);
}

bool CGSimpleMovieLayer::Write(CGFile* file) {
    // Calls CGMovieLayer and skips CGVisualMovieLayer, because the visual block is written inside
    // the own record by TransferVisual. Read does the same, and the two must stay alike.
    if (!CGMovieLayer::Write(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file);
    // No renderer is needed here, since it is used just for building a geometry on reading.
    return TransferOwn(t, nullptr);
}

bool CGSimpleMovieLayer::Read(CGFile* file, CGMovieChunk* chunk, CGERenderer* renderer,
                              CGSndManager* soundManager) {
    if (!CGMovieLayer::Read(file, chunk, renderer, soundManager)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    return TransferOwn(t, renderer);
}

// Neither visibility nor alpha is asked, so a hidden layer can still be hit.
bool CGSimpleMovieLayer::HitTest(float x, float y, float* depth) {
    if (!m_pGeometry) return false;
    CGMatrix world;
    GetWorldMatrix(world);
    return m_pGeometry->HitTestTransformed(x, y, depth, world);
}

// Unlike HitTest this does not apply the world matrix, so the rect does not include the layer's
// position, scale or turn. Without a geometry it returns false and leaves out untouched.
bool CGSimpleMovieLayer::GetBoundRect(CGRect& out) { return m_pGeometry && m_pGeometry->GetBounds(out); }

bool CGSimpleMovieLayer::LoadResources(CGERenderer* renderer) {
    return m_pGeometry && m_pGeometry->CreateVB(renderer);
}

void CGSimpleMovieLayer::OnCreateResources(CGERenderer* renderer, int32_t type) {
    if (m_pGeometry) m_pGeometry->OnCreateResources(renderer, type);
}

void CGSimpleMovieLayer::OnReleaseResources(CGERenderer* renderer, int32_t type) {
    if (m_pGeometry) m_pGeometry->OnReleaseResources(renderer, type);
}

}  // namespace KV3
