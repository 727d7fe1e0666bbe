/*
 * Runs one window interface over two backings: an SDL window, or plain numbers when there is no
 * display. The choice falls once, in Create, and from then on a null SDL handle marks the virtual
 * kind. Real windows ask SDL for their current sizes, while virtual ones work them out from the
 * stored outer rectangle, frame and full-screen mode, and post their own Show, Size and Move
 * messages to the queue. A registry of live windows, shared by all lookups, is filled by Create
 * and emptied by the destructor.
 */
#include "platform/os/Window.h"

#include "platform/os/MessageQueue.h"
#include "platform/os/Text.h"
#include "platform/os/WindowBackground.h"

#include <SDL.h>

#include <algorithm>

namespace plat {
namespace {

// The pointers do not own their windows. Each entry must leave before its window is gone, which
// the destructor sees to.
std::vector<Window*>& Registry() {
    static std::vector<Window*> windows;
    return windows;
}

SDL_Window* Sdl(void* handle) { return static_cast<SDL_Window*>(handle); }

// The caption bits include the border bit, so a captioned style counts as framed too.
bool HasFrame(uint32_t style) { return (style & kStyleBorder) != 0; }

uint32_t SdlFlags(uint32_t style) {
    uint32_t flags = SDL_WINDOW_OPENGL;
    flags |= (style & kStyleVisible) ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    if (!HasFrame(style)) flags |= SDL_WINDOW_BORDERLESS;
    if (style & kStyleThickFrame) flags |= SDL_WINDOW_RESIZABLE;
    return flags;
}

void PostToWindow(Window* window, MessageKind kind, int32_t x, int32_t y) {
    Message message;
    message.kind = kind;
    message.window = window;
    message.x = x;
    message.y = y;
    PostMessage(message);
}

}  // namespace

std::unique_ptr<Window> Window::Create(const WindowDesc& desc) {
    if (desc.clientWidth <= 0 || desc.clientHeight <= 0) return nullptr;
    std::unique_ptr<Window> window(new Window());
    window->m_style = desc.style;
    window->m_procedure = desc.procedure;
    if (HasDisplay()) {
        const std::string title = Utf16ToUtf8(desc.title);
        window->m_sdl = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                         desc.clientWidth, desc.clientHeight, SdlFlags(desc.style));
        // Returning here destroys the half-made object; its destructor copes with a null handle
        // and with not being registered.
        if (window->m_sdl == nullptr) return nullptr;
        SetBlackWindowBackground(window->m_sdl);
    } else {
        const ScreenRect area = GetVirtualDisplay().workArea;
        // Centres the client area, not the outer rectangle: 640 x 480 in a work area of 1920 x
        // 1040 at the origin gives left 640 and top 280, and AdjustRect then adds the frame
        // outwards.
        const int32_t left = area.left + (area.Width() - desc.clientWidth) / 2;
        const int32_t top = area.top + (area.Height() - desc.clientHeight) / 2;
        window->m_outer = window->AdjustRect(
            ScreenRect{left, top, left + desc.clientWidth, top + desc.clientHeight}, desc.style);
        if (desc.style & kStyleVisible) window->PostShow();
    }
    // Registered last, so a failed creation leaves no entry behind.
    Registry().push_back(window.get());
    return window;
}

// A virtual window tells of its showing as a window system tells of a real
// one's, with the client size it shows at.
void Window::PostShow() { PostToWindow(this, MessageKind::Show, ClientWidth(), ClientHeight()); }

Window::~Window() {
    auto& windows = Registry();
    windows.erase(std::remove(windows.begin(), windows.end(), this), windows.end());
    if (m_sdl != nullptr) SDL_DestroyWindow(Sdl(m_sdl));
}

bool Window::IsVirtual() const { return m_sdl == nullptr; }

