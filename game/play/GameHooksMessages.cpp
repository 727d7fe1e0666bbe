// The played level's messages to the game: command, play-movie and
// command-string events.
#include <string>

#include "foundation/DataFileName.h"
#include "game/CMainLogic.h"
#include "gui/CGUIControl3.h"
#include "game/play/CGameHooks.h"
#include "game/profiles/CUserProfile.h"
#include "game/screens/CGUIWndEnterName.h"
#include "scene/CGBasicLogicVariable.h"
#include "scene/CGCmdEvent.h"
#include "scene/CGLevel.h"
#include "scene/CGLevelFrame.h"

using namespace KV3;

namespace {

constexpr float kAchievementDelay = 4.0f;
constexpr float kQuickSearchSeconds = 120.0f;
constexpr float kQuickGameSeconds = 60.0f;
constexpr int32_t kGamesForNoSkip5 = 5;
// Notes are bits of a 32-bit word: note n sets bit n - 1 (note 0 bit 0).
constexpr int32_t kLastNote = 32;
constexpr uint32_t kMovieAllOptions = 31;
constexpr int32_t kMessageBoxButtons = 6;
constexpr uint32_t kMessageBoxFlags = 0x80000007u;
constexpr int32_t kHardMode = 2;

enum EAchievement : uint32_t {
    kHOQuick = 0x1,
    kHOSniper = 0x2,
    kHONoHint1 = 0x4,
    kMGQuick = 0x40,
    kMGNoSkip1 = 0x80,
    kMGNoSkip5 = 0x100,
    kTutorial = 0x1000,
};

bool IsMovieAllowed(const CGString& file) {
    return file.IsNotEmpty() && DataFileName_IsConfined(file.GetText(), u"CMainLogic::HandleEvent");
}

}  // namespace

void CGameHooks::HandleLevelEvent(CGEvent* event) {
    if (!event) return;
    switch (event->GetKind()) {
        case EGLEID_CmdEvent: {
            if (static_cast<CGCmdEvent*>(event)->m_nCmdID != EGCEC_LevelComplete) return;
            if (m_logic.g_nState == kStateLevel) OnLevelComplete(kLevelCompleteDelay);
            event->SetProcessed(true);
            return;
        }
        case EGLEID_PlayMovieEvent: {
            auto* movie = static_cast<CGPlayMovieEvent*>(event);
            if (IsMovieAllowed(movie->m_strMovieFileName)) {
                m_logic.PlayMovie(m_logic.g_pGUIManager.Peek(), movie->m_strMovieFileName.GetText(),
                                  static_cast<uint32_t>(movie->GetOptionFlags()));
                SetBorderMoviePlaying(false);
            }
            event->SetProcessed(true);
            return;
        }
        case EGLEID_CmdStringEvent:
            if (m_logic.g_pLevel) HandleCommandString(*static_cast<CGCmdStringEvent*>(event));
            return;
        default:
            return;
    }
}

void CGameHooks::HandleCommandString(CGCmdStringEvent& event) {
    if (!event.m_strCmdID.IsNotEmpty()) {
        event.SetProcessed(true);
        return;
    }
    const std::u16string message(event.m_strCmdID.GetText());
    CUserProfile* profile = PeekProfile();
    bool processed = true;
    if (!profile || !HandleProfileMessage(message, event, *profile)) processed = HandleSceneMessage(message, event);
    if (processed) event.SetProcessed(true);
    // "msg_box" answers into its variable itself.
    if (message != u"msg_box" && event.m_strLOID.IsNotEmpty()) {
        m_logic.g_pLevel->SetVariableValue(event.m_strLOID.GetText(), true);
    }
}

// The messages about the scene and the screens; false when the event is to
// stay unprocessed.
bool CGameHooks::HandleSceneMessage(const std::u16string& message, CGCmdStringEvent& event) {
    const char16_t* argument = event.m_strSecondCmdID.IsNotEmpty() ? event.m_strSecondCmdID.GetText() : nullptr;
    if (message == u"do_fade_out") {
        m_logic.g_pLevel->SetInputEnabled(false);
        m_logic.FadeScreen(false);
    } else if (message == u"do_fade_in") {
        m_logic.FadeScreen(true);
        m_logic.g_pLevel->SetInputEnabled(true);
    } else if (message == u"show_map") {
        Border().ShowMapButton();
    } else if (message == u"play_movie" || message == u"play_movie_skipable") {
        if (argument && IsMovieAllowed(event.m_strSecondCmdID)) {
            m_logic.PlayMovie(m_logic.g_pGUIManager.Peek(), argument, kMovieAllOptions);
            SetBorderMoviePlaying(false);
        }
    } else if (message == u"msg_box") {
        if (argument) OnMessageBox(event);
    } else if (message == u"msg_entername_spek") {
        OnEnterPetName();
    } else if (message == u"SHOW_HINT_MSG") {
        Border().ShowHintMessage(argument);
    } else if (message == u"SHOW_HINT_TELEPORT") {
        return Border().ShowTeleportHint(argument);
    } else if (message == u"enable_evidence") {
        return OnEnableEvidence(argument);
    }
    return true;
}

