/*
 * Presents a driver without a GPU, whose one adjustable part is the list of depth formats it
 * reports as supported. The list is settled at construction and searched on each query.
 */
#include "platform/gfx/null/NullDriverBackend.h"

#include "platform/gfx/null/NullDeviceBackend.h"

#include <algorithm>

namespace plat::gfx {

NullDriverBackend::NullDriverBackend(std::vector<Format> depthFormats) : m_depthFormats(std::move(depthFormats)) {
    if (m_depthFormats.empty()) m_depthFormats = {Format::D16, Format::D24X8, Format::D24S8, Format::D32};
}

AdapterIdentifier NullDriverBackend::Identity() const {
    AdapterIdentifier identity;
    identity.driver = "null";
    identity.description = "Null device (no GPU)";
    return identity;
}

bool NullDriverBackend::SupportsDepthFormat(Format format) const {
    return std::find(m_depthFormats.begin(), m_depthFormats.end(), format) != m_depthFormats.end();
}

// Always succeeds and ignores the window. `out` must point to a valid pointer; a device it already
// owns is destroyed by the assignment.
Result NullDriverBackend::CreateDevice(Window*, std::unique_ptr<DeviceBackend>* out) {
    *out = std::make_unique<NullDeviceBackend>();
    return Result::Ok;
}

}  // namespace plat::gfx
