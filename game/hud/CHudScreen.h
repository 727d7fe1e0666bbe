#pragma once
#include <cstdint>

#include "game/hud/IHudHost.h"
#include "game/screens/CGameScreen.h"

namespace KV3 {
class CGUIControl3;
class CGLevel;
}  // namespace KV3
class CUserProfile;

// What the in-game screens share over the screen frame: the application
// host with the level services, and finding controls of the open window by
// backslash path (the window's ID first) or by ID anywhere below it.
class CHudScreen : public CGameScreen {
public:
    // Centred, modal and topmost (the loading screens, the hint message).
    static constexpr uint32_t kCentredModalTop = 0x80000003u;

    explicit CHudScreen(IHudHost& host) : CGameScreen(host.GetScreenHost()), m_hud(host) {}

    // The control at the path inside the open window, without a reference
    // (the window holds it), or null.
    KV3::CGUIControl3* At(const char16_t* path) const;
    // The first control of that ID at any depth below the window, without a
    // reference, or null.
    KV3::CGUIControl3* Find(const char16_t* id) const;
    static KV3::CGUIControl3* FindBelow(KV3::CGUIControl3* parent, const char16_t* id);

    // Sets (on) or clears one GUI flag of the control; nothing for null.
    static void SwitchGUIFlag(KV3::CGUIControl3* control, uint32_t flag, bool on);

protected:
    // State flag Disabled cleared (on) or set, for the control at the path.
    void EnableAt(const char16_t* path, bool on) const;
    // The Visible flag of the control at the path.
    void ShowAt(const char16_t* path, bool show) const;
    // The command sender at the path (or of that ID) fires its on or off list.
    void FireCommand(const char16_t* pathOrID, bool on) const;
    CUserProfile* Profile() { return m_host.PeekProfile(); }
    KV3::CGLevel* Level() { return m_hud.PeekPlayedLevel(); }
    void DetachCursorObject();

    IHudHost& m_hud;
};
