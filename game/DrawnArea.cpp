/*
 * Takes the viewport's size when both sides are positive; otherwise each side comes from the back
 * buffer, or from the client area where that back buffer side is 0.
 */
#include "game/DrawnArea.h"

#include "render/CGERenderer.h"

DrawnArea GetDrawnArea(const KV3::CGERenderer& renderer) {
    const KV3::CGERViewport& viewport = renderer.GetViewport();
    if (viewport.Width > 0 && viewport.Height > 0) return {viewport.Width, viewport.Height};
    const plat::gfx::PresentParameters& present = renderer.GetPresentParameters();
    const KV3::CGERSize& client = renderer.GetClientSize();
    return {present.backBufferWidth ? static_cast<int32_t>(present.backBufferWidth) : client.cx,
            present.backBufferHeight ? static_cast<int32_t>(present.backBufferHeight) : client.cy};
}
