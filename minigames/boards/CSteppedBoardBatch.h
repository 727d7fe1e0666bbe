#pragma once
#include <algorithm>
#include <array>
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
// animation), a cell's frame or an untextured rectangle. A frame is four
// lines, each a part of its own with its own box and level; any other piece
// is one part. Queued parts are sorted into levels: a part lies one level
// above every part of an earlier piece of another look whose box overlaps
// its own, and no lower than overlapping parts of earlier pieces of its own
// look. Each level is then drawn in one batch per look; a batch keeps the
// order of its copies, so overlapping pieces of one look may share a level,
// and the pixels are those of the fixed order. A geometry's look is the
// geometry in the colour its material has when it is queued; a frame's or a
// rectangle's look is its colour.
//
// Lines and rectangles of one colour are flat: each gives a pixel it covers
// the same change, so their order among themselves does not show and they
// need not stay above earlier pieces of their own look. As a frame's lines
// take their levels one by one, frames about neighbouring cells, which
// cross the pieces between them, still fall into a few levels; a frame is
// still found in the overlap grid as one piece, so its lines share the walk
// over what lies under them.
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
    enum class EKind : uint8_t { kGeometry, kFrame, kRect };
    struct SPiece {
        // Geometry pieces: the geometry.
        CGExpSimpleGeometryR* look;
        // A geometry's material colour, or the colour of a frame or rectangle.
        CGColor color;
        // The box of the whole piece (of a frame: of all its lines).
        CGRect box;
        // The highest level of its parts.
        int32_t level;
        // Geometry pieces: the index of their place in m_places; frames:
        // their index in m_frames; rectangles: their index in m_rects.
        uint32_t shape;
        EKind kind;
    };
    // A frame's lines: line k runs from corner k to corner k + 1 (round to
    // the first), as DrawRectFrame draws them, and is drawn at levels[k].
    static constexpr int32_t kFrameLines = 4;
    struct SFrame {
        CVertexCT1 corners[kFrameLines];
        int32_t levels[kFrameLines] = {};
    };
    // The boxes and levels of a piece's parts, as they are being placed.
    struct SParts {
        CGRect boxes[kFrameLines];
        int32_t levels[kFrameLines];
        int32_t count;
    };
    struct SRect {
        CGRect rect;
        uint32_t color;
    };
    // A placed piece entered in a cell of the overlap grid: its box and
    // level beside its index, so a walk over a cell reads one run of slots.
    struct SSlot {
        CGRect box;
        int32_t level;
        uint32_t piece;
    };
    // The grid cells a piece's box covers, columns c0 to c1, rows r0 to r1.
    struct SSpan {
        int32_t c0, c1, r0, r1;
    };
    // A look's extent (CGERGeometryBatch::GetExtent) as worked out for the
    // current queue: `carried` false when a batch cannot carry the look.
    struct SExtent {
        const CGExpSimpleGeometryR* look = nullptr;
        uint32_t queue = 0;
        bool carried = false;
        CGRect box{};
    };
    // The extent of `look`, worked out once per queue: a board queues a few
    // looks over and over, and a look's mesh and matrix hold until the
    // queue is drawn (its copies are carried by them then).
    const SExtent& ExtentOf(const CGExpSimpleGeometryR& look);
    // Queues `geometry` as it stands (its alpha and colour set) placed by
    // `place`; one a batch cannot carry is drawn at once, after what is
    // queued.
    void AddGeometry(CGERenderer* renderer, CGExpSimpleGeometryR* geometry, const CGMatrix& place);
    // Whether two pieces look alike, and whether such pieces may be drawn
    // in any order among themselves.
    static bool SameLook(const SPiece& a, const SPiece& b);
    static bool IsFlat(const SPiece& piece) { return piece.kind != EKind::kGeometry; }
    static int32_t Lowest(const SParts& parts) { return *std::min_element(parts.levels, parts.levels + parts.count); }
    // The parts of a placed piece.
    SParts PartsOf(const SPiece& piece) const;
    // Gives each part its level; m_order then lists the pieces other than
    // frames level by level, and m_levelLines the frames' lines.
    void PlaceInLevels();
    // Lays the grid over the queued pieces and gives each cell room for
    // the pieces whose boxes cover it.
    void BeginGrid();
    int32_t GridCell(float value, float origin, int32_t count) const;
    // Raises the levels of the parts of `piece` to the lowest that keep
    // each after every part of an earlier piece its box overlaps (above
    // those of another look) in the grid cells of `span`.
    void LevelOf(const SPiece& piece, SParts& parts, const SSpan& span) const;
    // Raises them to keep them after the earlier pieces entered in `bin`.
    void LevelAbove(const SPiece& piece, SParts& parts, size_t bin) const;
    // The bin of a grid cell that holds its geometry or its flat pieces.
    static size_t Bin(size_t cell, bool flat) { return 2 * cell + (flat ? 1 : 0); }
    // Raises them to keep them after the parts of `earlier`, which looks
    // otherwise (`lift` 1) or alike (`lift` 0).
    void LiftAbove(const SPiece& earlier, SParts& parts, int32_t lift) const;
    // Enters the placed piece of that index in the grid cell.
    void Enter(uint32_t index, size_t cell);
    // Puts a queued piece into the batch of its kind for the current level.
    void Stage(CGERenderer* renderer, const SPiece& piece);
    // Draws the batches of the current level, with the lines of
    // m_levelLines from `firstLine` up to `endLine`.
    void DrawLevel(CGERenderer* renderer, uint32_t firstLine, uint32_t endLine);
    // Leaves each queued geometry's material in the colour of its latest
    // piece, as drawing the pieces one by one would.
    void RestoreColors();
    // Empties the queue.
    void Clear();

    static constexpr int32_t kMaxCells = 64;
    // The extents known in this queue, a slot per look chosen by its
    // address; a look meeting another's slot works its extent out again.
    static constexpr int32_t kExtentBits = 6;
    static constexpr size_t kExtentSlots = size_t{1} << kExtentBits;
    std::array<SExtent, kExtentSlots> m_extents{};
    // Counts the queues, so emptying one forgets every extent at once.
    uint32_t m_nQueue = 1;
    std::vector<SPiece> m_pieces;
    std::vector<CGMatrix> m_places;
    std::vector<SFrame> m_frames;
    // The unplaced lines and the look of the latest frame queued, for the
    // rectangle and colour they were made for: a board queues the same
    // frame about every cell.
    CGRect m_frameRect{};
    uint32_t m_frameColor = 0;
    CVertexCT1 m_frameLines[2 * kFrameLines];
    CGColor m_frameLook;
    bool m_blFrameLines = false;
    std::vector<SRect> m_rects;
    // Per queued piece: the grid cells its box covers.
    std::vector<SSpan> m_spans;
    // A grid cell's geometry pieces and its flat pieces are entered in two
    // bins of slots. Per bin: where its slots begin in m_slots (one more
    // entry ends the last bin's), and one past the last slot entered so far.
    std::vector<uint32_t> m_binStarts;
    std::vector<uint32_t> m_binEnds;
    std::vector<SSlot> m_slots;
    // Per grid cell: one above the highest level of a piece entered there.
    std::vector<int32_t> m_tops;
    // Per grid cell: a flat piece entered there when all of them look
    // alike, else kNoFlatLook (none) or kMixedFlatLooks.
    static constexpr int32_t kNoFlatLook = -1;
    static constexpr int32_t kMixedFlatLooks = -2;
    std::vector<int32_t> m_flatLooks;
    // The pieces other than frames level by level, and after them where
    // each level's pieces end in m_order.
    std::vector<uint32_t> m_order;
    std::vector<uint32_t> m_levelStarts;
    // The frames' lines (two vertices each) level by level, and after them
    // where each level's lines end.
    std::vector<CVertexCT1> m_levelLines;
    std::vector<uint32_t> m_lineStarts;
    CGRect m_bounds;
    float m_fCell = 1.0f;
    float m_fPerCell = 1.0f;
    int32_t m_nCols = 1;
    int32_t m_nRows = 1;
    CGERGeometryBatch m_batch;
    // The current level's rectangles.
    CGERRectBatch m_levelRects;
    bool m_blLevelRects = false;
};

}  // namespace KV3
