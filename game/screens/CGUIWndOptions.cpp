/*
 * Lets the player change volumes and display settings, applying each change to the running sound
 * manager, renderer or host and storing it through the host's settings table. Run first loads the
 * controls from the live state and then enters the modal loop, where OnMessage sends slider
 * messages to OnSlider and button or checkbox commands to OnCommand. m_nClosing is shared by the
 * closing paths: once it is set, further commands are ignored while the window goes away.
 */
#include "game/screens/CGUIWndOptions.h"

#include <bit>

#include "audio/CGSndManager.h"
#include "foundation/CStrLocTable.h"
#include "game/screens/IScreenHost.h"
#include "gui/CGUIManager3.h"
#include "gui/CGUIRangeCtrl3.h"
#include "render/CGERenderer.h"
#include "scene/CGUIMessageArray.h"

using namespace KV3;

namespace {

// One row ties a slider's control id to its sound group and to the settings key its volume is
// stored under. Run and OnSlider both walk the same table, so a new slider needs only a new row
// here, unless it should also play a sample on release.
struct SliderGroup {
    const char16_t* id;
    int32_t group;
    const char16_t* key;
};
constexpr SliderGroup kSliders[] = {
    {u"range_music", 1, u"SoundMusic"}, {u"range_sound", 2, u"SoundFX"}, {u"range_voices", 4, u"SoundVoice"}};

// The first argument of ModifyStateFlags names the bits to set and the second the bits to clear,
// so exactly one of the two carries the Checked bit. A null box is accepted, which lets callers
// pass the result of Child directly.
void SetChecked(CGUIControl3* box, bool on) {
    if (box) box->ModifyStateFlags(on ? GUICtrlState_Checked : 0u, on ? 0u : GUICtrlState_Checked);
}

}  // namespace

int32_t CGUIWndOptions::Run(CGUIManager3* gui) {
    if (!OpenAndShow(gui, kWindowFile, kCentredSystemDialog)) return 0;
    if (CGSndManager* sound = gui->PeekSoundManager()) {
        // The positions come from the volumes in force and not from the stored settings. A slider
        // absent from the window file, or of another control type, fails the cast and is skipped.
        for (const SliderGroup& slider : kSliders) {
            if (auto* range = dynamic_cast<CGUIRangeCtrl3*>(Child(slider.id))) {
                range->SetPosition(sound->GetGroupVolume(slider.group));
            }
        }
    }
    ShowDeviceSettings();
    PlaySound(u"win_appear");
    ScaleIn(0.1f);
    // Reset before the loop, since a value left from an earlier run would make OnMessage refuse
    // every command.
    m_nClosing = 0;
    const int32_t loop = RunLoop();
    Close();
    return loop;
}

// The boxes show the renderer's settings; set without their messages.
void CGUIWndOptions::ShowDeviceSettings() {
    // m_pGUI needs no check here: Run calls this only after OpenAndShow has succeeded, which
    // requires a non-null manager.
    CGERenderer* renderer = m_pGUI->PeekRenderer();
    if (!renderer) return;
    const CGERDeviceSettings& settings = renderer->GetSettings();
    SetChecked(Child(u"chkbox_fullscr"), !settings.blWindowed);
    SetChecked(Child(u"chkbox_widescr"), settings.blWideScreenCorrection != 0);
    // The box still shows the stored correction on a display that is not wide, but the player
    // cannot change it there.
    if (CGUIControl3* wide = Child(u"chkbox_widescr"); wide && !settings.blWideDisplay) {
        wide->ModifyStateFlags(GUICtrlState_Disabled, 0);
    }
    SetChecked(Child(u"chkbox_cursor"), settings.blCustomCursor != 0);
}

