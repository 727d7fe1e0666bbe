#pragma once
#include <cstdint>

namespace KV3 {
struct CGERDeviceSettings;
}

// What the device settings of the game depend on.
struct GameDeviceChoice {
    uint32_t windowStyle = 0;
    // "WindowedScreenMode" and "CustomMouseCursor" of the settings.
    bool windowedSetting = false;
    bool customCursor = false;
    // The desktop as the renderer measured it.
    int32_t desktopWidth = 0;
    int32_t desktopHeight = 0;
    // "WideScreenCorrection" of the settings: full screen shows the game
    // area in its own proportion, with black bars where the display's
    // differs.
    bool wideScreenCorrection = true;
};

// True when the whole number desktop width x 10000 / height exceeds 17786
// (wider than 16:9); false for a desktop without height.
bool IsWideDesktop(int32_t width, int32_t height);

// Fills the renderer's record for the game: a 1366 x 768 back buffer fitted
// to the display, 32-bit colour with a 32-bit depth buffer, windowed only
// as the setting asks and when the desktop is larger than 1024 x 768,
// wide-screen correction as the setting asks.
void FillGameDeviceSettings(const GameDeviceChoice& choice, KV3::CGERDeviceSettings* settings);

// The resource id the renderer falls back to for a cursor name ("#147" to
// "#158"), null for any other name.
const char16_t* GameCursorResourceId(const char16_t* name);
