// The frame of the picture-tile games: their pictures and tile quads.
#include "minigames/tiles/CGPictureTileGame.h"

#include "render/CGERTexture.h"
#include "render/CGERenderer.h"

namespace KV3 {

// Loads the state and over pictures of a tile board, maps screen points to cells and puts tile
// quads on screen. Both pictures share m_vTexSize, taken from the state picture, and TileUV
// divides by it, so LoadPictures has to come before any drawing. Managed resources are released
// and loaded again through the two resource callbacks.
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
    // Both loads run before the results are joined, so a missing state picture does not keep the
    // over picture from loading.
    const bool state = LoadTexture(m_pStateTex, stateFile);
    const bool over = LoadTexture(m_pOverTex, overFile);
    m_vTexSize = TextureSize(m_pStateTex.Peek(), m_vTexSize);
    return state && over;
}

void CGPictureTileGame::ReleasePictures() {
    m_pStateTex.Release();
    m_pOverTex.Release();
}

int32_t CGPictureTileGame::BoardCellAt(float x, float y, uint32_t rows, uint32_t columns, int32_t cells) const {
    const int32_t cell =
        GridCell(BoardPoint(x, y), m_rcGame.right - m_rcGame.left, m_rcGame.bottom - m_rcGame.top, rows, columns);
    // The last row may be partly filled: with 3 rows, 4 columns and 10 cells, grid cells 10 and 11
    // give -1.
    return cell < cells ? cell : -1;
}

CGRect CGPictureTileGame::TileUV(const CGVector2& at, const CGVector2& size) const {
    // Pixels to texture fractions: in a 256 x 128 picture, a 64 x 64 tile at (64, 32) gives 0.25,
    // 0.25, 0.5, 0.75.
    return {at.x / m_vTexSize.x, at.y / m_vTexSize.y, (at.x + size.x) / m_vTexSize.x, (at.y + size.y) / m_vTexSize.y,
            0.0f};
}

void CGPictureTileGame::PutTile(CGERenderer* renderer, CGERTexture* texture, const CGRect& rect, uint32_t color,
                                const CGRect& uv, bool batched) {
    // A batched tile is only collected in m_Tiles; the texture is not kept with it, so the caller
    // must draw the batch with the right one.
    if (batched) {
        m_Tiles.Add(rect, color, uv.left, uv.top, uv.right, uv.bottom);
        return;
    }
    renderer->DrawTexturedRect(texture, rect, color, uv.left, uv.top, uv.right, uv.bottom);
}

}  // namespace KV3
