/*
 * Run stays in its loop until OnMessage stores a nonzero result and clears the open count; the
 * first answer is the one returned.
 */
#include "game/play/CGUIWndSurvey.h"

#include "gui/CGUIControl3.h"
#include "gui/GUIDefs.h"
#include "scene/CGUIMessageArray.h"

using namespace KV3;

int32_t CGUIWndSurvey::Run(CGUIManager3* gui) {
    m_bOpened = OpenAndShow(gui, kWindowFile, kWindowFlags);
    if (!m_bOpened) return 0;
    m_host.FadeScreen(1);
    m_nResult = 0;
    RunLoop();
    m_host.FadeScreen(0);
    Close();
    m_hud.KeepScreenBlack();
    m_host.RequestQuit();
    return m_nResult;
}

int32_t CGUIWndSurvey::OnMessage(const CGUIMessage3& message) {
    if (message.m_nMsgID == GUIMsg_KeyEsc) {
        // An Escape after an answer changes nothing, yet is still reported as handled.
        if (m_nResult == 0) {
            m_nResult = kEscape;
            m_nOpenCount = 0;
        }
        return 1;
    }
    if (message.m_nMsgID != GUIMsg_Command || m_nResult != 0) return 0;
    if (!IsControl(message, u"btn_ok")) return 0;
    m_nResult = kOk;
    m_nOpenCount = 0;
    return 1;
}
