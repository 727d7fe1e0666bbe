// The step executor of the game hooks and the level loading.
#include <algorithm>
#include <chrono>
#include <string>

#include "audio/CGSndManager.h"
#include "foundation/CGDiskFile.h"
#include "foundation/CGMemFile.h"
#include "foundation/DataFileName.h"
#include "foundation/DataFileOpen.h"
#include "foundation/GLog.h"
#include "game/CMainLogic.h"
#include "game/MainLoop.h"
#include "game/hud/CGUIWndLoading.h"
#include "game/hud/CGUIWndStoryBook.h"
#include "game/play/CGUIWndSurvey.h"
#include "game/play/CGameHooks.h"
#include "game/play/LevelFileCopy.h"
#include "game/profiles/CUserProfile.h"
#include "game/profiles/SavedGameFiles.h"
#include "gui/CGUIControl3.h"
#include "gui/CGUIControlDataBlock.h"
#include "gui/CGUIManager3.h"
#include "gui/CGUIWnd3.h"
#include "gui/GUIDefs.h"
#include "render/CGERenderer.h"
#include "scene/CGLevel.h"

using namespace KV3;

namespace {

constexpr const char16_t* kEvidenceFile = u"Evidences.dat";
constexpr const char16_t* kHouseFile = u"House_Speck.dat";
constexpr const char16_t* kWarningCaption = u"MsgBoxCap_warning";
constexpr uint32_t kFatalBoxFlags = 0x80000007u;
// The level's screen rect: centre and half sizes.
constexpr float kLevelCentreX = 512.0f;
// With the half sizes below, LoadLevel's rect runs from 512 - 500 = 12 to 1012 across and from 365
// - 305 = 60 to 670 down.
constexpr float kLevelCentreY = 365.0f;
constexpr float kLevelHalfWidth = 500.0f;
constexpr float kLevelHalfHeight = 305.0f;
// A level ending counts down from above 0; one that ended is below this.
constexpr float kEndedMark = -10.0f;

// The delay goes to SetAutoHintDelay and the show time to SetAutoHintShowTime of the played level.
struct SHintTimes {
    float delay;
    float show;
};
// Indexed by the profile's m_nMode, 0 to 2; LoadLevel takes row 0 for a mode outside that range,
// so a new mode needs a row here and a wider check there.
constexpr SHintTimes kHintTimes[] = {{40.0f, 10.0f}, {70.0f, 20.0f}, {550.0f, 145.0f}};

// Seconds on the steady clock, which has no fixed zero: only the difference of two calls means
// anything.
double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A level step's level and the step, as a fatal box names them.
std::u16string LevelOfStep(const CGString& level, int32_t step) {
    // For the level "a.dat" the text starts with "a.dat" in quotes and " (step "; the closing
    // bracket is passed to StepKey as its suffix.
    std::u16string shown(u"\"");
    shown.append(level.GetText()).append(u"\" (step ");
    return shown.append(CStepScript::StepKey(step, u")"));
}

// CleanUp must run while the reference is still held; PumpMessagesStep is handed to it as a
// callback. An empty reference is left alone, so releasing twice does no harm.
void ReleaseLevel(CGCountedRef<CGLevel>& level) {
    if (!level) return;
    level->CleanUp(PumpMessagesStep);
    level.Release();
}

}  // namespace

// A step the game cannot run is refused with a log line and the story goes
// on. The steps run since a level last started (or play last went back to
// the menu) are remembered: one that comes round again would run the same
// turn again and again without a level to play, so the game goes back to
// the menu instead; a script that only skips, or whose steps are all
// refused, cannot hold the game on a black screen.
void CGameHooks::ExecuteStep() {
    // Without a renderer the flag stays set, so the step is kept for a later call.
    if (!m_logic.g_bStepPending || !m_logic.g_pRenderer) return;
    // Cleared before the step runs, because most handlers set it again through GoOnToNextStep;
    // clearing it afterwards would lose the next step.
    m_logic.g_bStepPending = false;
    m_logic.g_pRenderer->SetCursor(u"default");
    CStepScript steps = Steps();
    if (!MayRunStep(steps)) return;
    steps.RaiseBookLimit(steps.GetStepMaxBook());
    switch (steps.GetStepCommand()) {
        case CStepScript::kLevel:
            RunLevelStep();
            break;
        case CStepScript::kMovie:
            RunMovieStep();
            break;
        case CStepScript::kBook:
            RunBookStep();
            break;
        case CStepScript::kNext:
            GoOnToNextStep();
            break;
        case CStepScript::kLoadingScreen:
            RunLoadingScreenStep();
            break;
        case CStepScript::kSurveyComplete:
            RunSurveyStep();
            break;
        case CStepScript::kMainGameOver:
            FinishChapter(false);
            break;
        case CStepScript::kBonusGameOver:
            FinishChapter(true);
            break;
        default:
            RefuseStep(u"has no command the game knows");
            break;
    }
}

