#pragma once
// Internal to the drawing layer: what a driver asks of its backend.
#include "platform/gfx/DeviceBackend.h"

namespace plat::gfx {

class DriverBackend {
public:
    virtual ~DriverBackend() = default;
    virtual AdapterIdentifier Identity() const = 0;
    // Whether a depth buffer of the format can be made.
    virtual bool SupportsDepthFormat(Format format) const = 0;
    // A backend drawing into the window (or offscreen when it is null or virtual).
    virtual Result CreateDevice(Window* window, std::unique_ptr<DeviceBackend>* out) = 0;
};

}  // namespace plat::gfx
