#include "tools/samplelevel/SampleBorderMessages.h"

#include "gui/GUIDefs.h"
#include "scene/CGChanelData.h"
#include "scene/CGEventArray.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGShowDialogEvent.h"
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

void SampleBorder_ShowSkipWhileActive(CGLevelFrame& frame) {
    for (auto [list, shown] : {std::pair{&frame.m_pOnActiveEvents, true}, std::pair{&frame.m_pOnCloseEvents, false}}) {
        if (!*list) list->Adopt(new CGEventArray());
        CGChanelDataEvent* event = SampleBorder_SkipVisibility(shown);
        (*list)->Add(event);
        event->Release();
    }
}

}  // namespace kv3tools
