/*
 * Connects the main logic and the screens in both directions: the logic starts the menu, message
 * boxes and profile clocks here, and the screens reach the modal loop, settings, renderer and
 * language through it. It also owns the current player's profile, and a null m_pProfile means that
 * nobody plays, which the methods using it allow for. Changing the player goes through
 * SetCurrentPlayer, which keeps the profile, the stored name and the menu's texts in step.
 */
#include "game/screens/CScreenHooks.h"

#include <string>

#include "foundation/CStrLocTable.h"
#include "foundation/GLog.h"
#include "game/CMainLogic.h"
#include "game/MainLoop.h"
#include "game/profiles/CUserProfile.h"
#include "game/screens/CGUIWndMessageBox.h"
#include "game/screens/CGUIWndPlayers.h"
#include "gui/CGUIControl3.h"
#include "render/CGERCursorList.h"
#include "render/CGERenderer.h"

using namespace KV3;

// The menu receives this object as its host while it is still being built, and before the profile
// folder is set in the body, so the menu's constructor must not call back into it.
CScreenHooks::CScreenHooks(CMainLogic& logic) : m_logic(logic), m_menu(*this) {
    m_profiles.SetFolder(logic.g_strUserFolder.GetText());
}

CScreenHooks::~CScreenHooks() { ReleaseProfile(); }

// ---- IMainLogicHooks ----

// Without its main menu the game has nothing to offer: a menu window that
// cannot be opened ends the game as a failed start, with a line in the log.
void CScreenHooks::RunMainMenu(bool fadeIn, bool intro) {
    // A non-zero result means the menu is open; the lines below handle the failure only.
    if (m_menu.Run(m_logic.g_pGUIManager.Peek(), fadeIn, intro)) return;
    GLog_Write(nullptr, u"CGUIWndMain::Run(): the main menu \"%s\" cannot be opened; the game ends",
               CGUIWndMain::kWindowFile);
    m_logic.FailStart(u"The game cannot go on: its main menu \"" + std::u16string(CGUIWndMain::kWindowFile) +
                      u"\" is missing or damaged.");
    m_logic.RequestQuit();
}

void CScreenHooks::CloseMainMenu() { m_menu.Close(); }

int32_t CScreenHooks::RunMessageBox(const char16_t* textKey, const char16_t* captionKey, int32_t buttons,
                                    uint32_t wndFlags) {
    return CGUIWndMessageBox::Show(*this, m_logic.g_pGUIManager.Peek(), textKey, captionKey, buttons, wndFlags);
}

int32_t CScreenHooks::ProfileMode() { return m_pProfile ? m_pProfile->m_nMode : 0; }

bool CScreenHooks::IsSearchRunning() { return m_pProfile && m_pProfile->m_bSearchRunning; }

void CScreenHooks::CountMiss() {
    if (m_pProfile) ++m_pProfile->m_nMisses;
}

// Each clock runs under its own condition, from the widest to the narrowest. With dt 0.5 in
// kStateMovieStep, m_fPlayTime and m_fMovieTime each grow by 0.5 and the method returns before the
// task, level and house clocks, which run only in kStateLevel.
void CScreenHooks::AdvanceProfileClocks(float dt, int32_t state) {
    CUserProfile* p = m_pProfile.get();
    if (!p) return;
    p->m_fPlayTime += dt;
    // An action's time counts in any state, but only while an action is set (-1 means none) and
    // running.
    if (p->m_nHouseAction != -1 && p->m_bActionRunning) p->m_fActionTime += dt;
    if (state == kStateMovieStep) p->m_fMovieTime += dt;
    if (state != kStateLevel) return;
    p->m_fTaskTime += dt;
    // A search left waits, but its time since its start goes on.
    for (CSearchMarks& left : p->m_arrSearchesLeft) left.m_fTaskTime += dt;
    p->AdvanceGameClocks(dt);
    p->m_fLevelTime += dt;
    p->m_fHouseClock += dt;
}

void CScreenHooks::ReleaseProfile() {
    // The profile is written before it is dropped, as its unsaved changes exist only in this
    // object. A second call, such as the destructor's after an explicit release, finds a null
    // pointer and writes nothing.
    if (m_pProfile) m_profiles.WriteProfileIfChanged(*m_pProfile);
    m_pProfile.reset();
    m_profiles.ReleaseList();
}

