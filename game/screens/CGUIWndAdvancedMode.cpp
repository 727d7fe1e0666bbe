/*
 * Shows the modal difficulty dialog and leaves the answer in two public fields. Run opens the
 * window and blocks in its loop, while OnMessage fills m_nMode and m_nResult. A result of -1 means
 * that no button has been accepted yet, so the caller must set it before Run, which does not reset
 * it.
 */
#include "game/screens/CGUIWndAdvancedMode.h"

#include "game/screens/IScreenHost.h"
#include "gui/CGUICheckBox3.h"
#include "scene/CGUIMessageArray.h"

using namespace KV3;

// The return value is the loop's, or 0 when the window did not open; the player's choice is in
// m_nResult.
int32_t CGUIWndAdvancedMode::Run(CGUIManager3* gui) {
    if (!OpenAndShow(gui, kWindowFile, kCentredDialog)) return 0;
    // Unchecked and checked again, so that the group's messages run and
    // casual starts selected.
    if (auto* casual = dynamic_cast<CGUICheckBox3*>(Child(u"chkbox_casual"))) {
        casual->SetChecked(false);
        casual->SetChecked(true);
    }
    PlaySound(u"win_appear");
    ScaleIn(0.1f);
    const int32_t loop = RunLoop();
    Close();
    return loop;
}

bool CGUIWndAdvancedMode::IsChecked(const char16_t* id) {
    const auto* box = dynamic_cast<CGUICheckBox3*>(Child(id));
    return box && box->IsChecked();
}

// The result is set before the window scales out, so button commands arriving during the animation
// are ignored.
void CGUIWndAdvancedMode::Finish(int32_t result) {
    PlaySound(u"button_click");
    m_nResult = result;
    ScaleOut(true);
}

int32_t CGUIWndAdvancedMode::OnMessage(const CGUIMessage3& message) {
    if (!PeekControl() || !m_host.PeekProfile()) return 0;
    if (message.m_nMsgID == GUIMsg_KeyEsc) {
        if (m_nResult == -1) {
            PlaySound(u"button_click");
            ScaleOut(true);
        }
        return 1;
    }
    if (PressOnEnter(message, u"btn_ok")) return 1;
    if (message.m_nMsgID != GUIMsg_Command || m_nResult != -1) return 0;
    if (IsControl(message, u"btn_ok")) {
        // With no box checked, m_nMode keeps the caller's preset.
        if (IsChecked(u"chkbox_casual")) m_nMode = 0;
        if (IsChecked(u"chkbox_advanced")) m_nMode = 1;
        if (IsChecked(u"chkbox_hard")) m_nMode = 2;
        Finish(1);
        return 1;
    }
    if (IsControl(message, u"btn_cancel")) {
        Finish(0);
        return 1;
    }
    return 0;
}
