/*
 * Connects the in-game screens to the application object. Screens ask through the host interfaces,
 * and the methods here forward to CMainLogic, the border window or the profile store. The movie
 * and story book screens are built on the stack and run to their end before the call returns. The
 * methods that leave a level also set the application's state fields, and there the order of steps
 * matters.
 */
#include "game/hud/CHudHooks.h"

#include "audio/CGSndManager.h"
#include "foundation/GLog.h"
#include "gui/CGUIControl3.h"
#include "game/CMainLogic.h"
#include "game/MainLoop.h"
#include "game/hud/CGUIWndMovie.h"
#include "game/hud/CGUIWndStoryBook.h"
#include "game/profiles/CUserProfile.h"
#include "render/CGERenderer.h"
#include "scene/CGLevel.h"
#include "scene/CGLevelFrame.h"
#include "scene/FrameFlags.h"

using namespace KV3;

// The border and the achievement queue receive this object while it is still under construction.
// m_logic is declared ahead of them, so it is already bound by then.
CHudHooks::CHudHooks(CMainLogic& logic) : CScreenHooks(logic), m_logic(logic), m_border(*this), m_achievements(*this) {}

// Closed in the destructor's body, while the members and the base class the border was given are
// still alive.
CHudHooks::~CHudHooks() { m_border.Close(); }

void CHudHooks::CloseBorder() { m_border.Close(); }

void CHudHooks::RunMovieScreen(const char16_t* file, uint32_t flags) {
    CGUIWndMovie movie(*this);
    // The three low bits become separate switches in order: flags 5 passes true, false, true.
    movie.Run(m_logic.g_pGUIManager.Peek(), file, (flags & 1) != 0, (flags & 2) != 0, (flags & 4) != 0);
}

void CHudHooks::RunIntroMovieScreen(const char16_t* file) {
    CGUIWndIntroMovie intro(*this);
    intro.Run(m_logic.g_pGUIManager.Peek(), file, true);
}

void CHudHooks::RunStoryBookScreen() {
    CGUIWndStoryBook book(*this);
    // Passing true means the book is not attached to a level, even if one is loaded.
    book.Run(m_logic.g_pGUIManager.Peek(), true);
}

CGLevel* CHudHooks::PeekPlayedLevel() { return m_logic.g_pLevel.Peek(); }

CGLevel* CHudHooks::PeekEvidenceLevel() { return m_logic.g_pEvidenceLevel.Peek(); }

bool CHudHooks::IsLevelEnding() { return m_logic.IsLevelEnding(); }

int32_t CHudHooks::GetState() { return m_logic.g_nState; }

void CHudHooks::ExitFromLevel() {
    m_logic.g_bClosing = true;
    m_logic.g_dCloseTime = m_logic.Timer().GetSeconds();
    GLog_Write(nullptr, u"%s", u"\n\n******************* OnExit() *******************\n\n");
    // The save comes before the quit request, so the level is stored while the application is
    // still running normally.
    SaveCurrentLevel();
    m_logic.RequestQuit();
}

void CHudHooks::ReturnToMainMenu() {
    // Repeated calls while the menu is already fading in do nothing. The state is set before
    // RunMainMenu, so a call made from inside it returns here.
    if (m_logic.g_nState == kStateMainMenuFadeIn) return;
    m_logic.CleanCurGameState();
    // Cleaning up may find the application quitting, and then no music or menu is started.
    if (m_logic.g_bExit) return;
    m_logic.g_nState = kStateMainMenuFadeIn;
    PlayMusicList(kMenuMusic);
    if (m_logic.g_pRenderer) m_logic.g_pRenderer->SetCursor(u"default");
    RunMainMenu(true, false);
    m_logic.g_nState = kStateMainMenu;
}

void CHudHooks::KeepScreenBlack() { m_logic.g_bFadeActive = true; }

bool CHudHooks::WriteProfile() {
    CUserProfile* profile = PeekProfile();
    return profile && GetProfiles().WriteProfile(nullptr, *profile);
}

void CHudHooks::PlayMovie(CGUIManager3* gui, const char16_t* file, uint32_t flags) {
    m_logic.PlayMovie(gui, file, flags);
}

int32_t CHudHooks::AskTeleport(const char16_t* framePath) { return m_logic.AskTeleport(framePath); }

void CHudHooks::RenderFrame() { m_logic.Render(); }

// The leading :: selects the free function; without it this method would call itself. A negative
// result or a set exit flag both mean quit.
bool CHudHooks::PumpMessages() { return ::PumpMessages() < 0 || m_logic.g_bExit; }

const char16_t* CHudHooks::GetMusicListName() {
    CGSndManager* sound = m_logic.g_pSndManager.Peek();
    const char16_t* name = sound ? sound->GetMusicListName() : nullptr;
    // Callers get an empty string instead of null, whether the sound manager or its list name is
    // absent.
    return name ? name : u"";
}

void CHudHooks::PlayMusicList(const char16_t* name) {
    if (CGSndManager* sound = m_logic.g_pSndManager.Peek()) sound->PlayMusicList(name);
}

// Three things must agree: a level is loaded, the border has room to show one, and the active
// frame carries the ShowAchievement flag.
bool CHudHooks::CanShowAchievement() {
    const CGLevel* level = m_logic.g_pLevel.Peek();
    if (!level || !m_border.CanShowAchievement()) return false;
    const CGLevelFrame* frame = level->PeekActiveFrame();
    return frame && (frame->m_nFlags & EGFrameFlags_ShowAchievement);
}
