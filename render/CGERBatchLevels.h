#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/CGRect.h"

namespace KV3 {

// Sorts pieces drawn in a fixed order into levels, so that a board can draw
// level after level, each level in one batch per look, and still give the
// pixels of the fixed order: a piece's level is one above the highest level
// of the earlier pieces whose boxes overlap its own, else 0. Two pieces of
// one level never overlap, so their order inside a level does not matter;
// of two overlapping pieces the later one lies in a later level. Boxes
// overlap when their insides meet: boxes that only touch are apart, so a
// row of tiles side by side shares one level.
//
// A piece may name its look, for a board whose batch keeps the order of
// the pieces of one look: an earlier overlapping piece of the same look
// then only keeps the later one from a lower level, so a row of
// overlapping arrows of one look still shares a level.
//
// The boxes placed are kept in a coarse grid over the pieces' bounds (at
// most 64 x 64 cells, none smaller than a box), and a new box is tested
// against those of the cells it covers. A cell keeps at most 8 boxes; when
// a ninth comes it lets go of the one of the lowest level and from then on
// puts every box that reaches it above that one, which may cost a level but
// never the order, and keeps the work per piece bounded. The grid keeps its
// storage, so placing the pieces of every frame allocates nothing after the
// first.
class CGERBatchLevels {
public:
    // Starts over for boxes inside `bounds`, none wider or higher than `reach`.
    void Begin(const CGRect& bounds, float reach);
    // The level of the next piece in drawing order, whose box is `box`
    // (edges in either order) and whose look is `look` (negative: a look
    // of its own).
    int32_t Place(const CGRect& box, int32_t look = -1);
    // One above the highest level placed since Begin.
    int32_t GetLevelCount() const { return m_nLevels; }

private:
    // A placed box with its edges in order, its look and its level.
    struct SPlaced {
        CGRect box;
        int32_t look = -1;
        int32_t level = 0;
    };
    struct SCell {
        // The lowest level a box reaching the cell may take: one above the
        // boxes the cell let go.
        int32_t floor = 0;
        // The boxes kept, the first `count` slots of m_kept[cell].
        int32_t count = 0;
    };
    // The slots of a cell's kept boxes, field by field: a new box is tested
    // against all slots at once, without branches, the slots past the count
    // masked off (they may hold boxes of an earlier Begin).
    static constexpr int32_t kKeptPerCell = 8;
    struct SKept {
        float left[kKeptPerCell];
        float top[kKeptPerCell];
        float right[kKeptPerCell];
        float bottom[kKeptPerCell];
        int32_t look[kKeptPerCell];
        int32_t level[kKeptPerCell];
    };

    // The grid cell of a coordinate, clamped onto the grid.
    int32_t Cell(float value, float origin, int32_t count) const;
    // The lowest level `box` may take for the boxes kept in `cell`.
    int32_t LevelIn(size_t cell, const SPlaced& box) const;
    // Keeps `box` in `cell`, letting go of the lowest kept box when full.
    void Keep(size_t cell, const SPlaced& box);

    static constexpr int32_t kMaxCells = 64;
    std::vector<SCell> m_cells;
    std::vector<SKept> m_kept;
    float m_fLeft = 0.0f;
    float m_fTop = 0.0f;
    float m_fCell = 1.0f;
    int32_t m_nCols = 1;
    int32_t m_nRows = 1;
    int32_t m_nLevels = 0;
    // Bounds no grid can be laid on: every piece in a level of its own.
    bool m_blUnusable = false;
};

}  // namespace KV3
