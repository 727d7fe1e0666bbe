// What the game GUI controls' property tables share: whole rows for a colour kept as an ARGB word and a
// message list held counted (read-only), and the accessors of the tooltip font's name.
#pragma once
#include <cstdint>

#include "foundation/CGString.h"
#include "foundation/PropertyRowBuilder.h"
#include "gui/GUIPropertyRows.h"
#include "scene/CGUIMessageArray.h"

namespace KV3 {

// The class that declares the member a member pointer names.
template <class Member>
struct TGameGuiMemberOwner;
template <class T, class Owner>
struct TGameGuiMemberOwner<T Owner::*> {
    using Type = Owner;
};

// Rows of the table of `C` over its fields, those of its bases included
// (the row's functions take the class that declares the field).
template <class C>
struct TGameGuiRows {
    using R = TPropertyRows<C>;

    template <auto Word>
    static constexpr SPropertyRow Color(const char16_t* name, const char16_t* caption) {
        using Owner = typename TGameGuiMemberOwner<decltype(Word)>::Type;
        return R::template Access<nEPT_Color, TGUIColorRow<Owner, Word>::Get, TGUIColorRow<Owner, Word>::Set>(
            name, caption);
    }
    template <auto Held>
    static constexpr SPropertyRow List(const char16_t* name, const char16_t* caption) {
        using Owner = typename TGameGuiMemberOwner<decltype(Held)>::Type;
        return R::template Custom<nEPT_Object, TGUIObjectRow<Owner, CGUIMessageArray, Held>::Get>(name, caption);
    }

    // The tooltip font's name; setting it looks the font up again.
    static CGString ToolTipFontName(C& c) { return CGString(c.m_strToolTipFontName.GetText()); }
    static void SetToolTipFontName(C& c, const CGString& name) {
        c.m_strToolTipFontName.Assign(name);
        c.LoadToolTipFont();
    }
};

}  // namespace KV3
