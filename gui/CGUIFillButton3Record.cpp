// The fill button's record, copies, data block and properties.
#include "foundation/CGFile.h"
#include "foundation/CRecordTransfer.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"
#include "gui/CGUIFillButton3.h"
#include "gui/CGUIStaticText3.h"
#include "gui/GUICaptionRows.h"
#include "gui/GUIControlParts.h"
#include "gui/GUIPropertyRows.h"
#include "render/CGERTexture.h"
#include "scene/CGChanelData.h"
#include "scene/CGUIMessageArray.h"
#include "scene/EventEditTables.h"

namespace KV3 {
namespace {

// The property row, the class ID query, the kind queries and CreatePropertyObject compare against
// this one name.
constexpr const char16_t* kChanel = u"m_pChanelCmd";
constexpr const char16_t* kFillModeNames[] = {u"LeftToRight", u"RightToLeft", u"TopToBottom", u"BottomToTop"};
// Values run parallel to the names above and are what m_nFillMode holds and the record stores.
// They have to stay equal to EFillMode; a changed number would give saved buttons another mode.
constexpr int32_t kFillModeValues[] = {0, 1, 2, 3};
// m_nSysCmdID has no entry, because the enum methods answer for it from the GUIParts_SysCmd
// functions before they search this table.
constexpr SEditChoices kEnums[] = {EditChoices(u"m_nFillMode", kFillModeNames, kFillModeValues)};
// The texture's filter list: description and pattern pairs, each text ended
// by a NUL, the list by a second NUL.
constexpr char16_t kTextureFilter[] = u"Images *.png;*.jpg;*.tga\0*.png;*.jpg;*.tga\0All files *.*\0*.*\0";

}  // namespace

// ---- Record ----

bool CGUIFillButton3::Transfer(CRecordTransfer& t, CGERenderer* renderer, CGSndManager* sound) {
    // The same chain reads and writes, so its order is the file layout. It stops at the first step
    // that fails, and members already read are not put back.
    if (!(t.Version() && t.Bool(m_blActiveAreaEnable) && t.Components(m_rcActiveArea) && t.UInt32(m_dwTextColorN) &&
          t.UInt32(m_dwTextColorMO) && t.UInt32(m_dwTextColorMC) && t.UInt32(m_dwTextColorDis) &&
          t.Components(m_rcButtonRect) && t.Float(m_fDelayTime) && t.Int32(m_nFillMode) &&
          t.String(m_strTexFilename) && t.Float(m_fMinFillPercent) && t.Float(m_fMaxFillPercent) &&
          GUIParts_Caption(t, m_pStaticText, this, renderer, sound) && t.Int32(m_nSysCmdID) &&
          t.String(m_strUserCmdID))) {
        return false;
    }
    // Writing uses version 5 and so takes the versioned parts below. Reading a version 3 record
    // takes this block and the next, then leaves m_blOnlyActiveAreaCollision and m_blFreezed as
    // they were.
    if (t.From(2) && !(t.Bool(m_blOneTime) && t.Float(m_fFillAlpha) && t.String(m_strChanelID) &&
                       GUIParts_Channel(t, m_pChanelCmd))) {
        return false;
    }
    if (t.From(3) && !(GUIParts_Messages(t, m_pOnCmdMsgArray) && GUIParts_Messages(t, m_pOnFillCompleteMsgArray))) {
        return false;
    }
    if (t.From(4) && !t.Bool(m_blOnlyActiveAreaCollision)) return false;
    // A record older than 5 ends here with success. A new field belongs after this one, under a
    // higher version and with kOwnVersion raised; put earlier, it would shift the fields of saved
    // records.
    return !t.From(5) || t.Bool(m_blFreezed);
}

bool CGUIFillButton3::Write(CGFile* file) {
    if (!CGUIControl3::Write(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, kOwnVersion);
    return Transfer(t, nullptr, nullptr);
}

bool CGUIFillButton3::Read(CGFile* file, CGERenderer* renderer, CGSndManager* sound) {
    if (!CGUIControl3::Read(file, renderer, sound)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    if (!Transfer(t, renderer, sound)) return false;
    // The record holds the texture's name, not its picture, so the texture can be fetched only
    // once Transfer has filled m_strTexFilename.
    LoadTexture();
    return true;
}

// ---- Copies ----

void CGUIFillButton3::CopyFrom(CGUIControl3* other) {
    if (!other || other == this) return;
    CGUIControl3::CopyFrom(other);
    auto* button = dynamic_cast<CGUIFillButton3*>(other);
    // A control of another kind has given its common part by now, and nothing more is taken from
    // it.
    if (!button || other->GetKind() != GUIKind_FillButton) return;
    // m_blPressed, m_blFired and m_fFillElapsed are not among the members copied below, so this
    // button keeps its own elapsed fill.
    m_blActiveAreaEnable = button->m_blActiveAreaEnable;
    m_blOnlyActiveAreaCollision = button->m_blOnlyActiveAreaCollision;
    m_blOneTime = button->m_blOneTime;
    m_blFreezed = button->m_blFreezed;
    m_dwTextColorN = button->m_dwTextColorN;
    m_dwTextColorMO = button->m_dwTextColorMO;
    m_dwTextColorMC = button->m_dwTextColorMC;
    m_dwTextColorDis = button->m_dwTextColorDis;
    GUIParts_CopyCaption(m_pStaticText, button->m_pStaticText.Peek(), this);
    m_pTexture.Assign(button->m_pTexture.Peek());
    m_strTexFilename.Assign(button->m_strTexFilename);
    m_fTexScaleU = button->m_fTexScaleU;
    m_fTexScaleV = button->m_fTexScaleV;
    m_fDelayTime = button->m_fDelayTime;
    m_nFillMode = button->m_nFillMode;
    m_fFillAlpha = button->m_fFillAlpha;
    m_nSysCmdID = button->m_nSysCmdID;
    m_strUserCmdID.Assign(button->m_strUserCmdID);
    m_strChanelID.Assign(button->m_strChanelID);
    GUIParts_CopyChannel(m_pChanelCmd, button->m_pChanelCmd.Peek());
    m_rcButtonRect = button->m_rcButtonRect;
    m_rcActiveArea = button->m_rcActiveArea;
    m_fMinFillPercent = button->m_fMinFillPercent;
    m_fMaxFillPercent = button->m_fMaxFillPercent;
    // The lists are copied by content into this button's own arrays, so the two buttons do not
    // share an array.
    GUIParts_Ensure(m_pOnCmdMsgArray).CopyFrom(button->m_pOnCmdMsgArray.Peek());
    GUIParts_Ensure(m_pOnFillCompleteMsgArray).CopyFrom(button->m_pOnFillCompleteMsgArray.Peek());
}

// ---- Data block ----

KV3_CHANNEL_BLOCK_DEFINITIONS(CGUIFillButton3, CGUIFillButtonDataBlock, GUIBlock_FillButton)

CGUIFillButtonDataBlock::CGUIFillButtonDataBlock() : CGUIChannelDataBlock(GUIBlock_FillButton) {}

CGUIFillButtonDataBlock::~CGUIFillButtonDataBlock() = default;

// This calls CGUIControlDataBlock::Write, past the direct base CGUIChannelDataBlock, and then
// writes the channel itself inside its own versioned record. Read has to take the same route.
bool CGUIFillButtonDataBlock::Write(CGFile* file) {
    if (!CGUIControlDataBlock::Write(file)) return false;
    CRecordTransfer t = CRecordTransfer::Writer(*file, 2);
    return t.Version() && GUIParts_Channel(t, m_pChanelCmd) && t.Bool(m_nReserved);
}

bool CGUIFillButtonDataBlock::Read(CGFile* file) {
    if (!CGUIControlDataBlock::Read(file)) return false;
    CRecordTransfer t = CRecordTransfer::Reader(*file);
    // A version 1 block ends after the channel: From(2) is false, the result is true and
    // m_nReserved keeps its value.
    return t.Version() && GUIParts_Channel(t, m_pChanelCmd) && (!t.From(2) || t.Bool(m_nReserved));
}

// ---- Properties ----

struct CGUIFillButton3::Rows {
    using C = CGUIFillButton3;
    static bool TextureName(C& c, CEditParamValue& value) {
        // The filter text has NULs inside it, so its size must be passed: counting up to the first
        // NUL would give only the first description. sizeof counts bytes, not characters, and
        // includes the NULs at the end.
        value.SetFileName(c.m_strTexFilename.GetText(), kTextureFilter, sizeof kTextureFilter);
        return true;
    }
    static bool SetTextureName(C& c, const CEditParamValue& value) {
        // The row is marked with EditRow_AnyTag, and this setter does the type test itself: a
        // plain string or a file name is taken, the rest is refused before the name changes.
        if (value.m_nType != nEPT_String && value.m_nType != nEPT_FileName) return false;
        c.m_strTexFilename.Assign(value.m_strValue);
        c.LoadTexture();
        return true;
    }
    static bool DeleteChanel(C& c) {
        c.SetChanelCmd(nullptr);
        return true;
    }
    static bool SetChanel(C& c, const CEditParamValue& value) {
        auto* channel = dynamic_cast<CGChanelData*>(value.m_Object.Peek());
        // The cast gives null both for an empty value and for an object of another class. Only the
        // second is an error; an empty value goes on and sets a null channel, as DeleteChanel
        // does.
        if (value.m_Object && !channel) return false;
        c.SetChanelCmd(channel);
        return true;
    }
    static bool ResetCommand(C& c) {
        c.Restart();
        return false;
    }
    static bool Frozen(C& c) { return c.m_blFreezed; }
    static void SetFrozen(C& c, bool on) {
        c.m_blFreezed = on;
        // Ending the freeze also resets m_blFired, which a plain field row would not do. Transfer
        // and CopyFrom set m_blFreezed directly and leave m_blFired alone.
        if (!on) c.m_blFired = false;
    }
};

const CPropertyRowTable& CGUIFillButton3::GetPropertyRows() {
    using R = TPropertyRows<CGUIFillButton3>;
    using C = CGUIFillButton3;
    using K = TGUICaptionRows<C, C, &C::m_pStaticText>;
    using Chanel = TGUIObjectRow<C, CGChanelData, &C::m_pChanelCmd>;
    using Click = TGUIObjectRow<C, CGUIMessageArray, &C::m_pOnCmdMsgArray>;
    using Complete = TGUIObjectRow<C, CGUIMessageArray, &C::m_pOnFillCompleteMsgArray>;
    static constexpr SPropertyRow kHead[] = {
        R::Group(u"FillButton properties"),
        R::Field<nEPT_Bool, &C::m_blActiveAreaEnable>(u"m_blActiveAreaEnable", u"Active Area Enable"),
        R::Field<nEPT_Bool, &C::m_blOnlyActiveAreaCollision>(u"m_blOnlyActiveAreaCollision",
                                                              u"ONLY Active Area Collizion"),
        R::Field<nEPT_Rect, &C::m_rcActiveArea>(u"m_rcActiveArea", u"Active Area"),
        R::Field<nEPT_Rect, &C::m_rcButtonRect>(u"m_rcButtonRect", u"Button rect"),
        EditRow_AnyTag(R::Custom<nEPT_FileName, Rows::TextureName, Rows::SetTextureName>(u"m_strTexFilename",
                                                                                         u"Tex filename")),
        R::Field<nEPT_Float, &C::m_fDelayTime>(u"m_fDelayTime", u"Fill time"),
        EditRow_ShownAs(R::Field<nEPT_Int, &C::m_nFillMode>(u"m_nFillMode", u"Fill mode"), nEPT_Enum),
        R::Field<nEPT_Float, &C::m_fMinFillPercent>(u"m_fMinFillPercent", u"Min Fill Percent"),
        R::Field<nEPT_Float, &C::m_fMaxFillPercent>(u"m_fMaxFillPercent", u"Max Fill Percent"),
        R::Field<nEPT_Float, &C::m_fFillAlpha>(u"m_fFillAlpha", u"Fill Alpha"),
    };
    // Rows shown as nEPT_Enum hold plain ints; their choices come from the GetEnum methods below,
    // matched by row name.
    static constexpr SPropertyRow kTail[] = {
        EditRow_ShownAs(R::Field<nEPT_Int, &C::m_nSysCmdID>(u"m_nSysCmdID", u"System Command ID"), nEPT_Enum),
        R::Field<nEPT_String, &C::m_strUserCmdID>(u"m_strUserCmdID", u"User Command ID"),
        R::Field<nEPT_Bool, &C::m_blOneTime>(u"m_blOneTime", u"One Time"),
        R::Field<nEPT_String, &C::m_strChanelID>(u"m_strChanelID", u"Command ChanelID"),
        R::Command<Rows::DeleteChanel>(u"cmd_del_chanel", u"Delete ChanelData"),
        R::Custom<nEPT_Object, Chanel::Get, Rows::SetChanel>(kChanel, u"Command Chanel Data"),
        R::Custom<nEPT_Object, Click::Get>(u"m_pOnCmdMsgArray", u"Command GUIMsg Array"),
        R::Custom<nEPT_Object, Complete::Get>(u"m_pOnFillCompleteMsgArray", u"OnFillComplete GUIMsg Array"),
        R::Access<nEPT_Bool, Rows::Frozen, Rows::SetFrozen>(u"m_blFreezed", u"Freezed"),
        R::Command<Rows::ResetCommand>(u"btn_reset", u"Reset"),
        R::End(u"__FillButton properties"),
    };
    // The caption's colour and text rows sit between the two halves. Rows and table are static, so
    // buttons share them and the returned reference stays valid.
    static constexpr auto kRows = PropertyRows_Join(kHead, K::Colors(), K::Caption(), kTail);
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

// The caption answers with its class even while there is no caption. The other three ask the
// object that is set and give 0 when there is none.
int32_t CGUIFillButton3::GetPropertyClassID(const char16_t* name) {
    auto classOf = [](CEditParams* object) { return object ? object->GetClassID() : 0; };
    if (Str_IsName(name, u"m_pStaticText")) return CGUIStaticText3::kClassID;
    if (Str_IsName(name, kChanel)) return classOf(m_pChanelCmd.Peek());
    if (Str_IsName(name, u"m_pOnCmdMsgArray")) return classOf(m_pOnCmdMsgArray.Peek());
    if (Str_IsName(name, u"m_pOnFillCompleteMsgArray")) return classOf(m_pOnFillCompleteMsgArray.Peek());
    return CGUIControl3::GetPropertyClassID(name);
}

// Count, type, names and values must look in the same order, system command, own table, then base
// class, because names and values are parallel arrays of this count. For m_nFillMode, index 2 is
// TopToBottom with value 2.
int32_t CGUIFillButton3::GetEnumCount(const char16_t* name) {
    if (Str_IsName(name, u"m_nSysCmdID")) return GUIParts_SysCmdCount();
    const SEditChoices* choices = EditChoices_Find(kEnums, name);
    return choices ? choices->count : CGUIControl3::GetEnumCount(name);
}

int32_t CGUIFillButton3::GetEnumValueType(const char16_t* name) {
    if (Str_IsName(name, u"m_nSysCmdID") || EditChoices_Find(kEnums, name)) return nEPT_Int;
    return CGUIControl3::GetEnumValueType(name);
}

const char16_t* const* CGUIFillButton3::GetEnumNames(const char16_t* name) {
    if (Str_IsName(name, u"m_nSysCmdID")) return GUIParts_SysCmdNames();
    const SEditChoices* choices = EditChoices_Find(kEnums, name);
    return choices ? choices->names : CGUIControl3::GetEnumNames(name);
}

const int32_t* CGUIFillButton3::GetEnumValues(const char16_t* name) {
    if (Str_IsName(name, u"m_nSysCmdID")) return GUIParts_SysCmdValues();
    const SEditChoices* choices = EditChoices_Find(kEnums, name);
    return choices ? choices->values : CGUIControl3::GetEnumValues(name);
}

int32_t CGUIFillButton3::GetObjectKindCount(const char16_t* name) {
    return Str_IsName(name, kChanel) ? GUIParts_ChannelKindCount() : CGUIControl3::GetObjectKindCount(name);
}

// Turns a position in the list into a kind; GetObjectKindName and CreatePropertyObject want that
// kind, not the position.
int32_t CGUIFillButton3::GetObjectKindByIndex(const char16_t* name, int32_t index) {
    return Str_IsName(name, kChanel) ? CGChanelData::KindFromIndex(index)
                                     : CGUIControl3::GetObjectKindByIndex(name, index);
}

const char16_t* CGUIFillButton3::GetObjectKindName(const char16_t* name, int32_t kind) {
    return Str_IsName(name, kChanel) ? CGChanelData::GetKindName(kind) : CGUIControl3::GetObjectKindName(name, kind);
}

bool CGUIFillButton3::CreatePropertyObject(const char16_t* name, int32_t kind) {
    if (!Str_IsName(name, kChanel)) return CGUIControl3::CreatePropertyObject(name, kind);
    CGCountedRef<CGChanelData> channel;
    channel.Adopt(CGChanelData::CreateByKind(kind));
    // A kind that yields no object leaves the present channel in place. Otherwise the local
    // reference is dropped on return, so the channel lives on only through one that SetChanelCmd
    // takes.
    if (!channel) return false;
    SetChanelCmd(channel.Peek());
    return true;
}

}  // namespace KV3
