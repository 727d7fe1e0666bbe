#pragma once
// Internal to the drawing layer.
#include "platform/gfx/DriverBackend.h"

namespace plat::gfx {

// No GPU: devices keep their resources in memory and draw nothing.
class NullDriverBackend : public DriverBackend {
public:
    // depthFormats empty: D16, D24X8, D24S8 and D32.
    explicit NullDriverBackend(std::vector<Format> depthFormats);
    AdapterIdentifier Identity() const override;
    bool SupportsDepthFormat(Format format) const override;
    Result CreateDevice(Window* window, std::unique_ptr<DeviceBackend>* out) override;

private:
    std::vector<Format> m_depthFormats;
};

}  // namespace plat::gfx