// Records the step as run and lets it through, or ends the story itself and returns false, so the
// caller has only to return. If a script goes 3, 4, 3 with no level started, the second 3 is
// already in m_arrStepsRun and play goes back to the menu.
bool CGameHooks::MayRunStep(const CStepScript& steps) {
    const int32_t step = steps.StepNumber();
    if (step < 0) {
        GLog_Write(nullptr, u"CMainLogic::ExecuteStep(): no player or no step script: nothing to play");
        EndStoryWithoutLevel(u"No player or step script to play.");
        return false;
    }
    if (std::find(m_arrStepsRun.begin(), m_arrStepsRun.end(), step) == m_arrStepsRun.end()) {
        m_arrStepsRun.push_back(step);
        return true;
    }
    GLog_Write(nullptr, u"CMainLogic::ExecuteStep(): step %d comes round again without a level to play", step);
    EndStoryWithoutLevel(u"Step " + CStepScript::StepKey(step, u" comes round again without a level to play."));
    return false;
}

void CGameHooks::RefuseStep(const char16_t* why) {
    CStepScript steps = Steps();
    const char16_t* command = steps.GetStepCommandText();
    // Logged before GoOnToNextStep, which moves the script on; afterwards the number and the
    // command would be those of the next step.
    GLog_Write(nullptr, u"CMainLogic::ExecuteStep(): step %d (\"%s\") %s; the story goes on", steps.StepNumber(),
               command ? command : u"", why);
    GoOnToNextStep();
}

// Only moves the script on and raises the flag. The step itself runs in a later ExecuteStep, so a
// long chain of steps does not nest calls.
void CGameHooks::GoOnToNextStep() {
    Steps().NextStep();
    m_logic.g_bStepPending = true;
}

void CGameHooks::EndStoryWithoutLevel(const std::u16string& why) {
    ShowFatal(u"Fatal error! Can't start Level!", why);
    ReturnToMenuAfterFailure();
}

// The box's text block takes a backslash before "n" as a line break, so the
// backslashes of a name show as slashes.
void CGameHooks::ShowFatal(const char16_t* text, const std::u16string& what) {
    CGUIManager3* gui = m_logic.g_pGUIManager.Peek();
    // Without a GUI manager there is no translation, and the text is shown as it was passed.
    std::u16string shown = gui ? gui->Localize(text) : text;
    shown += u'\n';
    // A file named data\new.dat would break the line at its "\n"; it shows as data/new.dat.
    for (char16_t unit : what) shown += unit == u'\\' ? u'/' : unit;
    m_logic.ShowMessageBox(shown.c_str(), kWarningCaption, 1, kFatalBoxFlags);
}

// Tries the saved file first and falls back to the data file when the name is empty, is not a
// deletable saved-game name or does not open. The result tells the caller which one it got: only a
// kOpenedSave file may be set aside as damaged, and only kOpenedData makes StartLevel prepare a
// new game.
int32_t CGameHooks::OpenSavedOrData(CGDiskFile& file, const CGString& saved, const char16_t* dataName) {
    const std::u16string folder(m_logic.g_strUserFolder.GetText());
    if (saved.IsNotEmpty() && SavedGameFile_IsDeletable(saved.GetText()) &&
        file.Open((folder + u"/" + saved.GetText()).c_str(), GENERIC_READ, false)) {
        return kOpenedSave;
    }
    m_logic.ChangeToDataFolder();
    if (!DataFileName_IsConfined(dataName, u"CMainLogic::ExecuteStep")) return kNotOpened;
    DataFileOpenOptions options;
    // The name has already passed the confinement check just above.
    options.confine = false;
    return DataFile_Open(file, u"CMainLogic::ExecuteStep", dataName, options) ? kOpenedData : kNotOpened;
}

