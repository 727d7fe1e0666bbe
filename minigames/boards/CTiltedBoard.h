#pragma once
#include <cstdint>

#include "foundation/CGMatrix.h"
#include "foundation/CGRect.h"
#include "foundation/CGVector2.h"
#include "foundation/CGVector3.h"

namespace KV3 {

// A board of rows x columns cells tilted away from the viewer about the
// horizontal axis and drawn in perspective, as the marble and box boards
// show it. Board points are centred on the board (cell (0, 0) top left);
// projected points are in the board object's frame, with a scale that
// shrinks rows further away.
struct CTiltedBoard {
    // The most rows or columns a board may have (a side of 0 gives no
    // board; no side is negative).
    static constexpr int32_t kMaxSide = 256;

    int32_t rows = 4;
    int32_t cols = 4;
    float angle = 0.0f;
    float depth = 500.0f;
    // Written by Layout.
    int32_t cellW = 0;
    int32_t cellH = 0;
    float nearDepth = 0.0f;
    // The tilt Project turns points by, kept with the bits of the angle it
    // was made for: a board projects every cell each frame.
    mutable CGMatrix tilt;
    mutable uint32_t tiltAngleBits = 0;
    mutable bool tiltMade = false;

    // Cell sizes from the rectangle (integer division) and the near depth;
    // false (sizes 0) for rows, columns or a cell size below 1.
    bool Layout(const CGRect& rect);
    bool IsValid() const { return rows >= 1 && cols >= 1 && cellW >= 1 && cellH >= 1; }
    static bool SideFits(int32_t side) { return side >= 0 && side <= kMaxSide; }
    bool SidesFit() const { return SideFits(rows) && SideFits(cols); }
    CGVector2 CellToBoard(int32_t col, int32_t row) const;
    // (column, row), truncated towards zero, not bounded by the board.
    void BoardToCell(const CGVector2& point, int32_t& col, int32_t& row) const;
    bool OnBoard(int32_t col, int32_t row) const { return col >= 0 && row >= 0 && col < cols && row < rows; }
    // (x, y, scale) of a board point at depth z.
    CGVector3 Project(const CGVector2& point, float z = 0.0f) const;
    // The board point under a projected point (linear in y between the
    // first and the last row; a board of one row takes that row's y and
    // scales x by its column-0 edge).
    CGVector2 Unproject(const CGVector2& point) const;
    // The scale for a projected height: the last row's below it, the first
    // row's above it, linear between.
    float ScaleAt(float y) const;
};

}  // namespace KV3
