#pragma once
#include <cstdint>
#include <vector>

#include "foundation/CGRect.h"

namespace KV3 {

// Sorts pieces drawn in a fixed order into levels, so that a board can draw
// level after level, each level in one batch per look, and still give the
// pixels of the fixed order: a piece's level is one above the highest level
// of the earlier pieces whose boxes may overlap its own, else 0. Two pieces
// of one level never overlap, so their order inside a level does not
// matter; of two overlapping pieces the later one lies in a later level.
//
// Overlap is judged on a coarse grid over the pieces' bounds (at most 64 x
// 64 cells): boxes sharing a cell count as overlapping, which may cost a
// level but never the order. The grid keeps its storage, so placing the
// pieces of every frame allocates nothing after the first.
class CGERBatchLevels {
public:
    // Starts over for boxes inside `bounds`, none wider or higher than `reach`.
    void Begin(const CGRect& bounds, float reach);
    // The level of the next piece in drawing order, whose box is `box`
    // (edges in either order).
    int32_t Place(const CGRect& box);
    // One above the highest level placed since Begin.
    int32_t GetLevelCount() const { return m_nLevels; }

private:
    // The grid cell of a coordinate, clamped onto the grid.
    int32_t Cell(float value, float origin, int32_t count) const;

    static constexpr int32_t kMaxCells = 64;
    // One above the highest level placed in each cell.
    std::vector<int32_t> m_cells;
    float m_fLeft = 0.0f;
    float m_fTop = 0.0f;
    float m_fCell = 1.0f;
    int32_t m_nCols = 1;
    int32_t m_nRows = 1;
    int32_t m_nLevels = 0;
};

}  // namespace KV3
