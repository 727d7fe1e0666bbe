#pragma once
#include <cstdint>

#include "game/screens/CGameScreen.h"

// The game's own message box: a caption, a localised text and the buttons
// the mask names ("btn_ok" 1, "btn_yes" 2, "btn_no" 4). The answer is the
// button's bit, 8 for Escape (also with only OK shown), 0 when the window
// did not open.
class CGUIWndMessageBox : public CGameScreen {
public:
    static constexpr const char16_t* kWindowFile = u"wnd_msgbox.wnd";

    using CGameScreen::CGameScreen;

    // The screen's answer; 0 at once without a GUI manager, a text key or
    // the window.
    int32_t Run(int32_t buttons, KV3::CGUIManager3* gui, const char16_t* caption, const char16_t* text,
                uint32_t wndFlags);
    int32_t OnMessage(const KV3::CGUIMessage3& message) override;

    // Builds the box with both flags set and runs it: the application's
    // message box.
    static int32_t Show(IScreenHost& host, KV3::CGUIManager3* gui, const char16_t* text, const char16_t* caption,
                        int32_t buttons, uint32_t wndFlags);

    int32_t m_nResult = 0;
    bool m_bScaleIn = false;
    bool m_bScaleOutOnClose = false;

private:
    void Answer(int32_t result);

    // The button mask the box shows.
    int32_t m_nButtons = 0;
};
