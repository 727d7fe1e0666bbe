#pragma once
#include <cstdint>

#include "game/hud/CHudScreen.h"

namespace KV3 {
class CGUIManager3;
}

// The closing page of the story ("wnd_survey_screen.wnd"): shown modally
// after a fade from black; Escape or "btn_ok" ends it, the screen fades to
// black and the game quits. Without its window nothing is shown and the
// game goes on.
class CGUIWndSurvey : public CHudScreen {
public:
    static constexpr const char16_t* kWindowFile = u"wnd_survey_screen.wnd";
    static constexpr uint32_t kWindowFlags = 11;

    explicit CGUIWndSurvey(IHudHost& host) : CHudScreen(host) {}

    // The loop's result (1 OK, 8 Escape); 0 when the window did not open.
    int32_t Run(KV3::CGUIManager3* gui);
    int32_t OnMessage(const KV3::CGUIMessage3& message) override;
    bool Opened() const { return m_bOpened; }

    int32_t m_nResult = 0;

private:
    bool m_bOpened = false;
};
