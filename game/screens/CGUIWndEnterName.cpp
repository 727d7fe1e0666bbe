/*
 * Runs the modal name dialogs for the player and the pet. Both Run methods go through RunWindow,
 * whose loop delivers messages to OnMessage; Accept checks the typed text and Finish closes the
 * window. While m_nResult is 0 the question is still open, and a rejected name leaves it so.
 */
#include "game/screens/CGUIWndEnterName.h"

#include "gui/CGUIControl3.h"
#include "gui/CGUIManager3.h"
#include "platform/os/CharClass.h"
#include "scene/CGUIMessageArray.h"

using namespace KV3;

// An empty name passes here and null fails, so Accept tests for blankness first.
bool CGUIWndEnterName::IsAlphanumericName(const char16_t* name) {
    if (!name) return false;
    for (const char16_t* unit = name; *unit; ++unit) {
        if (!plat::IsAlphaNumericUnit(*unit)) return false;
    }
    return true;
}

bool CGUIWndEnterName::IsBlankName(const char16_t* name) {
    if (!name) return true;
    for (const char16_t* unit = name; *unit; ++unit) {
        if (*unit != u' ' && *unit != u'\t') return false;
    }
    return true;
}

bool CGUIWndEnterName::Run(CGUIManager3* gui) { return RunWindow(gui, kWindowFile, u""); }

// The preset is looked up as a key only when there is a GUI manager; a null text becomes an empty
// field.
bool CGUIWndEnterNameSpek::Run(CGUIManager3* gui, const char16_t* preset) {
    const char16_t* text = gui && preset ? gui->Localize(preset) : preset;
    return RunWindow(gui, kWindowFile, text ? text : u"");
}

// True only says that the loop ran, even after No or Escape; the answer is in m_nResult.
bool CGUIWndEnterName::RunWindow(CGUIManager3* gui, const char16_t* file, const char16_t* preset) {
    if (!OpenAndShow(gui, file, kCentredDialog)) return false;
    // A copy: the preset may live in a table the edit field changes nothing of,
    // but it must outlive the calls below.
    const CGString text(preset);
    PeekControl()->SetChildText(u"edit_name", text.GetText());
    PlaySound(u"win_appear");
    m_strName.Assign(text.GetText());
    m_nResult = 0;
    ScaleIn(0.1f);
    RunLoop();
    Close();
    return true;
}

void CGUIWndEnterName::Finish(int32_t result) {
    m_nResult = result;
    ScaleOut(true);
}

// For a player, "Ann 2" is refused because of its space, while the pet's window accepts it. After
// a warning the function returns without Finish, so the player can edit the text and try again.
void CGUIWndEnterName::Accept() {
    PlaySound(u"button_click");
    m_strName.Assign(PeekControl()->GetChildText(u"edit_name"));
    if (IsBlankName(m_strName.GetText())) {
        MessageBox(u"guiname_msg_EmptyName", u"MsgBoxCap_warning");
        return;
    }
    if (NeedsAlphanumeric() && !IsAlphanumericName(m_strName.GetText())) {
        MessageBox(u"guiname_msg_NonAlphanumChars", u"MsgBoxCap_warning");
        return;
    }
    Finish(kYes);
}

int32_t CGUIWndEnterName::OnMessage(const CGUIMessage3& message) {
    if (!PeekControl()) return 0;
    switch (message.m_nMsgID) {
        case GUIMsg_KeyEsc:
            // Escape is swallowed without effect once an answer is set or while the window is
            // still animating.
            if (m_nResult != 0 || IsWindowInTransition()) return 1;
            PlaySound(u"button_click");
            Finish(kEscape);
            return 1;
        case GUIMsg_KeyReturn:
            // Return goes through the button's own command, so it meets the same m_nResult check
            // and the same validation as a click.
            PostToControl(u"btn_yes", GUIMsg_Command, GUISysCmd_None, nullptr, 0);
            return 1;
        case GUIMsg_Command: break;
        default: return 0;
    }
    if (m_nResult != 0) return 0;
    if (IsControl(message, u"btn_no")) {
        PlaySound(u"button_click");
        Finish(kNo);
        return 1;
    }
    if (IsControl(message, u"btn_yes") || IsControl(message, u"btn_ok")) {
        Accept();
        return 1;
    }
    return 0;
}