int32_t CGUIWndOptions::OnMessage(const CGUIMessage3& message) {
    if (!PeekControl()) return 0;
    switch (message.m_nMsgID) {
        case GUIMsg_KeyEsc:
            // Escape is consumed during a fade or scale, so it cannot start a second scale-out on
            // top of one under way.
            if (m_nClosing || IsWindowInTransition()) return 1;
            PlaySound(u"button_click");
            ScaleOut(true);
            m_nClosing = 1;
            return 1;
        case GUIMsg_CloseWnd:
            m_nOpenCount = 0;
            m_nClosing = 1;
            return 1;
        // Enter does not close the window here; it posts the command of "btn_ok", which comes back
        // through OnCommand.
        case GUIMsg_KeyReturn: return PressOnEnter(message, u"btn_ok") ? 1 : 0;
        case GUIMsg_RangeCtrlChangePos:
        case GUIMsg_RangeCtrlChangePosMouseUp: return OnSlider(message) ? 1 : 0;
        case GUIMsg_Command: return !m_nClosing && OnCommand(message) ? 1 : 0;
        default: return 0;
    }
}

bool CGUIWndOptions::OnSlider(const CGUIMessage3& message) {
    // The slider's position travels as the raw bits of a float in the integer flags, so it has to
    // be reinterpreted and not converted: 0x3F000000 gives 0.5, where a numeric cast would give
    // about a billion.
    float value = std::bit_cast<float>(message.m_nFlags);
    // A position of 0.01 is applied and stored as exactly 0, while 0.02 is kept as it is.
    if (value <= kSilentBelow) value = 0.0f;
    for (const SliderGroup& slider : kSliders) {
        if (!IsControl(message, slider.id)) continue;
        if (CGSndManager* sound = m_pGUI->PeekSoundManager()) sound->SetGroupVolume(slider.group, value);
        if (CStrLocTable* settings = m_host.PeekSettings()) settings->SetFloat(slider.key, value);
        // The volume follows the slider during the drag, but the sample sounds only when the mouse
        // is released, after the new volume has been set, so it is heard at that level. Music has
        // no sample.
        if (message.m_nMsgID == GUIMsg_RangeCtrlChangePosMouseUp && slider.group == 2) PlaySound(u"volume");
        if (message.m_nMsgID == GUIMsg_RangeCtrlChangePosMouseUp && slider.group == 4) PlayVoice(u"volume_voice");
        m_host.SaveSettings();
        return true;
    }
    return false;
}

void CGUIWndOptions::StoreFlag(const char16_t* key, bool on) {
    if (CStrLocTable* settings = m_host.PeekSettings()) settings->SetInt(key, on ? 1 : 0);
}

bool CGUIWndOptions::OnCommand(const CGUIMessage3& message) {
    const bool checked = message.m_nFlags != 0;
    CGERenderer* renderer = m_pGUI ? m_pGUI->PeekRenderer() : nullptr;
    if (IsControl(message, u"btn_ok")) {
        PlaySound(u"button_click");
        ScaleOut(true);
        m_nClosing = 1;
        return true;
    }
    if (IsControl(message, u"btn_about")) {
        PlaySound(u"button_click");
        m_host.RunAboutScreen();
        return true;
    }
    if (IsControl(message, u"chkbox_fullscr")) {
        SwitchScreenMode(checked);
    } else if (IsControl(message, u"chkbox_widescr")) {
        StoreFlag(u"WideScreenCorrection", checked);
        if (renderer) renderer->SetWideScreenCorrection(checked);
    } else if (IsControl(message, u"chkbox_cursor")) {
        StoreFlag(u"CustomMouseCursor", checked);
        m_host.SetCustomCursor(checked);
    } else {
        return false;
    }
    // Only the three checkboxes get here; the buttons have returned above and an unknown control
    // has returned false, so neither causes a save.
    m_host.SaveSettings();
    return true;
}

// The stored windowed flag is the renderer's after the switch, so a refused
// switch leaves the setting as the screen really is.
void CGUIWndOptions::SwitchScreenMode(bool fullScreen) {
    CGERenderer* renderer = m_pGUI ? m_pGUI->PeekRenderer() : nullptr;
    if (fullScreen) {
        if (renderer) renderer->SwitchToFullscreen();
    } else if (m_host.CanUseWindowedMode()) {
        if (renderer) renderer->SwitchToWindowed();
    } else {
        // Windowed mode is not available, so the tick the player has just removed is put back
        // before the warning appears.
        SetChecked(Child(u"chkbox_fullscr"), true);
        MessageBox(u"msgLowResError", u"MsgBoxCap_warning", kOk, kCentredSystemDialog);
    }
    if (renderer) StoreFlag(u"WindowedScreenMode", renderer->GetSettings().blWindowed != 0);
}
