/*
 * Presents the composite particle system to a property editor: the rows of CParticleSystem first,
 * then rows for the palette and the emitter. Lookups by name run the other way, trying this kind's
 * own rows before falling back to CParticleSystem. Emitter values live in m_Params and pass
 * through C3StateKindRows, where an edit may ask for a Reset. The palette has no single value, so
 * plain get and set refuse it, and the array methods, which each branch on IsPalette, do its work.
 */
#include "effects/CGCompositeParticleSystem.h"
#include "foundation/CEditParamValue.h"

namespace KV3 {

namespace {

// The kind's own opening rows; the emitter rows follow (S3StateParticleParams.h).
constexpr SEditPropertyInfo kHeadRows[] = {
    {u"CompositeParticleSystem", nEPT_GroupBegin, nullptr},
    {u"m_arrPSPalette", nEPT_Array, u"Palette"},
    {u"CompositeParticleSystem_emitter", nEPT_GroupBegin, nullptr},
};
constexpr CEditPropertyBlock kHeadBlock(kHeadRows);
constexpr SEditPropertyInfo kTailRows[] = {
    {u"__CompositeParticleSystem_emitter", nEPT_GroupEnd, nullptr},
    {u"__CompositeParticleSystem", nEPT_GroupEnd, nullptr},
};
constexpr CEditPropertyBlock kTailBlock(kTailRows);
constexpr C3StateKindRows kRows(kHeadBlock, kTailBlock);
// Zero-based position of m_arrPSPalette in kHeadRows. IsPalette compares against it, so moving
// that row means changing this number as well.
constexpr int32_t kPaletteRow = 1;

// Indexes 0 to 10 go to CParticleSystem and index 11 becomes row 0 of kRows. This must follow the
// base's row count, or rows are skipped or asked for past the base's end.
constexpr int32_t kBaseCount = 11;

}  // namespace

int32_t CGCompositeParticleSystem::GetPropertyCount() { return kBaseCount + kRows.GetCount(); }

const char16_t* CGCompositeParticleSystem::GetPropertyName(int32_t index) {
    if (index < kBaseCount) return CParticleSystem::GetPropertyName(index);
    return kRows.GetName(index - kBaseCount);
}

int32_t CGCompositeParticleSystem::GetPropertyType(const char16_t* name) {
    const int32_t type = kRows.GetType(name);
    return type != nEPT_None ? type : CParticleSystem::GetPropertyType(name);
}

const char16_t* CGCompositeParticleSystem::GetPropertyCaption(const char16_t* name) {
    const char16_t* caption = kRows.GetCaption(name);
    return caption ? caption : CParticleSystem::GetPropertyCaption(name);
}

bool CGCompositeParticleSystem::SetProperty(const char16_t* name, const CEditParamValue& value) {
    bool result = false;
    bool reset = false;
    // The return value only tells whether the name is an emitter row; whether the value was
    // accepted comes back in result. An emitter name therefore ends here even when its value is
    // refused.
    if (C3StateKindRows::SetEmitter(m_Params, name, value, result, reset)) {
        if (reset) Reset();
        return result;
    }
    // The palette is edited through the array operations; markers hold nothing.
    if (kHeadBlock.Find(name) >= 0) return false;
    return CParticleSystem::SetProperty(name, value);
}

bool CGCompositeParticleSystem::GetProperty(const char16_t* name, CEditParamValue& value) {
    if (C3StateKindRows::GetEmitter(m_Params, name, value)) return true;
    if (kHeadBlock.Find(name) >= 0) return false;
    return CParticleSystem::GetProperty(name, value);
}

bool CGCompositeParticleSystem::IsPalette(const char16_t* name) const { return kHeadBlock.Find(name) == kPaletteRow; }

int32_t CGCompositeParticleSystem::GetArrayElementType(const char16_t* name) {
    return IsPalette(name) ? nEPT_Object : CParticleSystem::GetArrayElementType(name);
}

int32_t CGCompositeParticleSystem::GetArraySize(const char16_t* name) {
    return IsPalette(name) ? m_arrPSPalette.GetCount() : CParticleSystem::GetArraySize(name);
}

bool CGCompositeParticleSystem::SetArrayElement(const char16_t* name, int32_t index, const CEditParamValue& value) {
    // A palette entry cannot be replaced by index; the list changes through adding, removing,
    // swapping and clearing.
    return IsPalette(name) ? false : CParticleSystem::SetArrayElement(name, index, value);
}

bool CGCompositeParticleSystem::GetArrayElement(const char16_t* name, int32_t index, CEditParamValue& value) {
    if (!IsPalette(name)) return CParticleSystem::GetArrayElement(name, index, value);
    // No entry at this index makes the read fail and leaves value untouched.
    CGParticleSource* entry = PeekPaletteSource(index);
    if (!entry) return false;
    value.SetObjectRef(entry);
    return true;
}

int32_t CGCompositeParticleSystem::AddArrayValue(const char16_t* name, const CEditParamValue& value) {
    if (!IsPalette(name)) return CParticleSystem::AddArrayValue(name, value);
    const CEditParams* object = value.m_Object.Peek();
    // For the palette this appends nothing. It compares object identity, not content, and returns
    // the index of the first entry that is the value's object, or -1 when the value holds no
    // object or one outside the palette.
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

int32_t CGCompositeParticleSystem::GetArrayElementKindByIndex(const char16_t* name, int32_t index) {
    if (!IsPalette(name)) return CParticleSystem::GetArrayElementKindByIndex(name, index);
    // Turns a position in the editor's choice list into a kind, which is what
    // GetArrayElementKindName and AddArrayElementOfKind expect instead of the position.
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
    // Drops the creator's reference whether or not Add succeeded: the palette keeps its own on
    // success, and on failure nothing is left holding the new source.
    source->Release();
    return added;
}

}  // namespace KV3
