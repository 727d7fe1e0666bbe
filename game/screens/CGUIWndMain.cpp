/*
 * Opens the main menu over its animated background level and turns button clicks into calls on the
 * screen host or into nested dialogs. Run prepares the window, the player and the texts and then
 * returns with the menu still open. From then on OnMessage finds the clicked button and calls its
 * handler. The current profile belongs to the host and can change during a nested screen, so
 * handlers ask for it again afterwards.
 */
#include "game/screens/CGUIWndMain.h"

#include <string>

#include "audio/CGSndManager.h"
#include "foundation/CGString.h"
#include "foundation/StrFunctions.h"
#include "game/profiles/CProfileStore.h"
#include "game/profiles/CUserProfile.h"
#include "game/screens/CGUIWndAdvancedMode.h"
#include "game/screens/CGUIWndLanguage.h"
#include "game/screens/CGUIWndOptions.h"
#include "game/screens/IScreenHost.h"
#include "game/screens/SilencedSoundGroups.h"
#include "gui/CGUILevel3.h"
#include "gui/CGUIManager3.h"
#include "gui/CGUIStaticText3.h"
#include "scene/CGLevel.h"
#include "scene/CGUIMessageArray.h"

using namespace KV3;

namespace {

// A player's greeting: the language's "WELCOME_PLAYER" with the name in
// place of its "%s"; the bare name where the language has no such text.
std::u16string MainMenuGreeting(CGUIManager3* gui, const char16_t* name) {
    // The name is inserted as plain text, not through a formatting call, so a percent sign in it
    // has no effect. Only the first "%s" is replaced: "Hi %s!" with "Ann" gives "Hi Ann!". A
    // lookup that returns the key itself counts as a missing text.
    const std::u16string player(name ? name : u"");
    const char16_t* format = gui ? gui->Localize(CGUIWndMain::kGreetingKey) : nullptr;
    if (!format || Str_Compare(format, CGUIWndMain::kGreetingKey) == 0) return player;
    std::u16string greeting(format);
    const auto at = greeting.find(u"%s");
    if (at != std::u16string::npos) greeting.replace(at, 2, player);
    return greeting;
}

}  // namespace

CGUIWndMain::CGUIWndMain(IScreenHost& host)
    : CGameScreen(host), CLevelScreenHandler(static_cast<CGameScreen&>(*this)) {}

// Null when the window has no such control or the control holds no level; callers must check.
CGLevel* CGUIWndMain::PeekBackgroundLevel() {
    const auto* control = dynamic_cast<CGUILevel3*>(Child(u"level_back_new"));
    return control ? control->PeekLevel() : nullptr;
}

// Unlike the dialogs, this runs no loop and does not close the window: 1 means the menu is open, 0
// that it could not be opened.
int32_t CGUIWndMain::Run(CGUIManager3* gui, bool fadeIn, bool playIntro) {
    SilencedSoundGroups silence(gui ? gui->PeekSoundManager() : nullptr);
    if (!OpenAndShow(gui, kWindowFile, kModalTop)) return 0;
    CGLevel* level = PeekBackgroundLevel();
    if (level) level->SetUserHandler(this);
    // Sound groups stay silenced only while the window and its level are being opened.
    silence.Restore();
    if (playIntro) {
        // The level stands still and the window is hidden during the movie; both are undone right
        // after it.
        if (level) level->Pause();
        PeekControl()->ModifyGUIFlags(0, GUICtrl_Visible);
        m_host.ChangeToDataFolder();
        m_host.PlayIntroMovie();
        PeekControl()->ModifyGUIFlags(GUICtrl_Visible, 0);
        if (level) level->Resume();
    }
    // The player the settings name is loaded before the texts, so the
    // greeting under the no-sound notice names the player who exists.
    if (!m_host.PeekProfile() && m_host.ChoosePlayer(false)) MessageBox(u"CorruptUserFile", u"MsgBoxCap_warning");
    UpdateTexts();
    if (m_host.TakeNoSoundCardFlag()) MessageBox(u"guimsg_NoSoundCard", u"MsgBoxCap_warning");
    // Posted as a button command, so the player list opens through OnMessage like a click.
    if (!m_host.PeekProfile()) PostToControl(u"btn_player", GUIMsg_Command, GUISysCmd_None, nullptr, 0);
    m_host.RestartFrameTimer();
    if (fadeIn && PeekControl()) {
        CGUIControl3* window = PeekControl();
        // The window holds its messages during the fade, so a click cannot start a handler halfway
        // through. Only this one flag is set and cleared; the others keep their values.
        window->SetHandlerFlags(window->GetHandlerFlags() | GUIHandler_HoldMessages);
        m_host.FadeScreen(1);
        // The window may be gone after the fade, so it is checked again before the saved pointer
        // is used.
        if (PeekControl()) window->SetHandlerFlags(window->GetHandlerFlags() & ~GUIHandler_HoldMessages);
    }
    return 1;
}