// A saved file that does not load counts as missing: each of the two may
// be set aside once, and the level then starts from its data file.
void CGameHooks::RunLevelStep() {
    CUserProfile* profile = PeekProfile();
    const CStepScript steps = Steps();
    const int32_t step = steps.StepNumber();
    const char16_t* data = steps.GetStepData();
    if (!profile) return;
    if (!data || !*data) {
        RefuseStep(u"names no level file");
        return;
    }
    const CGString name(data);
    int32_t started = kStepRetry;
    // Three attempts cover the worst case: the first sets the damaged level save aside, the second
    // the damaged evidence save, and the third loads both from data files. A data file that fails
    // gives kStepFailed, which ends the loop at once.
    for (int32_t attempt = 0; attempt < 3 && started == kStepRetry; ++attempt) started = StartLevel(*profile, name);
    // A level file that does not open costs only this step and the story goes on; a level that
    // opened but did not start sends the player back to the menu.
    if (started == kStepNotFound) {
        ShowFatal(u"Fatal error! Level not found!", LevelOfStep(name, step));
        GoOnToNextStep();
        return;
    }
    if (started == kStepStarted) {
        // A started level breaks any round of skipped steps, so steps met before it may run again.
        m_arrStepsRun.clear();
        return;
    }
    ShowFatal(u"Fatal error! Can't start Level!", LevelOfStep(name, step));
    ReturnToMenuAfterFailure();
}

// One attempt at a level. The level and the evidence file are each chosen on their own, so a saved
// level can start with fresh evidences and the other way round. kStepRetry means that a damaged
// save was just dropped from the profile and the same call can now get further.
int32_t CGameHooks::StartLevel(CUserProfile& profile, const CGString& name) {
    CSavedLevelEntry& entry = CLevelSaver::FindSaveEntry(profile, name.GetText());
    CGDiskFile levelFile;
    const int32_t level = OpenSavedOrData(levelFile, entry.m_strStateFile, name.GetText());
    if (level == kNotOpened) return kStepNotFound;
    CGDiskFile evidenceFile;
    const int32_t evidence = OpenSavedOrData(evidenceFile, entry.m_strEvidenceFile, kEvidenceFile);
    // Stays kLoadedAll when LoadLevel refuses before reading, as it does when the evidence file
    // did not open. Then neither save is blamed and the result is kStepFailed.
    int32_t failed = kLoadedAll;
    if (LoadLevel(levelFile, evidenceFile, name.GetText(), &failed)) {
        // A level started afresh has no search or mini-game under way.
        if (level == kOpenedData) {
            // Two separate calls, not one expression with ||, which would skip ForgetGames
            // whenever ForgetSearches returned true.
            const bool searches = profile.ForgetSearches();
            const bool games = profile.ForgetGames();
            if (searches || games) WriteProfile();
            m_logic.g_pLevel->PrepareNewGame();
        }
        if (evidence == kOpenedData && m_logic.g_pEvidenceLevel) m_logic.g_pEvidenceLevel->PrepareNewGame();
        // The level as it starts is what the profile records of its
        // progress until its first save is taken.
        profile.HoldLevelProgress(profile.CopyLevelProgress());
        return kStepStarted;
    }
    // Found again: the load may have changed the profile's lists.
    CSavedLevelEntry& after = CLevelSaver::FindSaveEntry(profile, name.GetText());
    CGString* damaged = nullptr;
    // Only a file that came from a save can be blamed: if the level's data file fails, damaged
    // stays null and there is no retry.
    if (failed == kLevelFailed && level == kOpenedSave) damaged = &after.m_strStateFile;
    if (failed == kEvidenceFailed && evidence == kOpenedSave) damaged = &after.m_strEvidenceFile;
    if (!damaged) return kStepFailed;
    ForgetDamagedSave(*damaged);
    return kStepRetry;
}

// Takes the profile's own string by reference, so clearing it changes the profile, and the write
// makes that last. The next OpenSavedOrData then finds an empty name and goes to the data file.
void CGameHooks::ForgetDamagedSave(CGString& saved) {
    // Set aside first, while the string still holds the file's name.
    SavedGameFile_SetAside(m_logic.g_strUserFolder.GetText(), saved.GetText());
    saved.Assign(u"");
    WriteProfile();
}

