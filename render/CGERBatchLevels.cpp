#include "render/CGERBatchLevels.h"

#include <algorithm>
#include <cmath>

namespace KV3 {
namespace {

// Cells along a side of `extent` units, each at least `cell` wide.
int32_t CellsAlong(float extent, float cell) {
    const float cells = std::ceil(extent / cell);
    if (!(cells >= 1.0f)) return 1;  // also NaN
    return cells >= 64.0f ? 64 : static_cast<int32_t>(cells);
}

}  // namespace

void CGERBatchLevels::Begin(const CGRect& bounds, float reach) {
    const float width = bounds.right - bounds.left;
    const float height = bounds.bottom - bounds.top;
    m_fLeft = bounds.left;
    m_fTop = bounds.top;
    // Cells no smaller than a box, so a box covers at most 2 x 2 of them.
    m_fCell = std::max({reach, width / kMaxCells, height / kMaxCells});
    m_blUnusable =
        !std::isfinite(m_fCell) || !std::isfinite(m_fLeft) || !std::isfinite(m_fTop) || m_fCell <= 0.0f;
    if (m_blUnusable) {
        m_fCell = 1.0f;
        m_nCols = m_nRows = 1;
    } else {
        m_nCols = CellsAlong(width, m_fCell);
        m_nRows = CellsAlong(height, m_fCell);
    }
    const size_t cells = static_cast<size_t>(m_nCols) * static_cast<size_t>(m_nRows);
    // Room for the largest grid at once, so a later frame with more cells
    // allocates nothing.
    m_cells.reserve(size_t{kMaxCells} * kMaxCells);
    m_kept.reserve(size_t{kMaxCells} * kMaxCells);
    m_cells.assign(cells, SCell{});
    if (m_kept.size() < cells) m_kept.resize(cells);
    m_nLevels = 0;
}

int32_t CGERBatchLevels::Cell(float value, float origin, int32_t count) const {
    const float at = (value - origin) / m_fCell;
    if (!(at >= 0.0f)) return 0;  // also NaN
    // Not negative: truncating is the floor.
    return at >= static_cast<float>(count - 1) ? count - 1 : static_cast<int32_t>(at);
}

int32_t CGERBatchLevels::LevelIn(size_t cell, const SPlaced& box) const {
    const SCell& kept = m_cells[cell];
    const SKept& slots = m_kept[cell];
    const auto ownLook = static_cast<int32_t>(box.look < 0);
    const CGRect& b = box.box;
    int32_t level = kept.floor;
    for (int32_t i = 0; i < kKeptPerCell; ++i) {
        // 1 for an empty slot or a box whose inside does not meet the new
        // one's (a NaN edge counts as meeting); the tests are joined as
        // integers, for boxes meet about as often as not.
        const int32_t apart = static_cast<int32_t>(i >= kept.count) | static_cast<int32_t>(slots.right[i] <= b.left) |
                              static_cast<int32_t>(b.right <= slots.left[i]) |
                              static_cast<int32_t>(slots.bottom[i] <= b.top) |
                              static_cast<int32_t>(b.bottom <= slots.top[i]);
        // Above the kept box, or level with it when both share a look.
        const int32_t above = slots.level[i] + (ownLook | static_cast<int32_t>(slots.look[i] != box.look));
        // Masked to 0 when apart, which never raises the level.
        level = std::max(level, above & (apart - 1));
    }
    return level;
}

void CGERBatchLevels::Keep(size_t cell, const SPlaced& box) {
    SCell& kept = m_cells[cell];
    SKept& slots = m_kept[cell];
    int32_t slot = kept.count;
    if (kept.count < kKeptPerCell) {
        ++kept.count;
    } else {
        // Full: the first slot of the lowest level goes.
        slot = 0;
        for (int32_t i = 1; i < kKeptPerCell; ++i) slot = slots.level[i] < slots.level[slot] ? i : slot;
        kept.floor = std::max(kept.floor, slots.level[slot] + 1);
    }
    slots.left[slot] = box.box.left;
    slots.top[slot] = box.box.top;
    slots.right[slot] = box.box.right;
    slots.bottom[slot] = box.box.bottom;
    slots.look[slot] = box.look;
    slots.level[slot] = box.level;
}

int32_t CGERBatchLevels::Place(const CGRect& box, int32_t look) {
    if (m_blUnusable) return m_nLevels++;
    SPlaced placed{{std::min(box.left, box.right), std::min(box.top, box.bottom), std::max(box.left, box.right),
                    std::max(box.top, box.bottom), 0.0f},
                   look, 0};
    const int32_t c0 = Cell(placed.box.left, m_fLeft, m_nCols);
    const int32_t c1 = Cell(placed.box.right, m_fLeft, m_nCols);
    const int32_t r0 = Cell(placed.box.top, m_fTop, m_nRows);
    const int32_t r1 = Cell(placed.box.bottom, m_fTop, m_nRows);
    for (int32_t r = r0; r <= r1; ++r) {
        for (int32_t c = c0; c <= c1; ++c) {
            placed.level = std::max(placed.level, LevelIn(static_cast<size_t>(r * m_nCols + c), placed));
        }
    }
    for (int32_t r = r0; r <= r1; ++r) {
        for (int32_t c = c0; c <= c1; ++c) Keep(static_cast<size_t>(r * m_nCols + c), placed);
    }
    m_nLevels = std::max(m_nLevels, placed.level + 1);
    return placed.level;
}

}  // namespace KV3
