#pragma once
#include <cstdint>
#include <vector>

#include "foundation/CGColor.h"
#include "foundation/CGMatrix.h"
#include "foundation/CGRect.h"
#include "render/CGERGeometryBatch.h"
#include "render/CGERRectBatch.h"
#include "render/CVertexCT1.h"

namespace KV3 {

class CGERenderer;
class CGExpSimpleGeometryR;
class CGSpriteAnimation;

// The pieces of the stepped boards (marbles, boxes, the turn-and-drop
// matrix), drawn in a fixed order but as a few batches instead of one draw
// per piece. A piece is a placed geometry (a look, or a layer of an
// animation), a line of a cell's frame or an untextured rectangle. Queued
// pieces are sorted into levels: a piece lies one level above every earlier
// piece of another look whose box overlaps its own, and no lower than
// earlier overlapping pieces of its own look. Each level is then drawn in
// one batch per look; a batch keeps the order of its copies, so overlapping
// pieces of one look may share a level, and the pixels are those of the
// fixed order. A geometry's look is the geometry in the colour its material
// has when it is queued; a line's or a rectangle's look is its colour.
//
// Lines and rectangles of one colour are flat: each gives a pixel it covers
// the same change, so their order among themselves does not show and they
// need not stay above earlier pieces of their own look. A cell frame is
// four such lines, so frames about neighbouring cells, which cross the
// pieces between them, still fall into a few levels.
//
// Lines are drawn under the states in force; rectangles leave the textured
// states set, as DrawTexturedRect does, so a board queues one kind or the
// other. A geometry a batch cannot carry, and whatever the board draws by
// itself between pieces, must not be overtaken: the board calls Flush
// first, which draws everything queued. The storage is kept, so a board
// drawn every frame allocates nothing once its first frame is drawn.
class CSteppedBoardBatch {
public:
    // Queues `look` at `alpha` placed by `place` (as its Render under
    // PushWorldMatrix, MultiplyWorldMatrix(place) would draw it); a look a
    // batch cannot carry is drawn at once, after what is queued.
    void Add(CGERenderer* renderer, CGExpSimpleGeometryR* look, float alpha, const CGMatrix& place);
    // Queues the layers the animation's Render draws under
    // PushWorldMatrix, MultiplyWorldMatrix(place), with the alpha and colour
    // it gives them; false when it would draw nothing.
    bool AddAnimation(CGERenderer* renderer, CGSpriteAnimation* animation, const CGMatrix& place);
    // Queues the frame DrawRectFrame draws about `rect` in `color` under
    // PushWorldMatrix, MultiplyWorldMatrix(place), ApplyTransforms.
    void AddFrame(uint32_t color, const CGRect& rect, const CGMatrix& place);
    // Queues the rectangle DrawTexturedRect draws for `rect` in `color`
    // without a texture (texture coordinates 0 to 1), after ApplyTransforms.
    void AddRect(const CGRect& rect, uint32_t color);
    // Draws the queued pieces under the renderer's world matrix of this
    // moment (the one they were queued under) and empties the queue.
    void Flush(CGERenderer* renderer);

private:
    enum class EKind : uint8_t { kGeometry, kLine, kRect };
    struct SPiece {
        // Geometry pieces: the geometry.
        CGExpSimpleGeometryR* look;
        // A geometry's material colour, or the colour of a line or rectangle.
        CGColor color;
        CGRect box;
        int32_t level;
        // Geometry pieces: the index of their place in m_places; lines: the
        // first of their two vertices in m_lineVertices; rectangles: their
        // index in m_rects.
        uint32_t shape;
        EKind kind;
    };
    struct SRect {
        CGRect rect;
        uint32_t color;
    };
    // A piece entered in a cell of the overlap grid: the cell's geometry
    // pieces and its flat pieces are two chains through `next` (-1 ends
    // one), the latest first.
    struct SLink {
        uint32_t piece;
        int32_t next;
    };
    // Queues `geometry` as it stands (its alpha and colour set) placed by
    // `place`; one a batch cannot carry is drawn at once, after what is
    // queued.
    void AddGeometry(CGERenderer* renderer, CGExpSimpleGeometryR* geometry, const CGMatrix& place);
    // Queues a line in colour `look`.
    void AddLine(const CVertexCT1& from, const CVertexCT1& to, const CGColor& look);
    // Whether two pieces look alike, and whether such pieces may be drawn
    // in any order among themselves.
    static bool SameLook(const SPiece& a, const SPiece& b);
    static bool IsFlat(const SPiece& piece) { return piece.kind != EKind::kGeometry; }
    // Gives each piece its level; m_order then lists the pieces level by
    // level.
    void PlaceInLevels();
    void BeginGrid();
    int32_t GridCell(float value, float origin, int32_t count) const;
    // The lowest level that keeps `piece` after every earlier piece its box
    // overlaps (above those of another look) in the grid cells given.
    int32_t LevelOf(const SPiece& piece, int32_t c0, int32_t c1, int32_t r0, int32_t r1) const;
    // `level` raised to keep `piece` after the earlier pieces of the chain
    // from `head` its box overlaps.
    int32_t LevelAbove(const SPiece& piece, int32_t head, int32_t level) const;
    // Enters the placed piece of that index in the grid cell.
    void Enter(uint32_t index, size_t cell);
    // Puts a queued piece into the batch of its kind for the current level.
    void Stage(CGERenderer* renderer, const SPiece& piece);
    // Draws the batches of the current level.
    void DrawLevel(CGERenderer* renderer);
    // Leaves each queued geometry's material in the colour of its latest
    // piece, as drawing the pieces one by one would.
    void RestoreColors();
    // Empties the queue.
    void Clear();

    static constexpr int32_t kMaxCells = 64;
    std::vector<SPiece> m_pieces;
    std::vector<CGMatrix> m_places;
    std::vector<CVertexCT1> m_lineVertices;
    std::vector<SRect> m_rects;
    // Per grid cell: the heads of its geometry and of its flat chain.
    std::vector<int32_t> m_heads;
    // Per grid cell: one above the highest level of a piece entered there.
    std::vector<int32_t> m_tops;
    // Per grid cell: a flat piece entered there when all of them look
    // alike, else kNoFlatLook (none) or kMixedFlatLooks.
    static constexpr int32_t kNoFlatLook = -1;
    static constexpr int32_t kMixedFlatLooks = -2;
    std::vector<int32_t> m_flatLooks;
    std::vector<SLink> m_links;
    std::vector<uint32_t> m_order;
    // Where each level's pieces begin in m_order, while it is filled.
    std::vector<uint32_t> m_levelStarts;
    CGRect m_bounds;
    float m_fCell = 1.0f;
    int32_t m_nCols = 1;
    int32_t m_nRows = 1;
    CGERGeometryBatch m_batch;
    // The current level's lines (two vertices each) and rectangles.
    std::vector<CVertexCT1> m_levelLines;
    CGERRectBatch m_levelRects;
    bool m_blLevelRects = false;
};

}  // namespace KV3
