// The animation button's reflected properties: the rows, the channel kinds
// and the system-command enumeration.
#include "foundation/CEditParamValue.h"
#include "foundation/PropertyRowBuilder.h"
#include "foundation/StrFunctions.h"
#include "gui/CAnimBtnState.h"
#include "gui/CGUIAnimationButton3.h"
#include "gui/CGUIStaticText3.h"
#include "gui/GUIControlParts.h"
#include "gui/GUIPropertyRows.h"
#include "scene/CGChanelData.h"
#include "scene/CGUIMessageArray.h"
#include "scene/EventEditTables.h"

namespace KV3 {
namespace {

constexpr const char16_t* kChanel = u"m_pChanelCmd";

bool Is(const char16_t* name, const char16_t* wanted) { return name && Str_Compare(name, wanted) == 0; }

}  // namespace

struct CGUIAnimationButton3::Rows {
    using C = CGUIAnimationButton3;

    template <int32_t Index>
    static bool State(C& c, CEditParamValue& value) {
        value.SetObjectRef(c.m_pStates[Index].Peek());
        return true;
    }
    template <int32_t Index>
    static bool SetState(C& c, const CEditParamValue& value) {
        auto* state = dynamic_cast<CAnimBtnState*>(value.m_Object.Peek());
        if (value.m_Object && !state) return false;
        c.m_pStates[Index].Assign(state);
        return true;
    }
    template <int32_t Index>
    static CGVector2 Delta(C& c) {
        return c.m_vTxtDelta[Index];
    }
    template <int32_t Index>
    static void SetDelta(C& c, const CGVector2& delta) {
        c.m_vTxtDelta[Index] = delta;
    }
    static bool HasCaption(C& c) { return c.m_pStaticText.Peek() != nullptr; }
    static void SetCaption(C& c, bool on) {
        if (on) {
            GUIParts_EnsureCaption(c.m_pStaticText, &c);
        } else {
            GUIParts_DropCaption(c.m_pStaticText);
        }
    }
    static bool DeleteChanel(C& c) {
        c.SetChanelCmd(nullptr);
        return true;
    }
    static bool SetChanel(C& c, const CEditParamValue& value) {
        auto* channel = dynamic_cast<CGChanelData*>(value.m_Object.Peek());
        if (value.m_Object && !channel) return false;
        c.SetChanelCmd(channel);
        return true;
    }
    static bool Blink(C& c) { return c.m_blBlinkMode; }
    static void SetBlink(C& c, bool on) { c.SetBlinkMode(on, c.m_fDA); }
    static void WantTimeUpdates(C& c) { c.ModifyGUIFlags(GUICtrl_WantTU, 0); }
};

const CPropertyRowTable& CGUIAnimationButton3::GetPropertyRows() {
    using R = TPropertyRows<CGUIAnimationButton3>;
    using C = CGUIAnimationButton3;
    using Caption = TGUIObjectRow<C, CGUIStaticText3, &C::m_pStaticText>;
    using Chanel = TGUIObjectRow<C, CGChanelData, &C::m_pChanelCmd>;
    using Click = TGUIObjectRow<C, CGUIMessageArray, &C::m_pOnCmdMsgArray>;
    using Rest = TGUIObjectRow<C, CGUIMessageArray, &C::m_pOnMouseOverCmdMsgArray>;
    using Leave = TGUIObjectRow<C, CGUIMessageArray, &C::m_pOnMouseLeaveCmdMsgArray>;
    using N = TGUIColorRow<C, &C::m_dwTextColorN>;
    using MO = TGUIColorRow<C, &C::m_dwTextColorMO>;
    using MC = TGUIColorRow<C, &C::m_dwTextColorMC>;
    using Dis = TGUIColorRow<C, &C::m_dwTextColorDis>;
    constexpr auto wantTU = R::Run<Rows::WantTimeUpdates>;
    static constexpr SPropertyRow kRows[] = {
        R::Group(u"Button properties"),
        R::Field<nEPT_Bool, &C::m_blActiveAreaEnable>(u"m_blActiveAreaEnable", u"Active Area Enable"),
        R::Field<nEPT_Bool, &C::m_blOnlyActiveAreaCollision>(u"m_blOnlyActiveAreaCollision",
                                                              u"ONLY Active Area Collizion"),
        R::Field<nEPT_Bool, &C::m_blDrawActiveRect>(u"m_blDrawActiveRect", u"Draw Active Area"),
        R::Field<nEPT_Rect, &C::m_rcActiveArea>(u"m_rcActiveArea", u"Active Area"),
        EditRow_ShownAs(R::Field<nEPT_Int, &C::m_nSysCmdID>(u"m_nSysCmdID", u"System Command ID"), nEPT_Enum),
        R::Field<nEPT_String, &C::m_strUserCmdID>(u"m_strUserCmdID", u"User Command ID"),
        R::Custom<nEPT_Object, Rows::State<kNormal>, Rows::SetState<kNormal>>(u"m_pNormalState", u"Normal State"),
        R::Custom<nEPT_Object, Rows::State<kOver>, Rows::SetState<kOver>>(u"m_pOverState", u"Over State"),
        R::Custom<nEPT_Object, Rows::State<kPressed>, Rows::SetState<kPressed>>(u"m_pPressState", u"Click State"),
        R::Custom<nEPT_Object, Rows::State<kDisabled>, Rows::SetState<kDisabled>>(u"m_pDisableState",
                                                                                  u"Disable State"),
        R::Access<nEPT_Color, N::Get, N::Set>(u"m_dwTextColorN", u"TextColor Normal"),
        R::Access<nEPT_Color, MO::Get, MO::Set>(u"m_dwTextColorMO", u"TextColor MouseOver"),
        R::Access<nEPT_Color, MC::Get, MC::Set>(u"m_dwTextColorMC", u"TextColor MouseClick"),
        R::Access<nEPT_Color, Dis::Get, Dis::Set>(u"m_dwTextColorDis", u"TextColor Disabled"),
        R::Access<nEPT_Vector2, Rows::Delta<kNormal>, Rows::SetDelta<kNormal>>(u"m_vTxtDeltaN", u"TextDelta Normal"),
        R::Access<nEPT_Vector2, Rows::Delta<kOver>, Rows::SetDelta<kOver>>(u"m_vTxtDeltaMO", u"TextDelta MouseOver"),
        R::Access<nEPT_Vector2, Rows::Delta<kPressed>, Rows::SetDelta<kPressed>>(u"m_vTxtDeltaMC",
                                                                                 u"TextDelta MouseClick"),
        R::Access<nEPT_Vector2, Rows::Delta<kDisabled>, Rows::SetDelta<kDisabled>>(u"m_vTxtDeltaDis",
                                                                                   u"TextDelta Disabled"),
        R::Access<nEPT_Bool, Rows::HasCaption, Rows::SetCaption>(u"blStaticText_enable", u"Text enable"),
        R::Custom<nEPT_Object, Caption::Get>(u"m_pStaticText", u"Text params"),
        R::Field<nEPT_String, &C::m_strLevelSysCmdID>(u"m_strLevelSysCmdID", u"Level SysCmdID"),
        R::Field<nEPT_String, &C::m_strChanelID>(u"m_strChanelID", u"Command ChanelID"),
        R::Command<Rows::DeleteChanel>(u"cmd_del_chanel", u"Delete ChanelData"),
        R::Custom<nEPT_Object, Chanel::Get, Rows::SetChanel>(kChanel, u"Command Chanel Data"),
        R::Custom<nEPT_Object, Click::Get>(u"m_pOnCmdMsgArray", u"Command GUIMsg Array"),
        R::Field<nEPT_Float, &C::m_fOnMouseOverExecCmdDelay>(u"m_fOnMouseOverExecCmdDelay",
                                                             u"OnMouseOver ExecCmd Delay")
            .Then(wantTU),
        R::Custom<nEPT_Object, Rest::Get>(u"m_pOnMouseOverCmdMsgArray", u"OnMouseOver GUIMsg Array"),
        R::Custom<nEPT_Object, Leave::Get>(u"m_pOnMouseLeaveCmdMsgArray", u"OnMouseLeave GUIMsg Array"),
        R::Field<nEPT_Bool, &C::m_blEnableFadeMouseOver>(u"m_blEnableFadeMouseOver", u"Enable FadeMouseOver"),
        R::Field<nEPT_Float, &C::m_fFadeMouseOverTime>(u"m_fFadeMouseOverTime", u"FadeMouseOver Time").Then(wantTU),
        R::Access<nEPT_Bool, Rows::Blink, Rows::SetBlink>(u"m_blBlinkMode", u"Blink Mode"),
        R::Field<nEPT_Float, &C::m_fDA>(u"m_fDA", u"Blink Speed"),
        R::Field<nEPT_Bool, &C::m_blCommandToOnLBtnDown>(u"m_blCommandToOnLBtnDown", u"Command To LBtnDown"),
        R::Field<nEPT_String, &C::m_strOnMouseMoveSnd>(u"m_strOnMouseMoveSnd", u"On MouseMove Snd"),
        R::Field<nEPT_Bool, &C::m_blPlayOnOverDefaultSound>(u"m_blPlayOnOverDefaultSound",
                                                            u"Play OnOver Default Sound"),
        R::End(u"__Button properties"),
    };
    static constexpr CPropertyRowTable kTable(kRows);
    return kTable;
}

int32_t CGUIAnimationButton3::GetPropertyClassID(const char16_t* name) {
    if (Is(name, u"m_pStaticText")) return CGUIStaticText3::kClassID;
    auto classOf = [](CEditParams* object) { return object ? object->GetClassID() : 0; };
    if (Is(name, kChanel)) return classOf(m_pChanelCmd.Peek());
    if (Is(name, u"m_pOnCmdMsgArray")) return classOf(m_pOnCmdMsgArray.Peek());
    if (Is(name, u"m_pOnMouseOverCmdMsgArray")) return classOf(m_pOnMouseOverCmdMsgArray.Peek());
    if (Is(name, u"m_pOnMouseLeaveCmdMsgArray")) return classOf(m_pOnMouseLeaveCmdMsgArray.Peek());
    return CGUIControl3::GetPropertyClassID(name);
}

int32_t CGUIAnimationButton3::GetEnumCount(const char16_t* name) {
    return Is(name, u"m_nSysCmdID") ? GUIParts_SysCmdCount() : CGUIControl3::GetEnumCount(name);
}

int32_t CGUIAnimationButton3::GetEnumValueType(const char16_t* name) {
    return Is(name, u"m_nSysCmdID") ? nEPT_Int : CGUIControl3::GetEnumValueType(name);
}

const char16_t* const* CGUIAnimationButton3::GetEnumNames(const char16_t* name) {
    return Is(name, u"m_nSysCmdID") ? GUIParts_SysCmdNames() : CGUIControl3::GetEnumNames(name);
}

const int32_t* CGUIAnimationButton3::GetEnumValues(const char16_t* name) {
    return Is(name, u"m_nSysCmdID") ? GUIParts_SysCmdValues() : CGUIControl3::GetEnumValues(name);
}

int32_t CGUIAnimationButton3::GetObjectKindCount(const char16_t* name) {
    return Is(name, kChanel) ? GUIParts_ChannelKindCount() : CGUIControl3::GetObjectKindCount(name);
}

int32_t CGUIAnimationButton3::GetObjectKindByIndex(const char16_t* name, int32_t index) {
    return Is(name, kChanel) ? CGChanelData::KindFromIndex(index) : CGUIControl3::GetObjectKindByIndex(name, index);
}

const char16_t* CGUIAnimationButton3::GetObjectKindName(const char16_t* name, int32_t kind) {
    return Is(name, kChanel) ? CGChanelData::GetKindName(kind) : CGUIControl3::GetObjectKindName(name, kind);
}

bool CGUIAnimationButton3::CreatePropertyObject(const char16_t* name, int32_t kind) {
    if (!Is(name, kChanel)) return CGUIControl3::CreatePropertyObject(name, kind);
    CGCountedRef<CGChanelData> channel;
    channel.Adopt(CGChanelData::CreateByKind(kind));
    if (!channel) return false;
    SetChanelCmd(channel.Peek());
    return true;
}

}  // namespace KV3
