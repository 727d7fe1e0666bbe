// The static text effect's own record and reflected properties.
#include <algorithm>
#include <iterator>

#include "effects/CGStaticTextEffect.h"
#include "effects/EffectRecordParts.h"
#include "foundation/CEditParamValue.h"
#include "foundation/CGColor.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/GLog.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"
#include "render/TextDrawFlags.h"

namespace KV3 {
namespace {


// Null is answered with false, so the flag queries below hand a null name on to the base class.
bool IsTextParams(const char16_t* name) { return name && Str_Compare(name, u"m_dwFontTextParams") == 0; }

CGColor ColorOf(uint32_t argb) {
    CGColor color;
    CGColor::FromARGB(color, argb);
    return color;
}

// A colour kept as an ARGB word and edited as a colour.
template <uint32_t CGStaticTextEffect::*Word>
struct TColorRow {
    // The member pointer is a template argument, so one pair of functions serves the three colour
    // words. The field stays packed as ARGB because Render scales alpha directly in that word.
    static CGColor Get(CGStaticTextEffect& e) { return ColorOf(e.*Word); }
    static void Set(CGStaticTextEffect& e, const CGColor& color) { e.*Word = color.ToARGB(); }
};

}  // namespace

// The order of the calls is the file layout, for writing as well as reading, so moving one breaks
// existing records. The chain stops at the first failure, and fields read before it keep their new
// values. The show-rect switch, the font object and the localised text are not stored; the last
// two are looked up again from the font name and text ID.
bool CGStaticTextEffect::Transfer(CRecordTransfer& t) {
    return t.Version() && t.Rect(m_rcTextArea) && t.String(m_strFontName) && t.String(m_strTextID) &&
           t.UInt32(m_dwFontColor) && t.UInt32(m_dwFontShadowColor) && t.UInt32(m_dwFontTextParams) &&
           t.UInt32(m_dwBackColor) && t.Bool(m_blDrawBack) && t.Int32(m_nBackMarginH) && t.Int32(m_nBackMarginV) &&
           t.Bool(m_blAlive);
}

bool CGStaticTextEffect::Save(CGFile* file) {
    // Nothing of this record is written once the base has failed, so the file does not get a text
    // record without its base part.
    if (!CGEffect::Save(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kOwnVersion);
    return Transfer(t);
}

// The font, wrap width and text follow what the record names.
bool CGStaticTextEffect::Load(CGFile* file, CGERenderer* renderer, CGSndManager* soundManager,
                              IGEffectGUIServices* gui, bool drawFiltered) {
    if (!CGEffect::Load(file, renderer, soundManager, gui, drawFiltered)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    // Returning here skips the font and text lookups, which would otherwise work from a partly
    // read font name or text ID.
    if (!Transfer(t)) {
        GLog_Write(nullptr, u"CGStaticTextEffect::Load() ->> damaged record of \"%s\"", m_strID.GetText());
        return false;
    }
    // The order matters: Localize ends in a wrap, which needs the font and width set just before
    // it. Setting the width directly, not through SetTextArea, avoids an extra wrap of the text
    // held before loading.
    FetchFont();
    m_TextBlock.SetWidth(std::max(m_rcTextArea.right - m_rcTextArea.left, kMinWrapWidth));
    Localize();
    return true;
}

struct CGStaticTextEffect::Rows {
    static CGRect TextArea(CGStaticTextEffect& e) { return e.m_rcTextArea; }
    // Edits of the area, font name and text ID go through the public setters, because the wrapped
    // block depends on them. Writing the fields alone would leave the old layout on screen.
    static void SetTextArea(CGStaticTextEffect& e, const CGRect& area) { e.SetTextArea(area); }
    // Returns a fresh string, so the property value does not depend on the effect's own string
    // staying unchanged.
    static CGString FontName(CGStaticTextEffect& e) { return CGString(e.m_strFontName.GetText()); }
    static void SetFontName(CGStaticTextEffect& e, const CGString& name) { e.SetFontName(name.GetText()); }
    static CGString TextID(CGStaticTextEffect& e) { return CGString(e.m_strTextID.GetText()); }
    static void SetTextID(CGStaticTextEffect& e, const CGString& id) { e.SetTextID(id.GetText()); }
    // The anchors are read as an int and written as an int or a flag set.
    static bool GetTextParams(CGStaticTextEffect& e, CEditParamValue& value) {
        // The signed value carries the same 32 bits. A word with the top bit set shows as a
        // negative number and becomes the same word again when written back.
        value.SetInt(static_cast<int32_t>(e.m_dwFontTextParams));
        return true;
    }
    static bool SetTextParams(CGStaticTextEffect& e, const CEditParamValue& value) {
        // Any other value type is refused before the field is touched, so a mistyped edit leaves
        // the anchors as they were.
        if (value.m_nType != nEPT_Int && value.m_nType != nEPT_Flags) return false;
        e.m_dwFontTextParams = static_cast<uint32_t>(value.m_nValue);
        return true;
    }
};

const CPropertyRowTable& CGStaticTextEffect::GetPropertyRows() {
    using R = TPropertyRows<CGStaticTextEffect>;
    using Font = TColorRow<&CGStaticTextEffect::m_dwFontColor>;
    using Shadow = TColorRow<&CGStaticTextEffect::m_dwFontShadowColor>;
    using Back = TColorRow<&CGStaticTextEffect::m_dwBackColor>;
    // The rows bound straight to a field are those that Render reads anew for each draw, so an
    // edit needs no follow-up work. Rows with accessors either convert the value or have to update
    // the text block. A new property that affects wrapping belongs in the second group.
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Static Text properties"),
        R::Access<nEPT_Rect, Rows::TextArea, Rows::SetTextArea>(u"m_rcTextArea", u"Text Area"),
        R::Field<nEPT_Bool, &CGStaticTextEffect::m_blShowRect>(u"m_blShowRect", u"Show Rect"),
        R::Access<nEPT_String, Rows::FontName, Rows::SetFontName>(u"m_strFontName", u"Font name"),
        R::Access<nEPT_String, Rows::TextID, Rows::SetTextID>(u"m_strTextID", u"TextID"),
        R::Access<nEPT_Color, Font::Get, Font::Set>(u"m_dwFontColor", u"Font color"),
        R::Access<nEPT_Color, Shadow::Get, Shadow::Set>(u"m_dwFontShadowColor", u"Font stroke color"),
        PropertyRow_AnyTag(
            R::Custom<nEPT_Flags, Rows::GetTextParams, Rows::SetTextParams>(u"m_dwFontTextParams", u"Anchors")),
        R::Access<nEPT_Color, Back::Get, Back::Set>(u"m_dwBackColor", u"Back color"),
        R::Field<nEPT_Bool, &CGStaticTextEffect::m_blDrawBack>(u"m_blDrawBack", u"Draw back"),
        R::Field<nEPT_Int, &CGStaticTextEffect::m_nBackMarginH>(u"m_nBackMarginH", u"Back margin H"),
        R::Field<nEPT_Int, &CGStaticTextEffect::m_nBackMarginV>(u"m_nBackMarginV", u"Back margin V"),
        R::End(u"__Static Text properties"),
    };
    // The table and its rows are constant and shared by all effects of this class; values are
    // reached through the effect passed to the accessors.
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

int32_t CGStaticTextEffect::GetFlagCount(const char16_t* name) {
    if (!IsTextParams(name)) return CGEffect::GetFlagCount(name);
    // The count is taken from the value array alone, so the name array must have as many entries,
    // in the same order, for names and values to pair up by index.
    return static_cast<int32_t>(std::size(kTextDrawFlagValues));
}

const char16_t* const* CGStaticTextEffect::GetFlagNames(const char16_t* name) {
    return IsTextParams(name) ? kTextDrawFlagNames : CGEffect::GetFlagNames(name);
}

// The returned array is shared and constant. It is to be read with the count from GetFlagCount, as
// it carries no length of its own.
const int32_t* CGStaticTextEffect::GetFlagValues(const char16_t* name) {
    return IsTextParams(name) ? kTextDrawFlagValues : CGEffect::GetFlagValues(name);
}

}  // namespace KV3
