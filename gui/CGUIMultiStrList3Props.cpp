// The multi-string list's reflected properties.
#include "foundation/CEditParamValue.h"
#include "foundation/PropertyRowBuilder.h"
#include "gui/CGUIMultiStrList3.h"
#include "gui/GUIPropertyRows.h"
#include "scene/EventEditTables.h"

namespace KV3 {
namespace {

constexpr const char16_t* kOptionNames[] = {u"Show Str Numbers"};
constexpr int32_t kOptionValues[] = {0x1};

constexpr SEditChoices kFlagChoices[] = {
    EditChoices(u"m_dwFontTextParams", kGUITextFlagNames, kGUITextFlagValues),
    EditChoices(u"m_nFlags", kOptionNames, kOptionValues),
};

}  // namespace

struct CGUIMultiStrList3::Rows {
    using C = CGUIMultiStrList3;
    static CGString FontName(C& c) { return CGString(c.m_strFontName.GetText()); }
    static void SetFontName(C& c, const CGString& name) {
        c.m_strFontName.Assign(name);
        c.ReloadFont();
    }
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
};

const CPropertyRowTable& CGUIMultiStrList3::GetPropertyRows() {
    using R = TPropertyRows<CGUIMultiStrList3>;
    using C = CGUIMultiStrList3;
    using FontColor = TGUIColorRow<C, &C::m_dwFontColor>;
    using StrokeColor = TGUIColorRow<C, &C::m_dwFontShadowColor>;
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"StrList properties"),
        R::Field<nEPT_Rect, &C::m_rcListArea>(u"m_rcListArea", u"List Area"),
        R::Access<nEPT_String, Rows::FontName, Rows::SetFontName>(u"m_strFontName", u"Font name"),
        R::Access<nEPT_Color, FontColor::Get, FontColor::Set>(u"m_dwFontColor", u"Font color"),
        R::Access<nEPT_Color, StrokeColor::Get, StrokeColor::Set>(u"m_dwFontShadowColor", u"Font stroke color"),
        EditRow_AnyTag(R::Custom<nEPT_Flags, Rows::GetFlags<&C::m_dwFontTextParams>,
                                 Rows::SetFlags<&C::m_dwFontTextParams>>(u"m_dwFontTextParams", u"Anchors")),
        R::Field<nEPT_Int, &C::m_nMaxStrCount>(u"m_nMaxStrCount", u"Max string count").Then(R::Run<&C::Refill>),
        R::Field<nEPT_Int, &C::m_nStringMarginV>(u"m_nStringMarginV", u"String Margin V"),
        EditRow_AnyTag(R::Custom<nEPT_Flags, Rows::GetFlags<&C::m_nFlags>, Rows::SetFlags<&C::m_nFlags>>(
            u"m_nFlags", u"Options")),
        R::Field<nEPT_String, &C::m_strTestString>(u"m_strTestString", u"Test String").Then(R::Run<&C::Refill>),
        R::End(u"__StrList properties"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

int32_t CGUIMultiStrList3::GetFlagCount(const char16_t* name) {
    const SEditChoices* choices = EditChoices_Find(kFlagChoices, name);
    return choices ? choices->count : CGUIControl3::GetFlagCount(name);
}

const char16_t* const* CGUIMultiStrList3::GetFlagNames(const char16_t* name) {
    const SEditChoices* choices = EditChoices_Find(kFlagChoices, name);
    return choices ? choices->names : CGUIControl3::GetFlagNames(name);
}

const int32_t* CGUIMultiStrList3::GetFlagValues(const char16_t* name) {
    const SEditChoices* choices = EditChoices_Find(kFlagChoices, name);
    return choices ? choices->values : CGUIControl3::GetFlagValues(name);
}

}  // namespace KV3
