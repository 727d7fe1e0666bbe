// The frame of the picture-tile games: their pictures and tile quads.
#include "minigames/tiles/CGPictureTileGame.h"

#include "render/CGERTexture.h"
#include "render/CGERenderer.h"

namespace KV3 {

CGPictureTileGame::~CGPictureTileGame() = default;

bool CGPictureTileGame::OnMouseLeave(float, float, uint32_t) {
    m_nHoverCell = -1;
    return true;
}

void CGPictureTileGame::OnRecreateResources(CGERenderer*, int32_t type) {
    if (type == kManagedResources) LoadTextures();
}

void CGPictureTileGame::OnFreeResources(CGERenderer*, int32_t type) {
    if (type == kManagedResources) ReleasePictures();
}

bool CGPictureTileGame::LoadPictures(const CGString& stateFile, const CGString& overFile) {
    const bool state = LoadTexture(m_pStateTex, stateFile);
    const bool over = LoadTexture(m_pOverTex, overFile);
    m_vTexSize = TextureSize(m_pStateTex.Peek(), m_vTexSize);
    return state && over;
}

void CGPictureTileGame::ReleasePictures() {
    m_pStateTex.Release();
    m_pOverTex.Release();
}

CGRect CGPictureTileGame::TileUV(const CGVector2& at, const CGVector2& size) const {
    return {at.x / m_vTexSize.x, at.y / m_vTexSize.y, (at.x + size.x) / m_vTexSize.x, (at.y + size.y) / m_vTexSize.y,
            0.0f};
}

void CGPictureTileGame::PutTile(CGERenderer* renderer, CGERTexture* texture, const CGRect& rect, uint32_t color,
                                const CGRect& uv, bool batched) {
    if (batched) {
        m_Tiles.Add(rect, color, uv.left, uv.top, uv.right, uv.bottom);
        return;
    }
    renderer->DrawTexturedRect(texture, rect, color, uv.left, uv.top, uv.right, uv.bottom);
}

}  // namespace KV3
