#pragma once
#include <cstdint>

#include "foundation/CGString.h"
#include "game/screens/CGameScreen.h"

// The choice of the language folder among the listed languages. The caller
// presets the folder name with the one in use and applies the name the
// screen leaves; Escape keeps the preset, OK takes the selected language's
// folder (empty without one).
class CGUIWndLanguage : public CGameScreen {
public:
    static constexpr const char16_t* kWindowFile = u"wnd_language.wnd";

    using CGameScreen::CGameScreen;

    int32_t Run(KV3::CGUIManager3* gui);
    int32_t OnMessage(const KV3::CGUIMessage3& message) override;

    bool m_bClosing = false;
    KV3::CGString m_strFolder;

private:
    // The last language whose folder equals the preset (a language without
    // a folder, or any one without a preset, counts as equal); -1 for none.
    int32_t PresetLine() const;
};
