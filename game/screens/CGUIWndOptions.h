#pragma once
#include <cstdint>

#include "game/screens/CGameScreen.h"

// Volumes, full screen, wide-screen correction and the custom cursor; every
// change is applied and the settings saved at once.
class CGUIWndOptions : public CGameScreen {
public:
    static constexpr const char16_t* kWindowFile = u"wnd_options.wnd";
    // Slider positions at or below this are silence.
    static constexpr float kSilentBelow = 0.0155f;

    using CGameScreen::CGameScreen;

    int32_t Run(KV3::CGUIManager3* gui);
    int32_t OnMessage(const KV3::CGUIMessage3& message) override;

    int32_t m_nClosing = 0;

private:
    void ShowDeviceSettings();
    bool OnSlider(const KV3::CGUIMessage3& message);
    bool OnCommand(const KV3::CGUIMessage3& message);
    void SwitchScreenMode(bool fullScreen);
    void StoreFlag(const char16_t* key, bool on);
};
