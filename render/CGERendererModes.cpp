// Display modes of the renderer: the game size, windowed and full-screen
// device set-up, wide-screen correction and mode switches.
#include <algorithm>
#include <cmath>
#include <string>

#include "foundation/GLog.h"
#include "foundation/MathConvert.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/Driver.h"
#include "platform/os/Display.h"
#include "platform/os/Window.h"
#include "render/CGERenderer.h"
#include "render/IGERenderCallback.h"

namespace KV3 {
namespace {

using plat::gfx::Format;
using plat::gfx::Result;

// Returns a temporary string. The callers take c_str() inside the logging call itself, which keeps
// the buffer alive until that call returns; a stored pointer would dangle.
std::u16string Prefixed(const char16_t* prefix, const char16_t* text) { return std::u16string(prefix) + text; }

// The text must hold exactly one %s, which takes the result's name; the second line adds the
// description. The prefix becomes part of the format string, so it must not contain a percent
// sign.
void LogResult(const char16_t* prefix, const char16_t* text, Result result) {
    GLog_Write(nullptr, Prefixed(prefix, text).c_str(), plat::gfx::ResultName(result));
    GLog_Write(nullptr, Prefixed(prefix, u"hr = %s").c_str(), plat::gfx::ResultDescription(result));
}

// One less than the setting and never below zero: 3 gives 2, while 1, 0 and negative values give
// 0. Without the floor a setting of 0 would turn into a huge unsigned count.
uint32_t BackBufferCount(int32_t bufferCount) { return static_cast<uint32_t>(std::max(0, bufferCount - 1)); }

// Order is preference, as ChooseDepthStencilFormat takes the first usable entry. The 16-bit
// formats come first here, and the wider ones serve only when none of those work.
constexpr Format kDepthList16[] = {Format::D16,   Format::D15S1,   Format::D16Lockable,
                                   Format::D32,   Format::D24X8,   Format::D24S8,
                                   Format::D24X4S4, Format::D24FS8, Format::D32FLockable};
// The same nine formats with the wider ones in front, for requests that are not 16 bits wide.
constexpr Format kDepthList32[] = {Format::D32,     Format::D24X8,  Format::D24S8,
                                   Format::D24X4S4, Format::D24FS8, Format::D32FLockable,
                                   Format::D16,     Format::D15S1,  Format::D16Lockable};

}  // namespace

// Writes the game size into the settings, where the mode set-up and SetWideScreenCorrection read
// it. The height stays at the design height and only the width adapts. With fitWindow the width
// starts from the design width; without it, it follows the screen's aspect.
void CGERenderer::ComputeGameSize(int32_t w, int32_t h, bool fitWindow) {
    int32_t width = 0;
    int32_t height = 0;
    // A size from the callback is final: it skips both the aspect calculation and the width limits
    // below.
    if (m_pCallback != nullptr && m_pCallback->GetCustomGameSize(&width, &height)) {
        m_settings.nGameWidth = width;
        m_settings.nGameHeight = height;
        return;
    }
    int32_t candidate = m_settings.nDesignWidth;
    if (!fitWindow) {
        // A screen without height has no aspect; it takes the design width.
        const float aspect = h > 0 ? static_cast<float>(w) / static_cast<float>(h) : 0.0f;
        // With a design height of 768, a 1920 x 1080 screen has an aspect of about 1.778 and gives
        // 1365. A portrait screen, with an aspect below 1, keeps the design width.
        if (aspect >= 1.0f) candidate = Math_TruncToInt(aspect * static_cast<float>(m_settings.nDesignHeight));
    }
    // The lower limit n4x3Width outranks the screen width. With a limit of 1024, a candidate of
    // 1365 on a screen 1280 wide becomes 1280, but a candidate of 1024 on a screen 800 wide stays
    // 1024.
    if (candidate > w && w > m_settings.n4x3Width) {
        candidate = w;
    } else if (candidate < m_settings.n4x3Width) {
        candidate = m_settings.n4x3Width;
    }
    m_settings.nGameWidth = candidate;
    m_settings.nGameHeight = m_settings.nDesignHeight;
}

// A depth format must pass both tests: the adapter offers it as a depth surface under this display
// format, and it can be paired with a render target of that format. The back buffer format stands
// for both display and target.
bool CGERenderer::IsDepthFormatUsable(Format depth, Format backBuffer) const {
    const uint32_t adapter = m_settings.nAdapter;
    const auto hardware = plat::gfx::DeviceType::Hardware;
    return plat::gfx::Succeeded(m_pD3D9->CheckDeviceFormat(adapter, hardware, backBuffer,
                                                           plat::gfx::kUsageDepthStencil,
                                                           plat::gfx::ResourceType::Surface, depth)) &&
           plat::gfx::Succeeded(m_pD3D9->CheckDepthStencilMatch(adapter, hardware, backBuffer, backBuffer, depth));
}

// Tries the wanted format first, then walks the fallback list closest to its width. Both callers
// pass the format the back buffer will have, since usability depends on that pairing.
Format CGERenderer::ChooseDepthStencilFormat(Format wanted, Format backBuffer) const {
    if (IsDepthFormatUsable(wanted, backBuffer)) return wanted;
    // Any other width takes the 32-bit list, including the 0 that GetFormatBits returns for a
    // format it does not list.
    const bool sixteen = GetFormatBits(static_cast<uint32_t>(wanted)) == 16;
    const Format* begin = sixteen ? std::begin(kDepthList16) : std::begin(kDepthList32);
    const Format* end = sixteen ? std::end(kDepthList16) : std::end(kDepthList32);
    for (const Format* format = begin; format != end; ++format) {
        if (IsDepthFormatUsable(*format, backBuffer)) return *format;
    }
    // Reached only when the wanted format and the whole fallback list were refused.
    return Format::Unknown;
}

// The two format lines come from m_presentParameters, not from the mode, so the caller must fill
// that member first.
void CGERenderer::LogModeLines(const char16_t* prefix, const plat::gfx::DisplayMode& mode) {
    GLog_Write(nullptr, Prefixed(prefix, u"BackBufferFormat = %s").c_str(),
               GetFormatName(static_cast<uint32_t>(m_presentParameters.backBufferFormat)));
    GLog_Write(nullptr, Prefixed(prefix, u"AutoDepthStencilFormat = %s").c_str(),
               GetFormatName(static_cast<uint32_t>(m_presentParameters.autoDepthStencilFormat)));
    GLog_Write(nullptr, Prefixed(prefix, u"d3d_display_mode = %d x %d @ %dHz").c_str(), mode.width, mode.height,
               mode.refreshRate);
}

// Shared last step of both mode set-ups; m_presentParameters must be complete before the call. A
// mode switch finds a device and goes through ResetDevice, while the first start creates one. The
// prefix only marks the log lines with the caller's name.
plat::gfx::Result CGERenderer::CreateOrResetDevice(const char16_t* prefix) {
    if (m_pDevice) {
        ResetDevice();
        return Result::Ok;
    }
    // An adapter whose vertex shader version is below the required minimum gets software vertex
    // processing from the start.
    const bool software = m_caps.vertexShaderVersion < m_settings.dwMinVertexShaderVersion;
    const uint32_t behaviour =
        software ? plat::gfx::kCreateSoftwareVertexProcessing : plat::gfx::kCreateHardwareVertexProcessing;
    Result result = m_pD3D9->CreateDevice(m_settings.nAdapter, plat::gfx::DeviceType::Hardware, m_pWindow,
                                          behaviour, &m_presentParameters, &m_pDevice);
    if (plat::gfx::Succeeded(result)) return result;
    LogResult(prefix, u"CreateDevice(HWVP or SWVP) failed: hr = %s", result);
    // The failed attempt already used software processing, so a second one would only repeat it.
    if (software) return result;
    // Hardware vertex processing was refused, so the same parameters are tried once more with
    // software processing.
    result = m_pD3D9->CreateDevice(m_settings.nAdapter, plat::gfx::DeviceType::Hardware, m_pWindow,
                                   plat::gfx::kCreateSoftwareVertexProcessing, &m_presentParameters, &m_pDevice);
    if (plat::gfx::Failed(result)) LogResult(prefix, u"CreateDevice(SWVP) failed: hr = %s", result);
    return result;
}

// Works in three stages: measure the desktop and place the window, fill the present parameters
// from the current desktop mode, then create or reset the device. The window comes first because
// the back buffer takes its size from it.
plat::gfx::Result CGERenderer::InitializeWindowedMode() {
    static constexpr char16_t kPrefix[] = u"CGERenderer::InitializeWindowedMode() ->> ";
    const plat::ScreenRect workArea = plat::WorkArea();
    // An empty work area cannot be used to centre anything, so the size of the whole screen stands
    // in for it.
    if (workArea.Width() > 0 && workArea.Height() > 0) {
        m_sDesktopSize = CGERSize{workArea.Width(), workArea.Height()};
    } else {
        const plat::DisplayMode screen = plat::DesktopDisplayMode();
        m_sDesktopSize = CGERSize{screen.width, screen.height};
    }

    const uint32_t style = m_settings.dwWindowStyle;
    // A child window, or a setting with a zero side, leaves the window's style and position alone.
    // Only the client size is recorded, and m_sWindowSize keeps its earlier value.
    if ((style & plat::kStyleChild) != 0 || m_settings.nWindowedWidth == 0 || m_settings.nWindowedHeight == 0) {
        m_sClientSize = CGERSize{m_settings.nWindowedWidth, m_settings.nWindowedHeight};
    } else {
        // A full-screen window ignores placement, so it is given back first.
        m_pWindow->LeaveFullscreen();
        // A window not shown yet is shown once it stands at its place.
        const bool shown = (m_pWindow->Style() & plat::kStyleVisible) != 0;
        m_pWindow->SetStyle(shown ? style | plat::kStyleVisible : style & ~plat::kStyleVisible);
        int32_t originX = 0;
        int32_t originY = 0;
        if (m_settings.blFitGameSize) {
            // Passing true skips the aspect calculation, so the width starts from the design width
            // and is then limited by the desktop width.
            ComputeGameSize(m_sDesktopSize.cx, m_sDesktopSize.cy, true);
            m_sClientSize = CGERSize{m_settings.nGameWidth, m_settings.nGameHeight};
            originX = workArea.left;
            originY = workArea.top;
        } else {
            m_sClientSize = CGERSize{m_settings.nWindowedWidth, m_settings.nWindowedHeight};
        }
        // Grows the client rectangle by the frame that this style draws, so the client area ends
        // up at the wanted size rather than the outer window.
        const plat::ScreenRect outer =
            m_pWindow->AdjustRect(plat::ScreenRect{0, 0, m_sClientSize.cx, m_sClientSize.cy}, style);
        m_sWindowSize = CGERSize{outer.Width(), outer.Height()};
        const int32_t x = originX + ((m_sDesktopSize.cx - m_sWindowSize.cx) >> 1);
        // Two fifths of the free height go above the window, which puts it slightly over the
        // middle. With 1040 available and a window 768 high, 272 are free: 108 above and 164
        // below.
        const int32_t y = originY + (m_sDesktopSize.cy - m_sWindowSize.cy) * 2 / 5;
        m_pWindow->Place(x, y, m_sWindowSize.cx, m_sWindowSize.cy);
        if (!shown) m_pWindow->SetStyle(style | plat::kStyleVisible);
    }

    plat::gfx::DisplayMode mode;
    // A windowed back buffer uses the desktop's pixel format, so without this mode there is
    // nothing to build the parameters from.
    Result result = m_pD3D9->GetAdapterDisplayMode(m_settings.nAdapter, &mode);
    if (plat::gfx::Failed(result)) {
        LogResult(kPrefix, u"hr = %s", result);
        GLog_Write(nullptr, Prefixed(kPrefix, u"m_pD3D9->GetAdapterDisplayMode() failed...").c_str());
        return result;
    }

    plat::gfx::PresentParameters parameters;
    // Under Direct3D 9 rules, a zero size in windowed mode takes the client area of the device
    // window.
    parameters.backBufferWidth = 0;
    parameters.backBufferHeight = 0;
    parameters.backBufferFormat = mode.format;
    parameters.backBufferCount = BackBufferCount(m_settings.nBufferCount);
    parameters.multiSampleType = 0;
    parameters.swapEffect = plat::gfx::SwapEffect::Discard;
    parameters.window = m_pWindow;
    parameters.windowed = true;
    parameters.enableAutoDepthStencil = true;
    parameters.autoDepthStencilFormat = ChooseDepthStencilFormat(m_settings.DepthStencilFormat, mode.format);
    parameters.flags = 0;
    parameters.fullScreenRefreshRate = 0;
    parameters.presentationInterval = plat::gfx::kPresentIntervalDefault;
    // Stored before the next two calls, because LogModeLines and CreateOrResetDevice read the
    // member and not the local copy.
    m_presentParameters = parameters;
    LogModeLines(kPrefix, mode);

    result = CreateOrResetDevice(kPrefix);
    if (plat::gfx::Failed(result)) return result;
    GLog_Write(nullptr, Prefixed(kPrefix, u"Successful...").c_str());
    return Result::Ok;
}

// Settles the game size and the wanted mode, looks for that mode on the adapter, then sizes the
// window and sets up the device. If the wanted mode is not listed, the desktop mode is used, so
// the screen size may differ from the settings.
plat::gfx::Result CGERenderer::InitializeFullScreenMode() {
    static constexpr char16_t kPrefix[] = u"CGERenderer::InitializeFullScreenMode() ->> ";
    const uint32_t adapter = m_settings.nAdapter;
    plat::gfx::DisplayMode desktop;
    m_pD3D9->GetAdapterDisplayMode(adapter, &desktop);
    if (m_settings.blFitGameSize) {
        ComputeGameSize(static_cast<int32_t>(desktop.width), static_cast<int32_t>(desktop.height), false);
    }
    // One missing value is enough to replace both width and height with the desktop's, even if the
    // other two were set. The results are written to the settings, so the next switch to full
    // screen starts from them.
    if (m_settings.nFullScreenWidth == 0 || m_settings.nFullScreenHeight == 0 ||
        m_settings.BackBufferFormat == Format::Unknown) {
        m_settings.nFullScreenWidth = static_cast<int32_t>(desktop.width);
        m_settings.nFullScreenHeight = static_cast<int32_t>(desktop.height);
        if (m_settings.BackBufferFormat == Format::Unknown) m_settings.BackBufferFormat = desktop.format;
    }

    Format format = m_settings.BackBufferFormat;
    uint32_t count = m_pD3D9->GetAdapterModeCount(adapter, format);
    // The adapter lists no modes for the wanted format, so the search moves to the desktop format.
    // The setting itself is not changed.
    if (count == 0) {
        format = desktop.format;
        count = m_pD3D9->GetAdapterModeCount(adapter, format);
    }
    plat::gfx::DisplayMode mode;
    bool found = false;
    // The loop ends at the first match, which leaves that entry in mode for the code below. Only
    // width and height are compared, so among several refresh rates the first one listed wins.
    for (uint32_t i = 0; i < count && !found; ++i) {
        if (plat::gfx::Failed(m_pD3D9->EnumAdapterModes(adapter, format, i, &mode))) continue;
        found = static_cast<int32_t>(mode.width) == m_settings.nFullScreenWidth &&
                static_cast<int32_t>(mode.height) == m_settings.nFullScreenHeight;
    }
    if (!found) {
        GLog_Write(nullptr, u"CGERenderer::InitializeFullScreenMode() ->> Cant find display mode -> use desktop mode");
        mode = desktop;
    }

    // A window not shown yet is shown once the device has made it full
    // screen: shown before, it would first appear at the size and place it
    // was made with.
    const bool shown = (m_pWindow->Style() & plat::kStyleVisible) != 0;
    const uint32_t style = m_settings.dwFullScreenWindowStyle | plat::kStyleVisible;
    m_pWindow->SetStyle(shown ? style : style & ~plat::kStyleVisible);
    // The window covers the whole display mode, while the client size records the game size; the
    // two can differ.
    m_sWindowSize = CGERSize{static_cast<int32_t>(mode.width), static_cast<int32_t>(mode.height)};
    m_sClientSize = CGERSize{m_settings.nGameWidth, m_settings.nGameHeight};
    m_pWindow->Place(0, 0, m_sWindowSize.cx, m_sWindowSize.cy);

    plat::gfx::PresentParameters parameters;
    parameters.backBufferWidth = mode.width;
    parameters.backBufferHeight = mode.height;
    parameters.backBufferFormat = mode.format;
    parameters.backBufferCount = BackBufferCount(m_settings.nBufferCount);
    parameters.multiSampleType = 0;
    parameters.swapEffect = plat::gfx::SwapEffect::Flip;
    parameters.window = m_pWindow;
    parameters.windowed = false;
    parameters.enableAutoDepthStencil = true;
    // Chosen against the mode's format, not the one in the settings, as the search may have fallen
    // back to the desktop format.
    parameters.autoDepthStencilFormat = ChooseDepthStencilFormat(m_settings.DepthStencilFormat, mode.format);
    parameters.flags = 0;
    parameters.fullScreenRefreshRate = 0;
    parameters.presentationInterval = plat::gfx::kPresentIntervalDefault;
    m_presentParameters = parameters;
    LogModeLines(kPrefix, mode);

    const Result result = CreateOrResetDevice(kPrefix);
    if (plat::gfx::Failed(result)) return result;
    // The visible bit is added only after the device succeeded; on failure a window that was
    // hidden stays hidden.
    if (!shown) m_pWindow->SetStyle(style);
    GLog_Write(nullptr, Prefixed(kPrefix, u"Successful...").c_str());
    return Result::Ok;
}

// The flag is stored in either mode, but the viewport is recalculated only in full screen with a
// device. Switching it off sets the viewport back to the whole display mode.
void CGERenderer::SetWideScreenCorrection(bool on) {
    m_settings.blWideScreenCorrection = on ? 1 : 0;
    if (!m_settings.blWindowed && m_pDevice) {
        PresentBlankFrames();
        plat::gfx::DisplayMode mode;
        m_pDevice->GetDisplayMode(&mode);
        const int32_t modeWidth = static_cast<int32_t>(mode.width);
        const int32_t modeHeight = static_cast<int32_t>(mode.height);
        CGERViewport viewport{0, 0, modeWidth, modeHeight, 0.0f, 1.0f};
        GLog_Write(nullptr, u"CGERenderer::SetWideScreenCorrection() d3d_system_display_mode = {%d, %d}", modeWidth,
                   modeHeight);
        // The game size is the reference only when blFitGameSize is set, the condition under which
        // the mode set-ups calculate it; otherwise the windowed size supplies the aspect.
        const int32_t gameWidth = m_settings.blFitGameSize ? m_settings.nGameWidth : m_settings.nWindowedWidth;
        const int32_t gameHeight = m_settings.blFitGameSize ? m_settings.nGameHeight : m_settings.nWindowedHeight;
        // Sizes without height have no aspect to correct to.
        if (on && modeHeight > 0 && gameWidth > 0 && gameHeight > 0) {
            const float systemAspect = static_cast<float>(modeWidth) / static_cast<float>(modeHeight);
            const float currentAspect = static_cast<float>(gameWidth) / static_cast<float>(gameHeight);
            GLog_Write(nullptr, u"CGERenderer::SetWideScreenCorrection() f_sys_aspect = %f", systemAspect);
            GLog_Write(nullptr, u"CGERenderer::SetWideScreenCorrection() f_cur_aspect = %f", currentAspect);
            // Aspects that differ only by float rounding count as equal and keep the full
            // viewport.
            if (std::fabs(systemAspect - currentAspect) > 0.00001f) {
                const float width = static_cast<float>(modeHeight) * currentAspect;
                // Bars go left and right when the screen is at least as wide as high and the
                // picture fits at full height. On 1920 x 1080 with a 1024 x 768 game, the width is
                // 1440 and X is 240.
                if (systemAspect >= 1.0f && static_cast<float>(modeWidth) >= width) {
                    viewport.Width = Math_TruncToInt(width);
                    viewport.X = Math_TruncToInt(static_cast<float>(modeWidth) - width) >> 1;
                } else {
                    // Otherwise the full width is kept, with bars above and below. On 1024 x 768
                    // with a 1280 x 720 game, the height is 576 and Y is 96.
                    const float height = static_cast<float>(modeWidth) / currentAspect;
                    viewport.Height = Math_TruncToInt(height);
                    viewport.Y = Math_TruncToInt(static_cast<float>(modeHeight) - height) >> 1;
                }
            }
        }
        SetViewport(viewport);
    }
    // Runs in every case, also in windowed mode or without a device, where no viewport was set
    // above.
    ReadViewport();
}

// Releases resources, changes the flag, sets up the new mode and then runs the final tasks. False
// can mean a failure, but also that there is no device yet or that the wanted mode is already
// active.
bool CGERenderer::SwitchMode(bool windowed) {
    if (!m_pD3D9 || !m_pDevice) return false;
    if ((m_settings.blWindowed != 0) == windowed) return false;
    const char16_t* name = windowed ? u"CGERenderer::SwitchToWindowed()" : u"CGERenderer::SwitchToFullscreen()";
    GLog_Write(nullptr, u"%s ->> started...", name);
    GLog_Indent();
    // Must come before the set-up, which resets the existing device: a Direct3D 9 reset fails
    // while resources in the default pool are still held.
    CleanBeforeModeSwitching();
    m_settings.blWindowed = windowed ? 1 : 0;
    Result result = windowed ? InitializeWindowedMode() : InitializeFullScreenMode();
    // The final tasks need a working device, so they are skipped after a failed set-up. Their
    // result then decides the return value.
    if (plat::gfx::Succeeded(result)) result = InitializeFinalTasks();
    // Reached on success and on failure alike, which keeps the log's indentation balanced.
    GLog_Unindent();
    GLog_Write(nullptr, u"%s ->> ended...\n", name);
    return plat::gfx::Succeeded(result);
}

bool CGERenderer::SwitchToWindowed() { return SwitchMode(true); }

bool CGERenderer::SwitchToFullscreen() { return SwitchMode(false); }

// Lets go of the resources but keeps the device, which the following set-up resets. Managed
// resources are released before pure ones, and vertex declarations go last.
void CGERenderer::CleanBeforeModeSwitching() {
    GLog_Write(nullptr, u"CGERenderer::CleanBeforeModeSwitching() started...");
    GLog_Indent();
    OnReleaseResources(nEDXRT_Managed);
    OnReleaseResources(nEDXRT_Pure);
    // In Direct3D 9 this drops the video memory copies of managed resources; their system memory
    // copies remain.
    if (m_pDevice) m_pDevice->EvictManagedResources();
    ReleaseVertexDeclarations();
    GLog_Unindent();
    GLog_Write(nullptr, u"CGERenderer::CleanBeforeModeSwitching() ended...\n");
}

}  // namespace KV3
