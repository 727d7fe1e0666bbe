#pragma once
#include <cstdint>
#include <vector>

namespace plat {

// One mode of the display: size in pixels, refresh rate in Hz (0 when
// unknown) and bits per pixel.
struct DisplayMode {
    int32_t width = 0;
    int32_t height = 0;
    int32_t refreshRate = 0;
    int32_t bitsPerPixel = 32;
    bool operator==(const DisplayMode&) const = default;
};

// A rectangle in screen pixels, right and bottom exclusive.
struct ScreenRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
    bool operator==(const ScreenRect&) const = default;
};

// Thickness of the frame the window manager puts around a captioned window.
struct WindowFrame {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    bool operator==(const WindowFrame&) const = default;
};

// The display that stands in when there is none (tests, CI, tools): its
// desktop mode, work area, the modes a full-screen window may switch to and
// the frame of a captioned window.
struct VirtualDisplay {
    DisplayMode desktop{1920, 1080, 60, 32};
    ScreenRect workArea{0, 0, 1920, 1040};
    std::vector<DisplayMode> modes{{640, 480, 60, 32},   {800, 600, 60, 32},   {1024, 768, 60, 32},
                                   {1280, 720, 60, 32},  {1280, 1024, 60, 32}, {1366, 768, 60, 32},
                                   {1920, 1080, 60, 32}};
    WindowFrame frame{8, 31, 8, 8};
};

// True when windows are real: an X11 or Wayland display is named in the
// environment, KV3_HEADLESS is not set and SDL's video starts. Decided once,
// on the first call.
bool HasDisplay();

// Replaces the virtual display (used only while HasDisplay() is false).
void SetVirtualDisplay(const VirtualDisplay& display);
const VirtualDisplay& GetVirtualDisplay();

// The desktop's current mode (of the first display).
DisplayMode DesktopDisplayMode();

// Every mode of the first display, largest first as SDL lists them.
std::vector<DisplayMode> DisplayModes();

// The part of the screen not covered by panels; the whole desktop where the
// system does not tell.
ScreenRect WorkArea();

}  // namespace plat
