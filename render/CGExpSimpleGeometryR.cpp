/*
 * Turns a simple geometry record into a drawable object and passes drawing, queries and vertex
 * edits on to one counted render mesh, m_pVFGR, whose TVFG holds the faces. InitFromExpGeometry
 * fills the matrix, the flags and the render mesh; a record without a mesh leaves m_pVFGR null,
 * and the methods then answer with a fallback value. Queries come in pairs that differ in the
 * matrix used: m_mtrxWorld alone, or m_mtrxWorld times the caller's. The painting and swapping
 * tools change the TVFG first and then copy its faces to the vertex buffer. Editors reach the same
 * state by property name.
 */
#include "render/CGExpSimpleGeometryR.h"

#include <cstring>

#include "foundation/CEditParamValue.h"
#include "foundation/CGBounds2D.h"
#include "foundation/CGFile.h"
#include "foundation/CGRect.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"
#include "render/CGERMaterial.h"
#include "render/CGERenderer.h"
#include "render/CGExpGeometry.h"
#include "render/CGExpMaterial.h"
#include "render/TVFGVertexOps.h"

namespace KV3 {
namespace {

// The names are plain keys compared as text, not paths that get evaluated. A null name matches
// neither key, so the property overrides hand it to the base class.
bool IsMaterial(const char16_t* name) { return name && Str_Compare(name, u"m_pVFGR->m_pMaterial") == 0; }
bool IsFaces(const char16_t* name) { return name && Str_Compare(name, u"m_pVFGR->m_pVFG->m_arrayFaces") == 0; }
// SetArrayElement and GetArrayElement copy a whole face to or from CEditParamValue::m_arrFace with
// memcpy, so a change to the face layout has to stop the build here.
static_assert(sizeof(CTVFGFace_) == CEditParamValue::kFaceWords * sizeof(uint32_t));

// Keeps the four sides only, so depth plays no part in the overlap tests.
CGBounds2D ToBounds(const CGRect& rect) { return CGBounds2D{{rect.left, rect.top}, {rect.right, rect.bottom}}; }

// The identity with the two axes exchanged.
CGMatrix SwapMatrix(int first, int second) {
    // For axes 0 and 1 this clears m[0][0] and m[1][1] and sets m[0][1] and m[1][0]. The result is
    // symmetric and its own inverse, which SwapAxes relies on to cancel a swap of the vertices.
    CGMatrix swap;
    swap.SetIdentity();
    swap.m[first][first] = 0.0f;
    swap.m[second][second] = 0.0f;
    swap.m[first][second] = 1.0f;
    swap.m[second][first] = 1.0f;
    return swap;
}

}  // namespace

CGExpSimpleGeometryR::CGExpSimpleGeometryR() : CGExpGeometryR(kKindSimple) { m_mtrxWorld.SetIdentity(); }

CGExpSimpleGeometryR::~CGExpSimpleGeometryR() { m_pVFGR.Release(); }

CGExpSimpleGeometryR* CGExpSimpleGeometryR::ReadFromStream(CGFile* file, CGERenderer* renderer, bool createNow) {
    if (!file || !file->IsOpen()) return nullptr;
    CGExpGeometry* geometry = CGExpGeometry::Read(file);
    if (!geometry) return nullptr;
    CGExpSimpleGeometryR* made = CreateFromGeometry(geometry, renderer, createNow);
    // The record is let go whether or not a geometry was made; the new object keeps what it needs
    // through its own render mesh.
    geometry->Release();
    return made;
}

CGExpSimpleGeometryR* CGExpSimpleGeometryR::CreateFromGeometry(CGExpGeometry* geometry, CGERenderer* renderer,
                                                               bool createNow) {
    // Tested before the allocation, so a record of another kind creates nothing.
    if (!geometry || geometry->GetKind() != kKindSimple) return nullptr;
    auto* made = new CGExpSimpleGeometryR();
    made->InitFromExpGeometry(geometry, renderer, createNow);
    return made;
}

void CGExpSimpleGeometryR::Clear() {
    // The render mesh goes while the base class still holds the renderer. The matrix and the two
    // flags keep their values.
    m_pVFGR.Release();
    CGExpGeometryR::Clear();
}

bool CGExpSimpleGeometryR::InitFromExpGeometry(CGExpGeometry* geometry, CGERenderer* renderer, bool createNow) {
    if (!geometry || geometry->GetKind() != kKindSimple) return false;
    // The base part runs first, so if it refuses the record, the fields of this class are still as
    // they were.
    if (!CGExpGeometryR::InitFromExpGeometry(geometry, renderer, createNow)) return false;
    // The cast relies on the kind test above.
    const auto* simple = static_cast<const CGExpSimpleGeometry*>(geometry);
    m_blDynamicVB = simple->m_blDynamicVB;
    m_mtrxWorld = simple->m_mtrxWorld;
    // Dropped even when the record brings no mesh, so a second initialisation can't keep drawing
    // the old one. Such a record still counts as success.
    m_pVFGR.Release();
    if (TVFG* mesh = simple->PeekMesh()) {
        auto* renderMesh = new TVFGR();
        // Adopt takes over the count that new created; SetMesh uses Assign instead because there
        // the caller keeps its own count.
        m_pVFGR.Adopt(renderMesh);
        renderMesh->SetMesh(mesh, renderer, false);
        renderMesh->SetDynamic(m_blDynamicVB != 0);
        // Written straight into the fields because SetColor and SetAlpha would also force the
        // values on the material.
        renderMesh->m_dwColor = simple->m_dwColor;
        renderMesh->m_fAlpha = simple->m_fAlpha;
        // Comes last because the buffer depends on the mesh and the dynamic flag set above.
        if (createNow) renderMesh->CreateVB(renderer, true);
    }
    m_blForceDrawWireframe = 0;
    return true;
}

bool CGExpSimpleGeometryR::CreateVB(CGERenderer* renderer) {
    if (!renderer || !m_pVFGR) return false;
    return m_pVFGR->CreateVB(renderer, true);
}

bool CGExpSimpleGeometryR::OnCreateResources(CGERenderer* renderer, int32_t resourceType) {
    return m_pVFGR && m_pVFGR->OnCreateResources(renderer, resourceType);
}

bool CGExpSimpleGeometryR::OnReleaseResources(CGERenderer*, int32_t resourceType) {
    return m_pVFGR && m_pVFGR->OnReleaseResources(resourceType);
}

bool CGExpSimpleGeometryR::Render(CGERenderer* renderer) {
    if (!renderer || !m_pVFGR) return false;
    // The push and pop pair confines m_mtrxWorld to this draw, so whatever is drawn next starts
    // from the caller's matrix.
    renderer->PushWorldMatrix();
    renderer->MultiplyWorldMatrix(m_mtrxWorld);
    m_pVFGR->Draw(renderer);
    renderer->PopWorldMatrix();
    // Has to follow the pop: RenderWireframe multiplies by m_mtrxWorld itself, and inside the pair
    // the matrix would be applied twice.
    if (m_blForceDrawWireframe) RenderWireframe(renderer, kWireframeColor);
    return true;
}

bool CGExpSimpleGeometryR::RenderWireframe(CGERenderer* renderer, uint32_t color) {
    if (!renderer || !m_pVFGR) return false;
    renderer->PushWorldMatrix();
    renderer->MultiplyWorldMatrix(m_mtrxWorld);
    // Must stand between the multiplication and the drawing, so that the lines use the matrix just
    // set.
    renderer->ApplyTransforms();
    m_pVFGR->DrawWireframe(renderer, color);
    renderer->PopWorldMatrix();
    return true;
}

// Null covers both a missing render mesh and a render mesh without a mesh. A non-null answer
// therefore also proves that m_pVFGR is set, which is why the editing methods use m_pVFGR without
// testing it again.
TVFG* CGExpSimpleGeometryR::PeekVFG() const { return m_pVFGR ? m_pVFGR->PeekMesh() : nullptr; }

CGERMaterial* CGExpSimpleGeometryR::PeekMaterial() const { return m_pVFGR ? m_pVFGR->PeekMaterial() : nullptr; }

CGMatrix CGExpSimpleGeometryR::WorldTimes(const CGMatrix& matrix) const {
    CGMatrix product;
    // The result is the first argument. The local matrix stands on the left, so it acts on a
    // vertex before the caller's matrix does.
    m_mtrxWorld.Multiply(product, matrix);
    return product;
}

// Queries ------------------------------------------------------------------------

float CGExpSimpleGeometryR::GetMinDepthTransformed(const CGMatrix& matrix) {
    // The huge value loses every comparison for the smallest depth, so a geometry without a render
    // mesh is not taken for the nearest one.
    if (!m_pVFGR) return TVFG::kNoDepth;
    const TVFG* mesh = PeekVFG();
    return mesh ? mesh->GetMinDepthTransformed(WorldTimes(matrix)) : 0.0f;
}

float CGExpSimpleGeometryR::GetMinDepth() {
    if (!m_pVFGR) return TVFG::kNoDepth;
    const TVFG* mesh = PeekVFG();
    return mesh ? mesh->GetMinDepthTransformed(m_mtrxWorld) : 0.0f;
}

bool CGExpSimpleGeometryR::HitTestWith(float x, float y, float* z, const CGMatrix& matrix) {
    const TVFG* mesh = PeekVFG();
    if (!mesh) return false;
    // The search and the depth below must use the same matrix, or z would belong to another
    // placement of the face. On a miss z is left unwritten.
    const CTVFGFace_* face = TVFG_FindFaceAt(*mesh, x, y, matrix);
    if (!face) return false;
    if (z) *z = TVFG_FaceDepth(*face, matrix);
    return true;
}

bool CGExpSimpleGeometryR::HitTestTransformed(float x, float y, float* z, const CGMatrix& matrix) {
    return HitTestWith(x, y, z, WorldTimes(matrix));
}

bool CGExpSimpleGeometryR::HitTest(float x, float y, float* z) { return HitTestWith(x, y, z, m_mtrxWorld); }

bool CGExpSimpleGeometryR::GetBoundsTransformed(CGRect& out, const CGMatrix& matrix) {
    const TVFG* mesh = PeekVFG();
    // Without a mesh the && stops early and out is not touched.
    return mesh && TVFG_GetBounds(*mesh, WorldTimes(matrix), out);
}

bool CGExpSimpleGeometryR::GetBounds(CGRect& out) {
    const TVFG* mesh = PeekVFG();
    return mesh && TVFG_GetBounds(*mesh, m_mtrxWorld, out);
}

bool CGExpSimpleGeometryR::IntersectsRect(CGExpSimpleGeometryR* other) {
    if (!m_pVFGR || !other) return false;
    CGRect mine;
    CGRect theirs;
    GetBounds(mine);
    other->GetBounds(theirs);
    CGBounds2D box = ToBounds(mine);
    return Bounds2D_Intersect(box, ToBounds(theirs));
}

bool CGExpSimpleGeometryR::IntersectsRectTransformed(const CGMatrix& matrix, CGExpSimpleGeometryR* other,
                                                     const CGMatrix& otherMatrix) {
    if (!m_pVFGR || !other) return false;
    CGRect mine;
    CGRect theirs;
    // Each geometry is measured with its own world matrix times its own argument, which brings
    // both rectangles into one common space before they are compared.
    GetBoundsTransformed(mine, matrix);
    other->GetBoundsTransformed(theirs, otherMatrix);
    CGBounds2D box = ToBounds(mine);
    return Bounds2D_Intersect(box, ToBounds(theirs));
}

// Colour and alpha -----------------------------------------------------------------

void CGExpSimpleGeometryR::SetAlpha(float alpha) {
    if (m_pVFGR) m_pVFGR->SetAlpha(alpha);
}

void CGExpSimpleGeometryR::SetColor(uint32_t color) {
    if (m_pVFGR) m_pVFGR->SetColor(color);
}

void CGExpSimpleGeometryR::SetMaterialFiltered(bool filtered) {
    if (CGERMaterial* material = PeekMaterial()) material->SetFiltered(filtered);
}

bool CGExpSimpleGeometryR::SetVertexAlpha(float alpha) {
    TVFG* mesh = PeekVFG();
    if (!mesh) return false;
    // This edits the vertices of the mesh, which the source record may share, whereas SetAlpha
    // leaves them alone. The result is that of the buffer copy, so false can also come after the
    // vertices have changed.
    TVFG_SetVertexAlpha(*mesh, alpha);
    return m_pVFGR->CopyFacesToVB();
}

bool CGExpSimpleGeometryR::SetVertexColor(uint32_t color) {
    TVFG* mesh = PeekVFG();
    if (!mesh) return false;
    TVFG_SetVertexColor(*mesh, color);
    return m_pVFGR->CopyFacesToVB();
}

float CGExpSimpleGeometryR::GetMeanVertexAlpha() {
    const TVFG* mesh = PeekVFG();
    // The 0 for a missing mesh looks the same as a fully transparent one.
    return mesh ? TVFG_GetMeanVertexAlpha(*mesh) : 0.0f;
}

float CGExpSimpleGeometryR::PaintAlpha(float x, float y, const CGMatrix& matrix, float radius, float strength,
                                       bool raise) {
    // Common body of the four public painting methods, which differ in matrix and direction. The
    // point is given in the space that the matrix leads to.
    TVFG* mesh = PeekVFG();
    if (!mesh) return 0.0f;
    if (raise) {
        TVFG_RaiseAlphaInCircle(*mesh, x, y, matrix, radius, strength);
    } else {
        TVFG_LowerAlphaInCircle(*mesh, x, y, matrix, radius, strength);
    }
    m_pVFGR->CopyFacesToVB();
    // Says only that there was a mesh to paint; it is 1.0 even if the circle reached no vertex.
    return 1.0f;
}

float CGExpSimpleGeometryR::RaiseAlphaAt(float x, float y, float radius, float strength) {
    return PaintAlpha(x, y, m_mtrxWorld, radius, strength, true);
}

float CGExpSimpleGeometryR::RaiseAlphaAtTransformed(float x, float y, const CGMatrix& matrix, float radius,
                                                    float strength) {
    return PaintAlpha(x, y, WorldTimes(matrix), radius, strength, true);
}

float CGExpSimpleGeometryR::LowerAlphaAt(float x, float y, float radius, float strength) {
    return PaintAlpha(x, y, m_mtrxWorld, radius, strength, false);
}

float CGExpSimpleGeometryR::LowerAlphaAtTransformed(float x, float y, const CGMatrix& matrix, float radius,
                                                    float strength) {
    return PaintAlpha(x, y, WorldTimes(matrix), radius, strength, false);
}

// Editing and saving -------------------------------------------------------------------

bool CGExpSimpleGeometryR::SwapAxes(int first, int second) {
    TVFG* mesh = PeekVFG();
    if (!mesh) return false;
    // Only these three ordered pairs change vertices. Another pair, such as (1, 0), would change
    // the matrix below but not the mesh, so callers must pass the smaller axis first.
    if (first == 0 && second == 1) TVFG_SwapXY(*mesh);
    if (first == 0 && second == 2) TVFG_SwapXZ(*mesh);
    if (first == 1 && second == 2) TVFG_SwapYZ(*mesh);
    m_pVFGR->CopyFacesToVB();
    const CGMatrix swap = SwapMatrix(first, second);
    // The swap goes on the left so that it acts first and undoes the vertex change. With X and Y,
    // vertex (1, 2, 3) is stored as (2, 1, 3); the swap matrix turns it back into (1, 2, 3), and
    // the old world matrix then places it as before. The world matrix is both operand and result
    // here.
    swap.Multiply(m_mtrxWorld, m_mtrxWorld);
    return true;
}

bool CGExpSimpleGeometryR::SwapAxesXY() { return SwapAxes(0, 1); }

bool CGExpSimpleGeometryR::SwapAxesXZ() { return SwapAxes(0, 2); }

bool CGExpSimpleGeometryR::SwapAxesYZ() { return SwapAxes(1, 2); }

bool CGExpSimpleGeometryR::SetMesh(TVFGR* mesh) {
    // Null is refused and the current render mesh stays, so this can't be used to detach it.
    if (!mesh) return false;
    m_pVFGR.Assign(mesh);
    return true;
}

bool CGExpSimpleGeometryR::SaveAsExpGeometry(CGFile* file) {
    auto* record = new CGExpSimpleGeometry();
    record->m_blDynamicVB = m_blDynamicVB;
    record->m_mtrxWorld = m_mtrxWorld;
    record->SetName(m_strID.GetText());
    // Without a render mesh the record is still written, with its own default tint and alpha and
    // no mesh.
    if (m_pVFGR) {
        record->m_dwColor = m_pVFGR->m_dwColor;
        record->m_fAlpha = m_pVFGR->m_fAlpha;
        record->SetMesh(m_pVFGR->PeekMesh());
    }
    // The result is kept in a local because the temporary record must be released before
    // returning, on failure too.
    const bool saved = record->Save(file);
    record->Release();
    return saved;
}

bool CGExpSimpleGeometryR::SaveName(CGFile* file) {
    if (!file || !file->IsOpen()) return false;
    return m_strID.Save(file);
}

// Property reflection ---------------------------------------------------------------

struct CGExpSimpleGeometryR::Rows {
    static bool DeleteMaterial(CGExpSimpleGeometryR& g) {
        // Afterwards GetPropertyClassID reports 0 for the material. The command answers true even
        // when there was no render mesh.
        if (g.m_pVFGR) g.m_pVFGR->SetMaterial(nullptr);
        return true;
    }
    // The swaps run on any write and answer true whatever they did.
    static bool SwapXY(CGExpSimpleGeometryR& g) {
        g.SwapAxesXY();
        return true;
    }
    static bool SwapXZ(CGExpSimpleGeometryR& g) {
        g.SwapAxesXZ();
        return true;
    }
    static bool SwapYZ(CGExpSimpleGeometryR& g) {
        g.SwapAxesYZ();
        return true;
    }
    // The material is read here and made by kind, never written.
    static bool GetMaterial(CGExpSimpleGeometryR& g, CEditParamValue& value) {
        value.SetObjectRef(g.PeekMaterial());
        return true;
    }
};

const CPropertyRowTable& CGExpSimpleGeometryR::GetPropertyRows() {
    using R = TPropertyRows<CGExpSimpleGeometryR>;
    using G = CGExpSimpleGeometryR;
    // The material and faces names must stay equal to the strings in IsMaterial and IsFaces,
    // because the overrides below recognise these rows by text. The faces row carries no accessor;
    // its elements go through the array methods.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"GExpSimpleGeometryR"),
        R::Field<nEPT_Bool, &G::m_blDynamicVB>(u"m_blDynamicVB", u"Dynamic VB"),
        R::Command<Rows::DeleteMaterial>(u"cmd_delete_material", u"DELETE Material"),
        R::Custom<nEPT_Object, Rows::GetMaterial>(u"m_pVFGR->m_pMaterial", u"Material"),
        R::Field<nEPT_Matrix, &G::m_mtrxWorld>(u"m_mtrxWorld", u"World matrix"),
        R::Plain(u"m_pVFGR->m_pVFG->m_arrayFaces", nEPT_Array, u"Faces"),
        R::Command<Rows::SwapXY>(u"cmd_swap_XY", u"Swap vertex X <-> Y"),
        R::Command<Rows::SwapXZ>(u"cmd_swap_XZ", u"Swap vertex X <-> Z"),
        R::Command<Rows::SwapYZ>(u"cmd_swap_YZ", u"Swap vertex Y <-> Z"),
        R::Field<nEPT_Bool, &G::m_blForceDrawWireframe>(u"m_blForceDrawWireframe", u"Draw Wireframe"),
        R::End(u"__GExpSimpleGeometryR"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

int32_t CGExpSimpleGeometryR::GetPropertyClassID(const char16_t* name) {
    if (!IsMaterial(name)) return CGExpGeometryR::GetPropertyClassID(name);
    CGERMaterial* material = PeekMaterial();
    // 0 stands for no material.
    return material ? material->GetClassID() : 0;
}

const char16_t* CGExpSimpleGeometryR::GetEditorKind(const char16_t* name) {
    if (!IsMaterial(name)) return CGExpGeometryR::GetEditorKind(name);
    // Answered whether or not a material exists, so one can be chosen for a mesh that has none.
    return u"Material_Convert";
}

int32_t CGExpSimpleGeometryR::GetObjectKindCount(const char16_t* name) {
    if (!IsMaterial(name)) return CGExpGeometryR::GetObjectKindCount(name);
    return CGExpMaterial::GetTypeCount();
}

int32_t CGExpSimpleGeometryR::GetObjectKindByIndex(const char16_t* name, int32_t index) {
    if (!IsMaterial(name)) return CGExpGeometryR::GetObjectKindByIndex(name, index);
    // Turns a position from 0 up to the count into a kind. GetObjectKindName and
    // CreatePropertyObject take that kind, not the position.
    return CGExpMaterial::TypeFromIndex(index);
}

const char16_t* CGExpSimpleGeometryR::GetObjectKindName(const char16_t* name, int32_t kind) {
    if (!IsMaterial(name)) return CGExpGeometryR::GetObjectKindName(name, kind);
    return CGExpMaterial::GetTypeName(kind);
}

bool CGExpSimpleGeometryR::CreatePropertyObject(const char16_t* name, int32_t kind) {
    if (!IsMaterial(name)) return CGExpGeometryR::CreatePropertyObject(name, kind);
    // Tested first because the render mesh is what holds the material.
    if (!m_pVFGR) return false;
    CGExpMaterial* record = CGExpMaterial::Create(kind);
    if (!record) return false;
    CGERMaterial* material = CGERMaterial::CreateFromExpMaterial(true, record, m_pRenderer.Peek());
    // The record is needed only for the conversion, so it is released before the result is tested
    // and neither path leaks it. Until SetMaterial runs, a failure leaves the old material in
    // place.
    record->Release();
    if (!material) return false;
    m_pVFGR->SetMaterial(material);
    // Gives up the count from the creation; the render mesh keeps the material alive with its own.
    material->Release();
    return true;
}

int32_t CGExpSimpleGeometryR::GetArrayElementType(const char16_t* name) {
    if (!IsFaces(name)) return CGExpGeometryR::GetArrayElementType(name);
    return nEPT_Face;
}

int32_t CGExpSimpleGeometryR::GetArraySize(const char16_t* name) {
    if (!IsFaces(name)) return CGExpGeometryR::GetArraySize(name);
    const TVFG* mesh = PeekVFG();
    return mesh ? mesh->GetFaceCount() : 0;
}

bool CGExpSimpleGeometryR::SetArrayElement(const char16_t* name, int32_t index, const CEditParamValue& value) {
    if (!IsFaces(name)) return CGExpGeometryR::SetArrayElement(name, index, value);
    TVFG* mesh = PeekVFG();
    CTVFGFace_* face = mesh ? mesh->GetFaces().GetItemAddress(index) : nullptr;
    // A null face means no mesh or an index the array refuses. The type test keeps the copy from
    // reading words that some other kind of value left in m_arrFace.
    if (!face || value.m_nType != nEPT_Face) return false;
    std::memcpy(face, value.m_arrFace, sizeof(CTVFGFace_));
    return true;
}

bool CGExpSimpleGeometryR::GetArrayElement(const char16_t* name, int32_t index, CEditParamValue& value) {
    if (!IsFaces(name)) return CGExpGeometryR::GetArrayElement(name, index, value);
    const TVFG* mesh = PeekVFG();
    const CTVFGFace_* face = mesh ? mesh->GetFaces().GetItemAddress(index) : nullptr;
    // Returns before value is touched, so on failure the caller's value keeps its old type and
    // content.
    if (!face) return false;
    value.m_nType = nEPT_Face;
    std::memcpy(value.m_arrFace, face, sizeof(CTVFGFace_));
    return true;
}

}  // namespace KV3
