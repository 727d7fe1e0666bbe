#pragma once
#include <cstdint>

#include "game/screens/IScreenHost.h"

namespace KV3 {
class CGLevel;
class CGUIManager3;
}  // namespace KV3
class CGUIWndGameBorder;

// What the heads-up display and the in-game screens use of the application
// beyond the menu screens' host: the played and evidence levels, the level-end
// state, saving, quitting, returning to the main menu, achievements, movies,
// the teleport question, the loading screens' frame and message pump, and
// the screens of the maps, the house, the guide and the achievements list
// (the extras' hooks show them; a host without them answers as closed at
// once).
class IHudHost {
public:
    // The menu screens' services (loops, fades, message box, players).
    virtual IScreenHost& GetScreenHost() = 0;

    // ---- Levels and the game's course ----
    virtual KV3::CGLevel* PeekPlayedLevel() = 0;
    virtual KV3::CGLevel* PeekEvidenceLevel() = 0;
    // A completed level is counting down or has ended.
    virtual bool IsLevelEnding() = 0;
    // The application's state number (14 while a level is played).
    virtual int32_t GetState() = 0;
    // Saves the played level.
    virtual void UserSaveCurLevel() = 0;
    // The border window's exit: closing flag and time, the log line, the
    // save and the quit request.
    virtual void ExitFromLevel() = 0;
    // Leaves the current state for the main menu (nothing in state 11).
    virtual void ReturnToMainMenu() = 0;
    // The whole-screen fade stays on (black) after a fade to black.
    virtual void KeepScreenBlack() = 0;
    // The border window the application holds.
    virtual CGUIWndGameBorder* PeekBorder() = 0;

    // ---- Profile and achievements ----
    virtual bool WriteProfile() = 0;
    // False without a player or when a bit is already earned.
    virtual bool QueueAchievement(uint32_t bits, float delay) = 0;

    // ---- Movies, questions, frames ----
    virtual void PlayMovie(KV3::CGUIManager3* gui, const char16_t* file, uint32_t flags) = 0;
    virtual int32_t AskTeleport(const char16_t* framePath) = 0;
    // One frame drawn at once.
    virtual void RenderFrame() = 0;
    // Handles the pending window messages; true once the application quits.
    virtual bool PumpMessages() = 0;
    // The sound manager's music list: its name (empty for none) and a restart.
    virtual const char16_t* GetMusicListName() = 0;
    virtual void PlayMusicList(const char16_t* name) = 0;

    // ---- Screens of the maps, house, guide and achievements list ----
    // The map of the bonus chapter or of the main story.
    virtual void RunMapScreen(bool /*bonusChapter*/) {}
    // The house screen's answer (11: back to the main menu).
    virtual int32_t RunHouseScreen() { return 0; }
    virtual void RunStrategyGuide() {}
    virtual void RunAchievementsScreen() {}

protected:
    ~IHudHost() = default;
};
