/*
 * Runs the in-game menu as a modal loop on top of the game. Run opens the window and stays in
 * RunLoop until the menu closes, while OnMessage turns a button into either a final result or a
 * nested screen. Finish stores the result and starts the scale-out. m_nResult also serves as the
 * closing latch: once it is nonzero, Escape is swallowed and button commands are no longer acted
 * on. Callers read it after Run returns.
 */
#include "game/hud/CGUIWndPause.h"

#include "game/hud/CGUIWndGameBorder.h"
#include "game/profiles/CUserProfile.h"
#include "game/screens/CGUIWndEnterName.h"
#include "game/screens/CGUIWndOptions.h"
#include "gui/CGUIControl3.h"
#include "scene/CGUIMessageArray.h"

using namespace KV3;

namespace {
constexpr int32_t kLevelState = 14;
}

void CGUIWndPause::Run(CGUIManager3* gui) {
    if (!OpenAndShow(gui, kWindowFile, kCentredSystemDialog)) return;
    PlaySound(u"win_appear");
    const CUserProfile* profile = Profile();
    if (profile && !profile->m_bPetNamed) {
        // The flags to set come before the flags to clear, so this disables the naming button
        // until the profile's pet has been named.
        PeekControl()->ModifyChildStateFlags(u"btn_spek_name", GUICtrlState_Disabled, 0);
    }
    ScaleIn(0.0f);
    // Cleared before the loop because a result left from an earlier run would make OnMessage
    // ignore the buttons.
    m_nResult = 0;
    RunLoop();
    Close();
}

void CGUIWndPause::Finish(int32_t result) {
    m_nResult = result;
    ScaleOut(true);
}

int32_t CGUIWndPause::OnMessage(const CGUIMessage3& message) {
    if (message.m_nMsgID == GUIMsg_KeyEsc) {
        if (m_nResult != 0 || IsWindowInTransition()) return 1;
        PlaySound(u"button_click");
        Finish(kContinue);
        return 1;
    }
    // A close request counts as "continue" and takes effect without the click sound or scale-out
    // that Finish's callers give.
    if (message.m_nMsgID == GUIMsg_CloseWnd) {
        m_nResult = kContinue;
        m_nOpenCount = 0;
        return 1;
    }
    if (message.m_nMsgID != GUIMsg_Command || m_nResult != 0) return 0;
    static constexpr struct {
        const char16_t* id;
        void (CGUIWndPause::*react)();
    } kButtons[] = {
        {u"btn_achievements", &CGUIWndPause::ShowAchievements},
        {u"btn_options", &CGUIWndPause::ShowOptions},
        {u"btn_spek_name", &CGUIWndPause::NamePet},
        {u"btn_exit", &CGUIWndPause::AskLeave},
    };
    if (IsControl(message, u"btn_continue")) {
        PlaySound(u"button_click");
        Finish(kContinue);
        return 1;
    }
    // Each table entry opens something over the menu or asks a question. "Continue" is tested
    // apart because it ends the menu directly.
    for (const auto& button : kButtons) {
        if (!IsControl(message, button.id)) continue;
        PlaySound(u"button_click");
        (this->*button.react)();
        return 1;
    }
    return 0;
}

void CGUIWndPause::ShowAchievements() {
    m_host.FadeScreen(0);
    m_hud.RunAchievementsScreen();
    m_host.FadeScreen(1);
}

void CGUIWndPause::ShowOptions() {
    ShowWindow(false);
    CGUIWndOptions options(m_host);
    options.Run(m_pGUI);
    ShowWindow(true);
}

void CGUIWndPause::NamePet() {
    ShowWindow(false);
    CUserProfile* profile = Profile();
    CGUIWndEnterNameSpek dialog(m_host);
    dialog.Run(m_pGUI, profile ? profile->m_strPetName.GetText() : nullptr);
    // The profile is asked for again because the dialog has run its own loop since the first call.
    // Without a player there is nothing to name or write.
    if (Profile()) {
        Profile()->m_strPetName.Assign(dialog.m_strName.GetText());
        m_hud.WriteProfile();
    }
    if (CGUIWndGameBorder* border = m_hud.PeekBorder()) border->UpdateHouseTooltips();
    ShowWindow(true);
}

void CGUIWndPause::AskLeave() {
    // State 14 is a level in play, and there the player must confirm. In another state the menu
    // finishes with kLeave at once.
    if (m_hud.GetState() == kLevelState) {
        // The question stands alone; the menu comes back only when the
        // player stays.
        if (MessageBox(u"msgQuitLevel", u"MsgBoxCap_Exit", kYes | kNo, kCentredSystemDialog) != kYes) return;
        ShowWindow(false);
    }
    Finish(kLeave);
}
