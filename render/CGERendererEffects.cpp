/*
 * Looks up a material effect through the renderer's effect manager, and gives null when the
 * device, the callback or a CFxManager is absent.
 */
#include "render/CGERenderer.h"

#include "render/CFxManager.h"
#include "render/IGERenderCallback.h"

namespace KV3 {

plat::gfx::Effect* CGERenderer::GetMaterialFx(const char16_t* fileName) {
    if (!m_pDevice || m_pCallback == nullptr) return nullptr;
    ChangeToShaderFolder();
    auto* cache = dynamic_cast<CFxManager*>(m_pFxManager.get());
    return cache != nullptr ? cache->GetMaterialFx(fileName, this) : nullptr;
}

}  // namespace KV3
