/*
 * Fetches material effects by file name from the renderer's effect cache, giving null without a
 * device, a callback or a CFxManager.
 */
#include "render/CGERRenderer.h"

#include "render/CFxManager.h"
#include "render/IGERRenderCallback.h"

namespace KV3 {

plat::gfx::Effect* CGERRenderer::GetMaterialFx(const char16_t* fileName) {
    if (!m_pDevice || m_pCallback == nullptr) return nullptr;
    ChangeToShaderFolder();
    auto* cache = dynamic_cast<CFxManager*>(m_pFxManager.get());
    return cache != nullptr ? cache->GetMaterialFx(fileName, this) : nullptr;
}

}  // namespace KV3
