#pragma once
// What the two maze games (labyrinth, mouse hole) share: the grid's geometry, hit and editing pick, and their
// stored cells kept on the grid and checked after a read.
#include <cstddef>
#include <cstdint>
#include <functional>

#include "foundation/CGRect.h"
#include "foundation/CGVector2.h"
#include "foundation/CGVector3.h"

namespace KV3 {

class CGERenderer;

// The cell grid of the maze games (labyrinth and mouse hole): rows x
// columns cells of one size, centred on the game's position; a cell's index
// is row x columns + column.
struct SMazeGrid {
    int32_t rows = 0;
    int32_t columns = 0;
    float tileWidth = 0.0f;
    float tileHeight = 0.0f;

    // The grid's top-left corner for a centre.
    CGVector3 Origin(const CGVector3& centre) const;
    // The grid rect about a centre, z the centre's.
    CGRect Rect(const CGVector3& centre) const;
    // The centre of a cell from the grid's top-left corner.
    CGVector2 CellCentre(int32_t row, int32_t column) const;
    // Whether (row, column) lies on the grid.
    bool Holds(int32_t row, int32_t column) const {
        return row >= 0 && column >= 0 && row < rows && column < columns;
    }
    // Whether a stored grid is whole: both sides within 0 .. 256 and
    // `cells` cells, rows x columns.
    bool Fits(size_t cells) const;
    // Whether a scene point lies on the grid about `centre`; a hit reports
    // the centre's depth in `z` when given.
    bool Hit(const CGVector3& centre, float x, float y, float* z) const;
    // Brings a cell onto the grid, each coordinate clamped into its range;
    // a grid without cells leaves it as it is. The games keep every stored
    // cell on the grid this way, as their records require.
    void Clamp(int32_t& row, int32_t& column) const;
    // Every cell a game stores, given as (row, column) field pointers,
    // brought onto the grid by Clamp.
    template <class Cells>
    void ClampAll(const Cells& cells) const {
        for (const auto& [row, column] : cells) Clamp(*row, *column);
    }
    // Whether a stored grid of `count` cells can be played: it Fits, and a
    // grid with cells Holds every stored (row, column) cell.
    template <class Cells>
    bool Playable(size_t count, const Cells& cells) const {
        if (!Fits(count)) return false;
        if (count == 0) return true;
        for (const auto& [row, column] : cells) {
            if (!Holds(*row, *column)) return false;
        }
        return true;
    }
    // The editing pick: column and row of a scene point measured from the
    // grid's corner and truncated toward zero, then row x columns + column;
    // -1 unless that is an index below `cells` (a non-finite or huge
    // coordinate picks nothing).
    int32_t EditingCell(const CGVector3& centre, float x, float y, int32_t cells) const;
    // The editing view, drawn from the grid's corner: green lines on every
    // row and column boundary, then a translucent red fill over each cell
    // for which `open` answers true.
    void DrawEditing(CGERenderer* renderer, int32_t cells, const std::function<bool(int32_t)>& open) const;
};

}  // namespace KV3
