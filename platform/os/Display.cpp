/*
 * Answers questions about the first SDL display, or takes the answers from a replaceable virtual
 * display when video is not available. Each mode or work area query asks HasDisplay first; the
 * first such call starts SDL's video and fixes the choice for the life of the process. A failed
 * desktop mode query also falls back to the virtual mode.
 */
#include "platform/os/Display.h"

#include <SDL.h>

#include <cstdlib>

namespace plat {
namespace {

VirtualDisplay& Virtual() {
    static VirtualDisplay display;
    return display;
}

bool NamedInEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0';
}

bool StartVideo() {
    if (NamedInEnvironment("KV3_HEADLESS")) return false;
    if (!NamedInEnvironment("DISPLAY") && !NamedInEnvironment("WAYLAND_DISPLAY")) return false;
    // Closing the window must reach the game as a close message only.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    // Registered only after a successful start, so the shutdown at exit pairs with that one
    // SDL_InitSubSystem.
    std::atexit([] { SDL_QuitSubSystem(SDL_INIT_VIDEO); });
    return true;
}

DisplayMode FromSdl(const SDL_DisplayMode& mode) {
    return DisplayMode{mode.w, mode.h, mode.refresh_rate, static_cast<int32_t>(SDL_BITSPERPIXEL(mode.format))};
}

}  // namespace

bool HasDisplay() {
    static const bool started = StartVideo();
    return started;
}

void SetVirtualDisplay(const VirtualDisplay& display) { Virtual() = display; }

const VirtualDisplay& GetVirtualDisplay() { return Virtual(); }

DisplayMode DesktopDisplayMode() {
    if (!HasDisplay()) return Virtual().desktop;
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return Virtual().desktop;
    return FromSdl(mode);
}

std::vector<DisplayMode> DisplayModes() {
    if (!HasDisplay()) return Virtual().modes;
    std::vector<DisplayMode> modes;
    const int count = SDL_GetNumDisplayModes(0);
    // A negative count, SDL's error result, skips the loop and gives an empty list.
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode{};
        if (SDL_GetDisplayMode(0, i, &mode) == 0) modes.push_back(FromSdl(mode));
    }
    return modes;
}

ScreenRect WorkArea() {
    if (!HasDisplay()) return Virtual().workArea;
    SDL_Rect bounds{};
    if (SDL_GetDisplayUsableBounds(0, &bounds) != 0 || bounds.w <= 0 || bounds.h <= 0) {
        const DisplayMode desktop = DesktopDisplayMode();
        return ScreenRect{0, 0, desktop.width, desktop.height};
    }
    // SDL gives a size, ScreenRect wants exclusive edges: y 40 with h 1040 gives bottom 1080.
    return ScreenRect{bounds.x, bounds.y, bounds.x + bounds.w, bounds.y + bounds.h};
}

}  // namespace plat
