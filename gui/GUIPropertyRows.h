#pragma once
// Row pieces shared by the property tables of the GUI kinds: colours kept
// as ARGB words, objects held counted, geometries installed through a
// setter of the kind, and the elements of arrays of counted objects.
#include <cstdint>

#include "foundation/CEditParamValue.h"
#include "foundation/CGColor.h"
#include "foundation/CGRefArray.h"
#include "foundation/CRefCounter.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3 {

// A colour kept as an ARGB word and edited as a colour.
template <class Owner, uint32_t Owner::*Word>
struct TGUIColorRow {
    static CGColor Get(Owner& c) {
        CGColor color;
        CGColor::FromARGB(color, c.*Word);
        return color;
    }
    static void Set(Owner& c, const CGColor& color) { c.*Word = color.ToARGB(); }
};

// An object held counted, read as its reference (read-only).
template <class Owner, class T, CGCountedRef<T> Owner::*Held>
struct TGUIObjectRow {
    static bool Get(Owner& c, CEditParamValue& value) {
        value.SetObjectRef((c.*Held).Peek());
        return true;
    }
};

// The geometry a value holds; false for another object (none clears).
inline bool GUIRow_GeometryOf(const CEditParamValue& value, CGExpSimpleGeometryR*& geometry) {
    geometry = dynamic_cast<CGExpSimpleGeometryR*>(value.m_Object.Peek());
    return !value.m_Object || geometry;
}

// A geometry held counted, set from the geometry a value holds (none clears,
// another object is refused).
template <class Owner, CGCountedRef<CGExpSimpleGeometryR> Owner::*Held>
struct TGUIGeometryRow {
    static bool Set(Owner& c, const CEditParamValue& value) {
        CGExpSimpleGeometryR* geometry = nullptr;
        if (!GUIRow_GeometryOf(value, geometry)) return false;
        (c.*Held).Assign(geometry);
        return true;
    }
};

// The element at the index of an array of counted objects, read as its
// reference; false outside the array.
template <class T>
bool GUIObjectArray_Get(const CGRefArray<T>& array, int32_t index, CEditParamValue& value) {
    if (index < 0 || index >= array.GetCount()) return false;
    value.SetObjectRef(array.GetItems()[index]);
    return true;
}

// A new default object appended to the array (which holds the only count);
// false when the array refuses it.
template <class T>
bool GUIObjectArray_AddNew(CGRefArray<T>& array) {
    CGCountedRef<T> element;
    element.Adopt(new T());
    return array.Add(element.Peek());
}

}  // namespace KV3
