#include "tools/samplelevel/SampleBorderMessages.h"

#include "gui/GUIDefs.h"
#include "scene/CGChanelData.h"
#include "scene/CGCmdEvent.h"
#include "scene/CGEventArray.h"
#include "scene/CGLevelFrame.h"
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

void Append(CGCountedRef<CGEventArray>& list, CGEvent* event) {
    if (!list) list.Adopt(new CGEventArray());
    list->Add(event);
    event->Release();
}

}  // namespace

void SampleBorder_ShowSkipWhileActive(CGLevelFrame& frame, const char16_t* path) {
    Append(frame.m_pOnActiveEvents, SkipCommandFor(path));
    Append(frame.m_pOnActiveEvents, SampleBorder_SkipVisibility(true));
    Append(frame.m_pOnCloseEvents, SampleBorder_SkipVisibility(false));
}

}  // namespace kv3tools
