#pragma once
#include <cstdint>

namespace KV3 {
class CGERenderer;
}

// The renderer's back-buffer size in pixels; a windowed device's back
// buffer is its client area.
struct BackBufferSize {
    int32_t width = 0;
    int32_t height = 0;
};
BackBufferSize GetBackBufferSize(const KV3::CGERenderer& renderer);
