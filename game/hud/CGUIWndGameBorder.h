#pragma once
#include <cstdint>

#include "game/hud/CHudScreen.h"

namespace KV3 {
class CGLevel;
class CGLevelFrame;
class CGUIManager3;
}  // namespace KV3

// Process-wide guards of the game: the pause menu or the journal is open.
// While either is set the border window's menu button does nothing.
extern bool g_bPauseMenuOpen;
extern bool g_bJournalOpen;

// The heads-up display around the played scene ("wnd_border.wnd"): the
// inventory bar, the target lists, the hint and skip buttons that fill over
// time, the map, journal, story-book, guide and house buttons and the menu
// button, and the panels of its notifications (achievements, new evidence,
// hint messages, the teleport question). It stays open without a loop of
// its own while a level is played; its buttons run the pause menu and the
// other screens as nested screens with the level stopped and the fills
// frozen.
class CGUIWndGameBorder : public CHudScreen {
public:
    static constexpr const char16_t* kWindowFile = u"wnd_border.wnd";
    // The difficulty without fills.
    static constexpr int32_t kHardMode = 2;

    explicit CGUIWndGameBorder(IHudHost& host) : CHudScreen(host) {}

    // Opens and prepares the display for the level; without the window file
    // the display stays absent and the later operations do nothing.
    void Open(KV3::CGLevel* level, KV3::CGUIManager3* gui);
    // Closes with the level: an achievement still up in the small panel is
    // settled (it stays earned and is not announced again).
    void Close() override;
    // Lets the hint and skip buttons fill (WantTU) or freezes them.
    void EnableFillTimers(bool on);
    void SetMapOpen(bool open);
    void ShowMapButton();
    // Which buttons the frame allows; false (nothing done) without a window
    // or while the house is open.
    bool UpdateForFrame(KV3::CGLevelFrame* frame);
    int32_t OnMessage(const KV3::CGUIMessage3& message) override;

    // ---- Notifications ----
    bool CanShowAchievement();
    void ShowAchievement(int32_t id);
    void HideAchievement();
    void ShowBigAchievement(int32_t id);
    void ShowInventory();
    void AddBookSheet();
    void ShowNewEvidence();
    void ShowHintMessage(const char16_t* textKey);
    // True when the question was shown and answered with any button.
    bool ShowTeleportHint(const char16_t* framePath);
    void UpdateHouseTooltips();

    bool IsOpen() const { return PeekControl() != nullptr; }

    // Fields, in their documented order.
    bool m_bEscapeGuard = false;
    bool m_bNestedScreen = false;
    int32_t m_nShownAchievement = -1;
    bool m_bHouseOpen = false;
    bool m_bMoviePlaying = false;
    bool m_bQuitPending = false;
    bool m_bHintGiven = false;

private:
    void SetFills(int32_t mode);
    int32_t Mode();
    void OnMenuButton();
    void OnMapButton();
    void OnEvidenceButton();
    void OnHouseButton();
    void OnBookButton();
    void OnGuideButton();
    void OnExitButton();
    // Stops or restarts the level and the fills around a nested screen.
    void EnterNestedScreen(bool stopUpdate);
    void LeaveNestedScreen(bool stopUpdate);
    void OnHintAnimEnd();
    void SetLevelActive(bool on);
    void ShowPanelChild(KV3::CGUIControl3* panel, const char16_t* name);
};
