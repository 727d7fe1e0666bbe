/*
 * Gives a composite system's palette of particle sources to a property editor, which addresses it
 * by name. A row table describes the properties, and the array operations do the editing. Each
 * operation asks IsPalette first: the palette is handled here, while other names go on to
 * CParticleSystem. New entries are made from a kind number, so AddArrayElementOfKind is the one
 * operation here that makes the palette longer.
 */
#include "effects/particles/CGCompositeParticleSystem.h"
#include "effects/particles/ParticleKindRows.h"
#include "foundation/StrFunctions.h"

namespace KV3 {

const CPropertyRowTable& CGCompositeParticleSystem::GetPropertyRows() {
    using R = TPropertyRows<CGCompositeParticleSystem>;
    using K = TParticleKindRows<CGCompositeParticleSystem>;
    // The palette is edited through the array operations; markers hold nothing.
    static constexpr SPropertyRow kHead[] = {
        R::Group(u"CompositeParticleSystem"),
        R::Plain(u"m_arrPSPalette", nEPT_Array, u"Palette"),
        R::Group(u"CompositeParticleSystem_emitter"),
    };
    // The end markers close the groups of kHead in reverse order, the emitter group first, so the
    // joined rows stay properly nested around the emitter rows.
    static constexpr SPropertyRow kTail[] = {
        R::End(u"__CompositeParticleSystem_emitter"),
        R::End(u"__CompositeParticleSystem"),
    };
    static constexpr auto kRows = PropertyRows_Join(kHead, K::ThreeStateEmitter(), kTail);
    // Static because the table is handed out by reference and must outlive the call.
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// A null name is not the palette, so it falls through to the base class.
bool CGCompositeParticleSystem::IsPalette(const char16_t* name) {
    return name && Str_Compare(name, u"m_arrPSPalette") == 0;
}

int32_t CGCompositeParticleSystem::GetArrayElementType(const char16_t* name) {
    return IsPalette(name) ? nEPT_Object : CParticleSystem::GetArrayElementType(name);
}

int32_t CGCompositeParticleSystem::GetArraySize(const char16_t* name) {
    return IsPalette(name) ? m_arrPSPalette.GetCount() : CParticleSystem::GetArraySize(name);
}

// Palette entries cannot be replaced in place: the answer is false whatever the index and value.
bool CGCompositeParticleSystem::SetArrayElement(const char16_t* name, int32_t index, const CEditParamValue& value) {
    return IsPalette(name) ? false : CParticleSystem::SetArrayElement(name, index, value);
}

bool CGCompositeParticleSystem::GetArrayElement(const char16_t* name, int32_t index, CEditParamValue& value) {
    if (!IsPalette(name)) return CParticleSystem::GetArrayElement(name, index, value);
    CGParticleSource* entry = PeekPaletteSource(index);
    // value is left untouched when there is no entry to show.
    if (!entry) return false;
    value.SetObjectRef(entry);
    return true;
}

// For the palette this is a lookup that adds nothing: it returns the index of the first entry that
// is the very same object, compared by address. An object sitting at entry 2 gives 2; an object
// not in the palette, or a null one, gives -1.
int32_t CGCompositeParticleSystem::AddArrayValue(const char16_t* name, const CEditParamValue& value) {
    if (!IsPalette(name)) return CParticleSystem::AddArrayValue(name, value);
    const CEditParams* object = value.m_Object.Peek();
    for (int32_t i = 0; i < m_arrPSPalette.GetCount(); ++i) {
        if (object && PeekPaletteSource(i) == object) return i;
    }
    return -1;
}

bool CGCompositeParticleSystem::RemoveArrayElement(const char16_t* name, int32_t index) {
    return IsPalette(name) ? m_arrPSPalette.RemoveAt(index) : CParticleSystem::RemoveArrayElement(name, index);
}

bool CGCompositeParticleSystem::ClearArray(const char16_t* name) {
    if (!IsPalette(name)) return CParticleSystem::ClearArray(name);
    m_arrPSPalette.RemoveAll();
    return true;
}

bool CGCompositeParticleSystem::SwapArrayElements(const char16_t* name, int32_t i, int32_t j) {
    return IsPalette(name) ? m_arrPSPalette.Swap(i, j) : CParticleSystem::SwapArrayElements(name, i, j);
}

int32_t CGCompositeParticleSystem::GetArrayElementKindCount(const char16_t* name) {
    return IsPalette(name) ? CGParticleSource::GetKindCount() : CParticleSystem::GetArrayElementKindCount(name);
}

// Turns a list position, 0 up to the kind count, into a kind number. GetArrayElementKindName and
// AddArrayElementOfKind take that kind, not the position.
int32_t CGCompositeParticleSystem::GetArrayElementKindByIndex(const char16_t* name, int32_t index) {
    if (!IsPalette(name)) return CParticleSystem::GetArrayElementKindByIndex(name, index);
    return CGParticleSource::KindFromIndex(index);
}

const char16_t* CGCompositeParticleSystem::GetArrayElementKindName(const char16_t* name, int32_t kind) {
    if (!IsPalette(name)) return CParticleSystem::GetArrayElementKindName(name, kind);
    return CGParticleSource::GetKindName(kind);
}

bool CGCompositeParticleSystem::AddArrayElementOfKind(const char16_t* name, int32_t kind) {
    if (!IsPalette(name)) return CParticleSystem::AddArrayElementOfKind(name, kind);
    CGParticleSource* source = CGParticleSource::CreateByKind(kind);
    if (!source) return false;
    const bool added = m_arrPSPalette.Add(source);
    // Gives up the reference held here whether or not Add succeeded, so a refused source is not
    // leaked; an accepted one lives on through the palette's own reference.
    source->Release();
    return added;
}

}  // namespace KV3
