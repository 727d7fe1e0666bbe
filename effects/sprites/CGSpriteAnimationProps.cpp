// The animation's reflected properties.
#include <iterator>

#include "audio/CGSoundPalette.h"
#include "effects/sprites/CGSpriteAnimation.h"
#include "effects/EffectRecordParts.h"
#include "foundation/CEditParamValue.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3 {
namespace {

// Entry i here names the bit at entry i of kFlagValues. GetFlagCount takes its answer from
// kFlagValues alone, so a new flag must go into both tables at the same place.
constexpr const char16_t* kFlagNames[] = {u"Paused", u"PlayReversed", u"PlayLooping"};
constexpr int32_t kFlagValues[] = {CGSpriteAnimation::kFlagPaused, CGSpriteAnimation::kFlagPlayReversed,
                                   CGSpriteAnimation::kFlagPlayLooping};

// The null test comes first, so a null name counts as no match and goes on to the base class,
// which answers with its failure value.
bool IsGeometryArray(const char16_t* name) { return name && Str_Compare(name, u"m_arrGeometry") == 0; }
bool IsFlags(const char16_t* name) { return name && Str_Compare(name, u"m_nFlags") == 0; }

// The drawable geometry a value carries, or null.
CGExpSimpleGeometryR* GeometryOf(const CEditParamValue& value) {
    // A reused record can still hold an object from an earlier SetObjectRef while its tag says
    // otherwise, so the tag decides before the object is looked at. An object of another class, or
    // a null one, comes out of the cast as null.
    if (value.m_nType != nEPT_Object) return nullptr;
    return dynamic_cast<CGExpSimpleGeometryR*>(value.m_Object.Peek());
}

}  // namespace

// Being nested, these functions have access to the animation's private members. GetPropertyRows
// binds them into the table as template arguments.
struct CGSpriteAnimation::Rows {
    // The flags are read as an int and written as an int or a flag set.
    static bool GetFlags(CGSpriteAnimation& a, CEditParamValue& value) {
        // The row is declared nEPT_Flags, but the value leaves tagged nEPT_Int. SetFlags takes
        // both tags, so a value read here can be written straight back.
        value.SetInt(a.m_nFlags);
        return true;
    }
    static bool SetFlags(CGSpriteAnimation& a, const CEditParamValue& value) {
        if (value.m_nType != nEPT_Int && value.m_nType != nEPT_Flags) return false;
        // The whole mask is replaced, not merged. To change one flag, a caller reads the mask,
        // alters the bit and writes everything back; writing kFlagPaused alone clears the other
        // two.
        a.m_nFlags = value.m_nValue;
        return true;
    }
    static bool HasPalette(CGSpriteAnimation& a) { return a.m_pArrSndPalette != nullptr; }
    // Switching the palette on makes an empty one; switching it off clears
    // and drops it.
    static void EnablePalette(CGSpriteAnimation& a, bool on) {
        // Each branch needs a real change of state, so switching on an animation that already has
        // a palette keeps that palette and its contents.
        if (on && !a.m_pArrSndPalette) {
            auto* palette = new CGSoundPalette();
            a.SetSoundPalette(palette);
            // Gives up the reference that came with the creation. This relies on SetSoundPalette
            // having taken one of its own.
            palette->Release();
        } else if (!on && a.m_pArrSndPalette) {
            // Clearing must come before the pointer is dropped. Another holder of the same palette
            // sees it emptied too.
            a.m_pArrSndPalette->Clear();
            a.SetSoundPalette(nullptr);
        }
    }
    static bool GetPalette(CGSpriteAnimation& a, CEditParamValue& value) {
        // Without a palette this still succeeds: the value is tagged as an object and holds null.
        value.SetObjectRef(a.m_pArrSndPalette);
        return true;
    }
};

