#pragma once
// Internal to the drawing layer.
#include "platform/gfx/DriverBackend.h"

#include <memory>
#include <string>
#include <vector>

namespace plat::gfx {

// OpenGL 3.3 core. A real window gets an SDL context of its own; a virtual
// window, or none, gets a surfaceless EGL context. The identity and the
// depth formats come from a surfaceless context made at start; where none
// can be made but a display exists, they fall back to what every OpenGL 3.3
// implementation must offer.
class GlDriverBackend : public DriverBackend {
public:
    static std::shared_ptr<GlDriverBackend> Create(std::string* error);

    AdapterIdentifier Identity() const override { return m_identity; }
    bool SupportsDepthFormat(Format format) const override;
    Result CreateDevice(Window* window, std::unique_ptr<DeviceBackend>* out) override;

private:
    GlDriverBackend() = default;

    AdapterIdentifier m_identity;
    std::vector<Format> m_depthFormats;
};

}  // namespace plat::gfx
