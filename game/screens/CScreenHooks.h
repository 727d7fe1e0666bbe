/*
 * Serves as the meeting point between the main logic and the screens: the logic drives menus,
 * message boxes and profile clocks through IMainLogicHooks, and the screens ask for services
 * through IScreenHost. Calls from both sides land on one object, so they share the same profile
 * store, current profile and main menu. The current profile may be absent, so code on either side
 * has to allow for a null one.
 */
#pragma once
#include <cstdint>
#include <memory>

#include "game/IMainLogicHooks.h"
#include "game/profiles/CProfileStore.h"
#include "game/screens/CGUIWndMain.h"
#include "game/screens/IScreenHost.h"

class CMainLogic;
class CUserProfile;

// The screens and the player's profile on the application object: the
// main menu of the menu states, the message box, the current profile with
// its clocks, and the services the screens ask of the application.
class CScreenHooks : public IMainLogicHooks, public IScreenHost {
public:
    explicit CScreenHooks(CMainLogic& logic);
    // Defined out of line because CUserProfile is only declared here, and destroying the
    // unique_ptr needs the complete type.
    ~CScreenHooks() override;

    // ---- IMainLogicHooks ----
    void RunMainMenu(bool fadeIn, bool intro) override;
    void CloseMainMenu() override;
    int32_t RunMessageBox(const char16_t* textKey, const char16_t* captionKey, int32_t buttons,
                          uint32_t wndFlags) override;
    bool HasProfile() override { return m_pProfile != nullptr; }
    int32_t ProfileMode() override;
    bool IsSearchRunning() override;
    void CountMiss() override;
    void AdvanceProfileClocks(float dt, int32_t state) override;
    void ReleaseProfile() override;

    // ---- IScreenHost ----
    int32_t RunModalLoop(KV3::CGUIWndHandler3& screen) override;
    void FadeScreen(int32_t direction) override;
    int32_t ShowMessageBox(const char16_t* text, const char16_t* caption, int32_t buttons, uint32_t wndFlags) override;
    bool IsQuitting() override;
    void RequestQuit() override;
    void RestartFrameTimer() override;
    bool ChangeToDataFolder() override;
    CProfileStore& GetProfiles() override { return m_profiles; }
    // Lends the profile without giving up ownership; the pointer is dead once the current profile
    // is replaced or released.
    CUserProfile* PeekProfile() override { return m_pProfile.get(); }
    void SetCurrentPlayer(std::unique_ptr<CUserProfile> profile) override;
    bool ChoosePlayer(bool showScreen) override;
    bool StoreStoryProgress(const CGBookProgress& progress) override;
    KV3::CStrLocTable* PeekSettings() override;
    bool SaveSettings() override;
    bool CanUseWindowedMode() override;
    void SetCustomCursor(bool on) override;
    KV3::CLangXmlParser* PeekLanguages() override;
    const char16_t* GetLanguageFolder() override;
    void ApplyLanguageFolder(const char16_t* folder) override;
    bool TakeNoSoundCardFlag() override;
    void PlayIntroMovie() override;
    void BeginPlay() override;

    CGUIWndMain& MainMenu() { return m_menu; }

private:
    // Held by reference, so the logic must outlive this object.
    CMainLogic& m_logic;
    CProfileStore m_profiles;
    std::unique_ptr<CUserProfile> m_pProfile;
    // Declared last and so destroyed first, while the profile and the store still exist.
    CGUIWndMain m_menu;
};
