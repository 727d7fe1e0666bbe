/*
 * Composes the editor rows of a push button from the blocks Head, CommandIDs and Tail, with room
 * for a kind's look rows before Tail. Head opens the group that the end marker in Tail closes, so
 * a kind has to use both. Plain values are bound straight to members; the text offsets, the
 * channel and blinking go through small functions, because an edit there needs an array index, a
 * type check or a call on the button.
 */
#pragma once
// Property rows the push-button kinds share, made for each kind: the block
// opens with the active area, then the command IDs, then (after the kind's
// look rows) the caption, the command, the lists, fading, blinking and the
// sound up to the closing marker.
#include <array>
#include <cstdint>

#include "foundation/CEditParamValue.h"
#include "foundation/PropertyRowBuilder.h"
#include "gui/CGUIButtonBase3.h"
#include "gui/CGUIStaticText3.h"
#include "gui/GUICaptionRows.h"
#include "gui/GUIControlParts.h"
#include "gui/GUIPropertyRows.h"
#include "scene/CGChanelData.h"
#include "scene/CGUIMessageArray.h"
#include "scene/EventEditTables.h"

namespace KV3 {

// Kind only types the rows; the functions take CGUIButtonBase3, whose members they reach, and K
// adds the caption rows for the static text in m_pStaticText.
template <class Kind>
struct TGUIButtonRows {
    using B = CGUIButtonBase3;
    using R = TPropertyRows<Kind>;
    using K = TGUICaptionRows<Kind, B, &B::m_pStaticText>;

    // A member pointer cannot name one element of an array, so the index is a template argument
    // and each offset gets its own pair of functions.
    template <int32_t Index>
    static CGVector2 Delta(B& c) {
        return c.m_vTxtDelta[Index];
    }
    template <int32_t Index>
    static void SetDelta(B& c, const CGVector2& delta) {
        c.m_vTxtDelta[Index] = delta;
    }
    // Removes the channel through the same setter that SetChanel uses, given null.
    static bool DeleteChanel(B& c) {
        c.SetChanelCmd(nullptr);
        return true;
    }
    static bool SetChanel(B& c, const CEditParamValue& value) {
        auto* channel = dynamic_cast<CGChanelData*>(value.m_Object.Peek());
        // A null object passes and removes the channel; an object of another class gives a null
        // cast, is refused and leaves the old channel in place.
        if (value.m_Object && !channel) return false;
        c.SetChanelCmd(channel);
        return true;
    }
    static bool Blink(B& c) { return c.m_blBlinkMode; }
    // Switching passes on the speed now in m_fDA. The speed row writes only that field, so a new
    // speed reaches SetBlinkMode when the mode is set again.
    static void SetBlink(B& c, bool on) { c.SetBlinkMode(on, c.m_fDA); }
    // Runs after an edit of the mouse-over delay or the fade time, since both measure time; the
    // call is the same for every value, 0 included.
    static void WantTimeUpdates(B& c) { c.ModifyGUIFlags(GUICtrl_WantTU, 0); }

    static constexpr auto Head() {
        return std::array{
            R::Group(u"Button properties"),
            R::template Field<nEPT_Bool, &B::m_blActiveAreaEnable>(u"m_blActiveAreaEnable", u"Active Area Enable"),
            R::template Field<nEPT_Bool, &B::m_blOnlyActiveAreaCollision>(u"m_blOnlyActiveAreaCollision",
                                                                           u"ONLY Active Area Collizion"),
            R::template Field<nEPT_Bool, &B::m_blDrawActiveRect>(u"m_blDrawActiveRect", u"Draw Active Area"),
            R::template Field<nEPT_Rect, &B::m_rcActiveArea>(u"m_rcActiveArea", u"Active Area"),
        };
    }

    static constexpr auto CommandIDs() {
        return std::array{
            EditRow_ShownAs(R::template Field<nEPT_Int, &B::m_nSysCmdID>(u"m_nSysCmdID", u"System Command ID"),
                            nEPT_Enum),
            R::template Field<nEPT_String, &B::m_strUserCmdID>(u"m_strUserCmdID", u"User Command ID"),
        };
    }

