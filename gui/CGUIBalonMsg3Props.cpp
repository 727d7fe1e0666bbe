// The balloon's reflected properties and enumerations.
#include "foundation/CEditParamValue.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"
#include "gui/CGUIBalonMsg3.h"
#include "gui/GUIBalloonRows.h"
#include "gui/GUIPropertyRows.h"
#include "gui/GUITextFlags.h"
#include "scene/EventEditTables.h"

namespace KV3 {
namespace {

// The name is that of the text-flag row below, tying the flag names and values to that property.
constexpr SEditChoices kUIBalonMsg3PropsFlagChoices[] = {
    EditChoices(u"m_dwFontTextParams", kTextDrawFlagNames, kTextDrawFlagValues),
};

}  // namespace

struct CGUIBalonMsg3::Rows {
    using C = CGUIBalonMsg3;
    static CGString FontName(C& c) { return CGString(c.m_strFontName.GetText()); }
    // The name is stored first because ReloadFont looks the font up by m_strFontName.
    static void SetFontName(C& c, const CGString& name) {
        c.m_strFontName.Assign(name);
        c.ReloadFont();
    }
    // A cast from void* adjusts no address, so owner must point to the CGUIBalonMsg3 object itself
    // and not to its CGUIBalloonFrame base.
    static void Relayout(void* owner) { static_cast<C*>(owner)->Relayout(); }
    static bool GetFlags(C& c, CEditParamValue& value) {
        // The casts here and in SetFlags keep the bit pattern: flags with the top bit set go out
        // as a negative number and come back the same.
        value.SetInt(static_cast<int32_t>(c.m_dwFontTextParams));
        return true;
    }
    static bool SetFlags(C& c, const CEditParamValue& value) {
        // Both types are accepted because GetFlags hands the value out as a plain int while the
        // row is declared as flags. Another type is refused and the flags stay unchanged.
        if (value.m_nType != nEPT_Int && value.m_nType != nEPT_Flags) return false;
        c.m_dwFontTextParams = static_cast<uint32_t>(value.m_nValue);
        return true;
    }
};

const CPropertyRowTable& CGUIBalonMsg3::GetPropertyRows() {
    using R = TPropertyRows<CGUIBalonMsg3>;
    using C = CGUIBalonMsg3;
    using K = TGUIBalloonRows<C>;
    using FontColor = TGUIColorRow<C, &C::m_dwFontColor>;
    // Rows that end in Then(Rows::Relayout) feed the text or its layout, so an edit shows at once.
    // The first row's property name is m_fAlpha although it is bound to m_fBalonAlpha; code that
    // looks properties up by name needs the former.
    static constexpr SPropertyRow kHead[] = {
        R::Group(u"Balon Msg"),
        R::Field<nEPT_Float, &C::m_fBalonAlpha>(u"m_fAlpha", u"Alpha"),
        R::Field<nEPT_Float, &C::m_fDelayComplete>(u"m_fDelayComplete", u"Delay Complete"),
        R::Access<nEPT_String, Rows::FontName, Rows::SetFontName>(u"m_strFontName", u"Font name"),
        R::Field<nEPT_String, &C::m_strLocID>(u"m_strLocID", u"Loc string").Then(Rows::Relayout),
        R::Field<nEPT_Float, &C::m_fTextWidth>(u"m_fTextWidth", u"Text width").Then(Rows::Relayout),
        R::Field<nEPT_Bool, &C::m_blFixedWidth>(u"m_blFixedWidth", u"Fixed Width"),
        R::Access<nEPT_Color, FontColor::Get, FontColor::Set>(u"m_dwFontColor", u"Font color"),
        EditRow_AnyTag(R::Custom<nEPT_Flags, Rows::GetFlags, Rows::SetFlags>(u"m_dwFontTextParams", u"Text anchors")),
    };
    static constexpr SPropertyRow kMargins[] = {
        R::Field<nEPT_Float, &C::m_fBorderMarginH>(u"m_fBorderMarginH", u"Horisontal margin").Then(Rows::Relayout),
        R::Field<nEPT_Float, &C::m_fBorderMarginV>(u"m_fBorderMarginV", u"Verical margin").Then(Rows::Relayout),
        R::Field<nEPT_Float, &C::m_fIconMargin>(u"m_fIconMargin", u"Icon margin").Then(Rows::Relayout),
        R::Field<nEPT_Bool, &C::m_blFullScreenRect>(u"m_blFullScreenRect", u"Fullscreen rect"),
    };
    static constexpr SPropertyRow kEnd[] = {R::End(u"__Balon Msg")};
    // The joined order is the order of the rows: the group opened in kHead must be closed by kEnd,
    // with the shared colour and tile rows between them. The tables are static because a reference
    // to kTable is returned.
    static constexpr auto kRows = PropertyRows_Join(kHead, K::Colors(), kMargins, K::Tiles(), kEnd);
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

KV3_CONTROL_ENUM_DEFINITIONS(CGUIBalonMsg3, CGUIControl3, kGUIBalloonEnums)

KV3_CONTROL_FLAG_DEFINITIONS(CGUIBalonMsg3, CGUIControl3, kUIBalonMsg3PropsFlagChoices)

}  // namespace KV3
