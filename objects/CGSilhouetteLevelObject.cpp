// The silhouette object: a hidden-object item shown first as a silhouette.
#include "objects/CGSilhouetteLevelObject.h"

#include "foundation/CEditParamValue.h"
#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"
#include "objects/GeometryObjectParts.h"
#include "render/CGExpSimpleGeometryR.h"
#include "scene/CGCmdEvent.h"
#include "scene/EventEditTables.h"
#include "scene/LevelObjectClassIds.h"
#include "objects/ObjectMath.h"

namespace KV3 {
namespace {

// Shows one of three shared geometries, picked from the view mode and the state, under one
// position, scale and rotation. Position, depth, hit test, bounds and drawing go through that
// pick, so a change of mode or state moves the results of all of them together. The mouse handlers
// set a hover flag that Render turns into a faint hint, and ExecuteEvent flips the state. Saving
// and loading use the same item order on both sides, the base part first, so a field added to one
// side has to be added at the same place in the other.
constexpr uint32_t kSilhouetteOwnFlags = EGLevObjFlags_WantUI | EGLevObjFlags_Enable | EGLevObjFlags_Visible;
constexpr int32_t kSilhouetteViewFrame = 0;
constexpr int32_t kSilhouetteViewMouseCursor = 1;
constexpr int32_t kSilhouetteViewInventory = 2;

// Names and values pair up by index: "Silhouette" is 0 and "Normal" is 1.
constexpr const char16_t* kStateNames[] = {u"Silhouette", u"Normal"};
constexpr int32_t kStateValues[] = {CGSilhouetteLevelObject::kStateSilhouette, CGSilhouetteLevelObject::kStateNormal};
// The key must stay equal to the name of the state row in GetPropertyRows, because FindEnum looks
// the choices up by that name.
constexpr SEditChoices kSilhouetteEnums[] = {EditChoices(u"m_nState", kStateNames, kStateValues)};

}  // namespace

CGSilhouetteLevelObject::CGSilhouetteLevelObject() : CGLevelObject(EGLevObjCLSID_Silhouette) {
    // Or-ed in, so bits the base constructor has set stay. The same bits go into both masks.
    m_nFlags |= kSilhouetteOwnFlags;
    m_nAvailableFlags |= kSilhouetteOwnFlags;
    m_nInventoryCategory = kSilhouetteItems;
}

// The qualified name binds the call to this class; during destruction an override in a derived
// class could not run anyway.
CGSilhouetteLevelObject::~CGSilhouetteLevelObject() { CGSilhouetteLevelObject::CleanUp(); }

CGExpSimpleGeometryR* CGSilhouetteLevelObject::GetCurrentGeometry() const {
    CGExpSimpleGeometryR* chosen = nullptr;
    if (m_nViewMode == kSilhouetteViewFrame || m_nViewMode == kSilhouetteViewInventory) {
        // Any state other than kStateSilhouette counts as normal here, so a state of 5 read from a
        // record would pick the real picture.
        chosen = m_nState != kStateSilhouette ? m_pGeometry.Peek() : m_pSilGeometry.Peek();
    }
    if (m_nViewMode == kSilhouetteViewMouseCursor) chosen = m_pMouseGeometry.Peek();
    if (chosen) return chosen;
    // Reached when the picked geometry is empty or the view mode is none of the three. With no
    // silhouette picture, for example, a silhouette in Frame mode shows the real one. The result
    // is null only when all three fields are empty, so callers must expect null.
    if (m_pGeometry) return m_pGeometry.Peek();
    if (m_pSilGeometry) return m_pSilGeometry.Peek();
    return m_pMouseGeometry.Peek();
}

// Works from the raw m_vPos, without the placement offset that GetPosition adds.
CGMatrix CGSilhouetteLevelObject::BuildLocalMatrix() const {
    CGMatrix local;
    local.SetScaleRotateZTranslate(m_vScale, m_fAngleZ, m_vPos);
    return local;
}

// With a scale of 2 and a fade scale of 0.5 the drawn scale is 1 on each axis. The position is
// left out because Render hands m_vPos to the drawing helper separately.
CGMatrix CGSilhouetteLevelObject::BuildRenderMatrix() const {
    const float f = m_fFadeScale;
    CGMatrix render;
    render.SetScaleRotateZTranslate({m_vScale.x * f, m_vScale.y * f, m_vScale.z * f}, m_fAngleZ, {});
    return render;
}

void CGSilhouetteLevelObject::SetGeometry(CGExpSimpleGeometryR* geometry) { m_pGeometry.Assign(geometry); }

void CGSilhouetteLevelObject::SetSilGeometry(CGExpSimpleGeometryR* geometry) { m_pSilGeometry.Assign(geometry); }

void CGSilhouetteLevelObject::SetMouseGeometry(CGExpSimpleGeometryR* geometry) { m_pMouseGeometry.Assign(geometry); }

bool CGSilhouetteLevelObject::OnMouseMove(float, float, uint32_t) {
    // The flag is not cleared when the state switches to normal during a hover; Render tests the
    // state again, so no hint appears then.
    if (!m_blHover && m_nState == kStateSilhouette) m_blHover = true;
    return true;
}

bool CGSilhouetteLevelObject::OnMouseLBtnDown(float x, float y, uint32_t keys) { return OnMouseMove(x, y, keys); }

bool CGSilhouetteLevelObject::OnMouseLeave(float, float, uint32_t) {
    m_blHover = false;
    return true;
}

void CGSilhouetteLevelObject::ExecuteEvent(CGEvent* event) {
    if (!event) return;
    // The cast is tried for the command kind alone; for other events command stays null and the
    // switch below is skipped.
    auto* command = event->GetKind() == EGLEID_CmdEvent ? dynamic_cast<CGCmdEvent*>(event) : nullptr;
    if (command && command->m_nCmdID == EGCEC_NextState) {
        // State 0 becomes 1, and any other value goes back to 0.
        m_nState = m_nState == kStateSilhouette ? kStateNormal : kStateSilhouette;
        event->SetProcessed(true);
    }
    CGLevelObject::ExecuteEvent(event);
}

int32_t CGSilhouetteLevelObject::GetPropertyClassID(const char16_t* name) {
    if (!name) return 0;
    for (const char16_t* geometry : {u"m_pGeometry", u"m_pSilGeometry", u"m_pMouseGeometry"}) {
        if (Str_Compare(name, geometry) == 0) return CGExpSimpleGeometryR::kClassID;
    }
    return CGLevelObject::GetPropertyClassID(name);
}

// Gives out pointers to the live members, so a write through them takes effect at once and they
// are valid only as long as this object. The angle behind the pointer is in radians, while the
// property row shows degrees. IsControllableParam relies on null for other names.
void* CGSilhouetteLevelObject::GetParamAddress(const char16_t* name) {
    if (!name) return nullptr;
    if (Str_Compare(name, u"m_vPos") == 0) return &m_vPos;
    if (Str_Compare(name, u"m_vScale") == 0) return &m_vScale;
    if (Str_Compare(name, u"m_fAngleZ") == 0) return &m_fAngleZ;
    return nullptr;
}

// Adds GetPosition, placement offset included, whereas GetWorldMatrix starts from m_vPos alone.
CGVector3 CGSilhouetteLevelObject::GetWorldPosition() { return CGLevelObject::GetWorldPosition() + GetPosition(); }

CGMatrix* CGSilhouetteLevelObject::GetWorldMatrix(CGMatrix& out) {
    // The local matrix is written to out before the parent step, so out is changed even when null
    // is returned.
    out = BuildLocalMatrix();
    return ApplyParentWorld(out);
}

// Drops the three references and resets the placement. State, hover, name and active rectangle are
// not reset here.
void CGSilhouetteLevelObject::CleanUp() {
    m_pGeometry.Assign(nullptr);
    m_pSilGeometry.Assign(nullptr);
    m_pMouseGeometry.Assign(nullptr);
    m_vPos = {};
    m_vScale = {1.0f, 1.0f, 1.0f};
    m_fAngleZ = 0.0f;
    CGLevelObject::CleanUp();
}

void CGSilhouetteLevelObject::SetViewMode(int32_t mode) {
    // The placement offset depends on the current geometry, which may change with the mode, so
    // m_vPos is corrected to keep GetPosition the same. With m_vPos.x 100 and an offset of 10 the
    // position is 110; if the new geometry has an offset of 4 it reads 104, the difference of 6 is
    // added, and m_vPos.x 106 gives 110 again.
    const CGVector3 before = GetPosition();
    CGLevelObject::SetViewMode(mode);
    m_vPos = m_vPos + (before - GetPosition());
}

CGVector3 CGSilhouetteLevelObject::GetPosition() {
    return m_vPos + GeometryObject_PlacementOffset(GetCurrentGeometry());
}

// The inverse of GetPosition, except in cursor mode, where the drag delta comes on top: with an
// offset of 10 and a delta of 3, setting 110 stores 103 and GetPosition then answers 113.
void CGSilhouetteLevelObject::SetPosition(const CGVector3& position) {
    m_vPos = position - GeometryObject_PlacementOffset(GetCurrentGeometry());
    if (m_nViewMode == kSilhouetteViewMouseCursor) m_vPos = m_vPos + m_vDragPosDelta;
}

CGLevelObject* CGSilhouetteLevelObject::Duplicate() {
    auto* copy = new CGSilhouetteLevelObject();
    copy->m_strName.Assign(m_strName);
    copy->m_strName.Append(u"_clone");
    copy->m_vPos = m_vPos;
    copy->m_vScale = m_vScale;
    copy->m_fAngleZ = m_fAngleZ;
    // Both objects now refer to the same geometry instances, so an alpha or world matrix set
    // through one is seen by the other.
    copy->m_pGeometry.Assign(m_pGeometry.Peek());
    copy->m_pSilGeometry.Assign(m_pSilGeometry.Peek());
    copy->m_pMouseGeometry.Assign(m_pMouseGeometry.Peek());
    copy->m_rcActiveRect = m_rcActiveRect;
    copy->m_blEnableActiveRect = m_blEnableActiveRect;
    copy->m_fSilAlpha = m_fSilAlpha;
    copy->CGLevelObject::CopyFrom(this);
    return copy;
}

bool CGSilhouetteLevelObject::Render(CGERenderer* renderer) {
    CGExpSimpleGeometryR* geometry = GetCurrentGeometry();
    // The hint while hovered: the real picture faintly, under its own placement.
    auto hint = [&](const CGMatrix& placement, float alpha) {
        if (!m_blHover || m_nState != kStateSilhouette || !m_pGeometry) return;
        CGExpSimpleGeometryR* real = m_pGeometry.Peek();
        // Kept and put back after drawing because the geometry may be shared with other objects.
        const CGMatrix current = real->m_mtrxWorld;
        // Without a silhouette picture the real one is itself the current geometry; it then takes
        // the placement handed in by the drawing helper instead of its stored matrix.
        if (real == geometry) real->m_mtrxWorld = placement;
        // With m_fSilAlpha 0.075 and an alpha of 0.8 the hint is drawn at 0.06. This alpha is not
        // put back here; Update sets it again from m_fCurAlpha.
        real->SetAlpha(m_fSilAlpha * alpha);
        real->Render(renderer);
        real->m_mtrxWorld = current;
    };
    return GeometryObject_Render(*this, renderer, geometry, m_vPos, BuildRenderMatrix(), m_blShowActiveRect,
                                 m_rcActiveRect, kActiveRectColor, hint);
}

bool CGSilhouetteLevelObject::Update(int32_t frameId, float seconds) {
    // A true from the base ends the update and is passed on, leaving the geometry alphas as they
    // were.
    if (CGLevelObject::Update(frameId, seconds)) return true;
    GeometryObject_SetAlpha({m_pGeometry.Peek(), m_pSilGeometry.Peek(), m_pMouseGeometry.Peek()}, m_fCurAlpha);
    return false;
}

float CGSilhouetteLevelObject::GetZ() { return GeometryObject_Z(GetCurrentGeometry(), BuildLocalMatrix()); }

// Tests against the local matrix, not the render matrix, so the fade scale changes the look but
// not the area that can be hit.
bool CGSilhouetteLevelObject::HitTest(float x, float y, float* z) {
    return GeometryObject_HitTest(GetCurrentGeometry(), m_blEnableActiveRect, m_rcActiveRect, BuildLocalMatrix(), x, y,
                                  z);
}

bool CGSilhouetteLevelObject::GetRect(CGRect& out, bool world) {
    CGMatrix m;
    // A null from GetWorldMatrix falls back to local bounds; the matrix is rebuilt because the
    // failed call has already written to it.
    if (!world || !GetWorldMatrix(m)) m = BuildLocalMatrix();
    GeometryObject_Bounds(GetCurrentGeometry(), m_blEnableActiveRect, m_rcActiveRect, m, out);
    return true;
}

void CGSilhouetteLevelObject::OnLoadResources() {
    // Covers all three geometries, not just the current one, because a change of state or view
    // mode may show another without a new load.
    GeometryObject_CreateVB({m_pGeometry.Peek(), m_pSilGeometry.Peek(), m_pMouseGeometry.Peek()}, m_pRenderer);
}

void CGSilhouetteLevelObject::OnRecreateResources(CGERenderer* renderer, int32_t type) {
    GeometryObject_CreateResources({m_pGeometry.Peek(), m_pSilGeometry.Peek(), m_pMouseGeometry.Peek()},
                                    renderer, type);
}

void CGSilhouetteLevelObject::OnFreeResources(CGERenderer* renderer, int32_t type) {
    GeometryObject_ReleaseResources({m_pGeometry.Peek(), m_pSilGeometry.Peek(), m_pMouseGeometry.Peek()},
                                     renderer, type);
}

const SEditChoices* CGSilhouetteLevelObject::FindEnum(const char16_t* name) {
    const SEditChoices* own = EditChoices_Find(kSilhouetteEnums, name);
    return own ? own : CGLevelObject::FindEnum(name);
}

// A present flag and, when set, a geometry record; a record that gives no
// drawable geometry leaves the field empty.
bool CGSilhouetteLevelObject::TransferGeometry(CRecordTransfer& t, CGCountedRef<CGExpSimpleGeometryR>& field) {
    // When writing, the flag comes from the field. The body dereferences the field, so it relies
    // on running only when the flag is set.
    bool present = static_cast<bool>(field);
    return t.Optional(present, [&] {
        if (t.IsWriting()) return field->SaveAsExpGeometry(&t.File());
        return GeometryObject_ReadGeometry(t.File(), field, m_pRenderer, nullptr);
    });
}

// The single results are dropped because t.Ok() reports a failure at the end. The order real,
// silhouette, mouse is part of the file format.
bool CGSilhouetteLevelObject::TransferGeometries(CRecordTransfer& t) {
    TransferGeometry(t, m_pGeometry);
    TransferGeometry(t, m_pSilGeometry);
    TransferGeometry(t, m_pMouseGeometry);
    return t.Ok();
}

bool CGSilhouetteLevelObject::Save(CGFile* file) {
    if (!CGLevelObject::Save(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kOwnVersion);
    t.Version();
    t.String(m_strName);
    t.Vector3(m_vPos);
    t.Vector3(m_vScale);
    t.Float(m_fAngleZ);
    TransferGeometries(t);
    t.Rect(m_rcActiveRect);
    t.Bool(m_blEnableActiveRect);
    t.Int32(m_nState);
    t.Float(m_fSilAlpha);
    return t.Ok();
}

bool CGSilhouetteLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) {
    if (!CGLevelObject::Load(file, renderer, sound, loadResources)) return false;
    // Must read the items in exactly the order Save writes them. They go straight into the
    // members, so a failed read can leave some already replaced.
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    t.Version();
    t.String(m_strName);
    t.Vector3(m_vPos);
    t.Vector3(m_vScale);
    t.Float(m_fAngleZ);
    TransferGeometries(t);
    t.Rect(m_rcActiveRect);
    t.Bool(m_blEnableActiveRect);
    t.Int32(m_nState);
    t.Float(m_fSilAlpha);
    return t.Ok();
}

bool CGSilhouetteLevelObject::TransferStateFields(CRecordTransfer& t) {
    // Written as the leading 1; when reading, it takes the stored word, which is not compared with
    // anything.
    int32_t one = 1;
    // One expression serves both directions and stops at the first failed item. The geometries are
    // missing because they go into the second stream.
    return t.Int32(one) && t.String(m_strName) && t.Vector3(m_vPos) && t.Vector3(m_vScale) && t.Float(m_fAngleZ) &&
           t.Rect(m_rcActiveRect) && t.Bool(m_blEnableActiveRect) && t.Int32(m_nState) && t.Float(m_fSilAlpha);
}

bool CGSilhouetteLevelObject::SaveState(CGFile* state, CGFile* second) {
    if (!CGLevelObject::SaveState(state, second)) return true;
    CRecordTransfer t = CRecordTransfer::Writer(*state);
    if (!TransferStateFields(t)) return false;
    if (!IsOpen(second)) return true;
    CRecordTransfer s = CRecordTransfer::Writer(*second);
    int32_t one = 1;
    s.Int32(one);
    return TransferGeometries(s);
}

bool CGSilhouetteLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                                        bool loadResources) {
    if (!CGLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*state);
    if (!TransferStateFields(t)) return false;
    // Without an open second stream the load still succeeds and the present geometries stay.
    if (!IsOpen(second)) return true;
    CRecordTransfer s = CRecordTransfer::Reader(*second);
    int32_t word = 0;
    // The word is not used, but it has to be read so that the geometries start at the right place.
    s.Int32(word);
    return TransferGeometries(s);
}

