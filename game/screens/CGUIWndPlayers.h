#pragma once
#include <cstdint>

#include "game/screens/CGameScreen.h"

namespace KV3 {
class CGUIStrList3;
}

// The player list: choose ("btn_ok"), create ("btn_new") and delete
// ("btn_del") players; "cmd_exit" closes it without an answer. With no
// player at all it asks for a name before it shows the list; a name dialog
// dismissed then closes the list too.
class CGUIWndPlayers : public CGameScreen {
public:
    static constexpr const char16_t* kWindowFile = u"wnd_players.wnd";

    using CGameScreen::CGameScreen;

    int32_t Run(KV3::CGUIManager3* gui);
    int32_t OnMessage(const KV3::CGUIMessage3& message) override;
    // Refills the list with the players' names, keeping the selected line
    // (clamped to the new count).
    void FillList();
    // Runs the name dialog and creates the player; the dialog's answer, 0
    // when it did not open.
    int32_t NewPlayer();

    bool m_bClosing = false;

private:
    KV3::CGUIStrList3* List();
    void Post(const char16_t* id);
    void ChooseSelected();
    void DeleteSelected();
    void AddPlayer();
};
