/*
 * Holds the two entry types of a subtitle list, a text style and a subtitle, as editable and
 * storable objects. Both describe their fields in a property row table and save them in a record
 * led by its version. The subtitle answers the property calls itself, so that m_blDelayBlock can
 * lock two of its fields against editing.
 */
#include "movie/CGSubtitlesEntries.h"

#include "foundation/CEditParamValue.h"
#include "foundation/CGColor.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"
#include "render/CGImgFontR.h"

namespace KV3 {

// ---- text style ----

CGTextStyle::CGTextStyle() = default;

CGTextStyle::~CGTextStyle() = default;

// The style keeps its colour as one packed ARGB number, while the property row works with a
// CGColor; these two convert on each access.
struct CGTextStyle::Rows {
    static CGColor Color(CGTextStyle& style) {
        CGColor color;
        CGColor::FromARGB(color, style.m_dwFontColor);
        return color;
    }
    static void SetColor(CGTextStyle& style, const CGColor& color) { style.m_dwFontColor = color.ToARGB(); }
};

const CPropertyRowTable& CGTextStyle::GetPropertyRows() {
    using R = TPropertyRows<CGTextStyle>;
    static constexpr SPropertyRow kRows[] = {
        R::Field<nEPT_String, &CGTextStyle::m_strFontName>(u"m_strFontName", u"Font Name"),
        R::Access<nEPT_Color, Rows::Color, Rows::SetColor>(u"m_dwFontColor", u"Font Color"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

void CGTextStyle::ClearFont() { m_pFont.Release(); }

// Font and font name are independent here: setting or clearing the font leaves m_strFontName
// alone.
void CGTextStyle::SetFont(CGImgFontR* font) { m_pFont.Assign(font); }

// The font object is not part of the record, just its name and colour, so Read leaves m_pFont as
// it was.
bool CGTextStyle::Write(CGFile* file) {
    if (!file) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kVersion);
    return t.Version() && t.UInt32(m_dwFontColor) && t.String(m_strFontName);
}

bool CGTextStyle::Read(CGFile* file) {
    if (!file) return false;
    // No version is given, since Version() takes it from the file. If a later field fails, the
    // fields read before it keep their new values.
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    return t.Version() && t.UInt32(m_dwFontColor) && t.String(m_strFontName);
}

// ---- subtitle ----

const CPropertyRowTable& CGSubtitle::GetPropertyRows() {
    using R = TPropertyRows<CGSubtitle>;
    static constexpr SPropertyRow kRows[] = {
        R::Field<nEPT_String, &CGSubtitle::m_strLocID>(u"m_strLocID", u"Loc ID"),
        R::Field<nEPT_Int, &CGSubtitle::m_nTextStyleIndex>(u"m_nTextStyleIndex", u"Text Style Index"),
        R::Field<nEPT_Float, &CGSubtitle::m_fShowDelay>(u"m_fShowDelay", u"Show Delay"),
        R::Field<nEPT_Bool, &CGSubtitle::m_blDelayBlock>(u"m_blDelayBlock", u"Delay Block"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

namespace {

// SetProperty and GetPropertyCaption must agree on these two names, or the caption would not match
// what can be edited.
bool IsLockedInDelay(const char16_t* name) {
    return name && (Str_Compare(name, u"m_strLocID") == 0 || Str_Compare(name, u"m_nTextStyleIndex") == 0);
}

}  // namespace

int32_t CGSubtitle::GetPropertyCount() { return CEditParams::GetPropertyCount() + GetPropertyRows().GetCount(); }

// Base properties come first, then the rows. With two base properties, index 3 would be row 1,
// "m_nTextStyleIndex"; an index past the last row gives null.
const char16_t* CGSubtitle::GetPropertyName(int32_t index) {
    const int32_t baseCount = CEditParams::GetPropertyCount();
    if (index < baseCount) return CEditParams::GetPropertyName(index);
    const SPropertyRow* row = GetPropertyRows().At(index - baseCount);
    return row ? row->name : nullptr;
}

int32_t CGSubtitle::GetPropertyType(const char16_t* name) {
    const int32_t type = GetPropertyRows().GetType(name);
    return type < 0 ? CEditParams::GetPropertyType(name) : type;
}

bool CGSubtitle::GetProperty(const char16_t* name, CEditParamValue& value) {
    const int32_t done = GetPropertyRows().Get(this, name, value);
    // The table answers in three ways: negative for a name it does not have, which goes to the
    // base, zero for a failure, and anything else for success.
    return done < 0 ? CEditParams::GetProperty(name, value) : done != 0;
}

const char16_t* CGSubtitle::GetPropertyCaption(const char16_t* name) {
    if (m_blDelayBlock && Str_Compare(name ? name : u"", u"m_strLocID") == 0) return u"Loc ID(Read Only)";
    if (m_blDelayBlock && Str_Compare(name ? name : u"", u"m_nTextStyleIndex") == 0) {
        return u"Text Style Index(Read Only)";
    }
    const char16_t* caption = GetPropertyRows().GetCaption(name);
    return caption ? caption : CEditParams::GetPropertyCaption(name);
}

bool CGSubtitle::SetProperty(const char16_t* name, const CEditParamValue& value) {
    // m_blDelayBlock itself is not locked, so the editor can switch it off again. Read is not
    // affected, as it fills the fields directly.
    if (m_blDelayBlock && IsLockedInDelay(name)) return false;
    const int32_t done = GetPropertyRows().Set(this, name, value);
    return done < 0 ? CEditParams::SetProperty(name, value) : done != 0;
}

bool CGSubtitle::Write(CGFile* file) {
    if (!file) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kVersion);
    // Read must take the fields in this same order, which differs from the order of the property
    // rows.
    return t.Version() && t.Float(m_fShowDelay) && t.Bool(m_blDelayBlock) && t.Int32(m_nTextStyleIndex) &&
           t.String(m_strLocID);
}

bool CGSubtitle::Read(CGFile* file) {
    if (!file) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    return t.Version() && t.Float(m_fShowDelay) && t.Bool(m_blDelayBlock) && t.Int32(m_nTextStyleIndex) &&
           t.String(m_strLocID);
}

}  // namespace KV3
