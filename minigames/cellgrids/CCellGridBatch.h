#pragma once
// The cell-grid boards' batched drawing: pieces and texts queued in their
// drawing order and drawn level by level, each level in one batch per look.
#include <cstdint>
#include <vector>

#include "foundation/CGColor.h"
#include "foundation/CGMatrix.h"
#include "foundation/CGRect.h"
#include "render/CGERGeometryBatch.h"
#include "render/CGImgFontTextBatch.h"

namespace KV3 {

class CGERMaterial;
class CGERenderer;
class CGExpSimpleGeometryR;
class CGImgFontR;
class CGSpriteAnimation;

// Copies of simple geometries drawn in a fixed order, as one draw per look
// and level instead of one draw per copy, with the pixels of drawing every
// copy by itself. A copy's level is the lowest that lies above every
// earlier copy of another look its box may overlap and not below any
// earlier copy of its own look it may overlap: copies of one look keep
// their order inside their batch, and of two overlapping copies of
// different looks the later one is drawn in a later level. A look is a
// material with the forced colour it has when the copy is queued. Texts
// of a bitmap font are queued the same way, a look being a font with its
// drawing flags, so numbers written over a board's pieces share its levels.
//
// Overlap is judged on a coarse grid over the bounds given to Begin (at
// most 64 x 64 cells): boxes sharing a cell count as overlapping, which may
// cost a level but never the order. A geometry a batch cannot carry is
// drawn at once, after all that was queued before it. The grid and the
// batches keep their storage, so a board drawn every frame allocates
// nothing once its first frame is drawn.
class CCellGridBatch {
public:
    // Starts over for copies whose boxes lie inside `bounds` (in the space
    // the places are given in); `grain` is the side of a grid cell, raised
    // so the grid has at most 64 cells a side.
    void Begin(const CGRect& bounds, float grain);
    // Queues `geometry` at `place` with its material's colour of now, as
    // its Render under PushWorldMatrix, MultiplyWorldMatrix(place) draws it.
    void Add(CGERenderer* renderer, CGExpSimpleGeometryR* geometry, const CGMatrix& place);
    // The same at a translation.
    void AddAt(CGERenderer* renderer, CGExpSimpleGeometryR* geometry, const CGVector3& at);
    // Queues the drawn layers of the animation's current frame at `place`,
    // with the alpha and colour its Render gives them; false when its
    // Render would draw nothing.
    bool AddAnimation(CGERenderer* renderer, CGSpriteAnimation* animation, const CGMatrix& place);
    // Queues the text as font->DrawText(renderer, text, n, 0, 0, 0, color,
    // flags) draws it under a further translation by `at`; false, with
    // nothing queued, when the font draws nothing.
    bool AddText(CGERenderer* renderer, CGImgFontR* font, const char16_t* text, int32_t n, const CGVector3& at,
                 uint32_t color, uint32_t flags);
    // Draws what is queued, level after level (in a level the pieces, then
    // the texts), and starts over inside the same bounds.
    void Draw(CGERenderer* renderer);

private:
    // What the grid keeps of a cell: one above the highest level placed
    // there (0 for none), and the look of the copies at that level.
    struct Slot {
        int32_t top = 0;
        int32_t look = -1;
    };
    // A piece's look has a material, a text's a font.
    struct Look {
        CGERMaterial* material = nullptr;
        CGColor color;
        CGImgFontR* font = nullptr;
        uint32_t flags = 0;
        bool operator==(const Look&) const = default;
    };
    // The texts of one look in a level.
    struct Texts {
        int32_t look = -1;
        CGImgFontTextBatch batch;
    };
    // What a level draws: its pieces, then its texts by look.
    struct Level {
        CGERGeometryBatch pieces;
        // Those past `used` keep their storage.
        std::vector<Texts> texts;
        size_t used = 0;
    };
    // The index of the look in m_looks, added when new.
    int32_t LookIndex(const Look& look);
    // The level, made when new.
    Level& LevelAt(int32_t level);
    // The batch of the level's texts of the look, taken into use when new.
    static CGImgFontTextBatch& TextsOf(Level& level, int32_t look);
    // The level of the next copy, whose box is `box`.
    int32_t Place(const CGRect& box, int32_t look);
    // The grid cell of a coordinate, clamped onto the grid.
    int32_t Cell(float value, float origin, int32_t count) const;

    static constexpr int32_t kMaxCells = 64;
    std::vector<Slot> m_slots;
    // The looks placed since Begin.
    std::vector<Look> m_looks;
    // The levels; those above the ones in use keep their storage.
    std::vector<Level> m_levels;
    // A text on its way into its level.
    CGImgFontTextBatch m_text;
    CGRect m_rcBounds;
    float m_fGrain = 1.0f;
    float m_fCell = 1.0f;
    int32_t m_nCols = 1;
    int32_t m_nRows = 1;
    int32_t m_nLevels = 0;
};

}  // namespace KV3