const CPropertyRowTable& CGSpriteAnimation::GetPropertyRows() {
    using R = TPropertyRows<CGSpriteAnimation>;
    // The names in the rows must stay equal to the texts in IsFlags and IsGeometryArray, because
    // the flag and array operations below find their property by name, not by row.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Sprite Animation"),
        R::Field<nEPT_String, &CGSpriteAnimation::m_strID>(u"m_strID", u"Animation ID"),
        PropertyRow_AnyTag(R::Custom<nEPT_Flags, Rows::GetFlags, Rows::SetFlags>(u"m_nFlags", u"Flags")),
        R::Plain(u"m_arrGeometry", nEPT_Array, u"Geometryes Palette"),
        R::Access<nEPT_Bool, Rows::HasPalette, Rows::EnablePalette>(u"m_pArrSndPalette_ENABLE",
                                                                    u"Sound Pallete Enable"),
        R::Custom<nEPT_Object, Rows::GetPalette>(u"m_pArrSndPalette", u"Sound Pallete"),
        R::End(u"__Sprite Animation"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

const char16_t* CGSpriteAnimation::GetEditorKind(const char16_t* name) {
    return IsGeometryArray(name) ? u"Array_Geometries" : CEditParams::GetEditorKind(name);
}

int32_t CGSpriteAnimation::GetFlagCount(const char16_t* name) {
    return IsFlags(name) ? static_cast<int32_t>(std::size(kFlagValues)) : CEditParams::GetFlagCount(name);
}

const char16_t* const* CGSpriteAnimation::GetFlagNames(const char16_t* name) {
    return IsFlags(name) ? kFlagNames : CEditParams::GetFlagNames(name);
}

const int32_t* CGSpriteAnimation::GetFlagValues(const char16_t* name) {
    return IsFlags(name) ? kFlagValues : CEditParams::GetFlagValues(name);
}

int32_t CGSpriteAnimation::GetArrayElementType(const char16_t* name) {
    return IsGeometryArray(name) ? nEPT_Object : CEditParams::GetArrayElementType(name);
}

int32_t CGSpriteAnimation::GetArraySize(const char16_t* name) {
    return IsGeometryArray(name) ? m_arrGeometry.GetCount() : CEditParams::GetArraySize(name);
}

bool CGSpriteAnimation::SetArrayElement(const char16_t* name, int32_t index, const CEditParamValue& value) {
    if (!IsGeometryArray(name)) return CEditParams::SetArrayElement(name, index, value);
    CGExpSimpleGeometryR* geometry = GeometryOf(value);
    // A value of the wrong kind or a negative index is refused before the array is touched.
    if (!geometry || index < 0) return false;
    // An index at or past the end adds an element instead of failing. The index itself is not
    // passed on: with 3 elements, 3 and 9 do the same and no gap appears.
    if (index >= m_arrGeometry.GetCount()) return InsertGeometry(geometry) >= 0;
    return m_arrGeometry.ReplaceAt(index, geometry);
}

bool CGSpriteAnimation::GetArrayElement(const char16_t* name, int32_t index, CEditParamValue& value) {
    if (!IsGeometryArray(name)) return CEditParams::GetArrayElement(name, index, value);
    CGExpSimpleGeometryR* geometry = PeekGeometry(index);
    if (!geometry) return false;
    value.SetObjectRef(geometry);
    return true;
}

int32_t CGSpriteAnimation::AddNewArrayElement(const char16_t* name) {
    if (!IsGeometryArray(name)) return CEditParams::AddNewArrayElement(name);
    auto* geometry = new CGExpSimpleGeometryR();
    const int32_t index = InsertGeometry(geometry);
    // After a successful insertion the array's reference keeps the geometry alive; after a failed
    // one this gives up the creation reference, so the object does not leak.
    geometry->Release();
    // The index from InsertGeometry only tells success from failure. The answer is the last place:
    // 3 when the array has grown to 4 elements.
    return index < 0 ? -1 : m_arrGeometry.GetCount() - 1;
}

bool CGSpriteAnimation::RemoveArrayElement(const char16_t* name, int32_t index) {
    if (!IsGeometryArray(name)) return CEditParams::RemoveArrayElement(name, index);
    return m_arrGeometry.RemoveAt(index);
}

bool CGSpriteAnimation::ClearArray(const char16_t* name) {
    if (!IsGeometryArray(name)) return CEditParams::ClearArray(name);
    ReleaseGeometries();
    // An array that was already empty also counts as cleared.
    return true;
}

}  // namespace KV3