// ---- IScreenHost ----

int32_t CScreenHooks::RunModalLoop(CGUIWndHandler3& screen) { return m_logic.RunModalLoop(&screen); }

// Only 1 becomes true; 0, -1 and other values all ask for the opposite fade.
void CScreenHooks::FadeScreen(int32_t direction) { m_logic.FadeScreen(direction == 1); }

int32_t CScreenHooks::ShowMessageBox(const char16_t* text, const char16_t* caption, int32_t buttons,
                                     uint32_t wndFlags) {
    return m_logic.ShowMessageBox(text, caption, buttons, wndFlags);
}

bool CScreenHooks::IsQuitting() { return m_logic.g_bExit; }

void CScreenHooks::RequestQuit() { m_logic.RequestQuit(); }

void CScreenHooks::RestartFrameTimer() { m_logic.Timer().Restart(); }

bool CScreenHooks::ChangeToDataFolder() { return m_logic.ChangeToDataFolder(); }

// False means either that nobody plays or what the store reported for the write; the progress is
// kept in the profile in the second case.
bool CScreenHooks::StoreStoryProgress(const CGBookProgress& progress) {
    if (!m_pProfile) return false;
    m_pProfile->m_bookProgress = progress;
    return m_profiles.WriteProfileIfChanged(*m_pProfile);
}

// Takes ownership of the profile; null means no current player and stores an empty name, so the
// next start finds none to load. The menu's texts are refreshed last, when m_pProfile already
// holds the new player.
void CScreenHooks::SetCurrentPlayer(std::unique_ptr<CUserProfile> profile) {
    if (profile.get() != m_pProfile.get()) m_pProfile = std::move(profile);
    if (CStrLocTable* settings = PeekSettings()) {
        settings->SetString(u"CurUserProfile", m_pProfile ? m_pProfile->m_strName.GetText() : u"");
        m_logic.SaveSettings();
    }
    m_menu.UpdateTexts();
}

// With the screen, the player chooses and the result is false whatever the choice. Without it, the
// player named in the settings is loaded, unless one is already current, and true reports a
// corrupt file.
bool CScreenHooks::ChoosePlayer(bool showScreen) {
    if (showScreen) {
        CGUIWndPlayers players(*this);
        players.Run(m_logic.g_pGUIManager.Peek());
        return false;
    }
    if (m_pProfile) return false;
    const CStrLocTable* settings = PeekSettings();
    bool corrupt = false;
    // If nothing could be loaded, the null profile passed on here also blanks the stored name.
    SetCurrentPlayer(m_profiles.LoadPlayer(settings ? settings->GetString(u"CurUserProfile") : nullptr, corrupt));
    return corrupt;
}

CStrLocTable* CScreenHooks::PeekSettings() { return m_logic.g_pSettings.Peek(); }

bool CScreenHooks::SaveSettings() { return m_logic.SaveSettings(); }

bool CScreenHooks::CanUseWindowedMode() { return m_logic.CanUseWindowedMode(); }

void CScreenHooks::SetCustomCursor(bool on) {
    CGERenderer* renderer = m_logic.g_pRenderer.Peek();
    // The cursor list is checked separately, as a renderer may be present without one.
    if (renderer && renderer->GetCursorList()) renderer->GetCursorList()->SetCustomCursor(on ? 1 : 0);
}

CLangXmlParser* CScreenHooks::PeekLanguages() { return m_logic.g_pLanguages.Peek(); }

const char16_t* CScreenHooks::GetLanguageFolder() { return m_logic.g_strLangFolder.GetText(); }

void CScreenHooks::ApplyLanguageFolder(const char16_t* folder) {
    // The name may be the application's own folder text, which this replaces.
    const CGString copy(folder);
    m_logic.ApplyLanguageFolder(copy.GetText());
}

// Reading the flag clears it, so a second call answers false until the logic sets it again and the
// notice is not repeated.
bool CScreenHooks::TakeNoSoundCardFlag() {
    const bool taken = m_logic.g_bNoSoundCard;
    m_logic.g_bNoSoundCard = false;
    return taken;
}

void CScreenHooks::PlayIntroMovie() { m_logic.PlayIntroMovie(); }

void CScreenHooks::BeginPlay() { m_logic.BeginPlay(); }
