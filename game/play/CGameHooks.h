#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/CGString.h"
#include "game/hud/CHudHooks.h"
#include "game/play/CStepScript.h"
#include "game/saves/CLevelSaver.h"

namespace KV3 {
class CGCmdStringEvent;
class CGDiskFile;
class CGEvent;
class CGLevel;
}  // namespace KV3

// The whole game on the application object: the screens, the border window
// and the achievements of CHudHooks, plus the course of play: the step
// script and its executor, loading the levels (from their files or from
// the player's saves), the level-complete countdown's start, the messages
// of the played level's logic, and the saved games.
class CGameHooks : public CHudHooks {
public:
    static constexpr float kLevelCompleteDelay = 0.75f;

    explicit CGameHooks(CMainLogic& logic);

    // ---- IMainLogicHooks ----
    void RunPendingStep() override { ExecuteStep(); }
    void SaveCurrentLevel() override { SaveGame(); }
    bool AdvanceStory() override;
    void HandleLevelEvent(KV3::CGEvent* event) override;
    void OnHintInsideObject(KV3::CGLevelObject* object, int32_t automatic) override;
    void OnLevelHint(int32_t kind) override;
    // Misses and hints count for a search only while its scene is entered.
    bool IsSearchRunning() override;
    void OnActiveFrameChanged(KV3::CGLevelFrame* frame) override;
    // The border window closes when the level is left: the profile's
    // record of the level's progress is let go (what the level changed
    // since its last save taken is gone with the level).
    void CloseBorder() override;

    // ---- The step script ----
    // The script read against the current player (a view: make it anew
    // after the player changes).
    CStepScript Steps();
    void ExecuteStep();
    // Loads the two opened files as the played level and its evidence level
    // under the level name; false (both released) when either fails, with
    // `failed`, when given, telling which file did not read.
    enum ELoadFailed : int32_t { kLoadedAll = 0, kLevelFailed = 1, kEvidenceFailed = 2 };
    bool LoadLevel(KV3::CGDiskFile& levelFile, KV3::CGDiskFile& evidenceFile, const char16_t* name,
                   int32_t* failed = nullptr);
    bool LoadHouseLevel();
    bool OnLevelComplete(float delay);
    bool GotoFrame(const char16_t* path);

    // ---- Saved games ----
    // The message box's text key of a save that failed.
    static constexpr const char16_t* kSaveFailedText = u"msgSaveFailed";
    // Saves the played level (with its evidence and border state) and the
    // house level; the result of the level save (the house's when no level
    // is played). A save that failed is told to the player once per run
    // (not while the game closes), the log holding each failure's reason.
    bool SaveGame();
    CLevelSaver& Saver() { return m_saver; }

private:
    // Notes the step about to run; false (back at the menu) without a player
    // or a script, or when the step already ran since a level last started.
    bool MayRunStep(const CStepScript& steps);
    // Logs why the current step cannot run and goes on with the next.
    void RefuseStep(const char16_t* why);
    void GoOnToNextStep();
    // Tells why no level can start, then the main menu.
    void EndStoryWithoutLevel(const std::u16string& why);
    void RunLevelStep();
    void RunMovieStep();
    void RunBookStep();
    void RunLoadingScreenStep();
    void RunSurveyStep();
    void FinishChapter(bool bonus);
    void ReturnToMenuAfterFailure();
    // The system's fatal text, then on a line of its own what could not run.
    void ShowFatal(const char16_t* text, const std::u16string& what);
    // Opens the player's saved file of the name (plain saved-game names of
    // the per-user folder only), else the data file (confined names only).
    enum EOpened : int32_t { kNotOpened = 0, kOpenedSave = 1, kOpenedData = 2 };
    int32_t OpenSavedOrData(KV3::CGDiskFile& file, const KV3::CGString& saved, const char16_t* dataName);
    // One try at the level step's level: started, not found, failed, or a
    // damaged saved file was set aside and another try may start it.
    enum EStepStart : int32_t { kStepStarted = 0, kStepNotFound = 1, kStepFailed = 2, kStepRetry = 3 };
    int32_t StartLevel(CUserProfile& profile, const KV3::CGString& name);
    // A saved file that does not load: kept aside, its name cleared and the
    // profile written, so the data file takes its place.
    void ForgetDamagedSave(KV3::CGString& saved);
    KV3::CGLevel* ReadLevel(KV3::CGDiskFile& file, const char16_t* logLine);
    void ApplyBorderState(KV3::CGString& saved);
    void ReleaseLevels();

    void SwitchInputs(bool on);
    void TellSaveFailed();

    void HandleCommandString(KV3::CGCmdStringEvent& event);
    bool HandleSceneMessage(const std::u16string& message, KV3::CGCmdStringEvent& event);
    bool HandleProfileMessage(const std::u16string& message, KV3::CGCmdStringEvent& event, CUserProfile& profile);
    void OnSearchEntered(CUserProfile& profile);
    // The path of the level's active frame: the scene of a search.
    KV3::CGString ActiveScene() const;
    void OnSearchComplete(CUserProfile& profile);
    void OnGameComplete(CUserProfile& profile);
    void OnMessageBox(KV3::CGCmdStringEvent& event);
    void OnEnterPetName();
    bool OnEnableEvidence(const char16_t* variable);

    CMainLogic& m_logic;
    CLevelSaver m_saver;
    bool m_bSaveFailureTold = false;
    // The scene of the player's search under way ("ispy_enable") is the
    // one entered; the profile's running mark says the search is under way,
    // left or not.
    bool m_bInSearchScene = false;
    // The step numbers run since a level last started or play last went
    // back to the menu.
    std::vector<int32_t> m_arrStepsRun;
};
