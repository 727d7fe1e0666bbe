#pragma once
#include <cstdint>

namespace KV3 {

// A cache of device resources owned by the renderer (the texture manager,
// the effect cache). The renderer passes its device notifications on to it,
// asks it to drop what nobody else holds and cleans it up with itself.
class IGERResourceCache {
public:
    virtual ~IGERResourceCache() = default;

    virtual void OnCreateResources(int32_t resourceType) = 0;
    virtual void OnReleaseResources(int32_t resourceType) = 0;
    // Drops the entries that only the cache still holds.
    virtual void FreeUnusedResources() = 0;
    virtual void CleanUp() = 0;
};

}  // namespace KV3
