// The window procedure: window messages into calls on the application object.
#include "game/CMainLogic.h"
#include "game/MainLoop.h"
#include "platform/os/MessageWords.h"
#include "render/CGERCursorList.h"
#include "render/CGERenderer.h"

using namespace KV3;

namespace {

// Records the pointer position whether or not input is blocked, so the position stays current
// during a block. The cursor list takes it when the renderer has one, otherwise the renderer keeps
// it itself.
void RecordMouse(CMainLogic& logic, const plat::Message& message) {
    if (!logic.g_pRenderer) return;
    if (CGERCursorList* cursors = logic.g_pRenderer->GetCursorList()) {
        cursors->OnMouseMove(message.x, message.y);
    } else {
        logic.g_pRenderer->SetMousePos(message.x, message.y);
    }
}

// A press or release that comes during an input block is dropped, but only after its position was
// recorded. Buttons other than left and right also stop at the position.
void OnButton(CMainLogic& logic, const plat::Message& message, bool down) {
    RecordMouse(logic, message);
    if (logic.g_bInputBlocked) return;
    // The button word holds the buttons down after the message.
    const uint32_t buttons = plat::MouseButtonWord(message.modifiers);
    if (message.button == plat::MouseButton::Left) {
        down ? logic.OnMouseLBtnDown(message.x, message.y, buttons)
             : logic.OnMouseLBtnUp(message.x, message.y, buttons);
    } else if (message.button == plat::MouseButton::Right) {
        down ? logic.OnMouseRBtnDown(message.x, message.y, buttons)
             : logic.OnMouseRBtnUp(message.x, message.y, buttons);
    }
}

}  // namespace

void MainWndProc(const plat::Message& message) {
    // A message that finds no application object is ignored.
    if (!g_pMainLogic) return;
    CMainLogic& logic = *g_pMainLogic;
    switch (message.kind) {
        // Closing, sizing and activation do not ask for the input block, so the window still
        // answers to them while it holds. A size message that comes without a GUI manager is
        // skipped.
        case plat::MessageKind::Close:
            logic.OnClose();
            break;
        case plat::MessageKind::Size:
            if (logic.g_pGUIManager) logic.OnWindowSized();
            break;
        case plat::MessageKind::Activate:
            logic.OnActivate(message.active);
            break;
        case plat::MessageKind::MouseMove:
            RecordMouse(logic, message);
            if (!logic.g_bInputBlocked) {
                logic.OnMouseMove(message.x, message.y, plat::MouseButtonWord(message.modifiers));
            }
            break;
        // Without double-click messages in the window class the second press
        // of a double click is a plain press.
        case plat::MessageKind::ButtonDown:
        case plat::MessageKind::DoubleClick:
            OnButton(logic, message, true);
            break;
        case plat::MessageKind::ButtonUp:
            OnButton(logic, message, false);
            break;
        case plat::MessageKind::KeyDown:
            // Keys and characters test the block here themselves, as OnButton does for the
            // buttons.
            if (!logic.g_bInputBlocked) logic.OnKeyDown(message.key, 1, plat::KeyFlagsWord(message));
            break;
        case plat::MessageKind::Char:
            if (!logic.g_bInputBlocked) logic.OnChar(message.character, 1, 0);
            break;
        default:
            break;
    }
}
