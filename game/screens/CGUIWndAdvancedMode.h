#pragma once
#include <cstdint>

#include "game/screens/CGameScreen.h"

// The difficulty asked for when a player starts the game for the first
// time: three grouped check boxes, OK and cancel. The caller presets the
// result -1 and the mode 0 and stores the mode on result 1; 0 is cancel,
// -1 Escape. Nothing is handled while no player is current.
class CGUIWndAdvancedMode : public CGameScreen {
public:
    static constexpr const char16_t* kWindowFile = u"wnd_mode.wnd";

    using CGameScreen::CGameScreen;

    int32_t Run(KV3::CGUIManager3* gui);
    int32_t OnMessage(const KV3::CGUIMessage3& message) override;

    int32_t m_nResult = -1;
    int32_t m_nMode = 0;

private:
    bool IsChecked(const char16_t* id);
    void Finish(int32_t result);
};
