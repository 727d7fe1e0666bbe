#pragma once
#include "platform/gfx/Device.h"
#include "platform/gfx/DriverOptions.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace plat::gfx {

class DriverBackend;

enum class ResourceType : uint32_t { Surface = 1, Texture = 3, VertexBuffer = 6 };

// The graphics system of the machine: one adapter, its identity,
// capabilities, display modes and formats, and the devices made on it.
class Driver {
public:
    // Null with the reason in `error` when the backend cannot start (no
    // OpenGL 3.3 context can be made).
    static std::unique_ptr<Driver> Create(const DriverOptions& options, std::string* error = nullptr);
    ~Driver();

    Backend GetBackend() const { return m_options.backend; }
    uint32_t AdapterCount() const { return 1; }
    Result GetAdapterIdentifier(uint32_t adapter, AdapterIdentifier* identifier) const;
    Result GetDeviceCaps(uint32_t adapter, DeviceType type, Caps* caps) const;
    Result GetAdapterDisplayMode(uint32_t adapter, DisplayMode* mode) const;
    uint32_t GetAdapterModeCount(uint32_t adapter, Format format) const;
    Result EnumAdapterModes(uint32_t adapter, Format format, uint32_t index, DisplayMode* mode) const;

    // Ok when a resource of the type, usage and format can be made
    // (kUsageDepthStencil asks about depth buffers), NotAvailable otherwise.
    Result CheckDeviceFormat(uint32_t adapter, DeviceType type, Format adapterFormat, uint32_t usage,
                             ResourceType resourceType, Format format) const;
    // Ok when the depth format works with the render-target format.
    Result CheckDepthStencilMatch(uint32_t adapter, DeviceType type, Format adapterFormat, Format renderTargetFormat,
                                  Format depthFormat) const;

    // `behaviour` must hold one of the vertex-processing flags. The present
    // parameters come back with the sizes and formats filled in.
    Result CreateDevice(uint32_t adapter, DeviceType type, Window* focusWindow, uint32_t behaviour,
                        PresentParameters* parameters, std::unique_ptr<Device>* device);

private:
    Driver(const DriverOptions& options, std::shared_ptr<DriverBackend> backend);
    Caps MakeCaps() const;

    DriverOptions m_options;
    std::shared_ptr<DriverBackend> m_backend;
};

}  // namespace plat::gfx