// Called when the menu opens and again after a language change, because the greeting is built from
// localised text.
void CGUIWndMain::UpdateTexts() {
    CGUIControl3* window = PeekControl();
    if (!window) return;
    window->SetChildText(u"stext_version", kVersion);
    CGCountedRef<CGUIControl3> welcome;
    welcome.Adopt(window->FindByPath(kWelcomePath, nullptr));
    auto* text = dynamic_cast<CGUIStaticText3*>(welcome.Peek());
    if (!text) return;
    const CUserProfile* profile = m_host.PeekProfile();
    if (!profile) {
        text->SetLocalizedText(u"WELCOME_GUEST");
        return;
    }
    text->SetLocalizedText(MainMenuGreeting(m_pGUI, profile->m_strName.GetText()).c_str());
}

// Tells the player when nobody is current, so callers simply return on false. They ask before
// fading or pausing anything, which leaves the menu as it was.
bool CGUIWndMain::HasPlayer() {
    if (m_host.PeekProfile()) return true;
    MessageBox(u"UserMustExist", u"MsgBoxCap_warning");
    return false;
}

// Every question comes before the fade, so declining one returns to a visible menu.
void CGUIWndMain::Play() {
    // Without a player Play asks for one (the player list, which asks for a
    // name when there is nobody yet) and goes on with the player chosen.
    if (!m_host.PeekProfile()) m_host.ChoosePlayer(true);
    CUserProfile* profile = m_host.PeekProfile();
    if (!profile) return;
    if (profile->m_bMainFinished) {
        if (MessageBox(u"msgReplayQuestionDemo", u"MsgBoxCap_Play", kYes | kNo) != kYes) return;
        m_host.GetProfiles().ResetMainStory(*profile);
    }
    if (profile->m_bAskMode) {
        CGUIWndAdvancedMode mode(m_host);
        // The mode window reacts to its buttons only while the result is -1.
        mode.m_nResult = -1;
        mode.m_nMode = 0;
        mode.Run(m_pGUI);
        // Cancel and Escape leave m_bAskMode set, so the question returns at the next Play.
        if (mode.m_nResult != 1) return;
        profile->m_nMode = mode.m_nMode;
        profile->m_bAskMode = false;
    }
    m_host.FadeScreen(0);
    // BeginPlay is shared with RunExtras, which sets this flag to true; it must be cleared here
    // for the main story.
    profile->m_bBonusChapter = false;
    m_host.BeginPlay();
}

// The folder is applied after Escape too; in that case it is still the preset, the folder already
// in use.
void CGUIWndMain::ChooseLanguage() {
    CGUIWndLanguage language(m_host);
    const char16_t* current = m_host.GetLanguageFolder();
    language.m_strFolder.Assign(current ? current : u"");
    language.Run(m_pGUI);
    // An empty name (nothing selected) keeps the language in use.
    if (!language.m_strFolder.IsNotEmpty()) language.m_strFolder.Assign(current ? current : u"");
    m_host.ApplyLanguageFolder(language.m_strFolder.GetText());
    UpdateTexts();
}

void CGUIWndMain::AskExit() {
    // The two answers are flags combined into one value. Any result other than kYes keeps the game
    // running.
    if (MessageBox(u"msgExitQuestion", u"MsgBoxCap_Exit", kYes | kNo) == kYes) m_host.RequestQuit();
}

