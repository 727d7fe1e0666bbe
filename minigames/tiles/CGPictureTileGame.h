#pragma once
// What the picture-tile games (15, simple 15, catalogue) share as scene objects: the state and over pictures
// with their size, the hovered and board cells, the plain tiles' batch, and loading, freeing and drawing tiles.
#include <cstdint>

#include "foundation/CGRect.h"
#include "foundation/CGString.h"
#include "foundation/CGVector2.h"
#include "minigames/common/CGMiniGameLevelObject.h"
#include "render/CGERRectBatch.h"

namespace KV3 {

class CGERTexture;

// The frame of a game drawn as tiles cut from one picture: the state
// picture shows a tile at rest, the over picture the hovered one. Each game
// keeps the pictures' names (its rows name them) and loads through
// LoadPictures.
class CGPictureTileGame : public CGMiniGameLevelObject {
public:
    ~CGPictureTileGame() override;

    // Nothing stays hovered.
    bool OnMouseLeave(float x, float y, uint32_t keys) override;
    void OnLoadResources() override { LoadTextures(); }
    // The managed pass takes the pictures again, or lets them go.
    KV3_LEVEL_OBJECT_RESOURCES
    // Releases and takes the game's pictures again; true when all exist.
    virtual bool LoadTextures() = 0;

    int32_t m_nHoverCell = -1;
    CGVector2 m_vTexSize{256.0f, 256.0f};
    CGCountedRef<CGERTexture> m_pStateTex;
    CGCountedRef<CGERTexture> m_pOverTex;

protected:
    using CGMiniGameLevelObject::CGMiniGameLevelObject;

    // Takes the state and over pictures of these names again and the
    // texture size from the state picture; true when both exist.
    bool LoadPictures(const CGString& stateFile, const CGString& overFile);
    // Lets the pictures go; a game with a picture of its own adds it.
    virtual void ReleasePictures();
    // The cell of a rows x columns board over the game rect under a point of
    // the parent's space; -1 off the board and for a cell at or past `cells`.
    int32_t BoardCellAt(float x, float y, uint32_t rows, uint32_t columns, int32_t cells) const;
    // The texture corners of a tile `size` texels large whose top-left
    // texel is `at`, over the texture size.
    CGRect TileUV(const CGVector2& at, const CGVector2& size) const;
    // A tile's quad: queued on m_Tiles when `batched` (the state picture,
    // drawn after the board), otherwise drawn at once with its texture.
    void PutTile(CGERenderer* renderer, CGERTexture* texture, const CGRect& rect, uint32_t color, const CGRect& uv,
                 bool batched);

    // The plain tiles' drawing, kept between frames for its storage.
    CGERRectBatch m_Tiles;
};

}  // namespace KV3
