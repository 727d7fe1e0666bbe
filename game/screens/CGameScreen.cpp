/*
 * Gives the screens their common steps: open a window, run it modally, find its controls, play
 * sounds and put a message box over it. A screen first calls OpenAndShow, which sets m_pGUI for
 * the later helpers, then RunLoop, and ends the loop through m_nOpenCount. Button presses from
 * other sources, the Enter key and a hosted level's events, are turned into ordinary Command
 * messages, so a screen handles each button in one place.
 */
#include "game/screens/CGameScreen.h"

#include "audio/CGSndManager.h"
#include "foundation/StrFunctions.h"
#include "game/screens/IScreenHost.h"
#include "gui/CGUIManager3.h"
#include "gui/CGUIWnd3.h"
#include "scene/CGCmdEvent.h"
#include "scene/CGUIMessageArray.h"

using namespace KV3;

CGameScreen::CGameScreen(IScreenHost& host) : m_host(host) {}

bool CGameScreen::IsControl(const CGUIMessage3& message, const char16_t* name) {
    // A message without a control id matches nothing, not even an empty name.
    return message.m_strCtrlID.IsNotEmpty() && Str_Compare(message.m_strCtrlID.GetText(), name) == 0;
}

bool CGameScreen::OpenAndShow(CGUIManager3* gui, const char16_t* file, uint32_t flags) {
    // Stored before the checks, so after a failed opening it still holds whatever was passed, null
    // included.
    m_pGUI = gui;
    if (!gui || !gui->OpenWindow(file, this, flags)) return false;
    CGUIControl3* window = PeekControl();
    if (!window) return false;
    window->ModifyGUIFlags(GUICtrl_Visible, 0);
    return true;
}

int32_t CGameScreen::RunLoop() {
    // The count has to be set before the loop is entered; screens set it back to 0 to leave at
    // once.
    m_nOpenCount = 1;
    return m_host.RunModalLoop(*this);
}

void CGameScreen::PlaySound(const char16_t* name) {
    if (m_pGUI && m_pGUI->PeekSoundManager()) m_pGUI->PeekSoundManager()->PlaySound(name);
}

void CGameScreen::PlayVoice(const char16_t* name) {
    if (m_pGUI && m_pGUI->PeekSoundManager()) m_pGUI->PeekSoundManager()->PlayVoice(name);
}

CGUIControl3* CGameScreen::Child(const char16_t* id) {
    CGUIControl3* window = PeekControl();
    if (!window) return nullptr;
    CGCountedRef<CGUIControl3> child;
    // The holder takes over the reference from FindChild and drops it on return, so callers must
    // neither release the result nor keep it after the window closes.
    child.Adopt(window->FindChild(id));
    // The window holds the child; the pointer stays valid while it is open.
    return child.Peek();
}

bool CGameScreen::IsWindowInTransition() {
    const CGUIControl3* window = PeekControl();
    return window &&
           (window->m_nFadeState != CGUIControl3::kFadeNone || window->m_nScaleState != CGUIControl3::kFadeNone);
}

// The result tells the caller whether it has to show the window again. A window that was already
// hidden gives false and therefore stays hidden after a nested message box.
bool CGameScreen::HideDialog() {
    auto* window = dynamic_cast<CGUIWnd3*>(PeekControl());
    if (!window || !(window->m_nGUIWndFlags & GUIWnd_ScreenCentered)) return false;
    if (!(window->GetGUIFlags() & GUICtrl_Visible)) return false;
    window->SetVisibleFlag(false);
    return true;
}

void CGameScreen::ShowWindow(bool show) {
    if (CGUIControl3* window = PeekControl()) window->SetVisibleFlag(show);
}

int32_t CGameScreen::MessageBox(const char16_t* text, const char16_t* caption, int32_t buttons, uint32_t flags) {
    const bool hidden = HideDialog();
    const int32_t answer = m_host.ShowMessageBox(text, caption, buttons, flags);
    if (hidden) ShowWindow(true);
    return answer;
}

// Consumes every Enter, whether or not the named button is in the window; callers pick a suitable
// button first.
bool CGameScreen::PressOnEnter(const CGUIMessage3& message, const char16_t* button) {
    if (message.m_nMsgID != GUIMsg_KeyReturn) return false;
    PostToControl(button, GUIMsg_Command, GUISysCmd_None, nullptr, 0);
    return true;
}

void CLevelScreenHandler::HandleEvent(CGEvent* event) {
    if (!event || event->GetKind() != EGLEID_CmdStringEvent) return;
    // The cast is valid only because of the kind check above. Other events leave here unmarked.
    auto* command = static_cast<CGCmdStringEvent*>(event);
    m_screen.PostToControl(command->m_strCmdID.GetText(), GUIMsg_Command, GUISysCmd_None, nullptr, 0);
    event->SetProcessed(true);
}
