#pragma once
#include <cstdint>

#include "foundation/CGString.h"
#include "game/screens/CGameScreen.h"

// Asks for a new player's name: the edit field "edit_name", "btn_yes" (or
// "btn_ok") and "btn_no". Result 2 accepted, 4 No, 8 Escape. A player name
// must not be blank and must hold only letters and digits.
class CGUIWndEnterName : public CGameScreen {
public:
    static constexpr const char16_t* kWindowFile = u"wnd_entername.wnd";

    using CGameScreen::CGameScreen;

    // False when the window did not open (no loop ran).
    bool Run(KV3::CGUIManager3* gui);
    int32_t OnMessage(const KV3::CGUIMessage3& message) override;

    // Every unit a letter or digit (a space is neither).
    static bool IsAlphanumericName(const char16_t* name);
    // Empty, or only spaces and tabs.
    static bool IsBlankName(const char16_t* name);

    int32_t m_nResult = 0;
    KV3::CGString m_strName;

protected:
    // Opens the file, presets the edit field and the name, runs the loop.
    bool RunWindow(KV3::CGUIManager3* gui, const char16_t* file, const char16_t* preset);
    // Whether a name passes the checks beyond blankness.
    virtual bool NeedsAlphanumeric() const { return true; }

private:
    void Finish(int32_t result);
    void Accept();
};

// Asks for the pet's name: any characters, only not blank; preset with the
// localised text of a key (a name that is no key stays as it is). The
// stored name keeps the preset unless Yes or OK read the field.
class CGUIWndEnterNameSpek : public CGUIWndEnterName {
public:
    static constexpr const char16_t* kWindowFile = u"wnd_entername_spek.wnd";

    using CGUIWndEnterName::CGUIWndEnterName;

    bool Run(KV3::CGUIManager3* gui, const char16_t* preset);

protected:
    bool NeedsAlphanumeric() const override { return false; }
};
