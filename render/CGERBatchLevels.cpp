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
    if (!std::isfinite(m_fCell) || !std::isfinite(m_fLeft) || !std::isfinite(m_fTop) || m_fCell <= 0.0f) {
        // Unusable bounds: one cell, every piece in a level of its own.
        m_fCell = 1.0f;
        m_nCols = m_nRows = 1;
    } else {
        m_nCols = CellsAlong(width, m_fCell);
        m_nRows = CellsAlong(height, m_fCell);
    }
    m_cells.reserve(size_t{kMaxCells} * kMaxCells);
    m_cells.assign(static_cast<size_t>(m_nCols) * static_cast<size_t>(m_nRows), 0);
    m_nLevels = 0;
}

int32_t CGERBatchLevels::Cell(float value, float origin, int32_t count) const {
    const float at = std::floor((value - origin) / m_fCell);
    if (!(at >= 0.0f)) return 0;  // also NaN
    return at >= static_cast<float>(count - 1) ? count - 1 : static_cast<int32_t>(at);
}

int32_t CGERBatchLevels::Place(const CGRect& box) {
    const int32_t c0 = Cell(std::min(box.left, box.right), m_fLeft, m_nCols);
    const int32_t c1 = Cell(std::max(box.left, box.right), m_fLeft, m_nCols);
    const int32_t r0 = Cell(std::min(box.top, box.bottom), m_fTop, m_nRows);
    const int32_t r1 = Cell(std::max(box.top, box.bottom), m_fTop, m_nRows);
    int32_t level = 0;
    for (int32_t r = r0; r <= r1; ++r) {
        for (int32_t c = c0; c <= c1; ++c) level = std::max(level, m_cells[static_cast<size_t>(r * m_nCols + c)]);
    }
    for (int32_t r = r0; r <= r1; ++r) {
        for (int32_t c = c0; c <= c1; ++c) m_cells[static_cast<size_t>(r * m_nCols + c)] = level + 1;
    }
    m_nLevels = std::max(m_nLevels, level + 1);
    return level;
}

}  // namespace KV3