// The messages that need the player's profile; false for any other.
bool CGameHooks::HandleProfileMessage(const std::u16string& message, CGCmdStringEvent& event, CUserProfile& profile) {
    const int32_t number = StepScript_ParseDecimal(event.m_strSecondCmdID.GetText());
    if (message == u"ispy_enable") {
        OnSearchEntered(profile);
    } else if (message == u"ispy_disable") {
        // The scene is left: its search waits, marks and all, for the return.
        profile.LeaveSearch();
        m_bInSearchScene = false;
        WriteProfile();
        m_logic.StopClickPenalty();
    } else if (message == u"ispy_complete") {
        OnSearchComplete(profile);
    } else if (message == u"mg_start") {
        // Said each time the player comes to the mini-game: one started
        // and not yet solved goes on with its own marks and time.
        profile.StartGame(ActiveScene().GetText());
        WriteProfile();
    } else if (message == u"mg_complete") {
        OnGameComplete(profile);
    } else if (message == u"achieve_btn_skip_dialog_pressed") {
        (profile.m_bBonusChapter ? profile.m_bSkipDialogBonus : profile.m_bSkipDialogMain) = true;
        WriteProfile();
    } else if (message == u"achive_tutorial") {
        QueueAchievement(kTutorial, kAchievementDelay);
    } else if (message == u"book") {
        if (number >= 0 && profile.m_bookProgress.Unlock(number)) {
            WriteProfile();
            Border().AddBookSheet();
        }
    } else if (message == u"note") {
        if (number >= 0 && number <= kLastNote)
            profile.m_nNotes |= static_cast<int32_t>(1u << (number > 0 ? number - 1 : 0));
    } else {
        return false;
    }
    return true;
}

// A search starts once: its hint and miss marks and its time are reset when
// it starts, not each time its scene is entered again while it is under
// way (left before it was solved). Each search under way is known by the
// scene that runs it (the active frame), so two searches under way keep
// their own marks. Once solved it is over: the level's next "ispy_enable"
// in that scene starts a new search with fresh marks (but for a scene an
// earlier build's profile lists as solved; see CUserProfile).
void CGameHooks::OnSearchEntered(CUserProfile& profile) {
    m_bInSearchScene = profile.EnterSearch(ActiveScene().GetText());
    WriteProfile();
}

CGString CGameHooks::ActiveScene() const {
    CGString scene;
    if (CGLevelFrame* frame = m_logic.g_pLevel->PeekActiveFrame()) frame->GetPath(scene, u"\\");
    return scene;
}

// The search solved is counted. Its awards are judged on its own marks, so
// only a search under way is judged: without one the marks are those of a
// search solved or left before.
void CGameHooks::OnSearchComplete(CUserProfile& profile) {
    const bool underWay = profile.m_bSearchRunning;
    ++(profile.m_bBonusChapter ? profile.m_nSearchesBonus : profile.m_nSearchesMain);
    profile.SolveSearch(ActiveScene().GetText());
    m_bInSearchScene = false;
    WriteProfile();
    m_logic.StopClickPenalty();
    if (!underWay) return;
    if (profile.m_fTaskTime <= kQuickSearchSeconds) QueueAchievement(kHOQuick, kAchievementDelay);
    if (profile.m_nMisses == 0) QueueAchievement(kHOSniper, kAchievementDelay);
    if (profile.m_bSearchHintUsed) return;
    ++(profile.m_bBonusChapter ? profile.m_nSearchesNoHintBonus : profile.m_nSearchesNoHintMain);
    WriteProfile();
    QueueAchievement(kHONoHint1, kAchievementDelay);
}

// The mini-game solved is judged on its own skipped mark and its time since
// it started.
void CGameHooks::OnGameComplete(CUserProfile& profile) {
    profile.SolveGame();
    ++(profile.m_bBonusChapter ? profile.m_nGamesBonus : profile.m_nGamesMain);
    if (profile.m_bGameSkipped) return;
    if (profile.m_fTaskTime <= kQuickGameSeconds) QueueAchievement(kMGQuick, kAchievementDelay);
    ++(profile.m_bBonusChapter ? profile.m_nGamesNoSkipBonus : profile.m_nGamesNoSkipMain);
    WriteProfile();
    QueueAchievement(kMGNoSkip1, kAchievementDelay);
    if (profile.m_nGamesNoSkipMain + profile.m_nGamesNoSkipBonus == kGamesForNoSkip5) {
        QueueAchievement(kMGNoSkip5, kAchievementDelay);
    }
}

void CGameHooks::OnMessageBox(CGCmdStringEvent& event) {
    CUserProfile* profile = PeekProfile();
    const bool named = event.m_strLOID.IsNotEmpty();
    const bool tutorial = named && std::u16string_view(event.m_strLOID.GetText()) == u"var_tutorial_enable";
    if (tutorial && profile && profile->m_nMode == kHardMode) {
        m_logic.g_pLevel->SetVariableValue(event.m_strLOID.GetText(), false);
        return;
    }
    const int32_t answer = m_logic.ShowMessageBox(event.m_strSecondCmdID.GetText(), event.m_strFrameID.GetText(),
                                                  kMessageBoxButtons, kMessageBoxFlags);
    if (named && m_logic.g_pLevel) m_logic.g_pLevel->SetVariableValue(event.m_strLOID.GetText(), answer == 2);
}

void CGameHooks::OnEnterPetName() {
    CGUIWndEnterNameSpek screen(*this);
    screen.Run(m_logic.g_pGUIManager.Peek(), u"gui_entername_spek_default");
    if (CUserProfile* profile = PeekProfile()) {
        profile->m_strPetName = screen.m_strName;
        profile->m_bPetNamed = true;
        WriteProfile();
    }
    Border().UpdateHouseTooltips();
}

// The evidence level's variable of the name becomes true; when it exists
// the border window shows the new evidence and the game is saved, the
// journal's evidence marks with it. True when the border window is there
// to show it.
bool CGameHooks::OnEnableEvidence(const char16_t* variable) {
    CGLevel* evidence = m_logic.g_pEvidenceLevel.Peek();
    if (!evidence || !variable || !evidence->SetVariableValue(variable, true)) return false;
    const bool shown = Border().IsOpen();
    if (shown) Border().ShowNewEvidence();
    SaveGame();
    return shown;
}
