#pragma once
#include <cstdint>
#include <memory>

namespace KV3 {
class CGUIWndHandler3;
class CLangXmlParser;
class CStrLocTable;
}  // namespace KV3
class CGBookProgress;
class CProfileStore;
class CUserProfile;

// What the game's screens use of the application: its nested loops and
// whole-screen fade, the message box, the players and the current profile,
// the settings, the display switches, the languages and the start of play.
// The application object implements it; tests give the screens a fake.
class IScreenHost {
public:
    // Runs frames (messages, update, render) while the screen's open count
    // is above 0 and the application is not quitting.
    virtual int32_t RunModalLoop(KV3::CGUIWndHandler3& screen) = 0;
    // 1 from black, 0 to black; returns when the fade has finished.
    virtual void FadeScreen(int32_t direction) = 0;
    // The answer of the game's message box: 1 OK, 2 Yes, 4 No, 8 Escape,
    // 0 when it could not open.
    virtual int32_t ShowMessageBox(const char16_t* text, const char16_t* caption, int32_t buttons,
                                   uint32_t wndFlags) = 0;
    virtual bool IsQuitting() = 0;
    virtual void RequestQuit() = 0;
    // The next frame does not count the time spent so far.
    virtual void RestartFrameTimer() = 0;
    virtual bool ChangeToDataFolder() = 0;

    // ---- Players ----
    virtual CProfileStore& GetProfiles() = 0;
    virtual CUserProfile* PeekProfile() = 0;
    // Makes the profile current (none for null), stores its name as
    // "CurUserProfile" and refreshes the main menu's texts.
    virtual void SetCurrentPlayer(std::unique_ptr<CUserProfile> profile) = 0;
    // True runs the players screen (false back); false loads the player
    // the settings name when none is current and answers the corrupt flag.
    virtual bool ChoosePlayer(bool showScreen) = 0;
    // Copies the story-book progress into the current profile and writes
    // it; false without a profile.
    virtual bool StoreStoryProgress(const CGBookProgress& progress) = 0;

    // ---- Settings, display, languages ----
    virtual KV3::CStrLocTable* PeekSettings() = 0;
    virtual bool SaveSettings() = 0;
    virtual bool CanUseWindowedMode() = 0;
    virtual void SetCustomCursor(bool on) = 0;
    virtual KV3::CLangXmlParser* PeekLanguages() = 0;
    // The folder name of the language in use.
    virtual const char16_t* GetLanguageFolder() = 0;
    virtual void ApplyLanguageFolder(const char16_t* folder) = 0;

    // ---- The main menu ----
    // Reads and clears the flag of a start without sound output.
    virtual bool TakeNoSoundCardFlag() = 0;
    virtual void PlayIntroMovie() = 0;
    // Play starts: the step script's next step is pending and, unless the
    // state is already 13, the current state is left and 13 entered.
    virtual void BeginPlay() = 0;

    // ---- The extra screens (none open without them) ----
    virtual void RunAboutScreen() {}
    virtual void RunGuideScreen() {}
    virtual void RunAchievementsList() {}
    virtual void RunMoreGamesScreen() {}
    // Runs the story book as opened from the main menu.
    virtual void RunStoryBookScreen() {}
    // Runs the extras screen; true when the player chose the bonus chapter.
    virtual bool RunExtrasScreen(bool /*bonusJustUnlocked*/) { return false; }

protected:
    ~IScreenHost() = default;
};
