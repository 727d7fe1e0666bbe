// The target list's window-file record and reflected properties.
#include "foundation/CEditParamValue.h"
#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/GLog.h"
#include "foundation/PropertyRowBuilder.h"
#include "gamegui/CGUITargetList3.h"
#include "gamegui/GameGuiRows.h"
#include "gui/GUIControlParts.h"
#include "gui/GUIPropertyRows.h"
#include "render/TextDrawFlags.h"
#include "scene/CGUIMessageArray.h"
#include "scene/EventEditTables.h"

namespace KV3 {
namespace {

constexpr SEditChoices kFlagChoices[] = {
    EditChoices(u"m_dwFontTextParams", kTextDrawFlagNames, kTextDrawFlagValues),
};
constexpr const char16_t* kLists[] = {u"m_pOnChangeCmdMsgArray", u"m_pOnRecalcLayoutMsgArray",
                                      u"m_pOnNewTargetMsgArray"};
constexpr const char16_t* kSysCmd = u"m_nSysCmdID";
constexpr char16_t kTextureFilter[] = u"Images (*.png;*.jpg;*.tga)\0*.png;*.jpg;*.tga\0";

}  // namespace

// One routine serves reading and writing, so the order of the calls is the layout of the record.
// Each From gate covers the fields that came with that version: a version 5 record ends after the
// recalc list, and the later members keep the values they had. A new field belongs at the end,
// behind a new gate and with kOwnVersion raised, or older records would be read out of step. The
// first failure stops the transfer and leaves the fields already read changed.
bool CGUITargetList3::Transfer(CRecordTransfer& t) {
    // The colour is stored twice; the second copy is the one kept.
    if (!(t.Rect(m_rcArea) && t.String(m_strFontName) && t.UInt32(m_dwFontColor) && t.UInt32(m_dwFontTextParams) &&
          t.UInt32(m_dwFontColor) && t.Float(m_fFadeInAlphaSpeed) && t.Float(m_fFadeOutAlphaSpeed))) {
        return false;
    }
    if (t.From(2)) {
        // The stored signature is not taken: only the data block restores it.
        int32_t hash = m_dwHashCode;
        // The local starts as the current signature, so a write puts that value out. A read has to
        // take the number in as well, to reach the fields behind it.
        if (!(t.Int32(m_nMaxPriority) && t.Int32(hash) && t.Bool(m_blFixedRect) && t.Int32(m_nSysCmdID) &&
              t.String(m_strUserCmdID))) {
            return false;
        }
    }
    if (t.From(3) && !GUIParts_Messages(t, m_pOnChangeCmdMsgArray)) return false;
    if (t.From(4)) {
        if (!(t.Float(m_fMinWidth) && t.Float(m_fMaxWidth))) return false;
        // Reading sets the wrap width from the area read above, so an area from 20 to 220 gives
        // 200. A write must not touch it, and a record older than version 4 leaves it as it was.
        if (t.IsReading()) TakeAreaWidth();
    }
    if (t.From(5) && !GUIParts_Messages(t, m_pOnRecalcLayoutMsgArray)) return false;
    if (t.From(6) && !t.Int32(m_nMaxStringCount)) return false;
    if (t.From(7) && !t.UInt32(m_dwShadowFontColor)) return false;
    if (t.From(8) && !t.Bool(m_blFillFromBottom)) return false;
    if (t.From(9) && !(t.Int32(m_nMaxShownTargets) && t.String(m_strTexName))) return false;
    // A record older than version 10 is still a success here; its new-target list is just left
    // alone.
    return !t.From(10) || GUIParts_Messages(t, m_pOnNewTargetMsgArray);
}

// The common part goes first, then the version, then the list's own fields, which is the order
// Read takes them in.
bool CGUITargetList3::Write(CGFile* file) {
    if (!CGUIControl3::Write(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kOwnVersion);
    return t.Version() && Transfer(t);
}

// A damaged record is logged and refused, but nothing is rolled back: the fields read before the
// failure stay, and the texture and font are not loaded again.
bool CGUITargetList3::Read(CGFile* file, CGERenderer* renderer, CGSndManager* sound) {
    if (!CGUIControl3::Read(file, renderer, sound)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    if (!(t.Version() && Transfer(t))) {
        GLog_Write(nullptr, u"CGUITargetList3::Read: damaged record");
        return false;
    }
    // Both calls wait for the whole record, because Transfer is what fills the texture and font
    // names.
    LoadBackTexture();
    RefreshFont();
    return true;
}

// Accessors for the two properties that are more than a plain field: the draw flags, which travel
// as a signed integer, and the texture name, whose change has to load a texture.
struct CGUITargetList3::Rows : TGameGuiRows<CGUITargetList3> {
    using C = CGUITargetList3;
    static bool GetFlags(C& c, CEditParamValue& value) {
        value.SetInt(static_cast<int32_t>(c.m_dwFontTextParams));
        return true;
    }
    // Takes a plain integer as well as a flags value and refuses other types, leaving the field
    // unchanged. The casts here and in GetFlags keep the bit pattern, so a set top bit, negative
    // as an int32, comes back the same.
    static bool SetFlags(C& c, const CEditParamValue& value) {
        if (value.m_nType != nEPT_Int && value.m_nType != nEPT_Flags) return false;
        c.m_dwFontTextParams = static_cast<uint32_t>(value.m_nValue);
        return true;
    }
    static bool TextureName(C& c, CEditParamValue& value) {
        // The filter has zeros inside it, so its size is passed along; a scan for the first zero
        // would stop after the label. The size is in bytes, two for each char16_t, and includes
        // the literal's own closing zero.
        value.SetFileName(c.m_strTexName.GetText(), kTextureFilter, sizeof kTextureFilter);
        return true;
    }
    static bool SetTextureName(C& c, const CEditParamValue& value) {
        if (value.m_nType != nEPT_FileName && value.m_nType != nEPT_String) return false;
        c.m_strTexName.Assign(value.m_strValue);
        // The name alone does not change what is drawn, since Render uses the loaded texture, so
        // the load follows each accepted name.
        c.LoadBackTexture();
        return true;
    }
};

// The names here are also matched as text elsewhere: the three lists by GetPropertyClassID through
// kLists, and the command id by the enum methods through kSysCmd. Renaming a row means renaming it
// there too. The signature's row stands after the group's end and is unlisted.
const CPropertyRowTable& CGUITargetList3::GetPropertyRows() {
    using R = TPropertyRows<CGUITargetList3>;
    using C = CGUITargetList3;
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"TargetList properties"),
        R::Field<nEPT_Rect, &C::m_rcArea>(u"m_rcArea", u"Target Rect"),
        R::Field<nEPT_Bool, &C::m_blFixedRect>(u"m_blFixedRect", u"Fixed Rect"),
        R::Field<nEPT_Float, &C::m_fMinWidth>(u"m_fMinWidth", u"Min Width"),
        R::Field<nEPT_Float, &C::m_fMaxWidth>(u"m_fMaxWidth", u"Max Width"),
        R::Field<nEPT_String, &C::m_strFontName>(u"m_strFontName", u"Font Name"),
        Rows::Color<&C::m_dwFontColor>(u"m_dwFontColor", u"Font Color"),
        Rows::Color<&C::m_dwShadowFontColor>(u"m_dwShadowFontColor", u"Shadow Font Color"),
        EditRow_AnyTag(R::Custom<nEPT_Flags, Rows::GetFlags, Rows::SetFlags>(u"m_dwFontTextParams",
                                                                            u"Font Text Params")),
        R::Field<nEPT_Float, &C::m_fFadeInAlphaSpeed>(u"m_fFadeInAlphaSpeed", u"FadeIn Speed"),
        R::Field<nEPT_Float, &C::m_fFadeOutAlphaSpeed>(u"m_fFadeOutAlphaSpeed", u"FadeOut Speed"),
        R::Field<nEPT_Int, &C::m_nMaxPriority>(u"m_nMaxPriority", u"Max Priority"),
        EditRow_ShownAs(R::Field<nEPT_Int, &C::m_nSysCmdID>(kSysCmd, u"OnChange Command ID"), nEPT_Enum),
        R::Field<nEPT_String, &C::m_strUserCmdID>(u"m_strUserCmdID", u"OnChange User Command ID"),
        Rows::List<&C::m_pOnChangeCmdMsgArray>(u"m_pOnChangeCmdMsgArray", u"OnChange Command GUIMsg Array"),
        Rows::List<&C::m_pOnRecalcLayoutMsgArray>(u"m_pOnRecalcLayoutMsgArray", u"OnRecalcLayout GUIMsg Array"),
        Rows::List<&C::m_pOnNewTargetMsgArray>(u"m_pOnNewTargetMsgArray", u"OnNewTarget GUIMsg Array"),
        R::Field<nEPT_Int, &C::m_nMaxStringCount>(u"m_nMaxStringCount", u"MaxStringCount"),
        R::Field<nEPT_Bool, &C::m_blFillFromBottom>(u"m_blFillFromBottom", u"FillFromBottom"),
        R::Field<nEPT_Int, &C::m_nMaxShownTargets>(u"m_nMaxShownTargets", u"MaxShownTargets"),
        EditRow_AnyTag(R::Custom<nEPT_FileName, Rows::TextureName, Rows::SetTextureName>(u"m_strTexName",
                                                                                        u"BackTextureFilename")),
        R::End(u"__TargetList properties"),
        R::Field<nEPT_Int, &C::m_dwHashCode>(u"m_dwHashCode", u"Hash Code").Unlisted(),
    };
    // The table is built over kRows and returned by reference, so both are static and shared by
    // all target lists.
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// Tells which class the elements of a list property have. The three message lists answer here;
// another name, or a null one, goes on to the base.
int32_t CGUITargetList3::GetPropertyClassID(const char16_t* name) {
    for (const char16_t* list : kLists) {
        if (name && Str_Compare(name, list) == 0) return CGUIMessageArray::kClassID;
    }
    return CGUIControl3::GetPropertyClassID(name);
}

// The command id is an int32 field shown as an enum, so this count, the names and the values must
// describe the same choices index by index. All three come from the GUIParts_SysCmd functions for
// that reason.
int32_t CGUITargetList3::GetEnumCount(const char16_t* name) {
    return (name && Str_Compare(name, kSysCmd) == 0) ? GUIParts_SysCmdCount() : CGUIControl3::GetEnumCount(name);
}

// The choices are stored as integers, matching the type of m_nSysCmdID, though its row is shown as
// an enum.
int32_t CGUITargetList3::GetEnumValueType(const char16_t* name) {
    return (name && Str_Compare(name, kSysCmd) == 0) ? nEPT_Int : CGUIControl3::GetEnumValueType(name);
}

const char16_t* const* CGUITargetList3::GetEnumNames(const char16_t* name) {
    return (name && Str_Compare(name, kSysCmd) == 0) ? GUIParts_SysCmdNames() : CGUIControl3::GetEnumNames(name);
}

const int32_t* CGUITargetList3::GetEnumValues(const char16_t* name) {
    return (name && Str_Compare(name, kSysCmd) == 0) ? GUIParts_SysCmdValues() : CGUIControl3::GetEnumValues(name);
}

KV3_CONTROL_FLAG_DEFINITIONS(CGUITargetList3, CGUIControl3, kFlagChoices)

}  // namespace KV3
