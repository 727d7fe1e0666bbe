// The string list's reflected properties.
#include "foundation/CEditParamValue.h"
#include "foundation/PropertyRowBuilder.h"
#include "gui/CGUIStrList3.h"
#include "gui/GUIListRows.h"
#include "gui/GUIPropertyRows.h"
#include "scene/EventEditTables.h"

namespace KV3 {
namespace {

// Names and values pair up by position, so an entry must be added to or removed from both arrays
// at the same place. The second and third values must equal kHCenter and kOnClickCmd, which the
// drawing and the click handler test.
constexpr const char16_t* kOptionNames[] = {u"Show Str Numbers", u"H Center", u"OnClick Cmd"};
constexpr int32_t kOptionValues[] = {0x1, 0x2, 0x8};

constexpr SEditChoices kUIStrList3PropsFlagChoices[] = {
    EditChoices(u"m_dwFontTextParams", kTextDrawFlagNames, kTextDrawFlagValues),
    EditChoices(u"m_nFlags", kOptionNames, kOptionValues),
};

}  // namespace

struct CGUIStrList3::Rows {
    using C = CGUIStrList3;
    // The field is a template argument, so the getter and setter are fixed at compile time and the
    // row can stand in a constexpr table.
    template <uint32_t C::*Word>
    static constexpr SPropertyRow Color(const char16_t* name, const char16_t* caption) {
        return TPropertyRows<C>::Access<nEPT_Color, TGUIColorRow<C, Word>::Get, TGUIColorRow<C, Word>::Set>(name,
                                                                                                          caption);
    }
};

const CPropertyRowTable& CGUIStrList3::GetPropertyRows() {
    using R = TPropertyRows<CGUIStrList3>;
    using L = TGUIListRows<CGUIStrList3>;
    using C = CGUIStrList3;
    static constexpr SPropertyRow kRowColors[] = {
        Rows::Color<&C::m_dwMouseOverStringColor>(u"m_dwMouseOverStringColor", u"MouseOver string color"),
        Rows::Color<&C::m_dwSelStringColor>(u"m_dwSelStringColor", u"Selected string color"),
        Rows::Color<&C::m_dwSelStringShadowColor>(u"m_dwSelStringShadowColor", u"Selected string stroke color"),
        Rows::Color<&C::m_dwDisableStringColor>(u"m_dwDisableStringColor", u"Disabled string color"),
        Rows::Color<&C::m_dwDisableStringShadowColor>(u"m_dwDisableStringShadowColor",
                                                      u"Disabled string stroke color"),
    };
    // The captions count from 1 and the fields from 0: "SelBorderColor 1" edits
    // m_dwSelBorderColors_0. A new outline count takes effect at the next drawing, because the row
    // height is computed at each use and not stored.
    static constexpr SPropertyRow kFrame[] = {
        R::Field<nEPT_Int, &C::m_nBorderLinesCount>(u"m_nBorderLinesCount", u"Border Lines count"),
        Rows::Color<&C::m_dwSelBorderColors_0>(u"m_dwSelBorderColors_0", u"SelBorderColor 1"),
        Rows::Color<&C::m_dwSelBorderColors_1>(u"m_dwSelBorderColors_1", u"SelBorderColor 2"),
        Rows::Color<&C::m_dwSelBorderColors_2>(u"m_dwSelBorderColors_2", u"SelBorderColor 3"),
    };
    // The list rows come in three pieces so that this class's rows can sit between them; the order
    // of the arguments is the order in the table. The joined array is static because the table
    // built over it is returned by reference.
    static constexpr auto kRows = PropertyRows_Join(L::Head(), kRowColors, L::Counts(), kFrame, L::Tail());
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

KV3_CONTROL_FLAG_DEFINITIONS(CGUIStrList3, CGUIControl3, kUIStrList3PropsFlagChoices)

}  // namespace KV3
