/*
 * Reports a resource's creation and destruction to its tracker, which counts the live default-pool
 * ones.
 */
#include "platform/gfx/Resource.h"

#include "platform/gfx/ResourceTracker.h"

namespace plat::gfx {

Resource::Resource(const ResourceInit& init) : m_tracker(init.tracker), m_id(init.id), m_pool(init.pool) {
    if (m_tracker) m_tracker->Added(*this);
}

Resource::~Resource() {
    if (m_tracker) m_tracker->Removed(*this);
}

void ResourceTracker::Added(const Resource& resource) {
    if (resource.GetPool() == Pool::Default) ++m_liveDefaultPool;
}

void ResourceTracker::Removed(const Resource& resource) {
    if (resource.GetPool() == Pool::Default) --m_liveDefaultPool;
    // Runs from the base destructor: derived parts are already gone, leaving id and pool.
    if (m_onRemoved) m_onRemoved(resource);
}

}  // namespace plat::gfx
