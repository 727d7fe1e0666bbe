// The static text's reflected properties.
#include "foundation/CEditParamValue.h"
#include "foundation/CGColor.h"
#include "foundation/PropertyRowBuilder.h"
#include "gui/CGUIStaticText3.h"
#include "render/TextDrawFlags.h"
#include "scene/EventEditTables.h"

namespace KV3 {
namespace {

// The box flags are the first six: placement only.
constexpr int32_t kBoxFlagCount = 6;

// Both words share one names-and-values table. The box word gets only its first six entries, so a
// change in the order of that table changes which flags the box offers.
constexpr SEditChoices kFlagChoices[] = {
    EditChoices(u"m_dwFontTextParams", kTextDrawFlagNames, kTextDrawFlagValues),
    {u"m_dwTextBoxAlignParams", kBoxFlagCount, kTextDrawFlagNames, kTextDrawFlagValues},
};

CGColor ColorOf(uint32_t argb) {
    CGColor color;
    CGColor::FromARGB(color, argb);
    return color;
}

// A colour kept as an ARGB word and edited as a colour.
template <uint32_t CGUIStaticText3::*Word>
struct TColorRow {
    static CGColor Get(CGUIStaticText3& c) { return ColorOf(c.*Word); }
    static void Set(CGUIStaticText3& c, const CGColor& color) { c.*Word = color.ToARGB(); }
};

// Flag words read as an int and written as an int or a flag set.
template <uint32_t CGUIStaticText3::*Word>
struct TFlagRow {
    // The cast keeps the bit pattern, so a word with its top bit set reads as a negative int and
    // Set's cast back gives the same word: 0x80000000 goes out as -2147483648 and returns as
    // 0x80000000.
    static bool Get(CGUIStaticText3& c, CEditParamValue& value) {
        value.SetInt(static_cast<int32_t>(c.*Word));
        return true;
    }
    static bool Set(CGUIStaticText3& c, const CEditParamValue& value) {
        // A value of another type is refused before the word is touched, so a failed write leaves
        // the old flags. Bits are not masked here: the six-entry limit of the box word applies to
        // the choice list, not to what is stored.
        if (value.m_nType != nEPT_Int && value.m_nType != nEPT_Flags) return false;
        c.*Word = static_cast<uint32_t>(value.m_nValue);
        return true;
    }
};

}  // namespace

struct CGUIStaticText3::Rows {
    static CGRect TextArea(CGUIStaticText3& c) { return c.m_rcTextArea; }
    // Goes through the control's setter, because the wrap width and the kept lines depend on the
    // area; writing m_rcTextArea alone would leave the text wrapped for the old width.
    static void SetTextArea(CGUIStaticText3& c, const CGRect& area) { c.SetTextArea(area); }
    static CGString FontName(CGUIStaticText3& c) { return CGString(c.m_strFontName.GetText()); }
    static void SetFontName(CGUIStaticText3& c, const CGString& name) {
        // The order matters: ReloadFont looks the font up by the stored name, and the wrap needs
        // the font it finds. A name that gives no font is still stored, while the text is wrapped
        // again with the font already held.
        c.m_strFontName.Assign(name);
        c.ReloadFont();
        c.SetLocalizedText(c.m_strTextID.GetText());
    }
    static CGString TextID(CGUIStaticText3& c) { return CGString(c.m_strTextID.GetText()); }
    static void SetTextID(CGUIStaticText3& c, const CGString& id) {
        // SetLocalizedText does not store the key, so the ID is kept here first; later wraps and
        // font changes localise from it again.
        c.m_strTextID.Assign(id);
        c.SetLocalizedText(c.m_strTextID.GetText());
    }
};

const CPropertyRowTable& CGUIStaticText3::GetPropertyRows() {
    using R = TPropertyRows<CGUIStaticText3>;
    using C = CGUIStaticText3;
    using TextFlags = TFlagRow<&C::m_dwFontTextParams>;
    using BoxFlags = TFlagRow<&C::m_dwTextBoxAlignParams>;
    // The rows and the table over them are static, so the returned reference outlives the call.
    // The colour and flag rows change their word and nothing else, while the area, font name and
    // text ID rows also wrap the text again.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Static Text properties"),
        R::Access<nEPT_Rect, Rows::TextArea, Rows::SetTextArea>(u"m_rcTextArea", u"Text Area"),
        R::Field<nEPT_Bool, &C::m_blShowRect>(u"m_blShowRect", u"Show Rect"),
        R::Access<nEPT_String, Rows::FontName, Rows::SetFontName>(u"m_strFontName", u"Font name"),
        R::Access<nEPT_String, Rows::TextID, Rows::SetTextID>(u"m_strTextID", u"TextID"),
        R::Access<nEPT_Color, TColorRow<&C::m_dwFontColor>::Get, TColorRow<&C::m_dwFontColor>::Set>(u"m_dwFontColor",
                                                                                                    u"Font color"),
        R::Access<nEPT_Color, TColorRow<&C::m_dwFontShadowColor>::Get, TColorRow<&C::m_dwFontShadowColor>::Set>(
            u"m_dwFontShadowColor", u"Font stroke color"),
        EditRow_AnyTag(R::Custom<nEPT_Flags, TextFlags::Get, TextFlags::Set>(u"m_dwFontTextParams", u"Anchors")),
        EditRow_AnyTag(
            R::Custom<nEPT_Flags, BoxFlags::Get, BoxFlags::Set>(u"m_dwTextBoxAlignParams", u"Box Anchors")),
        R::Access<nEPT_Color, TColorRow<&C::m_dwBackColor>::Get, TColorRow<&C::m_dwBackColor>::Set>(u"m_dwBackColor",
                                                                                                    u"Back color"),
        R::Field<nEPT_Bool, &C::m_blDrawBack>(u"m_blDrawBack", u"Draw back"),
        R::Field<nEPT_Int, &C::m_nBackMarginH>(u"m_nBackMarginH", u"Back margin H"),
        R::Field<nEPT_Int, &C::m_nBackMarginV>(u"m_nBackMarginV", u"Back margin V"),
        R::End(u"__Static Text properties"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

KV3_CONTROL_FLAG_DEFINITIONS(CGUIStaticText3, CGUIControl3, kFlagChoices)

}  // namespace KV3
