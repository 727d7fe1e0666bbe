// The button's reflected properties: the rows and the collision array.
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"
#include "gui/CGUIButton3.h"
#include "gui/GUIButtonRows.h"
#include "gui/GUIPropertyRows.h"

namespace KV3 {
namespace {

// Exposes the button's geometries to property editing, in two ways. The four state geometries are
// single object rows whose accessors reach one slot each, while the collision geometries form an
// array edited through the element methods. Each array method first compares the property name
// with this one and passes other names to the common control, so the name here must match the row
// in the table.
constexpr const char16_t* kCollisions = u"m_arrCollisGeom";

}  // namespace

struct CGUIButton3::Rows {
    using C = CGUIButton3;

    // The slot is a template argument because the constexpr table names each accessor as a plain
    // function and has no place for an index.
    template <int32_t Index>
    static bool Geometry(C& c, CEditParamValue& value) {
        value.SetObjectRef(c.m_pGeometry[Index].Peek());
        return true;
    }
    template <int32_t Index>
    static bool SetGeometry(C& c, const CEditParamValue& value) {
        // A value that does not yield a geometry is refused before the slot is touched, so the
        // present image stays.
        CGExpSimpleGeometryR* geometry = nullptr;
        if (!GUIRow_GeometryOf(value, geometry)) return false;
        c.m_pGeometry[Index].Assign(geometry);
        return true;
    }
};

const CPropertyRowTable& CGUIButton3::GetPropertyRows() {
    using R = TPropertyRows<CGUIButton3>;
    using K = TGUIButtonRows<CGUIButton3>;
    static constexpr SPropertyRow kCollisionRows[] = {R::Plain(kCollisions, nEPT_Array, u"Collision Geom")};
    static constexpr SPropertyRow kLooks[] = {
        R::Custom<nEPT_Object, Rows::Geometry<kNormal>, Rows::SetGeometry<kNormal>>(u"m_pNormalGeometry",
                                                                                   u"Normal Geometry"),
        R::Custom<nEPT_Object, Rows::Geometry<kOver>, Rows::SetGeometry<kOver>>(u"m_pOverGeometry", u"Over Geometry"),
        R::Custom<nEPT_Object, Rows::Geometry<kPressed>, Rows::SetGeometry<kPressed>>(u"m_pPressGeometry",
                                                                                     u"Click Geometry"),
        R::Custom<nEPT_Object, Rows::Geometry<kDisabled>, Rows::SetGeometry<kDisabled>>(u"m_pDisableGeometry",
                                                                                       u"Disable Geometry"),
    };
    // The join order is the order of the rows in the table: shared head, collision array, command
    // IDs, state geometries, shared tail.
    static constexpr auto kRows = PropertyRows_Join(K::Head(), kCollisionRows, K::CommandIDs(), kLooks, K::Tail());
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

int32_t CGUIButton3::GetPropertyClassID(const char16_t* name) {
    static constexpr const char16_t* kGeometries[] = {u"m_pNormalGeometry", u"m_pOverGeometry", u"m_pPressGeometry",
                                                      u"m_pDisableGeometry"};
    // These names repeat those of the rows above; a renamed row must be changed here too, or its
    // class lookup falls through to the base.
    for (const char16_t* geometry : kGeometries) {
        if (Str_IsName(name, geometry)) return CGExpSimpleGeometryR::kClassID;
    }
    // The base is asked here, not the common control, because it answers for the caption, the
    // channel and the message lists.
    return CGUIButtonBase3::GetPropertyClassID(name);
}

const char16_t* CGUIButton3::GetEditorKind(const char16_t* name) {
    return Str_IsName(name, kCollisions) ? u"Array_Geometries" : CGUIControl3::GetEditorKind(name);
}

// ---- The collision geometries ----

bool CGUIButton3::IsCollision(const char16_t* name) const { return Str_IsName(name, kCollisions); }

int32_t CGUIButton3::GetArrayElementType(const char16_t* name) {
    return IsCollision(name) ? nEPT_Object : CGUIControl3::GetArrayElementType(name);
}

int32_t CGUIButton3::GetArraySize(const char16_t* name) {
    return IsCollision(name) ? m_arrCollisGeom.GetCount() : CGUIControl3::GetArraySize(name);
}

bool CGUIButton3::SetArrayElement(const char16_t* name, int32_t index, const CEditParamValue& value) {
    if (!IsCollision(name)) return CGUIControl3::SetArrayElement(name, index, value);
    auto* geometry = dynamic_cast<CGExpSimpleGeometryR*>(value.m_Object.Peek());
    // Null and objects of other classes are refused, so this path puts no empty entry into the
    // array.
    if (!geometry) return false;
    // An index outside the array appends instead of failing: with 3 geometries, index 1 replaces
    // the second, while 3 or -1 adds a fourth.
    if (index >= 0 && index < m_arrCollisGeom.GetCount()) return m_arrCollisGeom.ReplaceAt(index, geometry);
    return m_arrCollisGeom.Add(geometry);
}

bool CGUIButton3::GetArrayElement(const char16_t* name, int32_t index, CEditParamValue& value) {
    if (!IsCollision(name)) return CGUIControl3::GetArrayElement(name, index, value);
    return GUIObjectArray_Get(m_arrCollisGeom, index, value);
}

int32_t CGUIButton3::AddNewArrayElement(const char16_t* name) {
    if (!IsCollision(name)) return CGUIControl3::AddNewArrayElement(name);
    // The new element goes to the end, so its index is the count less one: 4 elements after adding
    // give 3. A failed addition gives -1.
    return GUIObjectArray_AddNew(m_arrCollisGeom) ? m_arrCollisGeom.GetCount() - 1 : -1;
}

bool CGUIButton3::RemoveArrayElement(const char16_t* name, int32_t index) {
    return IsCollision(name) ? m_arrCollisGeom.RemoveAt(index) : CGUIControl3::RemoveArrayElement(name, index);
}

bool CGUIButton3::ClearArray(const char16_t* name) {
    if (!IsCollision(name)) return CGUIControl3::ClearArray(name);
    // Only the array's entries go; the four state geometries stay as they are.
    m_arrCollisGeom.RemoveAll();
    return true;
}

bool CGUIButton3::SwapArrayElements(const char16_t* name, int32_t i, int32_t j) {
    return IsCollision(name) ? m_arrCollisGeom.Swap(i, j) : CGUIControl3::SwapArrayElements(name, i, j);
}

}  // namespace KV3
