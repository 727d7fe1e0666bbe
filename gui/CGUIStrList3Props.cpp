// The string list's reflected properties.
#include "foundation/CEditParamValue.h"
#include "foundation/PropertyRowBuilder.h"
#include "gui/CGUIStrList3.h"
#include "gui/GUIPropertyRows.h"
#include "scene/EventEditTables.h"

namespace KV3 {
namespace {

constexpr const char16_t* kOptionNames[] = {u"Show Str Numbers", u"H Center", u"OnClick Cmd"};
constexpr int32_t kOptionValues[] = {0x1, 0x2, 0x8};

constexpr SEditChoices kFlagChoices[] = {
    EditChoices(u"m_dwFontTextParams", kGUITextFlagNames, kGUITextFlagValues),
    EditChoices(u"m_nFlags", kOptionNames, kOptionValues),
};

}  // namespace

struct CGUIStrList3::Rows {
    using C = CGUIStrList3;
    static CGString FontName(C& c) { return CGString(c.m_strFontName.GetText()); }
    static void SetFontName(C& c, const CGString& name) {
        c.m_strFontName.Assign(name);
        c.ReloadFont();
    }
    // Flag words read as an int and written as an int or a flag set.
    template <uint32_t C::*Word>
    static bool GetFlags(C& c, CEditParamValue& value) {
        value.SetInt(static_cast<int32_t>(c.*Word));
        return true;
    }
    template <uint32_t C::*Word>
    static bool SetFlags(C& c, const CEditParamValue& value) {
        if (value.m_nType != nEPT_Int && value.m_nType != nEPT_Flags) return false;
        c.*Word = static_cast<uint32_t>(value.m_nValue);
        return true;
    }
    template <uint32_t C::*Word>
    static constexpr SPropertyRow Color(const char16_t* name, const char16_t* caption) {
        return TPropertyRows<C>::Access<nEPT_Color, TGUIColorRow<C, Word>::Get, TGUIColorRow<C, Word>::Set>(name,
                                                                                                          caption);
    }
};

const CPropertyRowTable& CGUIStrList3::GetPropertyRows() {
    using R = TPropertyRows<CGUIStrList3>;
    using C = CGUIStrList3;
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"StrList properties"),
        R::Field<nEPT_Rect, &C::m_rcListArea>(u"m_rcListArea", u"List Area"),
        R::Access<nEPT_String, Rows::FontName, Rows::SetFontName>(u"m_strFontName", u"Font name"),
        Rows::Color<&C::m_dwFontColor>(u"m_dwFontColor", u"Font color"),
        Rows::Color<&C::m_dwFontShadowColor>(u"m_dwFontShadowColor", u"Font stroke color"),
        Rows::Color<&C::m_dwMouseOverStringColor>(u"m_dwMouseOverStringColor", u"MouseOver string color"),
        Rows::Color<&C::m_dwSelStringColor>(u"m_dwSelStringColor", u"Selected string color"),
        Rows::Color<&C::m_dwSelStringShadowColor>(u"m_dwSelStringShadowColor", u"Selected string stroke color"),
        Rows::Color<&C::m_dwDisableStringColor>(u"m_dwDisableStringColor", u"Disabled string color"),
        Rows::Color<&C::m_dwDisableStringShadowColor>(u"m_dwDisableStringShadowColor",
                                                      u"Disabled string stroke color"),
        EditRow_AnyTag(R::Custom<nEPT_Flags, Rows::GetFlags<&C::m_dwFontTextParams>,
                                 Rows::SetFlags<&C::m_dwFontTextParams>>(u"m_dwFontTextParams", u"Anchors")),
        R::Field<nEPT_Int, &C::m_nMaxStrCount>(u"m_nMaxStrCount", u"Max string count").Then(R::Run<&C::Refill>),
        R::Field<nEPT_Int, &C::m_nStringMarginV>(u"m_nStringMarginV", u"String Margin V"),
        R::Field<nEPT_Int, &C::m_nBorderLinesCount>(u"m_nBorderLinesCount", u"Border Lines count"),
        Rows::Color<&C::m_dwSelBorderColors_0>(u"m_dwSelBorderColors_0", u"SelBorderColor 1"),
        Rows::Color<&C::m_dwSelBorderColors_1>(u"m_dwSelBorderColors_1", u"SelBorderColor 2"),
        Rows::Color<&C::m_dwSelBorderColors_2>(u"m_dwSelBorderColors_2", u"SelBorderColor 3"),
        EditRow_AnyTag(R::Custom<nEPT_Flags, Rows::GetFlags<&C::m_nFlags>, Rows::SetFlags<&C::m_nFlags>>(
            u"m_nFlags", u"Options")),
        R::Field<nEPT_String, &C::m_strTestString>(u"m_strTestString", u"Test String").Then(R::Run<&C::Refill>),
        R::End(u"__StrList properties"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

int32_t CGUIStrList3::GetFlagCount(const char16_t* name) {
    const SEditChoices* choices = EditChoices_Find(kFlagChoices, name);
    return choices ? choices->count : CGUIControl3::GetFlagCount(name);
}

const char16_t* const* CGUIStrList3::GetFlagNames(const char16_t* name) {
    const SEditChoices* choices = EditChoices_Find(kFlagChoices, name);
    return choices ? choices->names : CGUIControl3::GetFlagNames(name);
}

const int32_t* CGUIStrList3::GetFlagValues(const char16_t* name) {
    const SEditChoices* choices = EditChoices_Find(kFlagChoices, name);
    return choices ? choices->values : CGUIControl3::GetFlagValues(name);
}

}  // namespace KV3
