#pragma once
// Property rows the controls holding a caption share, made for each kind: the caption's switch and its
// parameters, and the four caption colours by mouse state.
#include <array>
#include <cstdint>

#include "foundation/PropertyRowBuilder.h"
#include "gui/CGUIStaticText3.h"
#include "gui/GUIControlParts.h"
#include "gui/GUIPropertyRows.h"

namespace KV3 {

// `Kind` is the class whose table the rows join; `Owner` the class holding
// the caption at `Held` and the colours (Kind or one of its bases).
template <class Kind, class Owner, CGCountedRef<CGUIStaticText3> Owner::*Held>
struct TGUICaptionRows {
    using R = TPropertyRows<Kind>;

    static bool HasCaption(Owner& c) { return (c.*Held).Peek() != nullptr; }
    // On makes a caption owned by the control, off drops it.
    static void SetCaption(Owner& c, bool on) {
        if (on) {
            GUIParts_EnsureCaption(c.*Held, &c);
        } else {
            GUIParts_DropCaption(c.*Held);
        }
    }

    static constexpr auto Caption() {
        using Params = TGUIObjectRow<Owner, CGUIStaticText3, Held>;
        return std::array{
            R::template Access<nEPT_Bool, HasCaption, SetCaption>(u"blStaticText_enable", u"Text enable"),
            R::template Custom<nEPT_Object, Params::Get>(u"m_pStaticText", u"Text params"),
        };
    }

    static constexpr auto Colors() {
        using N = TGUIColorRow<Owner, &Owner::m_dwTextColorN>;
        using MO = TGUIColorRow<Owner, &Owner::m_dwTextColorMO>;
        using MC = TGUIColorRow<Owner, &Owner::m_dwTextColorMC>;
        using Dis = TGUIColorRow<Owner, &Owner::m_dwTextColorDis>;
        return std::array{
            R::template Access<nEPT_Color, N::Get, N::Set>(u"m_dwTextColorN", u"TextColor Normal"),
            R::template Access<nEPT_Color, MO::Get, MO::Set>(u"m_dwTextColorMO", u"TextColor MouseOver"),
            R::template Access<nEPT_Color, MC::Get, MC::Set>(u"m_dwTextColorMC", u"TextColor MouseClick"),
            R::template Access<nEPT_Color, Dis::Get, Dis::Set>(u"m_dwTextColorDis", u"TextColor Disabled"),
        };
    }
};

}  // namespace KV3
