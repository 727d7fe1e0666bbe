#pragma once
// Internal to the drawing layer.
#include <cstdint>
#include <functional>

namespace plat::gfx {

class Resource;

// Shared by a device and its resources: counts live default-pool resources
// and tells the device (while it lives) when a resource goes away.
class ResourceTracker {
public:
    void Added(const Resource& resource);
    void Removed(const Resource& resource);
    uint32_t LiveDefaultPool() const { return m_liveDefaultPool; }
    uint32_t NextId() { return ++m_lastId; }
    // Called with each resource being destroyed; cleared when the device goes.
    void SetOnRemoved(std::function<void(const Resource&)> onRemoved) { m_onRemoved = std::move(onRemoved); }

private:
    uint32_t m_liveDefaultPool = 0;
    uint32_t m_lastId = 0;
    std::function<void(const Resource&)> m_onRemoved;
};

}  // namespace plat::gfx
