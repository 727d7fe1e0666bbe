/*
 * Loads a picture's texture through the renderer into the caller's counted reference and reports
 * its UV scale.
 */
#include "gui/GUISharedTexture.h"

#include "foundation/CGString.h"
#include "foundation/CGVector2.h"
#include "render/CGERTexture.h"
#include "render/CGERenderer.h"

namespace KV3 {

bool GUITexture_LoadShared(CGERenderer* renderer, const CGString& name, CGCountedRef<CGERTexture>& texture,
                           float& scaleU, float& scaleV) {
    // Outputs are reset before any check, so a failed load leaves no old texture behind and both
    // scales at 1, never a stale pair.
    texture.Release();
    scaleU = 1.0f;
    scaleV = 1.0f;
    if (!renderer || !name.IsNotEmpty()) return false;
    renderer->ChangeToDataFolder();
    const auto filter = static_cast<uint32_t>(renderer->GetDefaultTexturePool());
    texture.Adopt(renderer->GetTexture(plat::gfx::Format::A8R8G8B8, filter, plat::gfx::Pool::Managed, filter, true,
                                       name.GetText(), nullptr));
    if (!texture) return false;
    const CGVector2 scale = texture->GetUVScale();
    scaleU = scale.x;
    scaleV = scale.y;
    return true;
}

}  // namespace KV3
