/*
 * Puts up one modal box and reduces its buttons, Enter and Escape to a single result code. Run
 * fills the window and then blocks in the modal loop; while it blocks, OnMessage picks the answer
 * and Answer stores it in m_nResult and starts the closing. A non-zero m_nResult also serves as
 * the "already answered" mark, so the first answer stands.
 */
#include "game/screens/CGUIWndMessageBox.h"

#include "gui/CGUIManager3.h"
#include "gui/CGUIStaticText3.h"
#include "render/CGImgFontR.h"
#include "scene/CGUIMessageArray.h"

using namespace KV3;

// The caller gets m_nResult and not Run's value, because Run hands back what the modal loop
// returned.
int32_t CGUIWndMessageBox::Show(IScreenHost& host, CGUIManager3* gui, const char16_t* text, const char16_t* caption,
                                int32_t buttons, uint32_t wndFlags) {
    CGUIWndMessageBox box(host);
    box.m_bScaleIn = true;
    box.m_bScaleOutOnClose = true;
    box.Run(buttons, gui, caption, text, wndFlags);
    return box.m_nResult;
}

int32_t CGUIWndMessageBox::Run(int32_t buttons, CGUIManager3* gui, const char16_t* caption, const char16_t* text,
                               uint32_t wndFlags) {
    if (!gui || !text || !OpenAndShow(gui, kWindowFile, wndFlags)) return 0;
    if (CGUIControl3* captionText = Child(u"stext_caption")) captionText->SetText(caption);
    if (auto* body = dynamic_cast<CGUIStaticText3*>(Child(u"stext_msgbox"))) {
        CGCountedRef<CGImgFontR> font;
        font.Adopt(gui->GetFont(u"Font_big"));
        body->SetFont(font.Peek());
        body->SetLocalizedText(gui->Localize(text));
    }
    CGUIControl3* window = PeekControl();
    m_nButtons = buttons;
    window->ShowChild(u"btn_ok", (buttons & kOk) != 0);
    window->ShowChild(u"btn_yes", (buttons & kYes) != 0);
    window->ShowChild(u"btn_no", (buttons & kNo) != 0);
    if (m_bScaleIn) ScaleIn(0.1f);
    PlaySound(u"win_appear");
    // This must be zero before the loop starts: OnMessage drops Escape and button commands while a
    // result is stored.
    m_nResult = 0;
    const int32_t loop = RunLoop();
    Close();
    return loop;
}

void CGUIWndMessageBox::Answer(int32_t result) {
    PlaySound(u"button_click");
    m_nResult = result;
    if (m_bScaleOutOnClose) {
        ScaleOut(true);
    } else {
        // Without the scale-out, clearing the count that RunLoop set to 1 is what ends the loop.
        m_nOpenCount = 0;
    }
}

int32_t CGUIWndMessageBox::OnMessage(const CGUIMessage3& message) {
    if (!PeekControl()) return 0;
    if (message.m_nMsgID == GUIMsg_KeyEsc) {
        if (m_nResult == 0) Answer(kEscape);
        return 1;
    }
    // Enter presses the box's positive button: OK, else Yes.
    const char16_t* positive = (m_nButtons & kOk) ? u"btn_ok" : (m_nButtons & kYes) ? u"btn_yes" : nullptr;
    if (positive && PressOnEnter(message, positive)) return 1;
    if (message.m_nMsgID != GUIMsg_Command || m_nResult != 0) return 0;
    static constexpr struct {
        const char16_t* id;
        int32_t result;
    } kButtons[] = {{u"btn_ok", kOk}, {u"btn_yes", kYes}, {u"btn_no", kNo}};
    for (const auto& button : kButtons) {
        if (!IsControl(message, button.id)) continue;
        Answer(button.result);
        return button.result;
    }
    return 0;
}
