/*
 * Chooses the graphics backend, answers questions about what the adapter can do, and makes
 * devices. Only adapter 0 exists, and bad arguments are refused with InvalidCall before an
 * unsupported device type gives NotAvailable. The options are copied at creation and feed both the
 * reported caps and the checks in device creation, so the two agree. The backend is shared with
 * every device made, so it can outlive the driver.
 */
#include "platform/gfx/Driver.h"

#include "platform/gfx/DriverBackend.h"
#include "platform/gfx/PresentSetup.h"
#include "platform/gfx/gl/GlDriverBackend.h"
#include "platform/gfx/null/NullDriverBackend.h"

namespace plat::gfx {
namespace {

// One list serves two questions: which display formats the checks accept, and which formats can be
// drawn into.
bool IsColourRenderTarget(Format format) {
    return format == Format::A8R8G8B8 || format == Format::X8R8G8B8 || format == Format::R5G6B5 ||
           format == Format::X1R5G5B5 || format == Format::A1R5G5B5;
}

// Strips the unrelated behaviour bits, so that CreateDevice can compare the rest with single
// flags.
uint32_t ProcessingFlags(uint32_t behaviour) {
    return behaviour & (kCreateSoftwareVertexProcessing | kCreateHardwareVertexProcessing |
                        kCreateMixedVertexProcessing);
}

}  // namespace

std::unique_ptr<Driver> Driver::Create(const DriverOptions& options, std::string* error) {
    std::string reason;
    std::shared_ptr<DriverBackend> backend;
    if (options.backend == Backend::Null) {
        backend = std::make_shared<NullDriverBackend>(options.depthFormats);
    } else {
        // A failure here makes Create return null with the reason; there is no fallback to the
        // null backend.
        backend = GlDriverBackend::Create(&reason);
    }
    if (!backend) {
        if (error != nullptr) *error = reason;
        return nullptr;
    }
    DriverOptions kept = options;
    // An explicit choice wins; left unset, recording is on for the null backend and off otherwise.
    if (!kept.recording.has_value()) kept.recording = options.backend == Backend::Null;
    return std::unique_ptr<Driver>(new Driver(kept, std::move(backend)));
}

Driver::Driver(const DriverOptions& options, std::shared_ptr<DriverBackend> backend)
    : m_options(options), m_backend(std::move(backend)) {}

Driver::~Driver() = default;

// A shader version of 0 in the options means "keep the default from Caps". The hardware flag has
// no such value and is always taken from the options.
Caps Driver::MakeCaps() const {
    Caps caps;
    if (m_options.vertexShaderVersion != 0) caps.vertexShaderVersion = m_options.vertexShaderVersion;
    if (m_options.pixelShaderVersion != 0) caps.pixelShaderVersion = m_options.pixelShaderVersion;
    caps.hardwareTransformAndLight = m_options.hardwareVertexProcessing;
    return caps;
}

Result Driver::GetAdapterIdentifier(uint32_t adapter, AdapterIdentifier* identifier) const {
    if (adapter != 0 || identifier == nullptr) return Result::InvalidCall;
    *identifier = m_backend->Identity();
    return Result::Ok;
}

Result Driver::GetDeviceCaps(uint32_t adapter, DeviceType type, Caps* caps) const {
    if (adapter != 0 || caps == nullptr) return Result::InvalidCall;
    if (type != DeviceType::Hardware) return Result::NotAvailable;
    *caps = MakeCaps();
    return Result::Ok;
}

Result Driver::GetAdapterDisplayMode(uint32_t adapter, DisplayMode* mode) const {
    if (adapter != 0 || mode == nullptr) return Result::InvalidCall;
    *mode = AdapterDesktopMode();
    return Result::Ok;
}

uint32_t Driver::GetAdapterModeCount(uint32_t adapter, Format format) const {
    if (adapter != 0) return 0;
    return static_cast<uint32_t>(AdapterModes(format).size());
}

Result Driver::EnumAdapterModes(uint32_t adapter, Format format, uint32_t index, DisplayMode* mode) const {
    if (adapter != 0 || mode == nullptr) return Result::InvalidCall;
    // Uses the same list as GetAdapterModeCount, so with a count of 3 the indices 0 to 2 succeed
    // and 3 is refused.
    const std::vector<DisplayMode> modes = AdapterModes(format);
    if (index >= modes.size()) return Result::InvalidCall;
    *mode = modes[index];
    return Result::Ok;
}

Result Driver::CheckDeviceFormat(uint32_t adapter, DeviceType type, Format adapterFormat, uint32_t usage,
                                 ResourceType resourceType, Format format) const {
    if (adapter != 0 || !IsColourRenderTarget(adapterFormat)) return Result::InvalidCall;
    if (type != DeviceType::Hardware) return Result::NotAvailable;
    bool available = false;
    // Depth usage is tested first and decides alone when both usage bits are set. A vertex buffer
    // matches no branch that can make it available, so it ends as NotAvailable.
    if (usage & kUsageDepthStencil) {
        available = resourceType != ResourceType::VertexBuffer && m_backend->SupportsDepthFormat(format);
    } else if (usage & kUsageRenderTarget) {
        available = resourceType != ResourceType::VertexBuffer && IsColourRenderTarget(format);
    } else if (resourceType == ResourceType::Texture || resourceType == ResourceType::Surface) {
        // A size of 0 bytes per pixel marks a format that textures and surfaces can't use.
        available = BytesPerPixel(format) != 0;
    }
    return available ? Result::Ok : Result::NotAvailable;
}

Result Driver::CheckDepthStencilMatch(uint32_t adapter, DeviceType type, Format adapterFormat,
                                      Format renderTargetFormat, Format depthFormat) const {
    if (adapter != 0 || !IsColourRenderTarget(adapterFormat)) return Result::InvalidCall;
    if (type != DeviceType::Hardware) return Result::NotAvailable;
    // The two formats are judged separately: any depth format the backend supports matches any
    // listed colour format.
    const bool match = IsColourRenderTarget(renderTargetFormat) && m_backend->SupportsDepthFormat(depthFormat);
    return match ? Result::Ok : Result::NotAvailable;
}

Result Driver::CreateDevice(uint32_t adapter, DeviceType type, Window* focusWindow, uint32_t behaviour,
                            PresentParameters* parameters, std::unique_ptr<Device>* device) {
    if (device == nullptr) return Result::InvalidCall;
    // Destroys a device the caller still holds there, even if the call then fails.
    device->reset();
    if (adapter != 0 || parameters == nullptr) return Result::InvalidCall;
    const uint32_t processing = ProcessingFlags(behaviour);
    // Exactly one processing flag must be set; none, or two together, equals none of the three
    // values.
    if (processing != kCreateSoftwareVertexProcessing && processing != kCreateHardwareVertexProcessing &&
        processing != kCreateMixedVertexProcessing) {
        return Result::InvalidCall;
    }
    if (type != DeviceType::Hardware) return Result::NotAvailable;
    // Mixed processing needs hardware support too, so only software passes without it.
    if (processing != kCreateSoftwareVertexProcessing && !m_options.hardwareVertexProcessing) {
        return Result::InvalidCall;
    }
    // Work is done on a copy, so the caller's parameters change only on success, when they receive
    // the completed values.
    PresentParameters wanted = *parameters;
    if (wanted.window == nullptr) wanted.window = focusWindow;
    Result result = PreparePresentParameters(&wanted, *m_backend);
    if (Failed(result)) return result;
    std::unique_ptr<DeviceBackend> backend;
    result = m_backend->CreateDevice(wanted.window, &backend);
    // Configure expects sizes that are already filled in, so it must follow
    // PreparePresentParameters. If it fails, the local pointer frees the new backend on return.
    if (Succeeded(result)) result = backend->Configure(wanted);
    if (Failed(result)) return result;
    *parameters = wanted;
    *device = std::make_unique<Device>(std::move(backend), m_backend, MakeCaps(), wanted, behaviour,
                                       m_options.recording.value_or(false));
    return Result::Ok;
}

}  // namespace plat::gfx
