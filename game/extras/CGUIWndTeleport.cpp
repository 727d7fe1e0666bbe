/*
 * Asks in a modal window whether to go to the place a hint points at. Run opens the window before
 * it looks for the target, because FindTarget picks the place from the window's own tab sheets,
 * and it starts the loop only when one fits. OnMessage then turns keys and buttons into an Answer,
 * whose result stays in m_nResult for the caller.
 */
#include "game/extras/CGUIWndTeleport.h"

#include <string>

#include "gui/CGUITabControl3.h"
#include "scene/CGLevel.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGUIMessageArray.h"

using namespace KV3;

CGUIWndTeleport::CGUIWndTeleport(IHudHost& host) : CHudScreen(host) {}

bool CGUIWndTeleport::FindTarget(const char16_t* framePath) {
    m_strTarget.Assign(u"");
    auto* tabs = dynamic_cast<CGUITabControl3*>(At(u"wnd_teleport\\tabctrl_locations"));
    if (!tabs || !framePath) return false;
    std::u16string path = framePath;
    // Each round drops the last path part, so the hinted frame itself is not tried. For "a1\b1\c1"
    // the sheets are "static_a1*b1" and then "static_a1", as sheet names carry "*" for the
    // backslash.
    for (auto cut = path.rfind(u'\\'); cut != std::u16string::npos && cut >= 2; cut = path.rfind(u'\\')) {
        path.resize(cut);
        std::u16string sheet = u"static_" + path;
        for (char16_t& unit : sheet) {
            if (unit == u'\\') unit = u'*';
        }
        if (!FindBelow(tabs, sheet.c_str())) continue;
        m_strTarget.Assign(path.c_str());
        tabs->SetActiveSheet(sheet.c_str());
        break;
    }
    if (!m_strTarget.IsNotEmpty()) return false;
    CGLevel* level = Level();
    CGCountedRef<CGLevelFrame> frame;
    if (level) frame.Adopt(level->FindFrame(m_strTarget.GetText()));
    // A frame that is not found does not block the question; the flags can refuse only a found
    // one.
    return !frame || ((frame->m_nFlags & kDiscovered) && !(frame->m_nFlags & kLockDiscover));
}

int32_t CGUIWndTeleport::Run(CGUIManager3* gui, const char16_t* framePath) {
    if (!OpenAndShow(gui, kWindowFile, kCentredDialog)) return 0;
    if (!FindTarget(framePath)) {
        m_strTarget.Assign(u"");
        return 0;
    }
    if (m_bScaleIn) ScaleIn(0.1f);
    PlaySound(u"win_appear");
    m_nResult = 0;
    const int32_t loop = RunLoop();
    Close();
    return loop;
}

void CGUIWndTeleport::Answer(int32_t result) {
    PlaySound(u"button_click");
    m_nResult = result;
    if (m_bScaleOutOnClose) {
        ScaleOut(true);
    } else {
        m_nOpenCount = 0;
    }
}

int32_t CGUIWndTeleport::OnMessage(const CGUIMessage3& message) {
    if (!PeekControl()) return 0;
    if (message.m_nMsgID == GUIMsg_KeyEsc) {
        if (m_nResult == 0) Answer(kEscape);
        return 1;
    }
    if (PressOnEnter(message, u"btn_yes")) return 1;
    // A nonzero result means the question is already answered, so further clicks are ignored.
    if (message.m_nMsgID != GUIMsg_Command || m_nResult != 0) return 0;
    if (IsControl(message, u"btn_yes")) Answer(kYes);
    if (IsControl(message, u"btn_no")) Answer(kNo);
    return m_nResult;
}
