/*
 * Gathers the application hooks, the in-game screens' host and the achievement display in one
 * object, so they share one border window and one achievement queue. Short overrides forward
 * straight to those two members, and the longer ones are defined in the source file. An
 * achievement is queued through QueueAchievement and driven by the Update calls, while
 * CanShowAchievement and ShowAchievement tie its display to the border.
 */
#pragma once
#include <cstdint>

#include "game/achievements/CAchievements.h"
#include "game/hud/CGUIWndGameBorder.h"
#include "game/hud/IHudHost.h"
#include "game/screens/CScreenHooks.h"

// The whole game's screens on the application object: the menu screens and
// the profile of CScreenHooks, plus the border window it holds for the
// played level, the achievement queue, the movie screens and the services
// the in-game screens ask of the application.
class CHudHooks : public CScreenHooks, public IHudHost, public IAchievementDisplay {
public:
    // ReturnToMainMenu starts this list before the menu runs.
    static constexpr const char16_t* kMenuMusic = u"Music\\music_block_menu.xml";

    explicit CHudHooks(CMainLogic& logic);
    ~CHudHooks() override;

    CGUIWndGameBorder& Border() { return m_border; }
    CAchievements& Achievements() { return m_achievements; }

    // ---- IMainLogicHooks ----
    void CloseBorder() override;
    // The quit and movie flags are stored in the border window itself, so these accessors and code
    // using the border directly see the same values.
    bool IsQuitPending() override { return m_border.m_bQuitPending; }
    void SetQuitPending(bool on) override { m_border.m_bQuitPending = on; }
    bool IsBorderMoviePlaying() override { return m_border.m_bMoviePlaying; }
    void SetBorderMoviePlaying(bool on) override { m_border.m_bMoviePlaying = on; }
    void ShowBorderInventory() override { m_border.ShowInventory(); }
    void RunMovieScreen(const char16_t* file, uint32_t flags) override;
    void RunIntroMovieScreen(const char16_t* file) override;
    bool HasQueuedAchievements() override { return m_achievements.HasQueued(); }
    // Passes the elapsed time with the first argument false, whereas EarnQueuedAchievements passes
    // true and no time.
    void AdvanceAchievements(float seconds) override { m_achievements.Update(false, seconds); }
    // The application and the achievement display get their answer from the same test, so the two
    // cannot disagree.
    bool IsFrameReadyForAchievements() override { return CanShowAchievement(); }
    void EarnQueuedAchievements() override { m_achievements.Update(true, 0.0f); }

    // ---- IScreenHost ----
    void RunStoryBookScreen() override;

    // ---- IHudHost ----
    IScreenHost& GetScreenHost() override { return *this; }
    KV3::CGLevel* PeekPlayedLevel() override;
    KV3::CGLevel* PeekEvidenceLevel() override;
    bool IsLevelEnding() override;
    int32_t GetState() override;
    void UserSaveCurLevel() override { SaveCurrentLevel(); }
    void ExitFromLevel() override;
    void ReturnToMainMenu() override;
    void KeepScreenBlack() override;
    // Never null here, since the border is a member. It is lent, not handed over, and lives as
    // long as this object.
    CGUIWndGameBorder* PeekBorder() override { return &m_border; }
    // This one definition serves both the screens' host and the achievement display. It returns
    // false when there is no player.
    bool WriteProfile() override;
    bool QueueAchievement(uint32_t bits, float delay) override { return m_achievements.Queue(bits, delay); }
    void PlayMovie(KV3::CGUIManager3* gui, const char16_t* file, uint32_t flags) override;
    int32_t AskTeleport(const char16_t* framePath) override;
    void RenderFrame() override;
    bool PumpMessages() override;
    const char16_t* GetMusicListName() override;
    void PlayMusicList(const char16_t* name) override;

    // ---- IAchievementDisplay (PeekProfile and WriteProfile above) ----
    CUserProfile* PeekProfile() override { return CScreenHooks::PeekProfile(); }
    bool CanShowAchievement() override;
    void ShowAchievement(int32_t bits) override { m_border.ShowAchievement(bits); }

private:
    // Must outlive this object. It stays declared first because members are initialised in
    // declaration order and the two below are built with a reference to this object.
    CMainLogic& m_logic;
    CGUIWndGameBorder m_border;
    // Declared after the border, so it is destroyed before it.
    CAchievements m_achievements;
};
