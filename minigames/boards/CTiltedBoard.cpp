// The tilted board's cells, projection and its inverse.
#include "minigames/boards/CTiltedBoard.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "foundation/CGMatrix.h"
#include "foundation/MathConvert.h"

namespace KV3 {

// Set rows, cols and angle before the call. The near depth depends on the angle, and although
// Project remakes its tilt when the angle changes, it uses this near depth until the next Layout.
bool CTiltedBoard::Layout(const CGRect& rect) {
    cellW = cellH = 0;
    nearDepth = 0.0f;
    if (rows < 1 || cols < 1) return false;
    cellW = Math_TruncToInt(rect.right - rect.left) / cols;
    cellH = Math_TruncToInt(rect.bottom - rect.top) / rows;
    if (!IsValid()) {
        cellW = cellH = 0;
        return false;
    }
    const CGVector2 first = CellToBoard(0, 0);
    const CGVector2 last = CellToBoard(cols - 1, rows - 1);
    const float s = std::sin(angle);
    // Tilting gives a row a depth proportional to its y, so one of the two outer rows is the
    // nearest. The extra 1 keeps its centre just behind the near depth: with depth 500 its scale
    // is 500 / 501.
    nearDepth = std::min(first.y * s, last.y * s) - 1.0f;
    return true;
}

CGVector2 CTiltedBoard::CellToBoard(int32_t col, int32_t row) const {
    return {(static_cast<float>(col) - static_cast<float>(cols) * 0.5f + 0.5f) * static_cast<float>(cellW),
            (static_cast<float>(row) - static_cast<float>(rows) * 0.5f + 0.5f) * static_cast<float>(cellH)};
}

void CTiltedBoard::BoardToCell(const CGVector2& point, int32_t& col, int32_t& row) const {
    col = row = -1;
    if (!IsValid()) return;
    col = Math_TruncToInt(point.x / static_cast<float>(cellW) + static_cast<float>(cols) * 0.5f);
    row = Math_TruncToInt(point.y / static_cast<float>(cellH) + static_cast<float>(rows) * 0.5f);
}

CGVector3 CTiltedBoard::Project(const CGVector2& point, float z) const {
    const auto bits = std::bit_cast<uint32_t>(angle);
    if (!tiltMade || bits != tiltAngleBits) {
        tilt.SetRotationX(angle);
        tiltAngleBits = bits;
        tiltMade = true;
    }
    CGVector3 p{point.x, point.y, z};
    p.TransformCoord(tilt);
    // The eye stands at nearDepth - depth, so a point at the near depth has scale 1 and one
    // `depth` further back has 1/2.
    const float scale = depth / (p.z - (nearDepth - depth));
    return {p.x * scale, p.y * scale, scale};
}

CGVector2 CTiltedBoard::Unproject(const CGVector2& point) const {
    const CGVector2 f = CellToBoard(0, 0);
    const CGVector2 l = CellToBoard(0, rows - 1);
    const CGVector3 pf = Project(f);
    const CGVector3 pl = Project(l);
    if (pf.y == pl.y) {
        // One row: its own y, x scaled by its column-0 edge.
        return {pf.x == 0.0f ? 0.0f : std::fabs(f.x) * point.x / std::fabs(pf.x), f.y};
    }
    // Column 0's projected x at the point's height. If that column lies at -150 on the board and e
    // is -120, a point x of 60 gives 150 * 60 / 120 = 75.
    const float e = pl.x + (pf.x - pl.x) * (point.y - pl.y) / (pf.y - pl.y);
    const float x = e == 0.0f ? 0.0f : std::fabs(f.x) * point.x / std::fabs(e);
    return {x, f.y + (l.y - f.y) * (point.y - pf.y) / (pl.y - pf.y)};
}

float CTiltedBoard::ScaleAt(float y) const {
    const CGVector3 a = Project(CellToBoard(0, rows - 1));
    const CGVector3 b = Project(CellToBoard(0, 0));
    if (y > a.y) return a.z;
    // One row gives equal heights, which must leave before the division below.
    if (y < b.y || a.y == b.y) return b.z;
    return a.z + (b.z - a.z) * (y - a.y) / (b.y - a.y);
}

}  // namespace KV3
