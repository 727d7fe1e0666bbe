#pragma once
#include <cstdint>
#include <vector>

namespace KV3 {

// The piece standing on each cell of a board of at most 256 x 256 cells:
// the first piece in list order on that cell, found in constant time. Its
// owner fills it from the piece list (Reset, then Place for every piece in
// order) and marks it stale whenever a piece moves or the list changes, so
// a lookup costs one rebuild after a change (cells plus pieces) and nothing
// more until the next.
class CBoardCellIndex {
public:
    bool IsCurrent(int32_t rows, int32_t cols) const { return m_blCurrent && rows == m_nRows && cols == m_nCols; }
    void MarkStale() { m_blCurrent = false; }
    // Empties the index for a board of rows x cols cells; a side outside
    // 1 .. 256 gives a board without cells.
    void Reset(int32_t rows, int32_t cols);
    // Records the piece on its cell unless an earlier piece holds it; a cell
    // off the board is left out.
    void Place(int32_t col, int32_t row, int32_t piece);
    // The piece recorded on the cell, -1 for none or a cell off the board.
    int32_t At(int32_t col, int32_t row) const;

private:
    int32_t Slot(int32_t col, int32_t row) const;

    std::vector<int32_t> m_Cells;
    int32_t m_nRows = 0;
    int32_t m_nCols = 0;
    bool m_blCurrent = false;
};

}  // namespace KV3