void CGUIWndMain::RunOptions() {
    CGUIWndOptions options(m_host);
    options.Run(m_pGUI);
}

void CGUIWndMain::RunPlayers() { m_host.ChoosePlayer(true); }

void CGUIWndMain::RunAbout() {
    m_host.FadeScreen(0);
    m_host.RunAboutScreen();
    m_host.FadeScreen(1);
}

void CGUIWndMain::RunGuide() { m_host.RunGuideScreen(); }

void CGUIWndMain::RunAchievements() {
    if (!HasPlayer()) return;
    m_host.FadeScreen(0);
    m_host.RunAchievementsList();
    m_host.FadeScreen(1);
}

// Quiets the menu, runs the extras screen and then either restores the menu or starts the bonus
// chapter. The bonus path returns early: it neither resumes the paused players nor fades the menu
// back in.
void CGUIWndMain::RunExtras() {
    if (!HasPlayer()) return;
    CGSndManager* sound = m_pGUI ? m_pGUI->PeekSoundManager() : nullptr;
    if (sound) sound->PausePlayers();
    // The counted reference keeps the level alive while the nested screen runs, so the same object
    // can be resumed afterwards.
    CGCountedRef<CGLevel> level(PeekBackgroundLevel());
    if (level) {
        level->Pause();
        level->SetActive(false);
    }
    m_host.FadeScreen(0);
    const CUserProfile* profile = m_host.PeekProfile();
    // The profile can be used unchecked here because HasPlayer has confirmed it. The argument is
    // true only when the bonus is unlocked and m_bMenuFlag is not set.
    const bool bonus = m_host.RunExtrasScreen(profile->m_bBonusUnlocked && !profile->m_bMenuFlag);
    if (level) {
        level->Resume();
        level->SetActive(true);
    }
    if (sound) sound->PlayMusicList(kMenuMusic);
    // The extras may have changed or dropped the player.
    if (bonus && m_host.PeekProfile()) {
        m_host.PeekProfile()->m_bBonusChapter = true;
        m_host.BeginPlay();
        return;
    }
    if (sound) sound->ResumePlayers();
    m_host.FadeScreen(1);
}

void CGUIWndMain::RunStoryBook() {
    if (!HasPlayer()) return;
    m_host.RunStoryBookScreen();
}

void CGUIWndMain::RunMoreGames() {
    m_host.RunMoreGamesScreen();
    m_host.FadeScreen(1);
}

// Answers 1 for a handled message and 0 for everything else, including commands from unknown
// controls.
int32_t CGUIWndMain::OnMessage(const CGUIMessage3& message) {
    if (message.m_nMsgID == GUIMsg_CreateWnd) return 1;
    if (message.m_nMsgID != GUIMsg_Command || !PeekControl()) return 0;
    struct Button {
        const char16_t* id;
        void (CGUIWndMain::*react)();
    };
    // Adding a button takes one row with its control id and a handler without parameters. The rows
    // are tried in order and the first match ends the search.
    static constexpr Button kButtons[] = {
        {u"btn_play", &CGUIWndMain::Play},
        {u"btn_options", &CGUIWndMain::RunOptions},
        {u"btn_language", &CGUIWndMain::ChooseLanguage},
        {u"btn_player", &CGUIWndMain::RunPlayers},
        {u"btn_exit", &CGUIWndMain::AskExit},
        {u"btn_about", &CGUIWndMain::RunAbout},
        {u"btn_strategy_guide", &CGUIWndMain::RunGuide},
        {u"btn_achievements", &CGUIWndMain::RunAchievements},
        {u"btn_extras", &CGUIWndMain::RunExtras},
        {u"btn_story", &CGUIWndMain::RunStoryBook},
    };
    // The more-games page plays no click of its own.
    if (IsControl(message, u"btn_more_games")) {
        RunMoreGames();
        return 1;
    }
    for (const Button& button : kButtons) {
        if (!IsControl(message, button.id)) continue;
        // The click is played before the handler, which may not return until a nested screen has
        // closed.
        PlaySound(u"button_click");
        (this->*button.react)();
        return 1;
    }
    return 0;
}
