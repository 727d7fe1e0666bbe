#pragma once
#include <cstdint>
#include <vector>

#include "foundation/CGMatrix.h"
#include "foundation/CGRect.h"
#include "render/CGERGeometryBatch.h"

namespace KV3 {

class CGERenderer;
class CGExpSimpleGeometryR;

// The pieces of the stepped boards (marbles, boxes, the turn-and-drop
// matrix), drawn in a fixed order but as a few batches instead of one draw
// per piece. Queued pieces are sorted into levels: a piece lies one level
// above every earlier piece of another look whose box overlaps its own, and
// no lower than earlier overlapping pieces of its own look. Each level
// is then drawn in one batch per look; a batch keeps the order of its
// copies, so overlapping pieces of one look may share a level, and the
// pixels are those of the fixed order. A look is a geometry at an alpha.
//
// A geometry a batch cannot carry, and whatever the board draws by itself
// between pieces (animations, frames), must not be overtaken: the board
// calls Flush first, which draws everything queued. The storage is kept, so
// a board drawn every frame allocates nothing once its first frame is drawn.
class CSteppedBoardBatch {
public:
    // Queues `look` at `alpha` placed by `place` (as its Render under
    // PushWorldMatrix, MultiplyWorldMatrix(place) would draw it); a look a
    // batch cannot carry is drawn at once, after what is queued.
    void Add(CGERenderer* renderer, CGExpSimpleGeometryR* look, float alpha, const CGMatrix& place);
    // Draws the queued pieces under the renderer's world matrix of this
    // moment (the one they were queued under) and empties the queue.
    void Flush(CGERenderer* renderer);

private:
    struct SPiece {
        CGExpSimpleGeometryR* look;
        float alpha;
        CGMatrix place;
        CGRect box;
        int32_t level;
    };
    // A piece entered in a cell of the overlap grid: the cell's pieces are a
    // chain through `next` (-1 ends it), the latest first.
    struct SLink {
        uint32_t piece;
        int32_t next;
    };
    // Gives each piece its level; m_order then lists the pieces level by
    // level.
    void PlaceInLevels();
    void BeginGrid();
    int32_t GridCell(float value, float origin, int32_t count) const;
    // The lowest level that keeps `piece` after every earlier piece its box
    // overlaps (above those of another look) in the grid cells given.
    int32_t LevelOf(const SPiece& piece, int32_t c0, int32_t c1, int32_t r0, int32_t r1) const;

    static constexpr int32_t kMaxCells = 64;
    std::vector<SPiece> m_pieces;
    std::vector<int32_t> m_heads;
    std::vector<SLink> m_links;
    std::vector<uint32_t> m_order;
    CGRect m_bounds;
    float m_fCell = 1.0f;
    int32_t m_nCols = 1;
    int32_t m_nRows = 1;
    CGERGeometryBatch m_batch;
};

}  // namespace KV3
