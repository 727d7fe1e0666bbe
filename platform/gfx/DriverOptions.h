#pragma once
// How a driver is made; kept apart from Driver.h so that headers holding
// options need not see the device.
#include "platform/gfx/Types.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace plat::gfx {

enum class Backend {
    Gl,    // OpenGL 3.3 core: in the window's context, or offscreen through EGL without a display
    Null,  // no GPU: resources in memory, every call recorded
};

struct DriverOptions {
    Backend backend = Backend::Gl;
    // 0: the backend's own shader versions (3.0); lower them to test fallbacks.
    uint32_t vertexShaderVersion = 0;
    uint32_t pixelShaderVersion = 0;
    // False: devices asking for hardware vertex processing cannot be made.
    bool hardwareVertexProcessing = true;
    // Null backend only: the depth formats it offers (empty: D16, D24X8, D24S8, D32).
    std::vector<Format> depthFormats;
    // Whether devices record their calls (see Device::Record). Unset: the
    // null backend records, the gl backend does not.
    std::optional<bool> recording;
};

}  // namespace plat::gfx
