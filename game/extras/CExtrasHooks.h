#pragma once
#include <cstdint>
#include <memory>

#include "game/extras/IExtrasHost.h"
#include "game/play/CGameHooks.h"

class CGStrategyGuideXML;

// The whole game with its extra screens: the maps and the teleport
// question, the strategy guide, the achievements, more-games and about
// pages, the extras screen and the pet's house, opened from the main menu,
// the options, the border window and the pause menu.
class CExtrasHooks : public CGameHooks, public IExtrasHost {
public:
    explicit CExtrasHooks(CMainLogic& logic);
    ~CExtrasHooks() override;

    // ---- IMainLogicHooks ----
    int32_t RunTeleport(const char16_t* target, KV3::CGString* framePath) override;

    // ---- IScreenHost ----
    void RunAboutScreen() override;
    void RunGuideScreen() override { RunStrategyGuide(); }
    void RunAchievementsList() override { RunAchievementsScreen(); }
    void RunMoreGamesScreen() override;
    bool RunExtrasScreen(bool bonusJustUnlocked) override;

    // ---- IHudHost ----
    void RunMapScreen(bool bonusChapter) override;
    int32_t RunHouseScreen() override;
    void RunStrategyGuide() override;
    void RunAchievementsScreen() override;

    // ---- IExtrasHost ----
    IHudHost& Hud() override { return *this; }
    std::unique_ptr<CGStrategyGuideXML>& Guide() override { return m_pGuide; }
    bool GotoFrame(const char16_t* path) override { return CGameHooks::GotoFrame(path); }
    void ShowInventory() override { ShowBorderInventory(); }
    void OpenMoreGamesLink(const char16_t* key) override;
    KV3::CGLevel* OpenHouseLevel() override;
    void CloseHouseLevel() override;
    float Random() override;
    const char16_t* GetExtrasFolder() override;
    float DesktopWidth() override;
    float DesktopHeight() override;
    bool SetDesktopWallpaper(const char16_t* path) override;

private:
    KV3::CGUIManager3* GUI();

    CMainLogic& m_logic;
    std::unique_ptr<CGStrategyGuideXML> m_pGuide;
};
