#pragma once
// Shared pieces of the maze games' tests (mouse hole and labyrinth): grids
// laid by editing clicks, cells set through their properties, the mouse
// hole's one-row corridor and the labyrinth's searched way.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "minigames/placement/CGGameLabyrinthLevelObject.h"
#include "minigames/placement/CGGameMouseHoleLevelObject.h"
#include "tests/support/MiniGameDriver.h"

namespace KV3 {
namespace mazegamestest {

using kv3test::MiniGameDriver;
using Mouse = CGGameMouseHoleLevelObject;
using Maze = CGGameLabyrinthLevelObject;

inline constexpr float kTile = 30.0f;

// The scene point of a cell's centre on a grid centred at the origin.
inline CGVector2 CellPoint(int32_t rows, int32_t columns, int32_t row, int32_t column) {
    return {-static_cast<float>(columns) * kTile / 2.0f + kTile * static_cast<float>(column) + kTile / 2.0f,
            -static_cast<float>(rows) * kTile / 2.0f + kTile * static_cast<float>(row) + kTile / 2.0f};
}

// A game of the kind on a grid of the size whose listed cells are opened
// by editing clicks ('.' open, '#' wall, row by row).
inline MiniGameDriver Grid(int32_t kind, const std::vector<std::string>& rows) {
    MiniGameDriver game(kind);
    const auto height = static_cast<int32_t>(rows.size());
    const auto width = static_cast<int32_t>(rows[0].size());
    EXPECT_TRUE(game.Set(u"m_fTileWidth", kv3test::FloatValue(kTile)));
    EXPECT_TRUE(game.Set(u"m_fTileHeight", kv3test::FloatValue(kTile)));
    EXPECT_TRUE(game.Set(u"m_nRows", kv3test::IntValue(height)));
    EXPECT_TRUE(game.Set(u"m_nCols", kv3test::IntValue(width)));
    game.Set(u"m_blEditingMode", kv3test::BoolValue(true));
    for (int32_t r = 0; r < height; ++r) {
        for (int32_t c = 0; c < width; ++c) {
            if (rows[r][c] == '#') continue;
            const CGVector2 at = CellPoint(height, width, r, c);
            const MiniGameDriver::Press press = game.Click(at.x, at.y);
            EXPECT_TRUE(press.taken && press.captured) << r << "," << c;
        }
    }
    game.Set(u"m_blEditingMode", kv3test::BoolValue(false));
    EXPECT_FALSE(game->CapturesMouse());
    return game;
}

inline void SetCell(MiniGameDriver& game, const char16_t* row, const char16_t* column, int32_t r, int32_t c) {
    game.Set(row, kv3test::IntValue(r));
    game.Set(column, kv3test::IntValue(c));
}

// A mouse-hole corridor of one row: home, cheese and finish columns.
inline MiniGameDriver Corridor(int32_t home, int32_t cheese, int32_t finish, int32_t norm) {
    MiniGameDriver game = Grid(Mouse::kKind, {".........."});
    SetCell(game, u"m_nStartMouseRow", u"m_nStartMouseCol", 0, home);
    SetCell(game, u"m_nStartCheeseRow", u"m_nStartCheeseCol", 0, cheese);
    SetCell(game, u"m_nFinishRow", u"m_nFinishCol", 0, finish);
    game.Set(u"m_nNorm", kv3test::IntValue(norm));
    game.NewGame(1);
    return game;
}

// The labyrinth's way: a breadth-first search over open cells, as
// direction texts.
inline std::vector<const char16_t*> Way(const std::vector<std::string>& maze, int32_t fromRow, int32_t fromCol,
                                        int32_t toRow, int32_t toCol) {
    const auto rows = static_cast<int32_t>(maze.size());
    const auto cols = static_cast<int32_t>(maze[0].size());
    struct Step {
        int32_t dr, dc;
        const char16_t* text;
    };
    const Step steps[] = {{0, -1, u"left"}, {0, 1, u"right"}, {-1, 0, u"up"}, {1, 0, u"down"}};
    std::vector<int32_t> from(rows * cols, -2);
    std::vector<int32_t> how(rows * cols, -1);
    std::deque<int32_t> queue{fromRow * cols + fromCol};
    from[queue.front()] = -1;
    while (!queue.empty()) {
        const int32_t at = queue.front();
        queue.pop_front();
        for (int32_t s = 0; s < 4; ++s) {
            const int32_t r = at / cols + steps[s].dr;
            const int32_t c = at % cols + steps[s].dc;
            if (r < 0 || c < 0 || r >= rows || c >= cols || maze[r][c] == '#' || from[r * cols + c] != -2) continue;
            from[r * cols + c] = at;
            how[r * cols + c] = s;
            queue.push_back(r * cols + c);
        }
    }
    std::vector<const char16_t*> way;
    for (int32_t at = toRow * cols + toCol; from[at] >= 0; at = from[at]) way.insert(way.begin(), steps[how[at]].text);
    return way;
}

}  // namespace mazegamestest
}  // namespace KV3
