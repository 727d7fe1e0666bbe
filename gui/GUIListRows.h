#pragma once
// Property rows the text lists share, made for each kind: the block opens
// with the area, the font name and the two font colours; the anchors, the
// most entries and the margin follow the kind's own colours; the options
// and the test string close it.
#include <array>
#include <cstdint>

#include "foundation/CEditParamValue.h"
#include "foundation/PropertyRowBuilder.h"
#include "gui/CGUIListBase3.h"
#include "gui/GUIPropertyRows.h"
#include "scene/EventEditTables.h"

namespace KV3 {

template <class Kind>
struct TGUIListRows {
    using B = CGUIListBase3;
    using R = TPropertyRows<Kind>;

    static CGString FontName(B& c) { return CGString(c.m_strFontName.GetText()); }
    static void SetFontName(B& c, const CGString& name) {
        c.m_strFontName.Assign(name);
        c.ReloadFont();
    }
    // Flag words read as an int and written as an int or a flag set.
    template <uint32_t B::*Word>
    static bool GetFlags(B& c, CEditParamValue& value) {
        value.SetInt(static_cast<int32_t>(c.*Word));
        return true;
    }
    template <uint32_t B::*Word>
    static bool SetFlags(B& c, const CEditParamValue& value) {
        if (value.m_nType != nEPT_Int && value.m_nType != nEPT_Flags) return false;
        c.*Word = static_cast<uint32_t>(value.m_nValue);
        return true;
    }
    template <uint32_t B::*Word>
    static constexpr SPropertyRow FlagsRow(const char16_t* name, const char16_t* caption) {
        return EditRow_AnyTag(R::template Custom<nEPT_Flags, GetFlags<Word>, SetFlags<Word>>(name, caption));
    }

    static constexpr auto Head() {
        using FontColor = TGUIColorRow<B, &B::m_dwFontColor>;
        using StrokeColor = TGUIColorRow<B, &B::m_dwFontShadowColor>;
        return std::array{
            R::Group(u"StrList properties"),
            R::template Field<nEPT_Rect, &B::m_rcListArea>(u"m_rcListArea", u"List Area"),
            R::template Access<nEPT_String, FontName, SetFontName>(u"m_strFontName", u"Font name"),
            R::template Access<nEPT_Color, FontColor::Get, FontColor::Set>(u"m_dwFontColor", u"Font color"),
            R::template Access<nEPT_Color, StrokeColor::Get, StrokeColor::Set>(u"m_dwFontShadowColor",
                                                                                u"Font stroke color"),
        };
    }

    static constexpr auto Counts() {
        return std::array{
            FlagsRow<&B::m_dwFontTextParams>(u"m_dwFontTextParams", u"Anchors"),
            R::template Field<nEPT_Int, &B::m_nMaxStrCount>(u"m_nMaxStrCount", u"Max string count")
                .Then(R::template Run<&Kind::Refill>),
            R::template Field<nEPT_Int, &B::m_nStringMarginV>(u"m_nStringMarginV", u"String Margin V"),
        };
    }

    static constexpr auto Tail() {
        return std::array{
            FlagsRow<&B::m_nFlags>(u"m_nFlags", u"Options"),
            R::template Field<nEPT_String, &B::m_strTestString>(u"m_strTestString", u"Test String")
                .Then(R::template Run<&Kind::Refill>),
            R::End(u"__StrList properties"),
        };
    }
};

}  // namespace KV3
