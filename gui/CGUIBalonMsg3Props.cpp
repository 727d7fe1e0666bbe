// The balloon's reflected properties and enumerations.
#include "foundation/CEditParamValue.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"
#include "gui/CGUIBalonMsg3.h"
#include "gui/GUIPropertyRows.h"
#include "gui/GUITextFlags.h"
#include "scene/EventEditTables.h"

namespace KV3 {
namespace {

constexpr char16_t kUIBalonMsg3PropsTextureFilter[] =
    u"Image file *.jpg,*.bmp,*.png,*.tga\0*.jpg;*.bmp;*.png;*.tga\0All files *.*\0*.*\0";
constexpr const char16_t* kUIBalonMsg3PropsTileNames[] = {u"16 x 16", u"32 x 32", u"64 x 64", u"128 x 128"};
constexpr int32_t kUIBalonMsg3PropsTileValues[] = {16, 32, 64, 128};
constexpr const char16_t* kUIBalonMsg3PropsAppendixNames[] = {u"None",         u"Left-Top", u"Left-Bottom",
                                              u"Right-Top",    u"Right-Bottom", u"Top-Left",
                                              u"Top-Right",    u"Bottom-Left",  u"Bottom-Right"};
constexpr int32_t kUIBalonMsg3PropsAppendixValues[] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
constexpr SEditChoices kUIBalonMsg3PropsEnums[] = {
    EditChoices(u"m_nTileSize", kUIBalonMsg3PropsTileNames, kUIBalonMsg3PropsTileValues),
    EditChoices(u"m_nAppendixType", kUIBalonMsg3PropsAppendixNames, kUIBalonMsg3PropsAppendixValues),
};
constexpr SEditChoices kUIBalonMsg3PropsFlagChoices[] = {
    EditChoices(u"m_dwFontTextParams", kTextDrawFlagNames, kTextDrawFlagValues),
};

}  // namespace

struct CGUIBalonMsg3::Rows {
    using C = CGUIBalonMsg3;
    static CGString FontName(C& c) { return CGString(c.m_strFontName.GetText()); }
    static void SetFontName(C& c, const CGString& name) {
        c.m_strFontName.Assign(name);
        c.ReloadFont();
    }
    static void Relayout(void* owner) { static_cast<C*>(owner)->Relayout(); }
    static bool GetFlags(C& c, CEditParamValue& value) {
        value.SetInt(static_cast<int32_t>(c.m_dwFontTextParams));
        return true;
    }
    static bool SetFlags(C& c, const CEditParamValue& value) {
        if (value.m_nType != nEPT_Int && value.m_nType != nEPT_Flags) return false;
        c.m_dwFontTextParams = static_cast<uint32_t>(value.m_nValue);
        return true;
    }
    static bool TextureName(C& c, CEditParamValue& value) {
        value.SetFileName(c.m_strTexName.GetText(), kUIBalonMsg3PropsTextureFilter, sizeof kUIBalonMsg3PropsTextureFilter);
        return true;
    }
    static bool SetTextureName(C& c, const CEditParamValue& value) {
        if (value.m_nType != nEPT_String && value.m_nType != nEPT_FileName) return false;
        c.m_strTexName.Assign(value.m_strValue);
        c.LoadResources();
        return true;
    }
    static float AppendixPos(C& c) { return c.m_fAppendixPos; }
    static void SetAppendixPos(C& c, float position) { c.SetAppendixPos(position); }
};

const CPropertyRowTable& CGUIBalonMsg3::GetPropertyRows() {
    using R = TPropertyRows<CGUIBalonMsg3>;
    using C = CGUIBalonMsg3;
    using FontColor = TGUIColorRow<C, &C::m_dwFontColor>;
    using BackColor = TGUIColorRow<C, &C::m_dwBackColor>;
    using BorderColor = TGUIColorRow<C, &C::m_dwBorderColor>;
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Balon Msg"),
        R::Field<nEPT_Float, &C::m_fBalonAlpha>(u"m_fAlpha", u"Alpha"),
        R::Field<nEPT_Float, &C::m_fDelayComplete>(u"m_fDelayComplete", u"Delay Complete"),
        R::Access<nEPT_String, Rows::FontName, Rows::SetFontName>(u"m_strFontName", u"Font name"),
        R::Field<nEPT_String, &C::m_strLocID>(u"m_strLocID", u"Loc string").Then(Rows::Relayout),
        R::Field<nEPT_Float, &C::m_fTextWidth>(u"m_fTextWidth", u"Text width").Then(Rows::Relayout),
        R::Field<nEPT_Bool, &C::m_blFixedWidth>(u"m_blFixedWidth", u"Fixed Width"),
        R::Access<nEPT_Color, FontColor::Get, FontColor::Set>(u"m_dwFontColor", u"Font color"),
        EditRow_AnyTag(R::Custom<nEPT_Flags, Rows::GetFlags, Rows::SetFlags>(u"m_dwFontTextParams", u"Text anchors")),
        R::Access<nEPT_Color, BackColor::Get, BackColor::Set>(u"m_dwBackColor", u"Back color"),
        R::Access<nEPT_Color, BorderColor::Get, BorderColor::Set>(u"m_dwBorderColor", u"Border color"),
        R::Field<nEPT_Float, &C::m_fBorderMarginH>(u"m_fBorderMarginH", u"Horisontal margin").Then(Rows::Relayout),
        R::Field<nEPT_Float, &C::m_fBorderMarginV>(u"m_fBorderMarginV", u"Verical margin").Then(Rows::Relayout),
        R::Field<nEPT_Float, &C::m_fIconMargin>(u"m_fIconMargin", u"Icon margin").Then(Rows::Relayout),
        R::Field<nEPT_Bool, &C::m_blFullScreenRect>(u"m_blFullScreenRect", u"Fullscreen rect"),
        EditRow_AnyTag(R::Custom<nEPT_FileName, Rows::TextureName, Rows::SetTextureName>(u"m_strTexName",
                                                                                        u"Tiles texture")),
        EditRow_ShownAs(R::Field<nEPT_Int, &C::m_nTileSize>(u"m_nTileSize", u"TexTile size"), nEPT_Enum),
        R::Field<nEPT_Bool, &C::m_blEnableAddCorner>(u"m_blEnableAddCorner", u"Enable Add Corners"),
        R::Field<nEPT_Int, &C::m_nAddCornerDX>(u"m_nAddCornerDX", u"Add Corner DX"),
        R::Field<nEPT_Int, &C::m_nAddCornerDY>(u"m_nAddCornerDY", u"Add Corner DY"),
        EditRow_ShownAs(R::Field<nEPT_Int, &C::m_nAppendixType>(u"m_nAppendixType", u"Appendix type"), nEPT_Enum),
        R::Access<nEPT_Float, Rows::AppendixPos, Rows::SetAppendixPos>(u"m_fAppendixPos", u"Appendix pos [0, 1]"),
        R::Field<nEPT_Bool, &C::m_blEnableTopCenter>(u"m_blEnableTopCenter", u"Enable Top Center"),
        R::Field<nEPT_Bool, &C::m_blEnableBtmCenter>(u"m_blEnableBtmCenter", u"Enable Bottom Center"),
        R::Field<nEPT_Int, &C::m_nCenterDX>(u"m_nCenterDX", u"Center DX"),
        R::Field<nEPT_Int, &C::m_nCenterDY>(u"m_nCenterDY", u"Center DY"),
        R::End(u"__Balon Msg"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

KV3_CONTROL_ENUM_DEFINITIONS(CGUIBalonMsg3, CGUIControl3, kUIBalonMsg3PropsEnums)

KV3_CONTROL_FLAG_DEFINITIONS(CGUIBalonMsg3, CGUIControl3, kUIBalonMsg3PropsFlagChoices)

}  // namespace KV3
