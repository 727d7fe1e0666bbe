#pragma once
#include "platform/gfx/Types.h"

#include <memory>

namespace plat::gfx {

class ResourceTracker;

// What every resource is made with: the device's tracker, its id and pool.
struct ResourceInit {
    std::shared_ptr<ResourceTracker> tracker;
    uint32_t id = 0;
    Pool pool = Pool::Managed;
};

// Base of the device's resources. A resource belongs to whoever holds it;
// its device counts the live default-pool ones (a reset fails while any is
// alive) and forgets a resource's bindings when it is destroyed. A resource
// may outlive its device.
class Resource {
public:
    virtual ~Resource();
    Resource(const Resource&) = delete;
    Resource& operator=(const Resource&) = delete;

    Pool GetPool() const { return m_pool; }
    // The id the device gave it (1, 2, 3, ... in creation order); 0 means none.
    uint32_t Id() const { return m_id; }

protected:
    explicit Resource(const ResourceInit& init);

private:
    std::shared_ptr<ResourceTracker> m_tracker;
    uint32_t m_id;
    Pool m_pool;
};

}  // namespace plat::gfx
