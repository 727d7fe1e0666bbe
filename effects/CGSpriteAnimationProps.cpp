// The animation's reflected properties.
#include <iterator>

#include "audio/CGSoundPalette.h"
#include "effects/CGSpriteAnimation.h"
#include "foundation/CEditParamValue.h"
#include "render/CGExpSimpleGeometryR.h"

namespace KV3 {
namespace {

// Each value is also the row's index in kRows, which is how the results of kBlock.Find are
// matched: m_arrGeometry is row 3 and nAP_Geometry is 3.
enum EAnimationProperty : int32_t {
    nAP_Begin,
    nAP_ID,
    nAP_Flags,
    nAP_Geometry,
    nAP_SndPaletteEnable,
    nAP_SndPalette,
    nAP_End,
};

constexpr SEditPropertyInfo kRows[] = {
    {u"Sprite Animation", nEPT_GroupBegin, nullptr},
    {u"m_strID", nEPT_String, u"Animation ID"},
    {u"m_nFlags", nEPT_Flags, u"Flags"},
    {u"m_arrGeometry", nEPT_Array, u"Geometryes Palette"},
    {u"m_pArrSndPalette_ENABLE", nEPT_Bool, u"Sound Pallete Enable"},
    {u"m_pArrSndPalette", nEPT_Object, u"Sound Pallete"},
    {u"__Sprite Animation", nEPT_GroupEnd, nullptr},
};
constexpr CEditPropertyBlock kBlock(kRows);

// The two arrays run in parallel, so entry 1 of each belongs to PlayReversed. GetFlagCount takes
// its size from kFlagValues, so a flag must be added to both.
constexpr const char16_t* kFlagNames[] = {u"Paused", u"PlayReversed", u"PlayLooping"};
constexpr int32_t kFlagValues[] = {CGSpriteAnimation::kFlagPaused, CGSpriteAnimation::kFlagPlayReversed,
                                   CGSpriteAnimation::kFlagPlayLooping};

bool IsGeometryArray(const char16_t* name) { return kBlock.Find(name) == nAP_Geometry; }
bool IsFlags(const char16_t* name) { return kBlock.Find(name) == nAP_Flags; }

// The drawable geometry a value carries, or null.
CGExpSimpleGeometryR* GeometryOf(const CEditParamValue& value) {
    // Values of another type are turned away before m_Object is touched. The cast then gives null
    // for a null object or one of another class. The result is borrowed from the value.
    if (value.m_nType != nEPT_Object) return nullptr;
    return dynamic_cast<CGExpSimpleGeometryR*>(value.m_Object.Peek());
}

}  // namespace

int32_t CGSpriteAnimation::GetPropertyCount() { return kBlock.GetCount(); }
const char16_t* CGSpriteAnimation::GetPropertyName(int32_t index) { return kBlock.GetName(index); }
int32_t CGSpriteAnimation::GetPropertyType(const char16_t* name) { return kBlock.GetType(name); }
const char16_t* CGSpriteAnimation::GetPropertyCaption(const char16_t* name) { return kBlock.GetCaption(name); }

// Types are checked case by case because flags accept two of them: GetProperty reports flags as an
// int, and that value must be accepted when handed back. Geometries go through the array methods,
// and the palette object itself can't be set here, only switched on or off.
bool CGSpriteAnimation::SetProperty(const char16_t* name, const CEditParamValue& value) {
    switch (kBlock.Find(name)) {
        case nAP_ID:
            if (value.m_nType != nEPT_String) return false;
            m_strID.Assign(value.m_strValue);
            return true;
        case nAP_Flags:
            if (value.m_nType != nEPT_Int && value.m_nType != nEPT_Flags) return false;
            m_nFlags = value.m_nValue;
            return true;
        case nAP_SndPaletteEnable:
            if (value.m_nType != nEPT_Bool) return false;
            if (value.m_blValue && !m_pArrSndPalette) {
                auto* palette = new CGSoundPalette();
                SetSoundPalette(palette);
                palette->Release();
            } else if (!value.m_blValue && m_pArrSndPalette) {
                m_pArrSndPalette->Clear();
                SetSoundPalette(nullptr);
            }
            return true;
        default:
            return false;
    }
}

// m_arrGeometry has no case, so asking for it as a plain value returns false; its entries come
// from GetArrayElement.
bool CGSpriteAnimation::GetProperty(const char16_t* name, CEditParamValue& value) {
    switch (kBlock.Find(name)) {
        case nAP_ID:
            value.SetString(m_strID.GetText());
            return true;
        case nAP_Flags:
            value.SetInt(m_nFlags);
            return true;
        case nAP_SndPaletteEnable:
            value.SetBool(m_pArrSndPalette != nullptr);
            return true;
        case nAP_SndPalette:
            value.SetObjectRef(m_pArrSndPalette);
            return true;
        default:
            return false;
    }
}

// This and the flag and array methods below answer only for their own property and pass any other
// name to CEditParams.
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

// An index at or past the end adds instead of replacing: with three geometries, index 3 and index
// 10 both go to InsertGeometry. A negative index, or a value without a drawable geometry, is
// refused.
bool CGSpriteAnimation::SetArrayElement(const char16_t* name, int32_t index, const CEditParamValue& value) {
    if (!IsGeometryArray(name)) return CEditParams::SetArrayElement(name, index, value);
    CGExpSimpleGeometryR* geometry = GeometryOf(value);
    if (!geometry || index < 0) return false;
    if (index >= m_arrGeometry.GetCount()) return InsertGeometry(geometry) >= 0;
    // A reference to the array's own element, so assigning to slot changes the array. The index
    // was checked above, which keeps the dereference valid.
    CGExpSimpleGeometryR*& slot = *m_arrGeometry.GetItemAddress(index);
    if (slot == geometry) return true;
    // The array owns one reference per entry, so the newcomer gains one before the old entry gives
    // its own up.
    geometry->AddRef();
    CGExpSimpleGeometryR* old = slot;
    slot = geometry;
    old->Release();
    return true;
}

// A missing entry returns false and leaves value untouched.
bool CGSpriteAnimation::GetArrayElement(const char16_t* name, int32_t index, CEditParamValue& value) {
    if (!IsGeometryArray(name)) return CEditParams::GetArrayElement(name, index, value);
    CGExpSimpleGeometryR* geometry = PeekGeometry(index);
    if (!geometry) return false;
    value.SetObjectRef(geometry);
    return true;
}

// Adds a default-constructed geometry that SetArrayElement can replace later. The array's
// reference keeps it alive after the Release. Failure gives -1; otherwise the result is the last
// index, so 2 when the array then holds three.
int32_t CGSpriteAnimation::AddNewArrayElement(const char16_t* name) {
    if (!IsGeometryArray(name)) return CEditParams::AddNewArrayElement(name);
    auto* geometry = new CGExpSimpleGeometryR();
    const int32_t index = InsertGeometry(geometry);
    geometry->Release();
    return index < 0 ? -1 : m_arrGeometry.GetCount() - 1;
}

bool CGSpriteAnimation::RemoveArrayElement(const char16_t* name, int32_t index) {
    if (!IsGeometryArray(name)) return CEditParams::RemoveArrayElement(name, index);
    CGExpSimpleGeometryR* geometry = PeekGeometry(index);
    // The pointer was fetched first because the slot is gone after RemoveAt. The array's reference
    // is released only if the removal worked, so a failed call leaves the entry still owned.
    if (!geometry || !m_arrGeometry.RemoveAt(index)) return false;
    geometry->Release();
    return true;
}

bool CGSpriteAnimation::ClearArray(const char16_t* name) {
    if (!IsGeometryArray(name)) return CEditParams::ClearArray(name);
    ReleaseGeometries();
    return true;
}

}  // namespace KV3