void CGameHooks::ReturnToMenuAfterFailure() {
    // Play starts anew from the menu, so its first step must not count as a repeat.
    m_arrStepsRun.clear();
    m_logic.CleanCurGameState();
    // When the game is on its way out, the menu must not open again.
    if (m_logic.g_bExit) return;
    m_logic.g_nState = kStateMainMenu;
    PlayMusicList(kMenuMusic);
    m_logic.g_pRenderer->SetCursor(u"default");
    RunMainMenu(false, false);
}

// Moves the script on without raising g_bStepPending, unlike GoOnToNextStep. The result is false
// when the new step's command is negative.
bool CGameHooks::AdvanceStory() {
    CStepScript steps = Steps();
    steps.NextStep();
    return steps.GetStepCommand() >= 0;
}

void CGameHooks::RunMovieStep() {
    m_logic.g_nState = kStateMovieStep;
    m_logic.ChangeToDataFolder();
    if (CGSndManager* sound = m_logic.g_pSndManager.Peek()) sound->StopMusic();
    const char16_t* file = Steps().GetStepData();
    // A missing or unconfined film name skips the film only; the story goes on either way.
    if (file && DataFileName_IsConfined(file, u"CMainLogic::ExecuteStep")) RunMovieScreen(file, 7);
    GoOnToNextStep();
}

void CGameHooks::RunBookStep() {
    m_logic.g_nState = kStateStoryStep;
    CStepScript steps = Steps();
    // Raised before the book window is built, on top of the limit ExecuteStep has already raised
    // for this step.
    steps.RaiseBookLimit(steps.GetStepDataInt());
    CGUIWndStoryBook book(*this);
    book.Run(m_logic.g_pGUIManager.Peek(), false);
    GoOnToNextStep();
}

// Opens the loading window, renders one frame with the fade switched off and closes the window
// again.
void CGameHooks::RunLoadingScreenStep() {
    m_logic.ChangeToDataFolder();
    CGUIWndLoading loading(*this);
    loading.Open(m_logic.g_pGUIManager.Peek());
    m_logic.g_bFadeActive = false;
    m_logic.Render();
    loading.Close();
    GoOnToNextStep();
}

void CGameHooks::RunSurveyStep() {
    CUserProfile* profile = PeekProfile();
    if (!profile) return;
    // Recorded and written before the survey runs, since a survey that ran ends in RequestQuit.
    profile->m_bMainFinished = true;
    WriteProfile();
    CGUIWndSurvey survey(*this);
    if (survey.Run(m_logic.g_pGUIManager.Peek())) {
        m_logic.g_bStepPending = false;
        m_logic.RequestQuit();
        return;
    }
    // Without its window the survey cannot end the game: the script goes on.
    GoOnToNextStep();
}

// Clears the remembered steps, since play goes back to the menu. The end of the main story also
// unlocks the bonus chapter, while the end of the bonus chapter sets only its own flag.
void CGameHooks::FinishChapter(bool bonus) {
    m_arrStepsRun.clear();
    CUserProfile* profile = PeekProfile();
    if (!profile) return;
    // No level follows to announce what the chapter's last steps queued
    // (its closing film's award): it is earned at the chapter's end, as a
    // level's end earns what is left.
    EarnQueuedAchievements();
    if (bonus) {
        profile->m_bBonusFinished = true;
        WriteProfile();
    } else {
        profile->m_bMainFinished = true;
        WriteProfile();
        if (!profile->m_bBonusUnlocked) {
            profile->m_bBonusUnlocked = true;
            WriteProfile();
        }
    }
    ReturnToMainMenu();
}

// The house level is not released here; LoadHouseLevel replaces it on its own.
void CGameHooks::ReleaseLevels() {
    ReleaseLevel(m_logic.g_pLevel);
    ReleaseLevel(m_logic.g_pEvidenceLevel);
}

// Returns a new level whose one reference the caller must adopt, or null after cleaning up the
// failed one. The file is first copied to memory and read from there. The time is logged in both
// cases.
CGLevel* CGameHooks::ReadLevel(CGDiskFile& file, const char16_t* logLine) {
    const double start = Now();
    CGMemFile memory(1u << 20, GENERIC_READ | GENERIC_WRITE);
    auto* level = new CGLevel();
    const bool loaded = LevelFile_CopyToMemory(file, memory) &&
                        level->Load(m_logic.g_pRenderer.Peek(), m_logic.g_pGUIManager.Peek(), &memory,
                                    m_logic.g_pSndManager.Peek(), &m_logic, CGUIWndLoading::OnProgress, 0);
    GLog_Write(nullptr, logLine, Now() - start);
    if (loaded) return level;
    level->CleanUp(nullptr);
    level->Release();
    return nullptr;
}

