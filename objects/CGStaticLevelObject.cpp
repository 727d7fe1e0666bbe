// The static object: a picture of the scene with three geometries chosen
// by the view mode.
#include "objects/CGStaticLevelObject.h"

#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"
#include "objects/GeometryObjectParts.h"
#include "render/CGExpSimpleGeometryR.h"
#include "scene/LevelObjectClassIds.h"
#include "objects/ObjectMath.h"

namespace KV3 {
namespace {

// Draws, places and hit-tests a picture that can switch between three geometries. Nearly
// everything goes through GetCurrentGeometry, which picks one from m_nViewMode and falls back to
// another when that one is missing. m_vPos is the raw position, while GetPosition and SetPosition
// work with the position after the geometry's placement offset, so a change of geometry has to be
// balanced in m_vPos. Saving and loading handle the plain fields directly and pass the geometries
// through TransferGeometries, in one fixed order. The constants here are the values of
// m_nViewMode.
constexpr int32_t kViewFrame = 0;
constexpr int32_t kViewMouseCursor = 1;
constexpr int32_t kViewInventory = 2;

}  // namespace

CGStaticLevelObject::CGStaticLevelObject() : CGLevelObject(EGLevObjCLSID_Static) {
    m_nFlags |= EGLevObjFlags_Visible;
}

CGStaticLevelObject::~CGStaticLevelObject() { CGStaticLevelObject::CleanUp(); }

// The result can differ from what the mode asks for. With mode 1 and only an inventory geometry,
// chosen stays null, the frame test fails and the inventory geometry is returned. A mode outside 0
// to 2 takes the same fallback path.
CGExpSimpleGeometryR* CGStaticLevelObject::GetCurrentGeometry() const {
    CGExpSimpleGeometryR* chosen = nullptr;
    const int32_t mode = m_nViewMode;
    if (mode == kViewFrame) chosen = m_pGeometry.Peek();
    if (mode == kViewMouseCursor) chosen = m_pMouseGeometry.Peek();
    if (mode == kViewInventory) chosen = m_pSmallGeometry.Peek();
    if (chosen) return chosen;
    if (m_pGeometry) return m_pGeometry.Peek();
    if (m_pSmallGeometry) return m_pSmallGeometry.Peek();
    return m_pMouseGeometry.Peek();
}

// Hit tests, bounds, z and the world matrix start from this matrix. It leaves out the fade and
// hover scales, so the clickable area does not grow or shrink with those effects.
CGMatrix CGStaticLevelObject::BuildLocalMatrix() const {
    CGMatrix local;
    local.SetScaleRotateZTranslate(m_vScale, m_fAngleZ, m_vPos);
    return local;
}

CGMatrix CGStaticLevelObject::BuildRenderMatrix() const {
    // With a fade scale of 0.5, a hover scale of 1.2 and a scale of (2, 2, 1), grow is 0.6 and the
    // drawn scale is (1.2, 1.2, 0.5). The translation stays zero because Render passes m_vPos
    // separately.
    const float grow = m_fFadeScale * m_fHoverScale;
    CGMatrix render;
    render.SetScaleRotateZTranslate({m_vScale.x * grow, m_vScale.y * grow, m_vScale.z * m_fFadeScale}, m_fAngleZ,
                                    {});
    return render;
}

void CGStaticLevelObject::SetGeometry(CGExpSimpleGeometryR* geometry) {
    m_pGeometry.Assign(geometry);
    // An existing name is kept, so swapping the picture later does not rename the object.
    if (geometry && m_strName.GetLength() == 0) m_strName.Assign(geometry->GetName());
}

void CGStaticLevelObject::SetSmallGeometry(CGExpSimpleGeometryR* geometry) { m_pSmallGeometry.Assign(geometry); }

void CGStaticLevelObject::SetMouseGeometry(CGExpSimpleGeometryR* geometry) { m_pMouseGeometry.Assign(geometry); }

const char16_t* CGStaticLevelObject::GetName() {
    if (!m_pGeometry) return u"NULL geometry pointer";
    return m_strName.GetText();
}

void CGStaticLevelObject::SetName(const char16_t* name) {
    if (m_pGeometry) m_strName.Assign(name);
}

// Adds GetPosition and not m_vPos, so the placement offset of the current geometry is included.
CGVector3 CGStaticLevelObject::GetWorldPosition() { return CGLevelObject::GetWorldPosition() + GetPosition(); }

// ApplyParentWorld works on out, which already holds the local matrix. The result can be null, and
// GetRect tests for that.
CGMatrix* CGStaticLevelObject::GetWorldMatrix(CGMatrix& out) {
    out = BuildLocalMatrix();
    return ApplyParentWorld(out);
}

// Position, scale and angle return to their starting values. With the frame geometry gone, GetName
// gives its fixed text and SetName does nothing until a new one is set.
void CGStaticLevelObject::CleanUp() {
    m_pGeometry.Assign(nullptr);
    m_pSmallGeometry.Assign(nullptr);
    m_pMouseGeometry.Assign(nullptr);
    m_vPos = {};
    m_vScale = {1.0f, 1.0f, 1.0f};
    m_fAngleZ = 0.0f;
    CGLevelObject::CleanUp();
}

void CGStaticLevelObject::SetViewMode(int32_t mode) {
    // The position has to be read before the base class changes the mode, since GetPosition
    // depends on the geometry in use. With m_vPos.x at 100 and offsets of 10 for the old and 4 for
    // the new geometry, before is 110 and after is 104; m_vPos.x becomes 106, and GetPosition
    // gives 110 again.
    const CGVector3 before = GetPosition();
    CGLevelObject::SetViewMode(mode);
    const CGVector3 after = GetPosition();
    m_vPos = m_vPos + (before - after);
}

CGVector3 CGStaticLevelObject::GetPosition() { return m_vPos + GeometryObject_PlacementOffset(GetCurrentGeometry()); }

// The reverse of GetPosition, except in mouse cursor mode, where the drag delta is added on top.
// For x = 50, an offset of 10 and a delta of 3, m_vPos.x becomes 43 and GetPosition then returns
// 53.
void CGStaticLevelObject::SetPosition(const CGVector3& position) {
    m_vPos = position - GeometryObject_PlacementOffset(GetCurrentGeometry());
    if (m_nViewMode == kViewMouseCursor) m_vPos = m_vPos + m_vDragPosDelta;
}

CGLevelObject* CGStaticLevelObject::Duplicate() {
    auto* copy = new CGStaticLevelObject();
    copy->m_vPos = m_vPos;
    copy->m_vScale = m_vScale;
    copy->m_fAngleZ = m_fAngleZ;
    // The geometries must be in place before SetName below, which ignores the name while there is
    // no frame geometry. They are assigned directly and not through SetGeometry, which would give
    // the unnamed copy the geometry's name first.
    copy->m_pGeometry.Assign(m_pGeometry.Peek());
    copy->m_pSmallGeometry.Assign(m_pSmallGeometry.Peek());
    copy->m_pMouseGeometry.Assign(m_pMouseGeometry.Peek());
    // A frame object named "door" gives "door_clone". Without a frame geometry GetName returns its
    // fixed text, but SetName then drops the result, so that text never becomes a real name.
    CGString name(GetName());
    name.Append(u"_clone");
    copy->SetName(name.GetText());
    copy->m_rcActiveRect = m_rcActiveRect;
    copy->m_blEnableActiveRect = m_blEnableActiveRect;
    copy->CGLevelObject::CopyFrom(this);
    return copy;
}

bool CGStaticLevelObject::Render(CGERenderer* renderer) {
    return GeometryObject_Render(*this, renderer, GetCurrentGeometry(), m_vPos, BuildRenderMatrix(), m_blShowActiveRect,
                                 m_rcActiveRect, kActiveRectColor);
}

bool CGStaticLevelObject::Update(int32_t frameId, float seconds) {
    // When the base update returns true, the work ends here and the geometries keep the alpha they
    // had.
    if (CGLevelObject::Update(frameId, seconds)) return true;
    // Hidden geometries get the alpha too, so a switch of the view mode does not bring up a
    // picture with an old value.
    GeometryObject_SetAlpha({m_pGeometry.Peek(), m_pSmallGeometry.Peek(), m_pMouseGeometry.Peek()}, m_fCurAlpha);
    return false;
}

float CGStaticLevelObject::GetZ() { return GeometryObject_Z(GetCurrentGeometry(), BuildLocalMatrix()); }

// The matrix holds no parent transform, so x and y are taken in the space in which the object
// itself is placed.
bool CGStaticLevelObject::HitTest(float x, float y, float* z) {
    return GeometryObject_HitTest(GetCurrentGeometry(), m_blEnableActiveRect, m_rcActiveRect, BuildLocalMatrix(), x, y,
                                  z);
}

bool CGStaticLevelObject::GetRect(CGRect& out, bool world) {
    CGMatrix m;
    // GetWorldMatrix is called only when world is asked for. If it returns null, m is built afresh
    // as the local matrix, so out is computed either way and the method returns true even without
    // a geometry.
    if (!world || !GetWorldMatrix(m)) m = BuildLocalMatrix();
    GeometryObject_Bounds(GetCurrentGeometry(), m_blEnableActiveRect, m_rcActiveRect, m, out);
    return true;
}

// This uses the renderer stored by SetResourceContext, which is null until that call, whereas the
// two methods below work with the renderer passed to them.
void CGStaticLevelObject::OnLoadResources() {
    GeometryObject_CreateVB({m_pGeometry.Peek(), m_pSmallGeometry.Peek(), m_pMouseGeometry.Peek()}, m_pRenderer);
}

void CGStaticLevelObject::OnRecreateResources(CGERenderer* renderer, int32_t type) {
    GeometryObject_CreateResources({m_pGeometry.Peek(), m_pSmallGeometry.Peek(), m_pMouseGeometry.Peek()},
                                    renderer, type);
}

void CGStaticLevelObject::OnFreeResources(CGERenderer* renderer, int32_t type) {
    GeometryObject_ReleaseResources({m_pGeometry.Peek(), m_pSmallGeometry.Peek(), m_pMouseGeometry.Peek()},
                                     renderer, type);
}

// A present flag and, when set, a geometry record. The frame geometry is
// written under the object's own name. A record that gives no drawable
// geometry leaves the field empty.
bool CGStaticLevelObject::TransferGeometry(CRecordTransfer& t, CGCountedRef<CGExpSimpleGeometryR>& field,
                                           bool frame) {
    bool present = static_cast<bool>(field);
    return t.Optional(present, [&] {
        if (t.IsWriting()) {
            if (!frame) return field->SaveAsExpGeometry(&t.File());
            // The geometry may be shared with duplicates, so it carries this object's name only
            // while it is written. The result is held in written so that the old name is put back
            // after a failed write as well.
            const CGString shared(field->GetName());
            field->SetName(m_strName.GetText());
            const bool written = field->SaveAsExpGeometry(&t.File());
            field->SetName(shared.GetText());
            return written;
        }
        // Only the frame geometry passes m_strName along, since its record is where the object's
        // name is stored.
        return GeometryObject_ReadGeometry(t.File(), field, m_pRenderer, frame ? &m_strName : nullptr);
    });
}

// The order frame, inventory, mouse is part of the format. The single results are dropped because
// t.Ok() reports on the whole transfer. The mouse flag is false for records that were written
// without that geometry.
bool CGStaticLevelObject::TransferGeometries(CRecordTransfer& t, bool mouse) {
    TransferGeometry(t, m_pGeometry, true);
    TransferGeometry(t, m_pSmallGeometry, false);
    if (mouse) TransferGeometry(t, m_pMouseGeometry, false);
    return t.Ok();
}

// The newest layout is written in full, so no version tests are needed. Load must read the same
// items in the same order, and a new item needs a higher kOwnVersion and a From test there.
bool CGStaticLevelObject::Save(CGFile* file) {
    if (!CGLevelObject::Save(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kOwnVersion);
    t.Version();
    t.Vector3(m_vPos);
    t.Vector3(m_vScale);
    t.Float(m_fAngleZ);
    TransferGeometries(t, true);
    t.Rect(m_rcActiveRect);
    t.Bool(m_blEnableActiveRect);
    return t.Ok();
}

bool CGStaticLevelObject::Load(CGFile* file, CGERenderer* renderer, CGSndManager* sound, bool loadResources) {
    if (!CGLevelObject::Load(file, renderer, sound, loadResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    t.Version();
    t.Vector3(m_vPos);
    // A version 1 record holds the position, the reserved number and two geometries. Version 2
    // adds scale and angle before the reserved number, and version 3 replaces that number with the
    // mouse geometry at the end. Items a record lacks keep the values the object already has.
    if (t.From(2)) {
        t.Vector3(m_vScale);
        t.Float(m_fAngleZ);
    }
    if (!t.From(3)) {
        int32_t reserved = 0;
        t.Int32(reserved);
    }
    TransferGeometries(t, t.From(3));
    if (t.From(4)) {
        t.Rect(m_rcActiveRect);
        t.Bool(m_blEnableActiveRect);
    }
    return t.Ok();
}

bool CGStaticLevelObject::SaveState(CGFile* state, CGFile* second) {
    if (!CGLevelObject::SaveState(state, second)) return true;
    CRecordTransfer t = CRecordTransfer::Writer(*state);
    // The leading number is written by hand because this writer is given no version. LoadState
    // reads it back only to move past it.
    int32_t one = 1;
    if (!(t.Int32(one) && t.Vector3(m_vPos) && t.Vector3(m_vScale) && t.Float(m_fAngleZ) &&
          t.Rect(m_rcActiveRect) && t.Bool(m_blEnableActiveRect))) {
        return false;
    }
    // The geometries go to the second stream alone. Without an open one the state is complete with
    // the plain fields, and LoadState leaves the geometries as they are.
    if (!IsOpen(second)) return true;
    CRecordTransfer s = CRecordTransfer::Writer(*second);
    s.Int32(one);
    return TransferGeometries(s, true);
}

bool CGStaticLevelObject::LoadState(CGFile* state, CGFile* second, CGERenderer* renderer, CGSndManager* sound,
                                    bool loadResources) {
    if (!CGLevelObject::LoadState(state, second, renderer, sound, loadResources)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*state);
    int32_t word = 0;
    // The chain stops at the first item that fails. Its order has to match the one in SaveState.
    if (!(t.Int32(word) && t.Vector3(m_vPos) && t.Vector3(m_vScale) && t.Float(m_fAngleZ) &&
          t.Rect(m_rcActiveRect) && t.Bool(m_blEnableActiveRect))) {
        return false;
    }
    if (!IsOpen(second)) return true;
    CRecordTransfer s = CRecordTransfer::Reader(*second);
    s.Int32(word);
    return TransferGeometries(s, true);
}

struct CGStaticLevelObject::Rows {
    // The angle is kept in radians and edited in degrees: an entry of 180 is stored as about
    // 3.1416. Code that writes through GetParamAddress reaches the stored radians directly.
    static float Degrees(CGStaticLevelObject& o) { return o.m_fAngleZ * kDegreesPerRadian; }
    static void SetDegrees(CGStaticLevelObject& o, float degrees) { o.m_fAngleZ = degrees * kRadiansPerDegree; }

    template <CGCountedRef<CGExpSimpleGeometryR> CGStaticLevelObject::*Field>
    static bool Get(CGStaticLevelObject& o, CEditParamValue& value) {
        value.SetObjectRef((o.*Field).Peek());
        return true;
    }
    // An object value replaces the field (empty clears it); other objects
    // than geometries are refused.
    template <CGCountedRef<CGExpSimpleGeometryR> CGStaticLevelObject::*Field>
    static bool Set(CGStaticLevelObject& o, const CEditParamValue& value) {
        auto* geometry = dynamic_cast<CGExpSimpleGeometryR*>(value.m_Object.Peek());
        if (value.m_Object && !geometry) return false;
        // The frame geometry goes through SetGeometry so that an unnamed object picks up its name;
        // the other two have no such side effect.
        if constexpr (Field == &CGStaticLevelObject::m_pGeometry) {
            o.SetGeometry(geometry);
        } else {
            (o.*Field).Assign(geometry);
        }
        return true;
    }
    static bool DeleteSmallGeometry(CGStaticLevelObject& o) {
        o.m_pSmallGeometry.Assign(nullptr);
        return true;
    }
    // Copies the bounds of the geometry now in use. The rectangle is not switched on by this, and
    // without a geometry it keeps its old value.
    static bool SetActiveByBounds(CGStaticLevelObject& o) {
        CGExpSimpleGeometryR* geometry = o.GetCurrentGeometry();
        if (geometry) geometry->GetBounds(o.m_rcActiveRect);
        return true;
    }
};

const CPropertyRowTable& CGStaticLevelObject::GetPropertyRows() {
    using R = TPropertyRows<CGStaticLevelObject>;
    using O = CGStaticLevelObject;
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Static Level Object"),
        R::Field<nEPT_Vector3, &O::m_vPos>(u"m_vPos", u"Position"),
        R::Field<nEPT_Vector3, &O::m_vScale>(u"m_vScale", u"Scale"),
        R::Access<nEPT_Float, Rows::Degrees, Rows::SetDegrees>(u"m_fAngleZ", u"AngleZ"),
        R::Custom<nEPT_Object, Rows::Get<&O::m_pGeometry>, Rows::Set<&O::m_pGeometry>>(u"m_pGeometry", u"Geometry"),
        R::Custom<nEPT_Object, Rows::Get<&O::m_pSmallGeometry>, Rows::Set<&O::m_pSmallGeometry>>(u"m_pSmallGeometry",
                                                                                                 u"InvGeometry"),
        R::Custom<nEPT_Object, Rows::Get<&O::m_pMouseGeometry>, Rows::Set<&O::m_pMouseGeometry>>(u"m_pMouseGeometry",
                                                                                                 u"MouseGeometry"),
        R::Field<nEPT_Bool, &O::m_blEnableActiveRect>(u"m_blEnableActiveRect", u"EnableActiveRect"),
        R::Field<nEPT_Rect, &O::m_rcActiveRect>(u"m_rcActiveRect", u"ActiveRect"),
        R::Field<nEPT_Bool, &O::m_blShowActiveRect>(u"m_blShowActiveRect", u"ShowActiveRect"),
        R::Command<Rows::SetActiveByBounds>(u"cmd_set_active_by_bound_rect", u"SetActiveRectByBound"),
        R::End(u"__Static Level Object"),
        // Not listed: a write of any value drops the inventory geometry.
        R::Command<Rows::DeleteSmallGeometry>(u"m_pSmallGeometryDelete", nullptr).Unlisted(),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// IsControllableParam asks this method, so adding a name here also makes that field open to
// controller links. The pointer leads into the object and is valid only while the object lives.
// Position and scale are vectors, the angle a single float, so the caller must know the type from
// the name.
void* CGStaticLevelObject::GetParamAddress(const char16_t* name) {
    if (!name) return nullptr;
    if (Str_Compare(name, u"m_vPos") == 0) return &m_vPos;
    if (Str_Compare(name, u"m_vScale") == 0) return &m_vScale;
    if (Str_Compare(name, u"m_fAngleZ") == 0) return &m_fAngleZ;
    return nullptr;
}

int32_t CGStaticLevelObject::GetPropertyClassID(const char16_t* name) {
    if (!name) return 0;
    // These names must match the object rows in GetPropertyRows. Other names are left to the base
    // class.
    for (const char16_t* geometry : {u"m_pGeometry", u"m_pSmallGeometry", u"m_pMouseGeometry"}) {
        if (Str_Compare(name, geometry) == 0) return CGExpSimpleGeometryR::kClassID;
    }
    return CGLevelObject::GetPropertyClassID(name);
}

}  // namespace KV3
