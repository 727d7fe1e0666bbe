// The interactive map's record, properties and location array.
#include "effects/sprites/CGSpriteAnimation.h"
#include "foundation/CEditParamValue.h"
#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/GLog.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"
#include "gamegui/CGUIInteractiveMap3.h"
#include "gamegui/GameGuiRows.h"
#include "gui/GUIControlParts.h"
#include "gui/GUIPropertyRows.h"
#include "render/CGExpSimpleGeometryR.h"
#include "scene/CGUIMessageArray.h"

namespace KV3 {
namespace {

// Saves and loads the interactive map's own data and exposes it to property editing. A single
// Transfer walks the fields in one order for both directions, after Write or Read has let
// CGUIControl3 handle its own part of the stream. The property side is a static row table plus
// array methods that answer for m_arrGeom when the name matches and pass other names to the base
// class. Both sides work on the same members: the location array, the marker geometries and the
// current-place animation.
constexpr const char16_t* kLocations = u"m_arrGeom";
constexpr const char16_t* kMarkers[] = {u"m_pGeomTarget", u"m_pGeomUnknown", u"m_pGeomDisable"};

// A null name counts as no match, so the array methods below hand it to the base class instead of
// comparing it.
bool IsLocations(const char16_t* name) { return name && Str_Compare(name, kLocations) == 0; }

}  // namespace

// ---- Record ----

bool CGUIInteractiveMap3::TransferLocations(CRecordTransfer& t, CGERenderer* renderer) {
    // The count is taken from the array for writing. It goes out ahead of the geometries, because
    // a reader has to know how many follow.
    int32_t count = m_arrGeom.GetCount();
    if (t.IsWriting()) {
        if (!t.Int32(count)) return false;
        for (int32_t i = 0; i < count; ++i) {
            if (!t.Check(m_arrGeom.GetItems()[i]->SaveAsExpGeometry(&t.File()))) return false;
        }
        return true;
    }
    return t.List(count, kMinLocationBytes, [&](int32_t) {
        CGCountedRef<CGExpSimpleGeometryR> location;
        // The local reference takes over the object the reader returns and drops it when the
        // lambda ends, so the array has to keep a reference of its own.
        location.Adopt(CGExpSimpleGeometryR::ReadFromStream(&t.File(), renderer, true));
        if (!location) {
            GLog_Write(nullptr, u"CGUIInteractiveMap3::Read: damaged location geometry");
            return false;
        }
        return m_arrGeom.Add(location.Peek());
    });
}

bool CGUIInteractiveMap3::TransferAnimation(CRecordTransfer& t, CGERenderer* renderer, CGSndManager* sound) {
    // The saver in the lambda gets the raw pointer, so the presence of an animation is settled
    // here and handed to Optional first.
    bool present = m_pAnimCurPlace.Peek() != nullptr;
    return t.Optional(present, [&] {
        if (t.IsWriting()) return t.Check(CGSpriteAnimation::Save(&t.File(), m_pAnimCurPlace.Peek()));
        CGCountedRef<CGSpriteAnimation> animation;
        // Loading fills a fresh object that reaches the member only after Load succeeded. A
        // damaged stream therefore leaves m_pAnimCurPlace as it was.
        animation.Adopt(new CGSpriteAnimation());
        if (!CGSpriteAnimation::Load(&t.File(), animation.Peek(), renderer, sound, true)) {
            GLog_Write(nullptr, u"CGUIInteractiveMap3::Read: damaged current-place animation");
            return t.Check(false);
        }
        m_pAnimCurPlace.Assign(animation.Peek());
        return true;
    });
}

// The order of the operands is the order of the data in the stream, and the && chain stops at the
// first field that fails. Moving an operand changes the format for reading and writing alike. New
// fields belong at the end, behind the next From step and together with a raised kOwnVersion.
bool CGUIInteractiveMap3::Transfer(CRecordTransfer& t, CGERenderer* renderer, CGSndManager* sound) {
    if (!(t.Version() && t.UInt32(m_dwColorN) && t.UInt32(m_dwColorMO) && t.UInt32(m_dwColorMC) &&
          t.UInt32(m_dwColorDis) && t.Rect(m_rcActiveArea) && t.Bool(m_blCommandToOnLBtnDown) &&
          GUIParts_Messages(t, m_pOnCmdMsgArray) && TransferLocations(t, renderer) &&
          GUIParts_Geometry(t, m_pGeomTarget, renderer) && GUIParts_Geometry(t, m_pGeomUnknown, renderer) &&
          TransferAnimation(t, renderer, sound))) {
        return false;
    }
    // The fields from here on were appended by version. A version 2 record carries m_pGeomDisable
    // but ends before the prefix and the offset flag, which then keep the values they have.
    if (t.From(2) && !GUIParts_Geometry(t, m_pGeomDisable, renderer)) return false;
    if (t.From(3) && !t.String(m_strLocPrefix)) return false;
    return !t.From(4) || t.Bool(m_blUseCurPlaceTargetOffset);
}

bool CGUIInteractiveMap3::Write(CGFile* file) {
    if (!CGUIControl3::Write(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kOwnVersion);
    // The renderer and sound manager can be null here, because the writing branches for locations
    // and animation do not use them.
    return Transfer(t, nullptr, nullptr);
}

// Transfer reads straight into the members, so after a false result the control may hold a mix of
// old and newly read fields.
bool CGUIInteractiveMap3::Read(CGFile* file, CGERenderer* renderer, CGSndManager* sound) {
    if (!CGUIControl3::Read(file, renderer, sound)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    if (!Transfer(t, renderer, sound)) {
        GLog_Write(nullptr, u"CGUIInteractiveMap3::Read: damaged record");
        return false;
    }
    return true;
}

// ---- Properties ----

struct CGUIInteractiveMap3::Rows : TGameGuiRows<CGUIInteractiveMap3> {
    using C = CGUIInteractiveMap3;
    template <CGCountedRef<CGExpSimpleGeometryR> C::*Held>
    static bool SetMarker(C& c, const CEditParamValue& value) {
        CGExpSimpleGeometryR* geometry = nullptr;
        if (!GUIRow_GeometryOf(value, geometry)) return false;
        // The replaced geometry is cleared, but not when the same one is set again, since that
        // would empty the geometry about to be kept. Setting null differs from a held geometry and
        // so clears it too.
        if (c.*Held && (c.*Held).Peek() != geometry) (c.*Held)->Clear();
        (c.*Held).Assign(geometry);
        return true;
    }
    template <CGCountedRef<CGExpSimpleGeometryR> C::*Held>
    static constexpr SPropertyRow Marker(const char16_t* name, const char16_t* caption) {
        // Getter and setter are instantiated from the same member pointer, so a row cannot read
        // one marker and write another.
        return TPropertyRows<C>::Custom<nEPT_Object, TGUIObjectRow<C, CGExpSimpleGeometryR, Held>::Get,
                                        SetMarker<Held>>(name, caption);
    }
    static bool SetAnimation(C& c, const CEditParamValue& value) {
        auto* animation = dynamic_cast<CGSpriteAnimation*>(value.m_Object.Peek());
        // A null object passes and empties the member; only a non-null object of another type is
        // refused.
        if (value.m_Object && !animation) return false;
        c.m_pAnimCurPlace.Assign(animation);
        return true;
    }
    static bool RemoveAll(C& c) { return c.RemoveAllLocations(); }
};

const CPropertyRowTable& CGUIInteractiveMap3::GetPropertyRows() {
    using R = TPropertyRows<CGUIInteractiveMap3>;
    using C = CGUIInteractiveMap3;
    // The table is built at compile time and shared by all maps, so the returned reference stays
    // valid. A marker row added here also needs its name in kMarkers, or GetPropertyClassID will
    // not recognise it.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Map properties"),
        R::Field<nEPT_Bool, &C::m_blDrawActiveRect>(u"m_blDrawActiveRect", u"Draw Active Area"),
        R::Field<nEPT_Rect, &C::m_rcActiveArea>(u"m_rcActiveArea", u"Active Area"),
        Rows::Color<&C::m_dwColorN>(u"m_dwColorN", u"Color Normal"),
        Rows::Color<&C::m_dwColorMO>(u"m_dwColorMO", u"Color MouseOver"),
        Rows::Color<&C::m_dwColorMC>(u"m_dwColorMC", u"Color MouseClick"),
        Rows::Color<&C::m_dwColorDis>(u"m_dwColorDis", u"Color Disabled"),
        Rows::List<&C::m_pOnCmdMsgArray>(u"m_pOnCmdMsgArray", u"Command GUIMsg Array"),
        R::Field<nEPT_Bool, &C::m_blCommandToOnLBtnDown>(u"m_blCommandToOnLBtnDown", u"Command To LBtnDown"),
        R::Plain(kLocations, nEPT_Array, u"Geometries"),
        R::Command<Rows::RemoveAll>(u"btn_remove_all", u"Remove All"),
        Rows::Marker<&C::m_pGeomTarget>(u"m_pGeomTarget", u"Objectives"),
        Rows::Marker<&C::m_pGeomUnknown>(u"m_pGeomUnknown", u"Undiscovered"),
        Rows::Marker<&C::m_pGeomDisable>(u"m_pGeomDisable", u"Disable"),
        R::Custom<nEPT_Object, TGUIObjectRow<C, CGSpriteAnimation, &C::m_pAnimCurPlace>::Get, Rows::SetAnimation>(
            u"m_pAnimCurPlace", u"Anim Cur Place"),
        R::Field<nEPT_String, &C::m_strLocPrefix>(u"m_strLocPrefix", u"LocPrefix"),
        R::Field<nEPT_Bool, &C::m_blUseCurPlaceTargetOffset>(u"m_blUseCurPlaceTargetOffset",
                                                             u"Use CurPlace Tearget Offset"),
        R::End(u"__Map properties"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

int32_t CGUIInteractiveMap3::GetPropertyClassID(const char16_t* name) {
    if (!name) return CGUIControl3::GetPropertyClassID(name);
    // The message array reports 0 while none is held, whereas the markers and the animation report
    // their class even when empty.
    if (Str_Compare(name, u"m_pOnCmdMsgArray") == 0) return m_pOnCmdMsgArray ? CGUIMessageArray::kClassID : 0;
    for (const char16_t* marker : kMarkers) {
        if (Str_Compare(name, marker) == 0) return CGExpSimpleGeometryR::kClassID;
    }
    if (Str_Compare(name, u"m_pAnimCurPlace") == 0) return CGSpriteAnimation::kClassID;
    return CGUIControl3::GetPropertyClassID(name);
}

int32_t CGUIInteractiveMap3::GetArrayElementType(const char16_t* name) {
    return IsLocations(name) ? nEPT_Object : CGUIControl3::GetArrayElementType(name);
}

int32_t CGUIInteractiveMap3::GetArraySize(const char16_t* name) {
    return IsLocations(name) ? m_arrGeom.GetCount() : CGUIControl3::GetArraySize(name);
}

bool CGUIInteractiveMap3::SetArrayElement(const char16_t* name, int32_t index, const CEditParamValue& value) {
    if (!IsLocations(name)) return CGUIControl3::SetArrayElement(name, index, value);
    auto* geometry = dynamic_cast<CGExpSimpleGeometryR*>(value.m_Object.Peek());
    if (!geometry || index < 0) return false;
    // An index inside the array replaces, and one at or past the end appends. With 3 locations,
    // index 1 replaces the second, while index 7 adds a fourth at index 3. Null and foreign
    // objects were refused above, so neither enters the array here.
    if (index < m_arrGeom.GetCount()) return m_arrGeom.ReplaceAt(index, geometry);
    return m_arrGeom.Add(geometry);
}

bool CGUIInteractiveMap3::GetArrayElement(const char16_t* name, int32_t index, CEditParamValue& value) {
    if (!IsLocations(name)) return CGUIControl3::GetArrayElement(name, index, value);
    return GUIObjectArray_Get(m_arrGeom, index, value);
}

int32_t CGUIInteractiveMap3::AddNewArrayElement(const char16_t* name) {
    if (!IsLocations(name)) return CGUIControl3::AddNewArrayElement(name);
    // Success is reported as 1, not as the index of the new element.
    return GUIObjectArray_AddNew(m_arrGeom) ? 1 : -1;
}

bool CGUIInteractiveMap3::RemoveArrayElement(const char16_t* name, int32_t index) {
    if (!IsLocations(name)) return CGUIControl3::RemoveArrayElement(name, index);
    return m_arrGeom.RemoveAt(index);
}

bool CGUIInteractiveMap3::ClearArray(const char16_t* name) {
    if (!IsLocations(name)) return CGUIControl3::ClearArray(name);
    // The "Remove All" command row ends in the same routine, so both ways of emptying the array
    // behave alike.
    return RemoveAllLocations();
}

bool CGUIInteractiveMap3::SwapArrayElements(const char16_t* name, int32_t i, int32_t j) {
    return IsLocations(name) ? m_arrGeom.Swap(i, j) : CGUIControl3::SwapArrayElements(name, i, j);
}

}  // namespace KV3
