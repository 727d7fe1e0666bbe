// The dark maze's editing plan drawn for real on OpenGL into a 128 x 128
// target: its grid lines drawn as one run give the pixels of the same lines
// drawn one a draw over the walls and the chip.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "foundation/CGMatrix.h"
#include "minigames/boards/CGGameDarkMazeLevelObject.h"
#include "render/CGERenderer.h"
#include "tests/render/GlPixelTestSupport.h"

namespace KV3::darkmazegltest {

using Maze = CGGameDarkMazeLevelObject;

class DarkMazeGlDrawTest : public kv3test::GlPixelTest<128> {
protected:
    static constexpr int32_t kRows = 11;
    static constexpr int32_t kCols = 13;

    // `draw` with the grid's corner at a fractional point of the target.
    void AtCorner(const std::function<void()>& draw) {
        CGMatrix corner;
        corner.SetTranslation(2.25f, 17.5f, 0.0f);
        renderer->PushWorldMatrix();
        renderer->MultiplyWorldMatrix(corner);
        draw();
        renderer->PopWorldMatrix();
        renderer->ApplyTransforms();
    }

    // The grid as the plan drew it before its lines were run together: a
    // draw for every line, rows first.
    void GridLineByLine(const Maze& maze) {
        const float w = static_cast<float>(kCols) * maze.m_fTileWidth;
        const float h = static_cast<float>(kRows) * maze.m_fTileHeight;
        for (int32_t r = 0; r <= kRows; ++r) {
            const float y = static_cast<float>(r) * maze.m_fTileHeight;
            renderer->DrawLine({0.0f, y, 0.0f}, {w, y, 0.0f}, Maze::kGridColor);
        }
        for (int32_t c = 0; c <= kCols; ++c) {
            const float x = static_cast<float>(c) * maze.m_fTileWidth;
            renderer->DrawLine({x, 0.0f, 0.0f}, {x, h, 0.0f}, Maze::kGridColor);
        }
    }
};

TEST_F(DarkMazeGlDrawTest, TheGridDrawnAsOneRunGivesThePixelsOfALineADraw) {
    // Cells of fractional size, every other one open to the right, so walls
    // and translucent lines overlap.
    kv3test::Counted<Maze> maze(new Maze());
    maze->m_fTileWidth = 9.5f;
    maze->m_fTileHeight = 8.25f;
    ASSERT_TRUE(maze->SetRows(kRows));
    ASSERT_TRUE(maze->SetColumns(kCols));
    maze->NewMaze();
    for (size_t i = 0; i < maze->m_arrCells.size(); i += 2) maze->m_arrCells[i] &= ~Maze::kWallRight;
    maze->m_nChipRow = 4;
    maze->m_nChipCol = 6;
    uint64_t batchedDraws = 0, singleDraws = 0;
    const auto lineByLine = ExpectSameFrame([&] { AtCorner([&] { maze->RenderPlan(renderer.get()); }); },
                                            [&] {
                                                AtCorner([&] {
                                                    maze->RenderPlanCells(renderer.get());
                                                    GridLineByLine(*maze);
                                                });
                                            },
                                            &batchedDraws, &singleDraws);
    EXPECT_EQ(singleDraws - batchedDraws, static_cast<uint64_t>(kRows + kCols + 1)) << "the grid in one draw";
    // A second frame draws the same: the kept lines do not pile up.
    uint64_t again = 0;
    EXPECT_EQ(Frame([&] { AtCorner([&] { maze->RenderPlan(renderer.get()); }); }, &again), lineByLine);
    EXPECT_EQ(again, batchedDraws);
}

}  // namespace KV3::darkmazegltest
