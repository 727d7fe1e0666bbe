// The dark maze and the ball columns drawn on the null backend: the maze's
// editing plan (walls, the chip's square, grid lines), the arrows of the
// open sides only, none during a step; the columns' plan colours and the
// arrows shown for the selection.
#include <gtest/gtest.h>

#include <vector>

#include "minigames/boards/CGGameDarkMazeLevelObject.h"
#include "minigames/boards/CGGameTwistrixLevelObject.h"
#include "render/CGERenderer.h"
#include "render/CGExpMaterial.h"
#include "render/CGExpSimpleGeometryR.h"
#include "render/TVFG.h"
#include "tests/support/MiniGameDrawKit.h"
#include "tests/support/MiniGameDriver.h"

namespace KV3 {
namespace {

using kv3test::MiniGameDriver;

// Every button in these tests gets a look in a colour of its own, so the list of drawn colours
// tells which buttons were drawn and in what order. This Look hides the base one and fixes its
// size argument at 4, half the side.
class ArrowBoardsDrawTest : public kv3test::MiniGameDrawTest {
protected:
    // A textured square of side 8 in its own colour.
    kv3test::Counted<CGExpSimpleGeometryR> Look(uint32_t color) { return MiniGameDrawTest::Look(color, 4.0f); }
};

TEST_F(ArrowBoardsDrawTest, TheMazePlanThenThePlayViewWithOpenArrows) {
    ASSERT_TRUE(Create());
    MiniGameDriver play(CGGameDarkMazeLevelObject::kKind);
    auto& maze = *play.As<CGGameDarkMazeLevelObject>();
    play.Set(u"m_nRows", kv3test::IntValue(1));
    play.Set(u"m_nCols", kv3test::IntValue(2));
    // Row 5 lies outside the one-row grid, so the step taken below can't end on the finish and
    // complete the game. The arrows are still there to be checked after it.
    play.Set(u"m_nFinishRow", kv3test::IntValue(5));
    play.Button(u"m_btnReset");
    // 14 is a closed cell (15) without its right wall and 11 one without its left wall. Both sides
    // of the passage have to be opened, as each cell keeps its own walls.
    maze.m_arrCells = {14, 11};  // one corridor between the two cells
    const uint32_t arrowColors[4] = {0xFF000011u, 0xFF000022u, 0xFF000033u, 0xFF000044u};
    std::vector<kv3test::Counted<CGExpSimpleGeometryR>> looks;
    for (int32_t i = 0; i < 4; ++i) {
        looks.push_back(Look(arrowColors[i]));
        maze.m_Arrows[i]->SetStateGeometry(CGButton::kNormal, looks.back().get());
    }
    // The walls were written straight into the array, so the maze is reset before the arrows that
    // depend on them are read.
    play->Reset();
    play.Set(u"m_blEditingMode", kv3test::BoolValue(true));
    const uint32_t W = CGGameDarkMazeLevelObject::kWallColor;
    const uint32_t C = CGGameDarkMazeLevelObject::kChipColor;
    const uint32_t G = CGGameDarkMazeLevelObject::kGridColor;
    const uint64_t draws = Device().DrawCount();
    EXPECT_EQ(DrawnPiecesArgb(play), (std::vector<uint32_t>{W, W, W, W, W, W, C, G}))
        << "three walls a cell, the chip, the grid's lines";
    EXPECT_EQ(Device().DrawCount() - draws, 3u) << "the walls in one batch, the chip, the grid's lines in one run";
    ASSERT_EQ(Draws().back().primitive, plat::gfx::PrimitiveType::LineList);
    // One row is bounded by 2 horizontal lines and two columns by 3 vertical ones, which makes 5.
    EXPECT_EQ(Draws().back().primitiveCount, 5u) << "two rows and three columns of lines";
    play.Set(u"m_blEditingMode", kv3test::BoolValue(false));
    EXPECT_EQ(DrawnArgb(play), (std::vector<uint32_t>{arrowColors[1]})) << "only the open side's arrow";
    play.Click(16.0f, 0.0f);
    ASSERT_TRUE(maze.m_blMoving);
    EXPECT_TRUE(DrawnArgb(play).empty()) << "no arrows during a step";
    // At the default speed of one cell a second this ends the step. The chip then stands in the
    // right cell, whose only open side leads back left.
    play.Step(1.0f);
    EXPECT_EQ(DrawnArgb(play), (std::vector<uint32_t>{arrowColors[0]}));
}

TEST_F(ArrowBoardsDrawTest, TheColumnsPlanAndTheArrowsOfTheSelection) {
    ASSERT_TRUE(Create());
    MiniGameDriver play(CGGameTwistrixLevelObject::kKind);
    auto& game = *play.As<CGGameTwistrixLevelObject>();
    play.Set(u"m_nRows", kv3test::IntValue(1));
    play.Set(u"m_nCols", kv3test::IntValue(3));
    play.AddElement(u"m_arrBallType");
    play.SetElement(u"m_arrBallType", 0, u"m_nID", kv3test::IntValue(1));
    CEditParamValue red;
    red.SetColor({1.0f, 0.0f, 0.0f, 1.0f});
    play.SetElement(u"m_arrBallType", 0, u"m_nEditColor", red);
    // The three cells take the three ways to a plan colour: kind 0 is a gap, kind 1 matches the
    // ball type with that ID and gives its red, and kind 9 matches no type and comes out white.
    game.m_arrCells[0].m_nKind = 0;
    game.m_arrCells[1].m_nKind = 1;
    game.m_arrCells[2].m_nKind = 9;
    play.Set(u"m_blEditMode", kv3test::BoolValue(true));
    EXPECT_EQ(DrawnArgb(play),
              (std::vector<uint32_t>{CGGameTwistrixLevelObject::kGapEditColor, 0xFFFF0000u, 0xFFFFFFFFu}));
    // Play view: the arrows left and right only with a selected row, then up and down.
    play.Set(u"m_blEditMode", kv3test::BoolValue(false));
    const uint32_t colors[6] = {0xFF000011u, 0xFF000022u, 0xFF000033u, 0xFF000044u, 0xFF000055u, 0xFF000066u};
    std::vector<kv3test::Counted<CGExpSimpleGeometryR>> looks;
    for (int32_t i = 0; i < 6; ++i) {
        looks.push_back(Look(colors[i]));
        game.m_Buttons[i]->SetStateGeometry(CGButton::kNormal, looks.back().get());
    }
    // No row is selected yet, so buttons 0 and 1 are missing. The expected order is the drawing
    // order, with 4 and 5 ahead of the arrows, not the index order.
    EXPECT_EQ(DrawnArgb(play), (std::vector<uint32_t>{colors[4], colors[5], colors[2], colors[3]}));
    game.m_nSelRow = 0;
    game.m_nSelCol = 1;
    EXPECT_EQ(DrawnArgb(play),
              (std::vector<uint32_t>{colors[4], colors[5], colors[0], colors[1], colors[2], colors[3]}));
    play.Command(13);
    EXPECT_TRUE(DrawnArgb(play).empty()) << "solved: no buttons";
}

}  // namespace
}  // namespace KV3
