#pragma once
#include <cstdint>
#include <memory>

#include "foundation/CRefCounter.h"
#include "platform/gfx/Texture.h"

namespace KV3 {

class CGERRenderer;

// A counted texture as the draw routines use it: it holds its device
// texture and records the renderer's frame counter at every use.
//
// This is the part the renderer's draw routines rely on. The texture
// manager builds on it: textures that remember how they were made, give up
// their device texture under the memory budget and make it again in Touch.
class CGERTexture : public CRefCounter {
public:
    explicit CGERTexture(uint32_t lastUse = 0) : m_nLastUse(lastUse) {}

    // Marks the texture used in the frame.
    void Touch(uint32_t frame, CGERRenderer* renderer);
    uint32_t GetLastUse() const { return m_nLastUse; }

    // The device texture, or null while there is none.
    plat::gfx::Texture* GetD3DTexture() const { return m_pD3DTexture.get(); }
    void SetD3DTexture(std::unique_ptr<plat::gfx::Texture> texture) { m_pD3DTexture = std::move(texture); }

private:
    uint32_t m_nLastUse;
    std::unique_ptr<plat::gfx::Texture> m_pD3DTexture;
};

}  // namespace KV3
