// The cell grid of the maze games.
#include "minigames/placement/MazeGrid.h"

#include <algorithm>
#include <cmath>

#include "minigames/placement/PlacementRules.h"
#include "render/CGERenderer.h"

namespace KV3 {
namespace {

constexpr uint32_t kLineColor = 0xFF00FF00u;
constexpr uint32_t kOpenColor = 0x96FF0000u;

// A coordinate truncated toward zero, or false when it is not finite or
// lies beyond the int32 range.
bool Truncate(double value, int64_t& out) {
    // The range is tested before the cast, because converting NaN, an infinity or a value too
    // large for the target type is undefined.
    if (!std::isfinite(value) || std::fabs(value) > 2147483647.0) return false;
    out = static_cast<int64_t>(value);
    return true;
}

}  // namespace

// The corner lies half the grid's extent before the centre: 4 columns of width 50 about x = 400
// start at x = 300.
CGVector3 SMazeGrid::Origin(const CGVector3& centre) const {
    return {centre.x - static_cast<float>(columns) * tileWidth / 2.0f,
            centre.y - static_cast<float>(rows) * tileHeight / 2.0f, centre.z};
}

bool SMazeGrid::Fits(size_t cells) const {
    if (!Placement_GridSideFits(rows) || !Placement_GridSideFits(columns)) return false;
    return cells == static_cast<size_t>(rows) * static_cast<size_t>(columns);
}

void SMazeGrid::Clamp(int32_t& row, int32_t& column) const {
    // An empty grid has no valid cell, and std::clamp needs a low bound no greater than the high
    // one, so both indices stay as they came.
    if (rows <= 0 || columns <= 0) return;
    row = std::clamp(row, 0, rows - 1);
    column = std::clamp(column, 0, columns - 1);
}

CGRect SMazeGrid::Rect(const CGVector3& centre) const {
    const CGVector3 o = Origin(centre);
    return {o.x, o.y, o.x + static_cast<float>(columns) * tileWidth, o.y + static_cast<float>(rows) * tileHeight,
            centre.z};
}

bool SMazeGrid::Hit(const CGVector3& centre, float x, float y, float* z) const {
    if (!Rect(centre).Contains({x, y})) return false;
    if (z) *z = centre.z;
    return true;
}

// Measured from the grid's corner, without the origin: row 1, column 2 with tiles 40 by 30 gives
// (100, 45).
CGVector2 SMazeGrid::CellCentre(int32_t row, int32_t column) const {
    return {static_cast<float>(column) * tileWidth + tileWidth / 2.0f,
            static_cast<float>(row) * tileHeight + tileHeight / 2.0f};
}

int32_t SMazeGrid::EditingCell(const CGVector3& centre, float x, float y, int32_t cells) const {
    // With 4 columns of width 50 centred at 400, x = 460 gives (100 + 60) / 50 = 3.2, so column 3.
    // A zero tile size yields an infinity or NaN, which Truncate refuses.
    const double columnAt = (static_cast<double>(columns) * tileWidth / 2.0 + x - centre.x) / tileWidth;
    const double rowAt = (static_cast<double>(rows) * tileHeight / 2.0 + y - centre.y) / tileHeight;
    int64_t column = 0;
    int64_t row = 0;
    if (!Truncate(columnAt, column) || !Truncate(rowAt, row)) return -1;
    // Worked out in 64 bits, so far-off points cannot overflow before the range test. Row 1,
    // column 3 of 4 columns is cell 7.
    const int64_t index = int64_t{columns} * row + column;
    return index >= 0 && index < cells ? static_cast<int32_t>(index) : -1;
}

void SMazeGrid::DrawEditing(CGERenderer* renderer, int32_t cells, const std::function<bool(int32_t)>& open) const {
    const float width = static_cast<float>(columns) * tileWidth;
    const float height = static_cast<float>(rows) * tileHeight;
    // Runs to rows inclusive, since the closing border needs one line more than there are rows.
    for (int32_t r = 0; r <= rows; ++r) {
        const float y = static_cast<float>(r) * tileHeight;
        renderer->DrawLine({0.0f, y, 0.0f}, {width, y, 0.0f}, kLineColor);
    }
    for (int32_t c = 0; c <= columns; ++c) {
        const float x = static_cast<float>(c) * tileWidth;
        renderer->DrawLine({x, 0.0f, 0.0f}, {x, height, 0.0f}, kLineColor);
    }
    // The test on columns guards the remainder and division below; with 4 columns, cell 6 falls in
    // column 2, row 1.
    for (int32_t i = 0; i < cells && columns > 0; ++i) {
        if (!open(i)) continue;
        const float left = static_cast<float>(i % columns) * tileWidth;
        const float top = static_cast<float>(i / columns) * tileHeight;
        renderer->DrawTexturedRect(nullptr, {left, top, left + tileWidth, top + tileHeight, 0.0f}, kOpenColor, 0.0f,
                                   0.0f, 1.0f, 1.0f);
    }
}

}  // namespace KV3
