#pragma once
#include "platform/os/Display.h"
#include "platform/os/Message.h"
#include "platform/os/PictureFit.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace plat {

// Window style bits. A window without caption or border bits is a bare
// rectangle; the thick frame makes it resizable; visible shows it.
constexpr uint32_t kStyleChild = 0x40000000;
constexpr uint32_t kStylePopup = 0x80000000;
constexpr uint32_t kStyleVisible = 0x10000000;
constexpr uint32_t kStyleBorder = 0x00800000;
constexpr uint32_t kStyleCaption = 0x00C00000;  // includes the border bit
constexpr uint32_t kStyleSysMenu = 0x00080000;
constexpr uint32_t kStyleThickFrame = 0x00040000;
constexpr uint32_t kStyleMinimizeBox = 0x00020000;
constexpr uint32_t kStyleMaximizeBox = 0x00010000;
constexpr uint32_t kStyleOverlappedWindow =
    kStyleCaption | kStyleSysMenu | kStyleThickFrame | kStyleMinimizeBox | kStyleMaximizeBox;

using WindowProcedure = std::function<void(const Message&)>;

struct WindowDesc {
    std::u16string title;
    int32_t clientWidth = 640;
    int32_t clientHeight = 480;
    uint32_t style = kStyleOverlappedWindow;
    WindowProcedure procedure;
};

// The application's window: an SDL window when there is a display
// (HasDisplay), otherwise a virtual window that keeps its sizes, style and
// mode as numbers and receives only the messages the program posts and
// those of its own placing and showing (Size, Move, Show).
// Positions and outer sizes include the frame of a captioned style.
class Window {
public:
    static std::unique_ptr<Window> Create(const WindowDesc& desc);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    bool IsVirtual() const;

    uint32_t Style() const { return m_style; }
    // Applies border, resizability and visibility of the style. A window it
    // shows gets MessageKind::Show (from the window system for a real one).
    void SetStyle(uint32_t style);

    int32_t ClientWidth() const;
    int32_t ClientHeight() const;
    // The outer rectangle on the screen, frame included.
    ScreenRect OuterRect() const;
    // Moves and sizes the outer rectangle; ignored while full screen.
    void Place(int32_t x, int32_t y, int32_t outerWidth, int32_t outerHeight);

    // The outer rectangle a window of the style needs around a client rectangle.
    ScreenRect AdjustRect(const ScreenRect& client, uint32_t style) const;

    // Full screen in a display mode of DisplayModes(), or over the desktop
    // without a mode change when mode is null. False when the mode cannot be set.
    bool EnterFullscreen(const DisplayMode* mode);
    void LeaveFullscreen();
    bool IsFullscreen() const { return m_fullscreen; }
    // The mode of the screen while full screen (the desktop's otherwise).
    DisplayMode FullscreenMode() const;

    void SetTitle(const std::u16string& title);
    // The smallest client size the user may drag the window to (0: no limit).
    void SetMinimumClientSize(int32_t width, int32_t height);
    int32_t MinimumClientWidth() const { return m_minClientWidth; }
    int32_t MinimumClientHeight() const { return m_minClientHeight; }
    void SetProcedure(WindowProcedure procedure) { m_procedure = std::move(procedure); }
    // Runs the window procedure with the message.
    void Deliver(const Message& message) const;

    // The size of the picture the drawing layer shows in the client area
    // (its back buffer), fitted there in proportion. Mouse positions from
    // the system are reported in the picture's pixels; 0 x 0 (the start)
    // reports client units.
    void SetPictureSize(int32_t width, int32_t height);
    // The picture's place in the client area as it is now.
    PictureFit ClientFit() const;

    // SDL's id of the window, 0 for a virtual one.
    uint32_t SdlId() const;
    // The SDL window (an SDL_Window*), null for a virtual one. For the
    // drawing layer only.
    void* SdlHandle() const { return m_sdl; }

private:
    Window() = default;
    WindowFrame FrameOf(uint32_t style) const;
    void PostShow();

    void* m_sdl = nullptr;
    uint32_t m_style = 0;
    ScreenRect m_outer;
    bool m_fullscreen = false;
    DisplayMode m_fullscreenMode;
    WindowProcedure m_procedure;
    int32_t m_minClientWidth = 0;
    int32_t m_minClientHeight = 0;
    int32_t m_pictureWidth = 0;
    int32_t m_pictureHeight = 0;
};

// True while the window exists.
bool IsWindow(const Window* window);

// The live window with SDL's id, or null.
Window* WindowFromSdlId(uint32_t id);

// Every live window, oldest first.
const std::vector<Window*>& LiveWindows();

}  // namespace plat