struct CGSilhouetteLevelObject::Rows {
    // The member holds radians and the editor sees degrees: 90 in the row is stored as about
    // 1.5708.
    static float Degrees(CGSilhouetteLevelObject& o) { return o.m_fAngleZ * kDegreesPerRadian; }
    static void SetDegrees(CGSilhouetteLevelObject& o, float degrees) { o.m_fAngleZ = degrees * kRadiansPerDegree; }

    template <CGCountedRef<CGExpSimpleGeometryR> CGSilhouetteLevelObject::*Field>
    static bool Get(CGSilhouetteLevelObject& o, CEditParamValue& value) {
        value.SetObjectRef((o.*Field).Peek());
        return true;
    }
    // Object values only: a value of another type, or another object than a
    // geometry, is taken without effect.
    template <CGCountedRef<CGExpSimpleGeometryR> CGSilhouetteLevelObject::*Field>
    static bool Set(CGSilhouetteLevelObject& o, const CEditParamValue& value) {
        if (value.m_nType != nEPT_Object) return true;
        auto* geometry = dynamic_cast<CGExpSimpleGeometryR*>(value.m_Object.Peek());
        // An empty object value passes this test with a null geometry, so writing it clears the
        // field.
        if (value.m_Object && !geometry) return true;
        (o.*Field).Assign(geometry);
        return true;
    }
    static bool DeleteSilGeometry(CGSilhouetteLevelObject& o) {
        o.m_pSilGeometry.Assign(nullptr);
        return true;
    }
    static bool SetActiveByBounds(CGSilhouetteLevelObject& o) {
        CGExpSimpleGeometryR* geometry = o.GetCurrentGeometry();
        // Without a geometry the rectangle keeps its values, but the base command below still
        // runs.
        if (geometry) geometry->GetBounds(o.m_rcActiveRect);
        CEditParamValue value;
        value.SetBool(true);
        // The qualified call goes straight to the base's handling of the same command name instead
        // of dispatching back to this class.
        o.CGLevelObject::SetProperty(u"cmd_set_active_by_bound_rect", value);
        return true;
    }
};

