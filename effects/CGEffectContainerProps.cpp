// The container's reflected properties, after the base's.
#include <iterator>

#include "audio/CGSoundPalette.h"
#include "effects/CGEffectContainer.h"
#include "foundation/CEditParamValue.h"

namespace KV3 {
namespace {

enum EContainerRow : int32_t {
    kBegin,
    kDeathMethod,
    kPaletteEnable,
    kPalette,
    kEnd,
};

constexpr SEditPropertyInfo kRows[] = {
    {u"Container properties", nEPT_GroupBegin, nullptr},
    {u"m_nDeathMethod", nEPT_Enum, u"DeathMethod"},
    {u"m_pArrSndPalette_ENABLE", nEPT_Bool, u"Sound Pallete Enable"},
    {u"m_pArrSndPalette", nEPT_Object, u"Sound Pallete"},
    {u"__Container properties", nEPT_GroupEnd, nullptr},
};
constexpr CEditPropertyBlock kBlock(kRows);

bool IsDeathMethod(const char16_t* name) { return kBlock.Find(name) == kDeathMethod; }

}  // namespace

int32_t CGEffectContainer::GetPropertyCount() { return CGEffect::GetPropertyCount() + kBlock.GetCount(); }

const char16_t* CGEffectContainer::GetPropertyName(int32_t index) {
    const int32_t base = CGEffect::GetPropertyCount();
    return index < base ? CGEffect::GetPropertyName(index) : kBlock.GetName(index - base);
}

int32_t CGEffectContainer::GetPropertyType(const char16_t* name) {
    const int32_t type = kBlock.GetType(name);
    return type != nEPT_None ? type : CGEffect::GetPropertyType(name);
}

const char16_t* CGEffectContainer::GetPropertyCaption(const char16_t* name) {
    const char16_t* caption = kBlock.GetCaption(name);
    return caption ? caption : CGEffect::GetPropertyCaption(name);
}

bool CGEffectContainer::SetProperty(const char16_t* name, const CEditParamValue& value) {
    switch (kBlock.Find(name)) {
        case kDeathMethod:
            if (value.m_nType != nEPT_Int) return false;
            m_nDeathMethod = value.m_nValue;
            return true;
        case kPaletteEnable:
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
        case kBegin:
        case kPalette:
        case kEnd:
            return false;
        default:
            return CGEffect::SetProperty(name, value);
    }
}

bool CGEffectContainer::GetProperty(const char16_t* name, CEditParamValue& value) {
    switch (kBlock.Find(name)) {
        case kDeathMethod:
            value.SetInt(m_nDeathMethod);
            return true;
        case kPaletteEnable:
            value.SetBool(m_pArrSndPalette.Peek() != nullptr);
            return true;
        case kPalette:
            value.SetObjectRef(m_pArrSndPalette.Peek());
            return true;
        case kBegin:
        case kEnd:
            return false;
        default:
            return CGEffect::GetProperty(name, value);
    }
}

int32_t CGEffectContainer::GetEnumCount(const char16_t* name) {
    return IsDeathMethod(name) ? static_cast<int32_t>(std::size(kDeathMethodValues)) : CGEffect::GetEnumCount(name);
}

int32_t CGEffectContainer::GetEnumValueType(const char16_t* name) {
    return IsDeathMethod(name) ? nEPT_Int : CGEffect::GetEnumValueType(name);
}

const char16_t* const* CGEffectContainer::GetEnumNames(const char16_t* name) {
    return IsDeathMethod(name) ? kDeathMethodNames : CGEffect::GetEnumNames(name);
}

const int32_t* CGEffectContainer::GetEnumValues(const char16_t* name) {
    return IsDeathMethod(name) ? kDeathMethodValues : CGEffect::GetEnumValues(name);
}

}  // namespace KV3