// Replaces the level in play and its evidence level. The check for renderer, GUI and open files
// comes before anything is torn down; past it the old levels are gone, whatever the result.
// *failed is written only when one of the two reads fails.
bool CGameHooks::LoadLevel(CGDiskFile& levelFile, CGDiskFile& evidenceFile, const char16_t* name, int32_t* failed) {
    m_logic.g_fQuickClickTime = 0.0f;
    m_logic.g_nQuickClicks = 0;
    m_logic.g_bInputBlocked = false;
    m_bInSearchScene = false;
    CGUIManager3* gui = m_logic.g_pGUIManager.Peek();
    if (!m_logic.g_pRenderer || !gui || !levelFile.IsOpen() || !evidenceFile.IsOpen()) return false;
    m_logic.CleanCurGameState();
    m_logic.g_nState = kStateLevel;
    m_logic.ChangeToDataFolder();
    CGUIWndLoading loading(*this);
    loading.Open(gui);
    m_logic.g_bFadeActive = false;
    m_logic.Render();
    m_logic.ChangeToDataFolder();
    // The GUI lets go of the old level before it is released, so it does not keep pointing at a
    // level that is being cleaned up.
    gui->SetLevel(nullptr);
    ReleaseLevels();

    // While this is set SaveGame leaves out the played level, so a half-built one is never saved.
    // Every way out below must clear it.
    m_logic.g_bLoadingLevel = true;
    m_logic.g_pLevel.Adopt(ReadLevel(levelFile, u"\n Level loading time = %f\n\n"));
    // The evidences are read only once the level has loaded, so an empty g_pLevel below means that
    // the level itself failed.
    if (m_logic.g_pLevel) {
        m_logic.g_pEvidenceLevel.Adopt(ReadLevel(evidenceFile, u"\n Evidences level loading time = %f\n\n"));
    }
    if (!m_logic.g_pLevel || !m_logic.g_pEvidenceLevel) {
        // Decided before ReleaseLevels, which empties both references and would make each failure
        // look like the level's.
        if (failed) *failed = m_logic.g_pLevel ? kEvidenceFailed : kLevelFailed;
        m_logic.g_bLoadingLevel = false;
        ReleaseLevels();
        loading.Close();
        return false;
    }
    CUserProfile* profile = PeekProfile();
    const int32_t mode = profile ? profile->m_nMode : 1;
    const CGRect rect{kLevelCentreX - kLevelHalfWidth, kLevelCentreY - kLevelHalfHeight,
                      kLevelCentreX + kLevelHalfWidth, kLevelCentreY + kLevelHalfHeight, 0.0f};
    for (CGLevel* level : {m_logic.g_pLevel.Peek(), m_logic.g_pEvidenceLevel.Peek()}) {
        // The level counts modes from one above the profile: profile mode 0 becomes 1, and without
        // a profile mode 1 becomes 2.
        level->SetGameMode(mode + 1);
        level->SetScreenRect(rect);
        level->EnableTeleportHints();
    }
    gui->SetLevel(m_logic.g_pLevel.Peek());
    // Lies between kEndedMark and 0, the range in which OnLevelComplete accepts a new ending.
    m_logic.g_fLevelEndCountdown = -1.0f;
    m_logic.g_pLevel->SetLevelName(name);
    m_logic.g_pEvidenceLevel->Pause();

    Border().Open(m_logic.g_pLevel.Peek(), gui);
    if (profile) {
        // The border must be open by now: ApplyBorderState returns at once when it has no control
        // to apply the block to.
        ApplyBorderState(CLevelSaver::FindSaveEntry(*profile, name).m_strBorderFile);
    }
    m_logic.ChangeToDataFolder();
    if (profile) {
        // Mode 1, for example, gets the delay 70 and the show time 20.
        const SHintTimes& times = kHintTimes[profile->m_nMode >= 0 && profile->m_nMode <= 2 ? profile->m_nMode : 0];
        m_logic.g_pLevel->SetAdvancedMode(profile->m_nMode != 0);
        m_logic.g_pLevel->SetAutoHintDelay(times.delay);
        m_logic.g_pLevel->SetAutoHintShowTime(times.show);
    }
    loading.Close();
    m_logic.g_fAutosaveCountdown = CMainLogic::kAutosaveInterval;
    m_logic.g_bLoadingLevel = false;
    Border().EnableFillTimers(mode != CGUIWndGameBorder::kHardMode);
    m_logic.g_pLevel->CloseActiveFrame();
    m_logic.FadeScreen(true);
    m_logic.g_pRenderer->FreeUnusedResources();
    return true;
}

