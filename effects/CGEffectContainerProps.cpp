// The container's reflected properties, after the base's.
#include <iterator>

#include "audio/CGSoundPalette.h"
#include "effects/CGEffectContainer.h"
#include "effects/EffectRecordParts.h"
#include "foundation/CEditParamValue.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"

namespace KV3 {
namespace {

// A null name matches nothing, so the enum queries below pass it on to the base.
bool IsDeathMethod(const char16_t* name) { return name && Str_Compare(name, u"m_nDeathMethod") == 0; }

}  // namespace

// Row functions of the container block.
struct CGEffectContainer::Rows {
    static bool HasPalette(CGEffectContainer& c) { return c.m_pArrSndPalette.Peek() != nullptr; }
    // Switching the palette on makes an empty one; switching it off clears
    // and drops it.
    static void EnablePalette(CGEffectContainer& c, bool on) {
        // Switching on twice keeps the palette already held, with its sounds.
        if (on && !c.m_pArrSndPalette) {
            auto* palette = new CGSoundPalette();
            c.SetSoundPalette(palette);
            palette->Release();
        } else if (!on && c.m_pArrSndPalette) {
            // Cleared before it is dropped, so another holder of the same palette finds it empty
            // as well.
            c.m_pArrSndPalette->Clear();
            c.SetSoundPalette(nullptr);
        }
    }
    static bool GetPalette(CGEffectContainer& c, CEditParamValue& value) {
        // Without a palette the value carries a null reference, and the call still succeeds.
        value.SetObjectRef(c.m_pArrSndPalette.Peek());
        return true;
    }
};

// The death method is stored as an int but listed as an enum, so its choices come from the GetEnum
// methods below. The enable row goes through the Rows functions because it has no field of its
// own: its state is whether a palette is held.
const CPropertyRowTable& CGEffectContainer::GetPropertyRows() {
    using R = TPropertyRows<CGEffectContainer>;
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Container properties"),
        PropertyRow_ListedAs(R::Field<nEPT_Int, &CGEffectContainer::m_nDeathMethod>(u"m_nDeathMethod", u"DeathMethod"),
                             nEPT_Enum),
        R::Access<nEPT_Bool, Rows::HasPalette, Rows::EnablePalette>(u"m_pArrSndPalette_ENABLE",
                                                                    u"Sound Pallete Enable"),
        R::Custom<nEPT_Object, Rows::GetPalette>(u"m_pArrSndPalette", u"Sound Pallete"),
        R::End(u"__Container properties"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// This count serves both the names and the values, so the two arrays must stay equally long. They
// pair up by index: entry 1 is "ByCommand" with kDeathByCommand. Other names go to the base class.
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
