#include "game/BackBuffer.h"

#include "render/CGERenderer.h"

BackBufferSize GetBackBufferSize(const KV3::CGERenderer& renderer) {
    const plat::gfx::PresentParameters& present = renderer.GetPresentParameters();
    const KV3::CGERSize& client = renderer.GetClientSize();
    return {present.backBufferWidth ? static_cast<int32_t>(present.backBufferWidth) : client.cx,
            present.backBufferHeight ? static_cast<int32_t>(present.backBufferHeight) : client.cy};
}
