/*
 * Fills, swaps and binds one texture slot of a material. Load or Assign sets the counted
 * reference; Use touches that texture with the current frame counter before handing out its device
 * texture, which Bind passes to an effect. The missing mark is raised only when the renderer
 * returns no texture for a named file, and both Assign and Release lower it.
 */
#include "render/CGERMaterialTexture.h"

#include "foundation/CGString.h"
#include "platform/gfx/Effect.h"
#include "platform/gfx/Texture.h"
#include "render/CGERenderer.h"
#include "render/CGERTexture.h"

namespace KV3 {

CGERMaterialTexture::CGERMaterialTexture() = default;

CGERMaterialTexture::~CGERMaterialTexture() = default;

bool CGERMaterialTexture::Load(CGERenderer* renderer, const CGString& name, const CGString& alphaName,
                               plat::gfx::Format format, int32_t pool) {
    // The old texture and the mark go first, so a call that returns early below still leaves an
    // empty slot.
    Release();
    if (!renderer || !name.IsNotEmpty()) return false;
    renderer->ChangeToDataFolder();
    const auto filter = static_cast<uint32_t>(renderer->GetDefaultTexturePool());
    CGERTexture* texture = renderer->GetTexture(format, filter, static_cast<plat::gfx::Pool>(pool), filter, true,
                                                name.GetText(), alphaName.IsNotEmpty() ? alphaName.GetText() : nullptr);
    if (!texture) {
        m_blMissing = true;
        return false;
    }
    m_pTexture.Adopt(texture);
    return true;
}

void CGERMaterialTexture::Assign(CGERTexture* texture) {
    m_pTexture.Assign(texture);
    m_blMissing = false;
}

void CGERMaterialTexture::Release() {
    m_pTexture.Release();
    m_blMissing = false;
}

plat::gfx::Texture* CGERMaterialTexture::Use(CGERenderer* renderer) const {
    CGERTexture* texture = m_pTexture.Peek();
    if (!texture || !renderer) return nullptr;
    // Touch comes before the device texture is read, because it may reload an unloaded one.
    texture->Touch(renderer->GetFrameCounter(), renderer);
    return texture->GetD3DTexture();
}

void CGERMaterialTexture::Bind(plat::gfx::Effect* effect, plat::gfx::EffectHandle parameter,
                               CGERenderer* renderer) const {
    plat::gfx::Texture* texture = Use(renderer);
    // A null texture is set as well, so the parameter does not keep one from an earlier draw.
    if (effect) effect->SetTexture(parameter, texture);
}

int32_t CGERMaterialTexture::GetWidth() const {
    plat::gfx::SurfaceDesc desc;
    if (!m_pTexture || !m_pTexture->GetDesc(&desc)) return 0;
    return static_cast<int32_t>(desc.width);
}

int32_t CGERMaterialTexture::GetHeight() const {
    plat::gfx::SurfaceDesc desc;
    if (!m_pTexture || !m_pTexture->GetDesc(&desc)) return 0;
    return static_cast<int32_t>(desc.height);
}

}  // namespace KV3
