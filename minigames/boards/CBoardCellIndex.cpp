/*
 * Keeps one number per board cell in a row-major array: Reset fills it with -1, and Place and At
 * both find the cell through Slot.
 */
#include "minigames/boards/CBoardCellIndex.h"

#include <cstddef>

#include "minigames/boards/CTiltedBoard.h"

namespace KV3 {

void CBoardCellIndex::Reset(int32_t rows, int32_t cols) {
    m_nRows = rows;
    m_nCols = cols;
    m_blCurrent = true;
    const bool fits = rows > 0 && cols > 0 && CTiltedBoard::SideFits(rows) && CTiltedBoard::SideFits(cols);
    m_Cells.assign(fits ? static_cast<size_t>(rows) * static_cast<size_t>(cols) : 0, -1);
}

int32_t CBoardCellIndex::Slot(int32_t col, int32_t row) const {
    if (col < 0 || row < 0 || col >= m_nCols || row >= m_nRows) return -1;
    // With 5 columns, column 3 of row 2 is slot 2 * 5 + 3 = 13.
    const auto slot = static_cast<size_t>(row) * static_cast<size_t>(m_nCols) + static_cast<size_t>(col);
    // Reset stores the sides even when they give no cells, so the array length is tested too.
    return slot < m_Cells.size() ? static_cast<int32_t>(slot) : -1;
}

void CBoardCellIndex::Place(int32_t col, int32_t row, int32_t piece) {
    const int32_t slot = Slot(col, row);
    if (slot >= 0 && m_Cells[static_cast<size_t>(slot)] < 0) m_Cells[static_cast<size_t>(slot)] = piece;
}

int32_t CBoardCellIndex::At(int32_t col, int32_t row) const {
    const int32_t slot = Slot(col, row);
    return slot >= 0 ? m_Cells[static_cast<size_t>(slot)] : -1;
}

}  // namespace KV3
