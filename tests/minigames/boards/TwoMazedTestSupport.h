#pragma once
// Shared pieces of the two-figure maze's tests: a bordered maze with its
// starts, finish and arrow hit areas, cells' scene points, arrows clicked
// and the figures' cells.
#include <gtest/gtest.h>

#include <cstdint>

#include "minigames/boards/CGButton.h"
#include "minigames/boards/CGGameTwoMazedLevelObject.h"
#include "render/CGExpSimpleGeometryR.h"
#include "tests/support/MiniGameDriver.h"
#include "tests/support/PuzzleGeometryKit.h"

namespace KV3 {
namespace twomazedtest {

using Maze = CGGameTwoMazedLevelObject;
using kv3test::MiniGameDriver;

inline Maze& Of(MiniGameDriver& play) { return *play.As<Maze>(); }

// Arrow hit areas about the button's position (the selected figure's cell
// centre): each 20 x 20 and 60 away on its side, inside the neighbour cell.
inline constexpr CGRect kArrowAreas[4] = {
    {-70.0f, -10.0f, -50.0f, 10.0f, 0.0f},  // left
    {50.0f, -10.0f, 70.0f, 10.0f, 0.0f},    // right
    {-10.0f, -70.0f, 10.0f, -50.0f, 0.0f},  // up
    {-10.0f, 50.0f, 10.0f, 70.0f, 0.0f},    // down
};
inline constexpr CGVector2 kArrowOffsets[4] = {{-60.0f, 0.0f}, {60.0f, 0.0f}, {0.0f, -60.0f}, {0.0f, 60.0f}};

// A 5 x 5 maze with border walls at (512, 384), cells 100 x 100, starts
// (1, 1) and (1, 3), the finish (3, 2), arrows with hit areas, started.
inline MiniGameDriver Board(int32_t rows = 5, int32_t columns = 5) {
    MiniGameDriver play(Maze::kKind);
    EXPECT_TRUE(play.Set(u"m_nRows", kv3test::IntValue(rows)));
    EXPECT_TRUE(play.Set(u"m_nCols", kv3test::IntValue(columns)));
    Maze& maze = Of(play);
    maze.CellAt(1, 1)->type = Maze::kStart1;
    maze.CellAt(1, 3)->type = Maze::kStart2;
    maze.CellAt(3, 2)->type = Maze::kFinish;
    for (int32_t a = 0; a < 4; ++a) {
        kv3test::Counted<CGExpSimpleGeometryR> area = kv3test::QuadGeometry(kArrowAreas[a]);
        EXPECT_TRUE(maze.m_pBtn[a]->SetStateGeometry(CGButton::kNormal, area.get()));
    }
    play->Reset();
    return play;
}

// The scene point of a cell's centre.
inline CGVector2 CellPoint(Maze& maze, int32_t row, int32_t column) {
    const CGVector2 c = maze.CellCentre(row, column);
    return {maze.m_vPos.x + c.x, maze.m_vPos.y + c.y};
}

// Clicks an arrow where the selected figure's arrows stand.
inline void Arrow(MiniGameDriver& play, int32_t arrow) {
    Maze& maze = Of(play);
    const CGVector3 at = maze.m_pBtn[arrow]->m_vPos;
    const CGVector2 p{maze.m_vPos.x + at.x + kArrowOffsets[arrow].x, maze.m_vPos.y + at.y + kArrowOffsets[arrow].y};
    play.Click(p.x, p.y);
}

struct Cell {
    int32_t row;
    int32_t column;
    bool operator==(const Cell&) const = default;
};
inline Cell FigureCell(Maze& maze, int32_t i) { return {maze.m_Figures[i].row, maze.m_Figures[i].column}; }

}  // namespace twomazedtest
}  // namespace KV3
