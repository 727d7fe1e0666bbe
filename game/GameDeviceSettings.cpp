/*
 * Turns the player's settings and the measured desktop size into the renderer's device record, and
 * maps cursor names to resource ids. Most fields are fixed for the game; only the window style,
 * windowed mode, wide-screen correction, wide display and custom cursor depend on the choice
 * passed in.
 */
#include "game/GameDeviceSettings.h"

#include <string_view>

#include "render/CGERDeviceSettings.h"

bool IsWideDesktop(int32_t width, int32_t height) {
    if (height <= 0) return false;
    // Widened to 64 bits so that the product cannot overflow. The division drops the fraction:
    // 1366 x 768 gives 17786 and is not wide, 1920 x 1080 gives 17777 and is not, 2560 x 1080
    // gives 23703 and is.
    return static_cast<int64_t>(width) * 10000 / height > 17786;
}

void FillGameDeviceSettings(const GameDeviceChoice& choice, KV3::CGERDeviceSettings* settings) {
    if (!settings) return;
    settings->dwWindowStyle = choice.windowStyle;
    settings->nWindowedWidth = 1366;
    settings->nWindowedHeight = 768;
    settings->nFullScreenWidth = 0;
    settings->nFullScreenHeight = 0;
    settings->blFitGameSize = 1;
    settings->n4x3Width = 1024;
    settings->n4x3Height = 768;
    settings->nDesignWidth = 1366;
    settings->nDesignHeight = 768;
    settings->BackBufferFormat = plat::gfx::Format::A8R8G8B8;
    settings->DepthStencilFormat = plat::gfx::Format::D32;
    settings->DefaultTextureFormat = plat::gfx::Format::A8R8G8B8;
    settings->nDefaultTexturePool = 1;
    settings->nBufferCount = 2;
    // Both sides must be strictly larger: a 1280 x 768 desktop fails on its height and gets full
    // screen even when the setting asks for a window.
    const bool desktopLargeEnough = choice.desktopWidth > 1024 && choice.desktopHeight > 768;
    settings->blWindowed = choice.windowedSetting && desktopLargeEnough ? 1 : 0;
    settings->blWideScreenCorrection = choice.wideScreenCorrection ? 1 : 0;
    settings->blWideDisplay = IsWideDesktop(choice.desktopWidth, choice.desktopHeight) ? 1 : 0;
    settings->blCustomCursor = choice.customCursor ? 1 : 0;
    settings->nAdapter = 0;
    // Vertex shader 2.0 in the version code of the shader model.
    settings->dwMinVertexShaderVersion = 0xFFFE0200u;
}

const char16_t* GameCursorResourceId(const char16_t* name) {
    struct Entry {
        std::u16string_view name;
        const char16_t* id;
    };
    static constexpr Entry kTable[] = {
        {u"default", u"#147"}, {u"penalty", u"#148"}, {u"action", u"#149"},  {u"hand", u"#150"},
        {u"drag_object", u"#150"}, {u"forward", u"#151"}, {u"back", u"#152"}, {u"left", u"#153"},
        {u"right", u"#154"},   {u"up", u"#155"},      {u"down", u"#156"},    {u"lupa", u"#157"},
        {u"eye", u"#158"},
    };
    if (!name) return nullptr;
    // A string view cannot be built from null, hence the check above. The match is exact,
    // including case.
    const std::u16string_view wanted(name);
    for (const Entry& entry : kTable) {
        if (entry.name == wanted) return entry.id;
    }
    return nullptr;
}