// The border window's saved state: one control data block, scrambled. A
// block that does not read counts as missing.
void CGameHooks::ApplyBorderState(CGString& saved) {
    CGUIControl3* window = Border().PeekControl();
    const char16_t* name = saved.GetText();
    if (!window || !name || !*name || !SavedGameFile_IsDeletable(name)) return;
    CGDiskFile file;
    const std::u16string folder(m_logic.g_strUserFolder.GetText());
    if (!file.Open((folder + u"/" + name).c_str(), GENERIC_READ, false)) return;
    std::unique_ptr<CGUIControlDataBlock> block(CGUIControlDataBlock::ReadNew(&file));
    // Closed before ForgetDamagedSave may set the same file aside.
    file.Close();
    if (!block) {
        ForgetDamagedSave(saved);
        return;
    }
    // The window only borrows the block, which is freed when this method returns.
    window->ApplyDataBlock(block.get());
}

// The old house goes first, so a failure leaves no house level at all. If the saved house does not
// load, the first pass sets it aside and the second opens kHouseFile.
bool CGameHooks::LoadHouseLevel() {
    ReleaseLevel(m_logic.g_pHouseLevel);
    CUserProfile* profile = PeekProfile();
    if (!profile || !m_logic.g_pRenderer) return false;
    m_logic.ChangeToDataFolder();
    CGUIWndLoadingSpek loading(*this);
    loading.Open(m_logic.g_pGUIManager.Peek());
    m_logic.Render();
    // A saved house that does not load counts as missing: the data house.
    for (int32_t attempt = 0; attempt < 2 && !m_logic.g_pHouseLevel; ++attempt) {
        CGDiskFile file;
        const int32_t opened = OpenSavedOrData(file, profile->m_strHouseFile, kHouseFile);
        if (opened == kNotOpened) break;
        m_logic.g_pHouseLevel.Adopt(ReadLevel(file, u"\n Spec level loading time = %f\n\n"));
        file.Close();
        if (!m_logic.g_pHouseLevel && opened == kOpenedSave) ForgetDamagedSave(profile->m_strHouseFile);
    }
    loading.Close();
    return m_logic.g_pHouseLevel.Peek() != nullptr;
}

// Starts the countdown to the level's end, once. LoadLevel's -1 lets it through; a countdown still
// above 0 or already below -10 is refused, so a second call cannot restart it. True means that the
// ending was accepted, even without a GUI.
bool CGameHooks::OnLevelComplete(float delay) {
    if (!m_logic.g_pLevel) return false;
    if (m_logic.g_fLevelEndCountdown > 0.0f || m_logic.g_fLevelEndCountdown < kEndedMark) return false;
    m_logic.g_dCloseTime = m_logic.Timer().GetSeconds();
    GLog_Write(nullptr, u"%s", u"\n\n\t\t\t************* OnLevelComplete() ***************\n\n");
    m_logic.g_fLevelEndCountdown = delay;
    m_logic.StopClickPenalty();
    CGUIManager3* gui = m_logic.g_pGUIManager.Peek();
    if (!gui) return true;
    // The windows are known by their file name or by its stem.
    for (const char16_t* window : {u"wnd_options.wnd", u"wnd_options", u"wnd_pause.wnd", u"wnd_pause"}) {
        CGCountedRef<CGUIWnd3> open;
        // The adopted reference is given back at the end of each pass; a window that is not open
        // leaves it empty.
        open.Adopt(gui->FindWindow(window));
        if (open) open->SendMessage(nullptr, GUIMsg_CloseWnd, 0, nullptr, 0);
    }
    return true;
}

bool CGameHooks::GotoFrame(const char16_t* path) {
    if (!path || !m_logic.g_pLevel) return false;
    return m_logic.g_pLevel->SetActiveFrameByPath(path);
}
