// The active mesh: a triangle mesh of the scene that takes the mouse.
#include "objects/CGActiveMeshLevelObject.h"

#include "foundation/CGFile.h"
#include "foundation/CGMatrix.h"
#include "foundation/CGRect.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"
#include "render/CGERenderer.h"
#include "render/CGExpGeometry.h"
#include "render/CGExpSimpleGeometryR.h"
#include "scene/LevelObjectClassIds.h"
#include "objects/ObjectMath.h"

namespace KV3 {
namespace {

constexpr uint32_t kActiveMeshOwnFlags =
    EGLevObjFlags_Visible | EGLevObjFlags_Enable | EGLevObjFlags_UILogicClick | EGLevObjFlags_UILogicDrag;

}  // namespace

// The base receives the factory id, which is a different number from the kClassID that GetClassID
// returns.
CGActiveMeshLevelObject::CGActiveMeshLevelObject() : CGLevelObject(EGLevObjCLSID_ActiveMesh), m_strID(u"mesh_") {
    // The flags are added with OR, so whatever the base constructor set in either word is kept.
    m_nFlags |= kActiveMeshOwnFlags;
    m_nAvailableFlags |= kActiveMeshOwnFlags;
}

// The qualified call names this class's own CleanUp: a destructor does not dispatch to overrides
// in derived classes, whose parts are already gone.
CGActiveMeshLevelObject::~CGActiveMeshLevelObject() { CGActiveMeshLevelObject::CleanUp(); }

// Null is accepted and empties the reference. The material is removed from the geometry's own
// mesh, not from a copy, so other holders of the same geometry see the change too.
void CGActiveMeshLevelObject::SetGeometry(CGExpSimpleGeometryR* geometry) {
    m_pGeom.Assign(geometry);
    if (geometry && geometry->PeekMesh()) geometry->PeekMesh()->SetMaterial(nullptr);
}

CGVector3 CGActiveMeshLevelObject::GetWorldPosition() { return CGLevelObject::GetWorldPosition() + m_vPos; }

// Drops the geometry before the base cleans up. The name, position and drawing flag keep their
// values.
void CGActiveMeshLevelObject::CleanUp() {
    m_pGeom.Assign(nullptr);
    CGLevelObject::CleanUp();
}

// Own fields are copied one by one because this class has no CopyFrom of its own; the base call
// adds the common part. A mesh named "mesh_door" yields "mesh_door_clone". The result comes from
// new and is handed to the caller.
CGLevelObject* CGActiveMeshLevelObject::Duplicate() {
    auto* copy = new CGActiveMeshLevelObject();
    CGString name(m_strID);
    name.Append(u"_clone");
    copy->SetName(name.GetText());
    copy->m_vPos = m_vPos;
    // Assigned directly rather than through SetGeometry: the material was already taken off when
    // the source received this geometry.
    copy->m_pGeom.Assign(m_pGeom.Peek());
    copy->m_blEnableDrawing = m_blEnableDrawing;
    copy->CGLevelObject::CopyFrom(this);
    return copy;
}

// The early return comes before the push, so push and pop stay paired. True means that drawing was
// on, even when there is no geometry to outline.
bool CGActiveMeshLevelObject::Render(CGERenderer* renderer) {
    if (!renderer || !m_blEnableDrawing) return false;
    renderer->PushWorldMatrix();
    // Uses m_vPos, not the world position, because the move is multiplied onto the world matrix
    // already current; adding the parent's position here would count it twice if that matrix holds
    // it.
    renderer->MultiplyWorldMatrix(Translation(m_vPos));
    renderer->ApplyTransforms();
    if (m_pGeom) m_pGeom->RenderWireframe(renderer, kOutlineColor);
    renderer->PopWorldMatrix();
    return true;
}

// Tests against m_vPos alone, so x and y must be given relative to the parent's position. The
// drawing flag plays no part: an undrawn mesh can still be hit.
bool CGActiveMeshLevelObject::HitTest(float x, float y, float* z) {
    return m_pGeom && m_pGeom->HitTestTransformed(x, y, z, Translation(m_vPos));
}

// Without geometry, out is left as it was.
bool CGActiveMeshLevelObject::GetRect(CGRect& out, bool world) {
    if (!m_pGeom) return false;
    return m_pGeom->GetBoundsTransformed(out, Translation(world ? GetWorldPosition() : m_vPos));
}

void CGActiveMeshLevelObject::OnLoadResources() {
    // Uses the renderer remembered by Load or LoadState, as this call brings none.
    if (m_pGeom) m_pGeom->CreateVB(m_pRenderer);
}

// The present flag and, when set, the geometry record. A record that gives
// no drawable mesh (another kind of geometry, or no renderer to build it
// with) is read past and leaves the mesh without geometry.
bool CGActiveMeshLevelObject::TransferGeometry(CRecordTransfer& t, CGERenderer* renderer) {
    bool present = static_cast<bool>(m_pGeom);
    return t.Optional(present, [&] {
        // When writing, present came from m_pGeom, so the pointer is not null here. The renderer
        // is not used on this path, which is why the saving methods pass nullptr.
        if (t.IsWriting()) return m_pGeom->SaveAsExpGeometry(&t.File());
        CGExpGeometry* record = CGExpGeometry::Read(&t.File());
        if (!record) return false;
        CGExpSimpleGeometryR* geometry = CGExpSimpleGeometryR::CreateFromGeometry(record, renderer, false);
        // The record is needed just to build the geometry, so its reference is given back at once,
        // whether or not the build succeeded.
        record->Release();
        // SetGeometry must come before the Release below: it takes its own reference first, so
        // giving up the local one does not destroy a geometry that was accepted. A geometry
        // without a mesh is replaced by null and let go.
        SetGeometry(geometry && geometry->PeekMesh() ? geometry : nullptr);
        if (geometry) geometry->Release();
        return true;
    });
}

// The field order is the file format and must stay the same as in Load. The geometry sits between
// position and drawing flag here, unlike in SaveState, where it goes to the second stream.
bool CGActiveMeshLevelObject::Save(CGFile* file) {
    if (!CGLevelObject::Save(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file);
    int32_t version = kOwnVersion;
    t.Int32(version);
    t.String(m_strID);
    t.Vector3(m_vPos);
    TransferGeometry(t, nullptr);
    t.Bool32(m_blEnableDrawing);
    return t.Ok();
}

bool CGActiveMeshLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) {
    if (!CGLevelObject::Load(file, renderer, sound, loadResources)) return false;
    // Kept for OnLoadResources, which may have to build the vertex buffer later.
    m_pRenderer = renderer;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    int32_t version = 0;
    t.Int32(version);
    t.String(m_strID);
    t.Vector3(m_vPos);
    TransferGeometry(t, renderer);
    t.Bool32(m_blEnableDrawing);
    return t.Ok();
}

bool CGActiveMeshLevelObject::SaveState(CGFile* state, CGFile* second) {
    if (!CGLevelObject::SaveState(state, second)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*state);
    int32_t version = kOwnVersion;
    t.Int32(version);
    t.String(m_strID);
    t.Vector3(m_vPos);
    t.Bool32(m_blEnableDrawing);
    // One return serves two cases: false if writing the state failed, true if it succeeded and
    // there is no open second stream. The geometry is then not saved, and that is no error.
    if (!t.Ok() || !IsOpen(second)) return t.Ok();
    CRecordTransfer s = CRecordTransfer::Writer(*second);
    int32_t one = 1;
    s.Int32(one);
    TransferGeometry(s, nullptr);
    return s.Ok();
}

bool CGActiveMeshLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                                        bool loadResources) {
    if (!CGLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
    m_pRenderer = renderer;
    CRecordTransfer t = CRecordTransfer::Reader(*state);
    int32_t version = 0;
    t.Int32(version);
    t.String(m_strID);
    t.Vector3(m_vPos);
    t.Bool32(m_blEnableDrawing);
    if (!t.Ok() || !IsOpen(second)) return t.Ok();
    CRecordTransfer s = CRecordTransfer::Reader(*second);
    // Matches the int32 1 that SaveState puts first. The value is not checked, but it must be
    // consumed so that the geometry's present flag is read from the right place.
    int32_t word = 0;
    s.Int32(word);
    TransferGeometry(s, renderer);
    return s.Ok();
}

// Nested in the class so that the row accessors can reach the private m_pGeom.
struct CGActiveMeshLevelObject::Rows {
    static bool GetGeometry(CGActiveMeshLevelObject& o, CEditParamValue& value) {
        value.SetObjectRef(o.m_pGeom.Peek());
        return true;
    }
    // An empty reference leaves the geometry; an object of another class is
    // refused.
    static bool SetGeometry(CGActiveMeshLevelObject& o, const CEditParamValue& value) {
        if (!value.m_Object) return true;
        auto* geometry = dynamic_cast<CGExpSimpleGeometryR*>(value.m_Object.Peek());
        if (!geometry) return false;
        // Goes through SetGeometry rather than the reference itself, so a geometry chosen in the
        // editor loses its material as a loaded one does.
        o.SetGeometry(geometry);
        return true;
    }
};

// The rows are constexpr statics, so all objects share one table and the returned reference stays
// valid for the whole run.
const CPropertyRowTable& CGActiveMeshLevelObject::GetPropertyRows() {
    using R = TPropertyRows<CGActiveMeshLevelObject>;
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"ActiveRect Object"),
        R::Field<nEPT_Vector3, &CGActiveMeshLevelObject::m_vPos>(u"m_vPos", u"Position"),
        R::Custom<nEPT_Object, Rows::GetGeometry, Rows::SetGeometry>(u"m_pGeom", u"Geometry"),
        R::Field<nEPT_Bool, &CGActiveMeshLevelObject::m_blEnableDrawing>(u"m_blEnableDrawing", u"EnableDrawing"),
        R::End(u"__ActiveRect Object"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

int32_t CGActiveMeshLevelObject::GetPropertyClassID(const char16_t* name) {
    // The text must equal the name of the geometry row above. Other names, and null, go on to the
    // base class.
    if (name && Str_Compare(name, u"m_pGeom") == 0) return CGExpSimpleGeometryR::kClassID;
    return CGLevelObject::GetPropertyClassID(name);
}

}  // namespace KV3
