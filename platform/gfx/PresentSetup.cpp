/*
 * Checks present parameters, fills in what the caller left at zero or unknown, and moves the
 * window into or out of full screen to match. PreparePresentParameters makes the checks common to
 * both modes, then passes control to PrepareWindowed or PrepareFullscreen. Modes reported by the
 * system go through FromOs first, so sizes and formats are compared in this layer's own types. The
 * parameters are changed in place, and defaults filled in before a failed check stay there.
 */
#include "platform/gfx/PresentSetup.h"

#include "platform/gfx/DriverBackend.h"
#include "platform/os/Display.h"
#include "platform/os/Window.h"

namespace plat::gfx {
namespace {

Format FormatOfBits(int32_t bits) {
    switch (bits) {
    case 32:
    // 24 and 32 bits share a format, so AdapterModes can list two equal entries when the system
    // reports both depths at one size and rate.
    case 24: return Format::X8R8G8B8;
    case 16: return Format::R5G6B5;
    case 15: return Format::X1R5G5B5;
    // Unknown matches no back-buffer format, so full screen cannot pick such a mode, and a
    // windowed device that takes its format from such a desktop is refused.
    default: return Format::Unknown;
    }
}

DisplayMode FromOs(const plat::DisplayMode& mode) {
    return DisplayMode{static_cast<uint32_t>(mode.width), static_cast<uint32_t>(mode.height),
                       static_cast<uint32_t>(mode.refreshRate), FormatOfBits(mode.bitsPerPixel)};
}

bool IsBackBufferFormat(Format format) {
    return format == Format::A8R8G8B8 || format == Format::X8R8G8B8 || format == Format::R5G6B5 ||
           format == Format::X1R5G5B5 || format == Format::A1R5G5B5;
}

// The display format a back-buffer format is shown in.
Format DisplayFormatOf(Format format) {
    // A display mode has no alpha, so an A8R8G8B8 back buffer is matched against the X8R8G8B8
    // modes.
    if (format == Format::A8R8G8B8) return Format::X8R8G8B8;
    if (format == Format::A1R5G5B5) return Format::X1R5G5B5;
    return format;
}

Result PrepareWindowed(PresentParameters* p) {
    if (p->window != nullptr) {
        if (!IsWindow(p->window)) return Result::InvalidCall;
        // Comes before the client size is read, so a zero size takes the size the window has after
        // leaving full screen.
        p->window->LeaveFullscreen();
        if (p->backBufferWidth == 0) p->backBufferWidth = static_cast<uint32_t>(p->window->ClientWidth());
        if (p->backBufferHeight == 0) p->backBufferHeight = static_cast<uint32_t>(p->window->ClientHeight());
    }
    // Catches a missing window without an explicit size as well as a window with an empty client
    // area.
    if (p->backBufferWidth == 0 || p->backBufferHeight == 0) return Result::InvalidCall;
    if (p->backBufferFormat == Format::Unknown) p->backBufferFormat = AdapterDesktopMode().format;
    return IsBackBufferFormat(p->backBufferFormat) ? Result::Ok : Result::InvalidCall;
}

Result PrepareFullscreen(PresentParameters* p) {
    if (p->window == nullptr || !IsWindow(p->window)) return Result::InvalidCall;
    if (!IsBackBufferFormat(p->backBufferFormat)) return Result::InvalidCall;
    const Format displayFormat = DisplayFormatOf(p->backBufferFormat);
    for (const plat::DisplayMode& mode : plat::DisplayModes()) {
        const DisplayMode converted = FromOs(mode);
        if (converted.format != displayFormat) continue;
        if (converted.width != p->backBufferWidth || converted.height != p->backBufferHeight) continue;
        if (p->fullScreenRefreshRate != 0 && converted.refreshRate != p->fullScreenRefreshRate) continue;
        // The first match decides: with refresh rate 0 that is the first listed mode of the size
        // and format, and no other is tried if the switch fails.
        return p->window->EnterFullscreen(&mode) ? Result::Ok : Result::NotAvailable;
    }
    return Result::InvalidCall;
}

}  // namespace

std::vector<DisplayMode> AdapterModes(Format format) {
    std::vector<DisplayMode> modes;
    for (const plat::DisplayMode& mode : plat::DisplayModes()) {
        const DisplayMode converted = FromOs(mode);
        if (converted.format == format) modes.push_back(converted);
    }
    return modes;
}

DisplayMode AdapterDesktopMode() { return FromOs(plat::DesktopDisplayMode()); }

Result PreparePresentParameters(PresentParameters* p, const DriverBackend& driver) {
    if (p == nullptr || p->backBufferCount > 3 || p->multiSampleType != 0) return Result::InvalidCall;
    if (p->backBufferCount == 0) p->backBufferCount = 1;
    // Tested before the window is touched, so an unsupported depth format leaves the window's mode
    // as it was.
    if (p->enableAutoDepthStencil && !driver.SupportsDepthFormat(p->autoDepthStencilFormat)) {
        return Result::InvalidCall;
    }
    const Result result = p->windowed ? PrepareWindowed(p) : PrepareFullscreen(p);
    // The back buffer is what the window shows: its mouse positions come in
    // back-buffer pixels from now on.
    if (result == Result::Ok && p->window != nullptr) {
        p->window->SetPictureSize(static_cast<int32_t>(p->backBufferWidth), static_cast<int32_t>(p->backBufferHeight));
    }
    return result;
}

}  // namespace plat::gfx
