#pragma once
#include <cstdint>

#include "game/screens/CGameScreen.h"

namespace KV3 {
class CGLevel;
}

// The main menu: a modeless window over a background level hosted in the
// level control "level_back_new" (whose command-string events press the
// menu's buttons), the version and welcome texts, and the buttons that
// start the game, open the player list and the option screens, and quit.
class CGUIWndMain : public CGameScreen, public CLevelScreenHandler {
public:
    static constexpr const char16_t* kWindowFile = u"wnd_mainmenu.wnd";
    static constexpr const char16_t* kVersion = u"v.1.35";
    static constexpr const char16_t* kWelcomePath = u"wnd_mainmenu\\container_buttons\\stext_welcome";
    static constexpr const char16_t* kMenuMusic = u"Music\\music_block_menu.xml";
    // The text key of a player's greeting; its "%s" stands for the name.
    static constexpr const char16_t* kGreetingKey = u"WELCOME_PLAYER";

    explicit CGUIWndMain(IScreenHost& host);

    // Opens the menu (no loop of its own): background level silenced while
    // it loads, the intro when asked, texts, the no-sound and corrupt-player
    // notices, the player list when nobody plays, the fade-in when asked.
    int32_t Run(KV3::CGUIManager3* gui, bool fadeIn, bool playIntro);
    void UpdateTexts();
    int32_t OnMessage(const KV3::CGUIMessage3& message) override;
    // The hosted background level, or null.
    KV3::CGLevel* PeekBackgroundLevel();

private:
    // The player's check of the buttons that need one: "UserMustExist".
    bool HasPlayer();
    void Play();
    void ChooseLanguage();
    void AskExit();
    void RunOptions();
    void RunPlayers();
    void RunAbout();
    void RunGuide();
    void RunAchievements();
    void RunExtras();
    void RunStoryBook();
    void RunMoreGames();
};
