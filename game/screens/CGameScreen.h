#pragma once
#include <cstdint>

#include "gui/CGUIWndHandler3.h"
#include "scene/IUserHandler.h"

namespace KV3 {
class CGUIControl3;
class CGUIManager3;
class CGUIWnd3;
struct CGUIMessage3;
}  // namespace KV3
class IScreenHost;

// What the game's screens share: the host, opening and showing the window
// of a file, the sounds every button and dialog plays, the modal loop on
// the open count, exact comparison of control ids, and the transition
// check of the window. A screen whose window does not open runs no loop.
class CGameScreen : public KV3::CGUIWndHandler3 {
public:
    // Window flags of the screens.
    static constexpr uint32_t kModalTop = 0x3;
    static constexpr uint32_t kCentredModalTop = 0x80000003u;
    static constexpr uint32_t kCentredDialog = 0x80000007u;
    static constexpr uint32_t kCentredSystemDialog = 0x80000017u;
    // Button masks and answers of the message box.
    static constexpr int32_t kOk = 1;
    static constexpr int32_t kYes = 2;
    static constexpr int32_t kNo = 4;
    static constexpr int32_t kEscape = 8;

    explicit CGameScreen(IScreenHost& host);

    // The message's control id equals the name exactly.
    static bool IsControl(const KV3::CGUIMessage3& message, const char16_t* name);

protected:
    // Opens the window file with the flags and shows it; false (nothing
    // shown) when it does not open.
    bool OpenAndShow(KV3::CGUIManager3* gui, const char16_t* file, uint32_t flags);
    // Open count 1, then the host's modal loop.
    int32_t RunLoop();
    void PlaySound(const char16_t* name);
    void PlayVoice(const char16_t* name);
    // The window's direct child of that id, without a reference, or null.
    KV3::CGUIControl3* Child(const char16_t* id);
    // A fade or scale of the window is under way.
    bool IsWindowInTransition();
    // One dialog at a time: a dialog's own window (one the screen centres)
    // is hidden while its message box is up and shown again after it.
    int32_t MessageBox(const char16_t* text, const char16_t* caption, int32_t buttons = kOk,
                       uint32_t flags = kCentredDialog);
    // A dialog's window, shown: hides it and answers true (a window that was
    // shown before); false for a hidden window or a screen that is no dialog.
    bool HideDialog();
    void ShowWindow(bool show);
    // Enter (KeyReturn) presses the button of that ID: the window gets its
    // Command, which takes the button's own path. False for other messages.
    bool PressOnEnter(const KV3::CGUIMessage3& message, const char16_t* button);

    IScreenHost& m_host;
    KV3::CGUIManager3* m_pGUI = nullptr;
};

// The part of the screens that host a level of their own: a command-string
// event of the level presses the screen's button of that name.
class CLevelScreenHandler : public KV3::IUserHandler {
public:
    explicit CLevelScreenHandler(KV3::CGUICtrlHandler3& screen) : m_screen(screen) {}

    void HandleEvent(KV3::CGEvent* event) override;
    void OnHintInsideObject(KV3::CGLevelObject*, int32_t) override {}
    void OnMouseClickProcessed(uint32_t, float, float, uint32_t) override {}
    void OnHint(int32_t) override {}
    void OnExecPredicate(KV3::CGProduction*) override {}
    void OnActiveFrameChanged(KV3::CGLevelFrame*) override {}
    void OnLogicStateChanged(KV3::CGLogicVM*) override {}

protected:
    ~CLevelScreenHandler() = default;

private:
    KV3::CGUICtrlHandler3& m_screen;
};
