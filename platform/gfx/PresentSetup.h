#pragma once
// Internal to the drawing layer.
#include "platform/gfx/Result.h"
#include "platform/gfx/Types.h"

#include <vector>

namespace plat::gfx {

class DriverBackend;

// The display modes of the adapter in a format: the desktop's 32-bit modes
// count as X8R8G8B8, 16-bit ones as R5G6B5, 15-bit ones as X1R5G5B5.
std::vector<DisplayMode> AdapterModes(Format format);
DisplayMode AdapterDesktopMode();

// Checks present parameters and puts the window into the mode they ask
// for: a window's zero back-buffer size becomes its client size and an
// unknown back-buffer format the desktop's; full screen needs a window and a
// display mode of that size. InvalidCall for parameters the device cannot
// take, NotAvailable when the window cannot change its mode. On success the
// window learns the back-buffer size, the picture it shows.
Result PreparePresentParameters(PresentParameters* parameters, const DriverBackend& driver);

}  // namespace plat::gfx
