#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/CGMatrix.h"
#include "foundation/CGRect.h"
#include "render/CGERBatchLevels.h"
#include "render/CGERGeometryBatch.h"
#include "render/CGERRectBatch.h"

namespace KV3 {

class CGERenderer;
class CGERTexture;
class CGExpSimpleGeometryR;

// The loose pieces of the turned and free boards (polygon twister, rotate
// keys, the lightning's joints, the constellation's play stars, the moving
// blocks' arrow buttons), each a geometry at a placement or a textured
// square, queued in drawing order and drawn with a few draws instead of one
// each: the pieces are sorted into levels (CGERBatchLevels: of two pieces
// that may overlap the later lies in a later level) and each level is drawn
// as one batch per texture for its squares, then one batch per look for its
// geometries. Pieces of one level overlap only pieces of their own look
// (one geometry at one alpha, or squares of one texture), whose batch keeps
// their queued order, so this gives the pixels of the queued order.
//
// A geometry a batch cannot carry (no extent: a static vertex buffer, a
// wireframe) is drawn by itself at its turn, after the pieces queued before
// it. The storage is kept, so a board drawn every frame allocates nothing
// once its first frame is drawn.
class CTurnedPiecesBatch {
public:
    // Queues `geometry` (null: nothing) at `place`, drawn with `alpha` set
    // on it, as Render under PushWorldMatrix, MultiplyWorldMatrix(place).
    void AddGeometry(CGExpSimpleGeometryR* geometry, const CGMatrix& place, float alpha);
    // The same at a translation.
    void AddGeometryAt(CGExpSimpleGeometryR* geometry, float x, float y, float alpha);
    // Queues `rect` as DrawTexturedRect draws it with the whole texture in
    // `color`, under the device transforms of the moment Draw runs.
    void AddRect(CGERTexture* texture, const CGRect& rect, uint32_t color);
    // Draws the queued pieces under the renderer's world matrix and empties
    // the queue.
    void Draw(CGERenderer* renderer);

private:
    struct SPiece {
        CGExpSimpleGeometryR* geometry = nullptr;
        CGERTexture* texture = nullptr;
        CGMatrix place;
        CGRect rect;
        uint32_t color = 0;
        float alpha = 1.0f;
        // The piece's look among m_looksSeen.
        int32_t look = 0;
        int32_t level = 0;
        // False for a geometry no batch carries.
        bool boxed = true;
    };
    // A geometry at an alpha, or a texture for squares (alpha -1).
    struct SLook {
        const void* what = nullptr;
        float alpha = 0.0f;
    };
    // The index of the look among the latest of m_looksSeen, added when
    // not found there.
    int32_t LookOf(const void* what, float alpha);
    // Empties the queue, keeping its storage.
    void Empty();
    // Draws the boxed pieces [begin, end) level by level.
    void DrawLevels(CGERenderer* renderer, size_t begin, size_t end);
    // Gives the pieces [begin, end) their levels; m_order then lists them
    // level by level and m_levelEnds where each level's run ends.
    void PlaceInLevels(size_t begin, size_t end);
    void DrawLevel(CGERenderer* renderer, uint32_t begin, uint32_t end);

    std::vector<SPiece> m_pieces;
    std::vector<SLook> m_looksSeen;
    std::vector<CGRect> m_boxes;
    std::vector<uint32_t> m_order;
    std::vector<uint32_t> m_levelEnds;
    std::vector<CGERTexture*> m_textures;
    CGERBatchLevels m_levels;
    CGERGeometryBatch m_looks;
    CGERRectBatch m_rects;
};

}  // namespace KV3