    // The rows of the three message arrays have a getter and no setter, so they offer no way to
    // replace an array; the channel row has SetChanel for that.
    static constexpr auto Tail() {
        using Chanel = TGUIObjectRow<B, CGChanelData, &B::m_pChanelCmd>;
        using Click = TGUIObjectRow<B, CGUIMessageArray, &B::m_pOnCmdMsgArray>;
        using Rest = TGUIObjectRow<B, CGUIMessageArray, &B::m_pOnMouseOverCmdMsgArray>;
        using Leave = TGUIObjectRow<B, CGUIMessageArray, &B::m_pOnMouseLeaveCmdMsgArray>;
        constexpr auto wantTU = R::template Run<WantTimeUpdates>;
        // A separate array, because the caption rows come between the offsets and the rest.
        constexpr std::array deltas{
            R::template Access<nEPT_Vector2, Delta<B::kNormal>, SetDelta<B::kNormal>>(u"m_vTxtDeltaN",
                                                                                      u"TextDelta Normal"),
            R::template Access<nEPT_Vector2, Delta<B::kOver>, SetDelta<B::kOver>>(u"m_vTxtDeltaMO",
                                                                                  u"TextDelta MouseOver"),
            R::template Access<nEPT_Vector2, Delta<B::kPressed>, SetDelta<B::kPressed>>(u"m_vTxtDeltaMC",
                                                                                        u"TextDelta MouseClick"),
            R::template Access<nEPT_Vector2, Delta<B::kDisabled>, SetDelta<B::kDisabled>>(u"m_vTxtDeltaDis",
                                                                                          u"TextDelta Disabled"),
        };
        // The end marker closes the group that Head opened, so new rows go before it.
        constexpr std::array rest{
            R::template Field<nEPT_String, &B::m_strLevelSysCmdID>(u"m_strLevelSysCmdID", u"Level SysCmdID"),
            R::template Field<nEPT_String, &B::m_strChanelID>(u"m_strChanelID", u"Command ChanelID"),
            R::template Command<DeleteChanel>(u"cmd_del_chanel", u"Delete ChanelData"),
            R::template Custom<nEPT_Object, Chanel::Get, SetChanel>(u"m_pChanelCmd", u"Command Chanel Data"),
            R::template Custom<nEPT_Object, Click::Get>(u"m_pOnCmdMsgArray", u"Command GUIMsg Array"),
            R::template Field<nEPT_Float, &B::m_fOnMouseOverExecCmdDelay>(u"m_fOnMouseOverExecCmdDelay",
                                                                           u"OnMouseOver ExecCmd Delay")
                .Then(wantTU),
            R::template Custom<nEPT_Object, Rest::Get>(u"m_pOnMouseOverCmdMsgArray", u"OnMouseOver GUIMsg Array"),
            R::template Custom<nEPT_Object, Leave::Get>(u"m_pOnMouseLeaveCmdMsgArray", u"OnMouseLeave GUIMsg Array"),
            R::template Field<nEPT_Bool, &B::m_blEnableFadeMouseOver>(u"m_blEnableFadeMouseOver",
                                                                       u"Enable FadeMouseOver"),
            R::template Field<nEPT_Float, &B::m_fFadeMouseOverTime>(u"m_fFadeMouseOverTime", u"FadeMouseOver Time")
                .Then(wantTU),
            R::template Access<nEPT_Bool, Blink, SetBlink>(u"m_blBlinkMode", u"Blink Mode"),
            R::template Field<nEPT_Float, &B::m_fDA>(u"m_fDA", u"Blink Speed"),
            R::template Field<nEPT_Bool, &B::m_blCommandToOnLBtnDown>(u"m_blCommandToOnLBtnDown",
                                                                       u"Command To LBtnDown"),
            R::template Field<nEPT_String, &B::m_strOnMouseMoveSnd>(u"m_strOnMouseMoveSnd", u"On MouseMove Snd"),
            R::template Field<nEPT_Bool, &B::m_blPlayOnOverDefaultSound>(u"m_blPlayOnOverDefaultSound",
                                                                          u"Play OnOver Default Sound"),
            R::End(u"__Button properties"),
        };
        // Joined in display order: the caption colours, the four offsets, the caption, then the
        // rest. The parts are constexpr, so a kind can build its whole table at compile time.
        return PropertyRows_Join(K::Colors(), deltas, K::Caption(), rest);
    }
};

}  // namespace KV3
