#pragma once
#include <cstdint>

#include "game/hud/CHudScreen.h"

namespace KV3 {
class CGUIManager3;
}

// The in-game menu ("wnd_pause.wnd"): continue, options, achievements, the
// pet's name and leaving the level. Its caller reads the result: 1 go on
// playing, 2 save and return to the main menu.
class CGUIWndPause : public CHudScreen {
public:
    static constexpr const char16_t* kWindowFile = u"wnd_pause.wnd";
    static constexpr int32_t kContinue = 1;
    static constexpr int32_t kLeave = 2;

    explicit CGUIWndPause(IHudHost& host) : CHudScreen(host) {}

    void Run(KV3::CGUIManager3* gui);
    int32_t OnMessage(const KV3::CGUIMessage3& message) override;

    int32_t m_nResult = 0;

private:
    void Finish(int32_t result);
    void ShowAchievements();
    void ShowOptions();
    void NamePet();
    void AskLeave();
};
