#pragma once
#include <cstdint>

namespace KV3 {
class CGEvent;
class CGLevel;
class CGLevelFrame;
class CGLevelObject;
class CGString;
class CGUIManager3;
}  // namespace KV3

// What the application object asks of the parts of the game built on top of
// it: the main menu and the border window, the message box, the movie
// screens, the teleport screen, the player's profile with its clocks and
// achievements, and the level save. CMainLogic calls these at the points
// where its state machine needs them; without hooks (SetHooks(nullptr)) the
// defaults below run, which show nothing and change nothing.
class IMainLogicHooks {
public:
    virtual ~IMainLogicHooks() = default;

    // ---- Screens ----
    // Opens the modeless main menu, with a fade from black and/or the intro
    // movie first.
    virtual void RunMainMenu(bool /*fadeIn*/, bool /*intro*/) {}
    virtual void CloseMainMenu() {}
    virtual void CloseBorder() {}
    // The border window's quit-pending and movie flags.
    virtual bool IsQuitPending() { return false; }
    virtual void SetQuitPending(bool /*on*/) {}
    virtual bool IsBorderMoviePlaying() { return false; }
    virtual void SetBorderMoviePlaying(bool /*on*/) {}
    virtual void ShowBorderInventory() {}
    // The message box: the code of the button pressed, 0 when closed otherwise.
    virtual int32_t RunMessageBox(const char16_t* /*textKey*/, const char16_t* /*captionKey*/, int32_t /*buttons*/,
                                  uint32_t /*wndFlags*/) {
        return 0;
    }
    // The movie screen (flags: bit 0 skippable, bit 1 fade in, bit 2 fade out)
    // and the intro-movie screen; both run modally.
    virtual void RunMovieScreen(const char16_t* /*file*/, uint32_t /*flags*/) {}
    virtual void RunIntroMovieScreen(const char16_t* /*file*/) {}
    // The teleport screen: its answer, and the frame path it chose (may stay empty).
    virtual int32_t RunTeleport(const char16_t* /*target*/, KV3::CGString* /*framePath*/) { return 0; }

    // ---- Profile ----
    virtual bool HasProfile() { return false; }
    // The profile's play mode (0 casual: no click penalty).
    virtual int32_t ProfileMode() { return 0; }
    // A hidden-object search runs.
    virtual bool IsSearchRunning() { return false; }
    virtual void CountMiss() {}
    // Per frame: the profile's play clock and house clock (every state), the
    // level clocks (state 14) and the movie clock (state 15).
    virtual void AdvanceProfileClocks(float /*dt*/, int32_t /*state*/) {}
    // Writes and releases the profile at exit.
    virtual void ReleaseProfile() {}

    // ---- Achievements (the profile's queue) ----
    virtual bool HasQueuedAchievements() { return false; }
    virtual void AdvanceAchievements(float /*seconds*/) {}
    virtual bool IsFrameReadyForAchievements() { return true; }
    virtual void EarnQueuedAchievements() {}

    // ---- Levels ----
    // Saves the level being played.
    virtual void SaveCurrentLevel() {}
    // Runs the pending step of the step script.
    virtual void RunPendingStep() {}
    // A completed level has ended and was saved: the story moves on to the
    // following step. True when that step is there to run.
    virtual bool AdvanceStory() { return false; }

    // ---- The played level's reports (IUserHandler) ----
    virtual void HandleLevelEvent(KV3::CGEvent* /*event*/) {}
    virtual void OnHintInsideObject(KV3::CGLevelObject* /*object*/, int32_t /*automatic*/) {}
    virtual void OnLevelHint(int32_t /*kind*/) {}
    virtual void OnActiveFrameChanged(KV3::CGLevelFrame* /*frame*/) {}
};
