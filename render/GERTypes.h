#pragma once
#include <cstdint>

namespace KV3 {

// The kinds of device resources named in every release and create
// notification of the renderer and its clients.
enum EDXResourceType : int32_t {
    // Managed and system-memory resources: they survive a device reset and
    // are released only around a mode switch.
    nEDXRT_Managed = 16,
    // Default-pool resources (dynamic vertex buffers, dynamic textures,
    // effects): released before every device reset and made again after it.
    nEDXRT_Pure = 17,
};

// The part of the back buffer the game is drawn into, in pixels.
struct CGERViewport {
    int32_t X = 0;
    int32_t Y = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    float MinZ = 0.0f;
    float MaxZ = 0.0f;

    bool operator==(const CGERViewport&) const = default;
};

// A width and a height in pixels.
struct CGERSize {
    int32_t cx = 0;
    int32_t cy = 0;

    bool operator==(const CGERSize&) const = default;
};

}  // namespace KV3
