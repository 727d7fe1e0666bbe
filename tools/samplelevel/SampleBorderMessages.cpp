#include "tools/samplelevel/SampleBorderMessages.h"

#include <string>

#include "gui/GUIDefs.h"
#include "scene/CGBasicLogicVariable.h"
#include "scene/CGChanelData.h"
#include "scene/CGCmdEvent.h"
#include "scene/CGEventArray.h"
#include "scene/CGLetter.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGLogicEvent.h"
#include "scene/CGProduction.h"
#include "scene/CGShowDialogEvent.h"
#include "scene/CGSysCommand.h"
#include "scene/CGUIMessageArray.h"

namespace kv3tools {

using namespace KV3;

CGChanelDataEvent* SampleBorder_Visibility(std::initializer_list<std::pair<const char16_t*, bool>> controls) {
    auto* messages = new CGGUIMsgChanelData();
    messages->m_parrGUIMsg.Adopt(new CGUIMessageArray());
    for (const auto& [control, shown] : controls) {
        auto* message = new CGUIMessage3CPI();
        message->m_Msg.m_strCtrlID.Assign(control);
        message->m_Msg.m_nMsgID = GUIMsg_Command;
        message->m_Msg.m_nSysCmdID = GUISysCmd_Visible;
        message->m_Msg.m_nFlags = shown ? 1 : 0;
        messages->m_parrGUIMsg->Add(message);
        message->Release();
    }
    auto* event = new CGChanelDataEvent();
    event->m_pChanelData.Adopt(messages);
    return event;
}

CGChanelDataEvent* SampleBorder_SkipVisibility(bool shown) {
    return SampleBorder_Visibility({{kSampleBorderSkipButton, shown}, {kSampleBorderSkipCaption, shown}});
}

CGCmdEvent* SampleBorder_SkipFrame(const char16_t* path) {
    auto* skip = new CGCmdEvent();
    skip->m_nCmdID = EGCEC_DoSkip;
    skip->SetAddress(EGFrameAddr_FramePath, EGEventHandler_All, u"");
    skip->m_strFrameID.Assign(path);
    return skip;
}

namespace {

// Sets the level's skip command to a skip of every object of the frame at
// `path`: the level runs its system commands from the root frame, so the
// command names the frame it skips.
CGSysCommandEvent* SkipCommandFor(const char16_t* path) {
    CGCmdEvent* skip = SampleBorder_SkipFrame(path);
    auto* event = new CGSysCommandEvent();
    event->SetOpCode(CGSysCommandEvent::kSetSysCommand);
    CGSysCommand* command = event->GetCommand();
    command->m_strCmdID.Assign(kSampleSkipCommand);
    command->m_pEventsArray.Adopt(new CGEventArray());
    command->m_pEventsArray->Add(skip);
    skip->Release();
    return event;
}

// A variable of the frame at `path`, set to the value.
CGLogicVarEvent* SetVariable(const char16_t* path, const char16_t* name, bool value) {
    auto* event = new CGLogicVarEvent();
    event->SetAddress(EGFrameAddr_FramePath, EGEventHandler_Frame, u"");
    event->m_strFrameID.Assign(path);
    event->m_strLOID.Assign(name);
    event->m_blValue = value;
    return event;
}

void AddVariable(CGLevelFrame& frame, const char16_t* name) {
    auto* variable = new CGLogicVariable();
    variable->m_strName.Assign(name);
    frame.AddVariable(variable);
    variable->Release();
}

CGSimpleLetter* SkipLetter(const char16_t* name, bool negated = false) {
    auto* letter = new CGSimpleLetter();
    letter->m_strName.Assign(name);
    letter->m_blNot = negated;
    return letter;
}

// A rule the frame fires by itself when its left letters hold: the right
// letters become true and the border's skip button is shown or hidden.
CGProduction* AddSkipRule(CGLevelFrame& frame, const std::u16string& name,
                          std::initializer_list<CGSimpleLetter*> left, std::initializer_list<const char16_t*> right,
                          bool shown) {
    auto* rule = new CGProduction();
    rule->m_strName.Assign(name.c_str());
    for (CGSimpleLetter* letter : left) rule->AddLeftLetter(letter);
    for (const char16_t* letter : right) rule->AddRightLetter(SkipLetter(letter));
    CGChanelDataEvent* visibility = SampleBorder_SkipVisibility(shown);
    rule->AddEvent(visibility);
    visibility->Release();
    frame.AddProduction(rule);
    return rule;
}

}  // namespace

void SampleBorder_Append(CGCountedRef<CGEventArray>& list, CGEvent* event) {
    if (!list) list.Adopt(new CGEventArray());
    list->Add(event);
    event->Release();
}

void SampleBorder_OfferSkipWhileUnsolved(CGLevelFrame& frame, const char16_t* path,
                                         std::initializer_list<const char16_t*> solved) {
    AddVariable(frame, kSampleSkipAsked);
    AddVariable(frame, kSampleSkipShown);
    SampleBorder_Append(frame.m_pOnActiveEvents, SkipCommandFor(path));
    SampleBorder_Append(frame.m_pOnActiveEvents, SetVariable(path, kSampleSkipAsked, true));
    SampleBorder_Append(frame.m_pOnCloseEvents, SampleBorder_SkipVisibility(false));
    SampleBorder_Append(frame.m_pOnCloseEvents, SetVariable(path, kSampleSkipAsked, false));
    SampleBorder_Append(frame.m_pOnCloseEvents, SetVariable(path, kSampleSkipShown, false));
    // Asked on entering, the first unsolved puzzle's rule shows the button
    // (and takes the request, so one rule fires).
    for (const char16_t* variable : solved) {
        AddSkipRule(frame, std::u16string(u"offer_skip_") + variable,
                    {SkipLetter(kSampleSkipAsked), SkipLetter(variable, true)}, {kSampleSkipShown}, true);
    }
    // With every puzzle solved the shown button goes; the solved marks stay
    // true (named on the right as well).
    CGProduction* withdraw = AddSkipRule(frame, u"withdraw_skip", {SkipLetter(kSampleSkipShown)}, {}, false);
    for (const char16_t* variable : solved) {
        withdraw->AddLeftLetter(SkipLetter(variable));
        withdraw->AddRightLetter(SkipLetter(variable));
    }
}

}  // namespace kv3tools