const CPropertyRowTable& CGSilhouetteLevelObject::GetPropertyRows() {
    using R = TPropertyRows<CGSilhouetteLevelObject>;
    using O = CGSilhouetteLevelObject;
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Silhouette Level Object"),
        R::Field<nEPT_Vector3, &O::m_vPos>(u"m_vPos", u"Position"),
        R::Field<nEPT_Vector3, &O::m_vScale>(u"m_vScale", u"Scale"),
        R::Access<nEPT_Float, Rows::Degrees, Rows::SetDegrees>(u"m_fAngleZ", u"AngleZ"),
        EditRow_AnyTag(R::Custom<nEPT_Object, Rows::Get<&O::m_pGeometry>, Rows::Set<&O::m_pGeometry>>(
            u"m_pGeometry", u"Geometry")),
        EditRow_AnyTag(R::Custom<nEPT_Object, Rows::Get<&O::m_pSilGeometry>, Rows::Set<&O::m_pSilGeometry>>(
            u"m_pSilGeometry", u"SilGeometry")),
        EditRow_AnyTag(R::Custom<nEPT_Object, Rows::Get<&O::m_pMouseGeometry>, Rows::Set<&O::m_pMouseGeometry>>(
            u"m_pMouseGeometry", u"MouseGeometry")),
        EditRow_ShownAs(R::Field<nEPT_Int, &O::m_nState>(u"m_nState", u"State"), nEPT_Enum),
        R::Field<nEPT_Float, &O::m_fSilAlpha>(u"m_fSilAlpha", u"SilAlpha"),
        R::Field<nEPT_Bool, &O::m_blEnableActiveRect>(u"m_blEnableActiveRect", u"EnableActiveRect"),
        R::Field<nEPT_Rect, &O::m_rcActiveRect>(u"m_rcActiveRect", u"ActiveRect"),
        R::Field<nEPT_Bool, &O::m_blShowActiveRect>(u"m_blShowActiveRect", u"ShowActiveRect"),
        R::Command<Rows::SetActiveByBounds>(u"cmd_set_active_by_bound_rect", u"SetActiveRectByBound"),
        R::End(u"__Silhouette Level Object"),
        // Not listed: a write of any value drops the silhouette picture.
        R::Command<Rows::DeleteSilGeometry>(u"m_pSmallGeometryDelete", nullptr).Unlisted(),
    };
    // Static, so the returned reference stays valid after the call and all objects share one
    // table.
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

}  // namespace KV3
