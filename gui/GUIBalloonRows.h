/*
 * Supplies constexpr arrays of property rows that a balloon kind joins into its own table. The
 * getters and field rows work on CGUIBalloonFrame, so the kinds share them; only the setter of the
 * atlas name needs the Kind itself, for its LoadResources. The choice tables are tied to their
 * rows by the property name, which must be the same in both places.
 */
#pragma once
// Property rows and choices the two balloons share, made for each kind: the two frame colours, and the tile
// block from the atlas name to the centre pieces' offsets (a new atlas name loads the kind's resources).
#include <array>
#include <cstdint>

#include "foundation/CEditParamValue.h"
#include "foundation/PropertyRowBuilder.h"
#include "gui/CGUIBalloonFrame.h"
#include "gui/GUIPropertyRows.h"
#include "scene/EventEditTables.h"

namespace KV3 {

// Caption and pattern alternate, each ended by a zero, and the literal's own zero closes the list.
// The size is passed in bytes with sizeof, because a length count would stop at the first zero.
inline constexpr char16_t kGUIBalloonTextureFilter[] =
    u"Image file *.jpg,*.bmp,*.png,*.tga\0*.jpg;*.bmp;*.png;*.tga\0All files *.*\0*.*\0";
inline constexpr const char16_t* kGUIBalloonTileNames[] = {u"16 x 16", u"32 x 32", u"64 x 64", u"128 x 128"};
// The sizes GUITile_IsValidSize accepts; a size added here alone would be drawn as 32.
inline constexpr int32_t kGUIBalloonTileValues[] = {16, 32, 64, 128};
inline constexpr const char16_t* kGUIBalloonAppendixNames[] = {
    u"None", u"Left-Top", u"Left-Bottom", u"Right-Top", u"Right-Bottom", u"Top-Left", u"Top-Right", u"Bottom-Left",
    u"Bottom-Right"};
// Value n is entry n - 1 of the piece table in GUITile_DrawFrame: 3, Right-Top, is the right piece
// without mirroring.
inline constexpr int32_t kGUIBalloonAppendixValues[] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
// The tile size and the tail type, edited as enumerations.
inline constexpr SEditChoices kGUIBalloonEnums[] = {
    EditChoices(u"m_nTileSize", kGUIBalloonTileNames, kGUIBalloonTileValues),
    EditChoices(u"m_nAppendixType", kGUIBalloonAppendixNames, kGUIBalloonAppendixValues),
};

template <class Kind>
struct TGUIBalloonRows {
    using B = CGUIBalloonFrame;
    using R = TPropertyRows<Kind>;

    static bool TextureName(B& c, CEditParamValue& value) {
        value.SetFileName(c.m_strTexName.GetText(), kGUIBalloonTextureFilter, sizeof kGUIBalloonTextureFilter);
        return true;
    }
    // A value of another type is refused before anything changes. The name is stored first so that
    // the load finds the new one; the answer is true however the load ends.
    static bool SetTextureName(Kind& c, const CEditParamValue& value) {
        if (value.m_nType != nEPT_String && value.m_nType != nEPT_FileName) return false;
        c.m_strTexName.Assign(value.m_strValue);
        c.LoadResources();
        return true;
    }
    static float AppendixPos(B& c) { return c.m_fAppendixPos; }
    // Set through the control's method instead of the field, so an edit takes the same path as a
    // call from code.
    static void SetAppendixPos(B& c, float position) { c.SetAppendixPos(position); }

    static constexpr auto Colors() {
        using Back = TGUIColorRow<B, &B::m_dwBackColor>;
        using Border = TGUIColorRow<B, &B::m_dwBorderColor>;
        return std::array{
            R::template Access<nEPT_Color, Back::Get, Back::Set>(u"m_dwBackColor", u"Back color"),
            R::template Access<nEPT_Color, Border::Get, Border::Set>(u"m_dwBorderColor", u"Border color"),
        };
    }

    // Sizes and offsets go straight to the fields with no range check in these rows;
    // GUITile_DrawFrame treats an unlisted tile size as 32 and skips a tail type outside 1 to 8.
    static constexpr auto Tiles() {
        return std::array{
            EditRow_AnyTag(R::template Custom<nEPT_FileName, TextureName, SetTextureName>(u"m_strTexName",
                                                                                         u"Tiles texture")),
            EditRow_ShownAs(R::template Field<nEPT_Int, &B::m_nTileSize>(u"m_nTileSize", u"TexTile size"),
                            nEPT_Enum),
            R::template Field<nEPT_Bool, &B::m_blEnableAddCorner>(u"m_blEnableAddCorner", u"Enable Add Corners"),
            R::template Field<nEPT_Int, &B::m_nAddCornerDX>(u"m_nAddCornerDX", u"Add Corner DX"),
            R::template Field<nEPT_Int, &B::m_nAddCornerDY>(u"m_nAddCornerDY", u"Add Corner DY"),
            EditRow_ShownAs(R::template Field<nEPT_Int, &B::m_nAppendixType>(u"m_nAppendixType", u"Appendix type"),
                            nEPT_Enum),
            R::template Access<nEPT_Float, AppendixPos, SetAppendixPos>(u"m_fAppendixPos", u"Appendix pos [0, 1]"),
            R::template Field<nEPT_Bool, &B::m_blEnableTopCenter>(u"m_blEnableTopCenter", u"Enable Top Center"),
            R::template Field<nEPT_Bool, &B::m_blEnableBtmCenter>(u"m_blEnableBtmCenter", u"Enable Bottom Center"),
            R::template Field<nEPT_Int, &B::m_nCenterDX>(u"m_nCenterDX", u"Center DX"),
            R::template Field<nEPT_Int, &B::m_nCenterDY>(u"m_nCenterDY", u"Center DY"),
        };
    }
};

}  // namespace KV3
