#pragma once
#include <cstdint>

#include "foundation/CGString.h"
#include "game/hud/CHudScreen.h"

// The question of a teleport hint: the sheet of "tabctrl_locations" that
// pictures the nearest parent of the hinted frame, found by walking up its
// path, and Yes or No. Nothing is asked when no sheet pictures it or when
// that frame is not discovered or is locked.
class CGUIWndTeleport : public CHudScreen {
public:
    static constexpr const char16_t* kWindowFile = u"wnd_teleport.wnd";
    static constexpr uint32_t kDiscovered = 0x80000000u;
    static constexpr uint32_t kLockDiscover = 0x10000000u;

    explicit CGUIWndTeleport(IHudHost& host);

    // The loop's value, 0 at once without a target; the answer stays in
    // m_nResult and the frame in m_strTarget.
    int32_t Run(KV3::CGUIManager3* gui, const char16_t* framePath);
    int32_t OnMessage(const KV3::CGUIMessage3& message) override;

    int32_t m_nResult = 0;
    bool m_bScaleIn = true;
    bool m_bScaleOutOnClose = true;
    KV3::CGString m_strTarget;

private:
    bool FindTarget(const char16_t* framePath);
    void Answer(int32_t result);
};
