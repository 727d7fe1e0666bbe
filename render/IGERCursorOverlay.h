#pragma once
#include <cstdint>

namespace KV3 {

class CGERenderer;

// The animated mouse cursor as the renderer drives it: advanced by every
// CGERenderer::Update, drawn by every Present on top of the frame (unless
// the renderer's cursor drawing is suppressed), and told of device
// releases and re-creations like the renderer's own resources.
class IGERCursorOverlay {
public:
    virtual ~IGERCursorOverlay() = default;

    virtual void Advance(float frameStep) = 0;
    // Draws the cursor within a scene of its own.
    virtual void Draw(CGERenderer* renderer) = 0;
    virtual void OnCreateResources(int32_t resourceType) = 0;
    virtual void OnReleaseResources(int32_t resourceType) = 0;
};

}  // namespace KV3
