#pragma once
#include <cstdint>

namespace KV3 {
class CGERenderer;
}

// The pixels a frame is drawn into: the viewport's size, which in full
// screen with wide-screen correction is the letterboxed or pillarboxed part
// of the back buffer; the back buffer's size (a windowed device's is its
// client area) while no viewport is known.
struct DrawnArea {
    int32_t width = 0;
    int32_t height = 0;
};
DrawnArea GetDrawnArea(const KV3::CGERenderer& renderer);
