#pragma once
// Shared pieces of the dark maze's tests: closed mazes of 10 x 10 cells with
// sides opened, the arrows clicked from the standing chip, runs stepped out,
// and the L corridor of the play-through.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "minigames/boards/CGGameDarkMazeLevelObject.h"
#include "render/CGExpSimpleGeometryR.h"
#include "tests/support/MiniGameDriver.h"
#include "tests/support/PuzzleGeometryKit.h"

namespace KV3 {
namespace darkmazetest {

using Maze = CGGameDarkMazeLevelObject;
using kv3test::MiniGameDriver;

inline Maze& Of(MiniGameDriver& play) { return *play.As<Maze>(); }

// The wall bit of a direction and the step it takes.
inline uint8_t Bit(int32_t direction) {
    const uint8_t bits[5] = {0, Maze::kWallLeft, Maze::kWallTop, Maze::kWallRight, Maze::kWallBottom};
    return bits[direction];
}

// Opens the side between (row, column) and its neighbour the given way.
inline void Open(Maze& maze, int32_t row, int32_t column, int32_t direction) {
    const int32_t steps[5][2] = {{0, 0}, {0, -1}, {-1, 0}, {0, 1}, {1, 0}};
    const int32_t back[5] = {0, Maze::kRight, Maze::kDown, Maze::kLeft, Maze::kUp};
    maze.m_arrCells[row * maze.GetColumns() + column] &= static_cast<uint8_t>(~Bit(direction));
    const int32_t r = row + steps[direction][0];
    const int32_t c = column + steps[direction][1];
    maze.m_arrCells[r * maze.GetColumns() + c] &= static_cast<uint8_t>(~Bit(back[direction]));
}

// A closed rows x columns maze of 10 x 10 cells whose top-left corner lies
// at (0, 0), speed one cell a second, arrows of 8 x 8 quads, the chip on
// `start` and the finish at `finish`; `corridors` opens sides.
struct Side {
    int32_t row, column, direction;
};
inline MiniGameDriver Closed(int32_t rows, int32_t columns, std::pair<int32_t, int32_t> start,
                             std::pair<int32_t, int32_t> finish, const std::vector<Side>& corridors) {
    MiniGameDriver play(Maze::kKind);
    Maze& maze = Of(play);
    play.Set(u"m_fTileWidth", kv3test::FloatValue(10.0f));
    play.Set(u"m_fTileHeight", kv3test::FloatValue(10.0f));
    EXPECT_TRUE(play.Set(u"m_nRows", kv3test::IntValue(rows)));
    EXPECT_TRUE(play.Set(u"m_nCols", kv3test::IntValue(columns)));
    play.Set(u"m_vPos", kv3test::VectorValue({columns * 5.0f, rows * 5.0f, 0.25f}));
    kv3test::Counted<CGExpSimpleGeometryR> quad = kv3test::QuadGeometry({-4.0f, -4.0f, 4.0f, 4.0f, 0.0f});
    for (auto& arrow : maze.m_Arrows) arrow->SetStateGeometry(CGButton::kNormal, quad.get());
    play.Set(u"m_nStartRow", kv3test::IntValue(start.first));
    play.Set(u"m_nStartCol", kv3test::IntValue(start.second));
    play.Set(u"m_nFinishRow", kv3test::IntValue(finish.first));
    play.Set(u"m_nFinishCol", kv3test::IntValue(finish.second));
    EXPECT_TRUE(play.Button(u"m_btnReset"));
    for (const Side& side : corridors) Open(maze, side.row, side.column, side.direction);
    play->Reset();
    return play;
}

// The design point of the arrow that leads the given way from the standing
// chip.
inline CGVector2 ArrowPoint(MiniGameDriver& play, int32_t direction) {
    const Maze& maze = Of(play);
    const float x = (static_cast<float>(maze.m_nChipCol) + 0.5f) * 10.0f;
    const float y = (static_cast<float>(maze.m_nChipRow) + 0.5f) * 10.0f;
    const float dx[5] = {0.0f, -10.0f, 0.0f, 10.0f, 0.0f};
    const float dy[5] = {0.0f, 0.0f, -10.0f, 0.0f, 10.0f};
    return {x + dx[direction], y + dy[direction]};
}

inline void ClickArrow(MiniGameDriver& play, int32_t direction) {
    const CGVector2 at = ArrowPoint(play, direction);
    play.Click(at.x, at.y);
}

// Steps of one second until the chip stands (at most `limit`).
inline int32_t RunOut(MiniGameDriver& play, int32_t limit = 20) {
    int32_t steps = 0;
    while (Of(play).m_blMoving && steps < limit) {
        play.Step(1.0f);
        ++steps;
    }
    return steps;
}

inline std::pair<int32_t, int32_t> Chip(MiniGameDriver& play) { return {Of(play).m_nChipRow, Of(play).m_nChipCol}; }
inline std::array<bool, 4> Arrows(MiniGameDriver& play) { return Of(play).m_Enabled; }

// The L corridor of the play-through: (0, 0) right to (0, 2), down to
// (2, 2), with a branch from (1, 2) to (1, 1).
inline const std::vector<Side> kLCorridor = {
    {0, 0, Maze::kRight}, {0, 1, Maze::kRight}, {0, 2, Maze::kDown}, {1, 2, Maze::kDown}, {1, 2, Maze::kLeft}};

}  // namespace darkmazetest
}  // namespace KV3