void Window::SetStyle(uint32_t style) {
    // Must be worked out before m_style is overwritten. Only the step from hidden to visible posts
    // Show; applying a visible style again posts nothing.
    const bool shows = (style & kStyleVisible) && !(m_style & kStyleVisible);
    m_style = style;
    if (IsVirtual()) {
        if (shows) PostShow();
        return;
    }
    SDL_SetWindowBordered(Sdl(m_sdl), HasFrame(style) ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowResizable(Sdl(m_sdl), (style & kStyleThickFrame) ? SDL_TRUE : SDL_FALSE);
    if (style & kStyleVisible) {
        SDL_ShowWindow(Sdl(m_sdl));
    } else {
        SDL_HideWindow(Sdl(m_sdl));
    }
}

// SDL can measure only the frame the window has now. For a framed style asked of a frameless
// window, for a virtual window, or when SDL cannot tell, the virtual display's frame sizes stand
// in.
WindowFrame Window::FrameOf(uint32_t style) const {
    if (!HasFrame(style)) return WindowFrame{};
    if (!IsVirtual() && HasFrame(m_style)) {
        WindowFrame frame;
        if (SDL_GetWindowBordersSize(Sdl(m_sdl), &frame.top, &frame.left, &frame.bottom, &frame.right) == 0) {
            return frame;
        }
    }
    return GetVirtualDisplay().frame;
}

int32_t Window::ClientWidth() const {
    if (IsVirtual()) {
        if (m_fullscreen) return m_fullscreenMode.width;
        const WindowFrame frame = FrameOf(m_style);
        return std::max(0, m_outer.Width() - frame.left - frame.right);
    }
    int w = 0, h = 0;
    SDL_GetWindowSize(Sdl(m_sdl), &w, &h);
    return w;
}

int32_t Window::ClientHeight() const {
    if (IsVirtual()) {
        if (m_fullscreen) return m_fullscreenMode.height;
        const WindowFrame frame = FrameOf(m_style);
        return std::max(0, m_outer.Height() - frame.top - frame.bottom);
    }
    int w = 0, h = 0;
    SDL_GetWindowSize(Sdl(m_sdl), &w, &h);
    return h;
}

ScreenRect Window::OuterRect() const {
    if (IsVirtual()) {
        if (m_fullscreen) return ScreenRect{0, 0, m_fullscreenMode.width, m_fullscreenMode.height};
        return m_outer;
    }
    int x = 0, y = 0;
    SDL_GetWindowPosition(Sdl(m_sdl), &x, &y);
    // SDL reports the corner of the client area, so the frame is added around it to get the outer
    // rectangle.
    return AdjustRect(ScreenRect{x, y, x + ClientWidth(), y + ClientHeight()}, m_style);
}

void Window::Place(int32_t x, int32_t y, int32_t outerWidth, int32_t outerHeight) {
    if (m_fullscreen) return;
    const WindowFrame frame = FrameOf(m_style);
    // The client size is kept at 1 or more even when the frame takes up the whole outer size. With
    // a frame of 8 at left, right and bottom and 31 on top, an outer 656 x 519 leaves 640 x 480.
    const int32_t clientWidth = std::max(1, outerWidth - frame.left - frame.right);
    const int32_t clientHeight = std::max(1, outerHeight - frame.top - frame.bottom);
    if (!IsVirtual()) {
        SDL_SetWindowSize(Sdl(m_sdl), clientWidth, clientHeight);
        // SDL positions the client area, so the corner moves in by the frame: with that same
        // frame, an outer corner at 100, 50 becomes 108, 81.
        SDL_SetWindowPosition(Sdl(m_sdl), x + frame.left, y + frame.top);
        return;
    }
    const ScreenRect old = m_outer;
    m_outer = ScreenRect{x, y, x + outerWidth, y + outerHeight};
    // Only real changes are posted, Size before Move. Size carries the client size and Move the
    // client area's corner, not the outer one.
    if (old.Width() != m_outer.Width() || old.Height() != m_outer.Height()) {
        PostToWindow(this, MessageKind::Size, ClientWidth(), ClientHeight());
    }
    if (old.left != x || old.top != y) PostToWindow(this, MessageKind::Move, x + frame.left, y + frame.top);
}

ScreenRect Window::AdjustRect(const ScreenRect& client, uint32_t style) const {
    const WindowFrame frame = FrameOf(style);
    return ScreenRect{client.left - frame.left, client.top - frame.top, client.right + frame.right,
                      client.bottom + frame.bottom};
}

bool Window::EnterFullscreen(const DisplayMode* mode) {
    if (IsVirtual()) {
        if (mode != nullptr) {
            const auto& modes = GetVirtualDisplay().modes;
            // A virtual window accepts only a mode that equals a listed one; a null mode takes the
            // desktop's.
            if (std::find(modes.begin(), modes.end(), *mode) == modes.end()) return false;
        }
        m_fullscreenMode = mode != nullptr ? *mode : DesktopDisplayMode();
        m_fullscreen = true;
        return true;
    }
    if (mode == nullptr) {
        if (SDL_SetWindowFullscreen(Sdl(m_sdl), SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return false;
        m_fullscreenMode = DesktopDisplayMode();
        m_fullscreen = true;
        return true;
    }
    SDL_DisplayMode wanted{};
    wanted.w = mode->width;
    wanted.h = mode->height;
    wanted.refresh_rate = mode->refreshRate;
    SDL_DisplayMode closest{};
    if (SDL_GetClosestDisplayMode(0, &wanted, &closest) == nullptr) return false;
    // SDL may answer with a larger mode than the one asked for, so the size must match exactly.
    // The refresh rate may differ, and m_fullscreenMode then keeps the requested rate.
    if (closest.w != mode->width || closest.h != mode->height) return false;
    // The display mode has to be set before the switch, which uses it. The members change only
    // after both calls succeed, so a failure leaves IsFullscreen as it was.
    if (SDL_SetWindowDisplayMode(Sdl(m_sdl), &closest) != 0) return false;
    if (SDL_SetWindowFullscreen(Sdl(m_sdl), SDL_WINDOW_FULLSCREEN) != 0) return false;
    m_fullscreenMode = *mode;
    m_fullscreen = true;
    return true;
}

// m_outer is left alone during full screen, so a virtual window comes back at its earlier place
// and size without a message.
void Window::LeaveFullscreen() {
    if (!m_fullscreen) return;
    m_fullscreen = false;
    if (!IsVirtual()) SDL_SetWindowFullscreen(Sdl(m_sdl), 0);
}

DisplayMode Window::FullscreenMode() const { return m_fullscreen ? m_fullscreenMode : DesktopDisplayMode(); }

void Window::SetTitle(const std::u16string& title) {
    if (IsVirtual()) return;
    SDL_SetWindowTitle(Sdl(m_sdl), Utf16ToUtf8(title).c_str());
}

void Window::SetMinimumClientSize(int32_t width, int32_t height) {
    m_minClientWidth = std::max(width, 0);
    m_minClientHeight = std::max(height, 0);
    if (!IsVirtual()) SDL_SetWindowMinimumSize(Sdl(m_sdl), m_minClientWidth, m_minClientHeight);
}

void Window::SetPictureSize(int32_t width, int32_t height) {
    m_pictureWidth = width;
    m_pictureHeight = height;
}

// Built anew from the current client size at each call, so a result kept across a resize is out of
// date.
PictureFit Window::ClientFit() const {
    return PictureFit(m_pictureWidth, m_pictureHeight, ClientWidth(), ClientHeight());
}

void Window::Deliver(const Message& message) const {
    if (m_procedure) m_procedure(message);
}

uint32_t Window::SdlId() const { return IsVirtual() ? 0 : SDL_GetWindowID(Sdl(m_sdl)); }

// Compares addresses without reading through the pointer, so it may be asked about a window that
// is already destroyed.
bool IsWindow(const Window* window) {
    if (window == nullptr) return false;
    const auto& windows = Registry();
    return std::find(windows.begin(), windows.end(), window) != windows.end();
}

Window* WindowFromSdlId(uint32_t id) {
    // Virtual windows all report id 0, so without this check 0 would match the first of them.
    if (id == 0) return nullptr;
    for (Window* window : Registry()) {
        if (window->SdlId() == id) return window;
    }
    return nullptr;
}

// Refers to the registry itself: creating or destroying a window while walking it invalidates the
// iterators.
const std::vector<Window*>& LiveWindows() { return Registry(); }

}  // namespace plat
