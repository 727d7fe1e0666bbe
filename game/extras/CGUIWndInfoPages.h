#pragma once
#include <cstdint>

#include "game/extras/IExtrasHost.h"
#include "game/hud/CHudScreen.h"

// Full-screen pages that fade in from black. Window flags: modal, topmost,
// view only (and system-topmost for the achievements).
constexpr uint32_t kPageFlags = 11;
constexpr uint32_t kTopPageFlags = 27;

// The player's achievements as a level of its own ("level_back"): one
// level variable per achievement, 1 when earned. Escape or "btn_ok" fade to
// black and leave the screen black for the caller.
class CGUIWndAchievements : public CHudScreen, public CLevelScreenHandler {
public:
    static constexpr const char16_t* kWindowFile = u"wnd_achievements.wnd";

    explicit CGUIWndAchievements(IHudHost& host);
    int32_t Run(KV3::CGUIManager3* gui);
    int32_t OnMessage(const KV3::CGUIMessage3& message) override;
};

// The maker's other games: each buy button opens the address of its key.
class CGUIWndMoreGames : public CHudScreen {
public:
    static constexpr const char16_t* kWindowFile = u"wnd_moregames.wnd";

    explicit CGUIWndMoreGames(IExtrasHost& host);
    int32_t Run(KV3::CGUIManager3* gui);
    int32_t OnMessage(const KV3::CGUIMessage3& message) override;

    int32_t m_nResult = 0;

private:
    IExtrasHost& m_extras;
};

// The credits: Escape gives 8, "btn_back" 1.
class CGUIWndAbout : public CHudScreen {
public:
    static constexpr const char16_t* kWindowFile = u"wnd_about.wnd";

    explicit CGUIWndAbout(IHudHost& host);
    int32_t Run(KV3::CGUIManager3* gui);
    int32_t OnMessage(const KV3::CGUIMessage3& message) override;

    int32_t m_nResult = 0;
};
