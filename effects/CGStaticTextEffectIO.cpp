// The static text effect's own record and reflected properties.
#include <algorithm>
#include <iterator>

#include "effects/CGStaticTextEffect.h"
#include "foundation/CEditParamValue.h"
#include "foundation/CGColor.h"
#include "foundation/GLog.h"
#include "foundation/RecordIO.h"

namespace KV3 {
namespace {

enum ETextRow : int32_t {
    kBegin,
    kTextArea,
    kShowRect,
    kFontName,
    kTextID,
    kFontColor,
    kShadowColor,
    kTextParams,
    kBackColor,
    kDrawBack,
    kMarginH,
    kMarginV,
    kEnd,
};

constexpr SEditPropertyInfo kRows[] = {
    {u"Static Text properties", nEPT_GroupBegin, nullptr},
    {u"m_rcTextArea", nEPT_Rect, u"Text Area"},
    {u"m_blShowRect", nEPT_Bool, u"Show Rect"},
    {u"m_strFontName", nEPT_String, u"Font name"},
    {u"m_strTextID", nEPT_String, u"TextID"},
    {u"m_dwFontColor", nEPT_Color, u"Font color"},
    {u"m_dwFontShadowColor", nEPT_Color, u"Font stroke color"},
    {u"m_dwFontTextParams", nEPT_Flags, u"Anchors"},
    {u"m_dwBackColor", nEPT_Color, u"Back color"},
    {u"m_blDrawBack", nEPT_Bool, u"Draw back"},
    {u"m_nBackMarginH", nEPT_Int, u"Back margin H"},
    {u"m_nBackMarginV", nEPT_Int, u"Back margin V"},
    {u"__Static Text properties", nEPT_GroupEnd, nullptr},
};
constexpr CEditPropertyBlock kBlock(kRows);

constexpr const char16_t* kTextFlagNames[] = {
    u"<left>",          u"<top>",           u"<hcenter>",     u"<vcenter>",       u"<right>",
    u"<bottom>",        u"<top_baseline>",  u"<bottom_baseline>", u"<draw_filtered>", u"<draw_z_enable>",
    u"<draw_shadow>",   u"<draw_bright>",   u"<draw_stroke_4>", u"<draw_stroke_8>",
};
constexpr int32_t kTextFlagValues[] = {0x0,  0x0,  0x1,   0x2,   0x4,   0x8,   0x10,
                                       0x20, 0x40, 0x80, 0x100, 0x200, 0x400, 0x800};
static_assert(std::size(kTextFlagNames) == std::size(kTextFlagValues));

bool IsTextParams(const char16_t* name) { return kBlock.Find(name) == kTextParams; }

CGColor ColorOf(uint32_t argb) {
    CGColor color;
    CGColor::FromARGB(color, argb);
    return color;
}

}  // namespace

bool CGStaticTextEffect::Save(CGFile* file) {
    if (!CGEffect::Save(file)) return false;
    CGFile& f = *file;
    return Record_WriteInt32(f, kOwnVersion) && Record_WriteRect(f, m_rcTextArea) &&
           Record_WriteString(f, m_strFontName) && Record_WriteString(f, m_strTextID) &&
           Record_WriteUInt32(f, m_dwFontColor) && Record_WriteUInt32(f, m_dwFontShadowColor) &&
           Record_WriteUInt32(f, m_dwFontTextParams) && Record_WriteUInt32(f, m_dwBackColor) &&
           Record_WriteBool(f, m_blDrawBack != 0) && Record_WriteInt32(f, m_nBackMarginH) &&
           Record_WriteInt32(f, m_nBackMarginV) && Record_WriteBool(f, m_blAlive != 0);
}

bool CGStaticTextEffect::Load(CGFile* file, CGERenderer* renderer, CGSndManager* soundManager,
                              IGEffectGUIServices* gui, bool drawFiltered) {
    if (!CGEffect::Load(file, renderer, soundManager, gui, drawFiltered)) return false;
    CGFile& f = *file;
    int32_t version = 0;
    bool drawBack = m_blDrawBack != 0;
    bool alive = m_blAlive != 0;
    const bool ok = Record_ReadInt32(f, version) && Record_ReadRect(f, m_rcTextArea) &&
                    Record_ReadString(f, m_strFontName) && Record_ReadString(f, m_strTextID) &&
                    Record_ReadUInt32(f, m_dwFontColor) && Record_ReadUInt32(f, m_dwFontShadowColor) &&
                    Record_ReadUInt32(f, m_dwFontTextParams) && Record_ReadUInt32(f, m_dwBackColor) &&
                    Record_ReadBool(f, drawBack) && Record_ReadInt32(f, m_nBackMarginH) &&
                    Record_ReadInt32(f, m_nBackMarginV) && Record_ReadBool(f, alive);
    m_blDrawBack = drawBack ? 1 : 0;
    m_blAlive = alive ? 1 : 0;
    if (!ok) {
        GLog_Write(nullptr, u"CGStaticTextEffect::Load() ->> damaged record of \"%s\"", m_strID.GetText());
        return false;
    }
    FetchFont();
    m_TextBlock.SetWidth(std::max(m_rcTextArea.right - m_rcTextArea.left, kMinWrapWidth));
    Localize();
    return true;
}

int32_t CGStaticTextEffect::GetPropertyCount() { return CGEffect::GetPropertyCount() + kBlock.GetCount(); }

const char16_t* CGStaticTextEffect::GetPropertyName(int32_t index) {
    const int32_t base = CGEffect::GetPropertyCount();
    return index < base ? CGEffect::GetPropertyName(index) : kBlock.GetName(index - base);
}

int32_t CGStaticTextEffect::GetPropertyType(const char16_t* name) {
    const int32_t type = kBlock.GetType(name);
    return type != nEPT_None ? type : CGEffect::GetPropertyType(name);
}

const char16_t* CGStaticTextEffect::GetPropertyCaption(const char16_t* name) {
    const char16_t* caption = kBlock.GetCaption(name);
    return caption ? caption : CGEffect::GetPropertyCaption(name);
}

bool CGStaticTextEffect::SetProperty(const char16_t* name, const CEditParamValue& value) {
    const int32_t row = kBlock.Find(name);
    if (row < 0) return CGEffect::SetProperty(name, value);
    const bool flagsValue = row == kTextParams && value.m_nType == nEPT_Int;
    if (value.m_nType != kRows[row].type && !flagsValue) return false;
    return SetOwnProperty(row, value);
}

bool CGStaticTextEffect::SetOwnProperty(int32_t row, const CEditParamValue& value) {
    switch (row) {
        case kTextArea: SetTextArea(value.m_rcRect); return true;
        case kShowRect: m_blShowRect = value.m_blValue ? 1 : 0; return true;
        case kFontName: SetFontName(value.m_strValue.GetText()); return true;
        case kTextID: SetTextID(value.m_strValue.GetText()); return true;
        case kFontColor: m_dwFontColor = value.m_Color.ToARGB(); return true;
        case kShadowColor: m_dwFontShadowColor = value.m_Color.ToARGB(); return true;
        case kTextParams: m_dwFontTextParams = static_cast<uint32_t>(value.m_nValue); return true;
        case kBackColor: m_dwBackColor = value.m_Color.ToARGB(); return true;
        case kDrawBack: m_blDrawBack = value.m_blValue ? 1 : 0; return true;
        case kMarginH: m_nBackMarginH = value.m_nValue; return true;
        case kMarginV: m_nBackMarginV = value.m_nValue; return true;
        default: return false;
    }
}

bool CGStaticTextEffect::GetProperty(const char16_t* name, CEditParamValue& value) {
    switch (kBlock.Find(name)) {
        case kTextArea: value.SetRect(m_rcTextArea); return true;
        case kShowRect: value.SetBool(m_blShowRect != 0); return true;
        case kFontName: value.SetString(m_strFontName.GetText()); return true;
        case kTextID: value.SetString(m_strTextID.GetText()); return true;
        case kFontColor: value.SetColor(ColorOf(m_dwFontColor)); return true;
        case kShadowColor: value.SetColor(ColorOf(m_dwFontShadowColor)); return true;
        case kTextParams: value.SetInt(static_cast<int32_t>(m_dwFontTextParams)); return true;
        case kBackColor: value.SetColor(ColorOf(m_dwBackColor)); return true;
        case kDrawBack: value.SetBool(m_blDrawBack != 0); return true;
        case kMarginH: value.SetInt(m_nBackMarginH); return true;
        case kMarginV: value.SetInt(m_nBackMarginV); return true;
        case kBegin:
        case kEnd: return false;
        default: return CGEffect::GetProperty(name, value);
    }
}

int32_t CGStaticTextEffect::GetFlagCount(const char16_t* name) {
    return IsTextParams(name) ? static_cast<int32_t>(std::size(kTextFlagValues)) : CGEffect::GetFlagCount(name);
}

const char16_t* const* CGStaticTextEffect::GetFlagNames(const char16_t* name) {
    return IsTextParams(name) ? kTextFlagNames : CGEffect::GetFlagNames(name);
}

const int32_t* CGStaticTextEffect::GetFlagValues(const char16_t* name) {
    return IsTextParams(name) ? kTextFlagValues : CGEffect::GetFlagValues(name);
}

}  // namespace KV3
