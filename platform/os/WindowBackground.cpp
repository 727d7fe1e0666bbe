// Xlib's headers define short macro names (None, Bool, Status...), so this
// file is compiled on its own, never in a batch with other sources.
#include "platform/os/WindowBackground.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace plat {

void SetBlackWindowBackground(void* sdlWindow) {
    if (sdlWindow == nullptr) return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(static_cast<SDL_Window*>(sdlWindow), &info)) return;
#if defined(SDL_VIDEO_DRIVER_X11)
    if (info.subsystem != SDL_SYSWM_X11) return;
    ::Display* display = info.info.x11.display;
    XSetWindowBackground(display, info.info.x11.window, BlackPixel(display, DefaultScreen(display)));
    XClearWindow(display, info.info.x11.window);
    XFlush(display);
#endif
}

}  // namespace plat
