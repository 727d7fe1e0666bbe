// The two-figure maze drawn on the null backend: the grid's type colours in
// edit mode (and nothing else), else the figures in the look of their state
// and, at rest, the arrows in the order down, up, left, right.
#include <gtest/gtest.h>

#include <vector>

#include "minigames/boards/CGButton.h"
#include "minigames/boards/CGGameTwoMazedLevelObject.h"
#include "render/CGERenderer.h"
#include "render/CGExpMaterial.h"
#include "render/CGExpSimpleGeometryR.h"
#include "render/TVFG.h"
#include "tests/support/MiniGameDrawKit.h"
#include "tests/support/MiniGameDriver.h"

namespace KV3 {
namespace {

using kv3test::MiniGameDriver;
using Maze = CGGameTwoMazedLevelObject;

class TwoMazedDrawTest : public kv3test::MiniGameDrawTest {};

TEST_F(TwoMazedDrawTest, EditModeDrawsTheTypesAndPlayDrawsFiguresAndArrows) {
    ASSERT_TRUE(Create());
    MiniGameDriver play(Maze::kKind);
    play.Set(u"m_nRows", kv3test::IntValue(1));
    play.Set(u"m_nCols", kv3test::IntValue(7));
    Maze& maze = *play.As<Maze>();
    for (int32_t c = 0; c < 7; ++c) maze.CellAt(0, c)->type = c;  // 0 .. 5, then 6: no colour
    maze.m_blEditMode = true;
    EXPECT_EQ(DrawnArgb(play), (std::vector<uint32_t>{0x55333333u, 0x55AA3333u, 0x55FFFF00u, 0x5500FF00u, 0x5500FFFFu,
                                                  0x550000FFu}));

    maze.m_blEditMode = false;
    const uint32_t looks[6] = {0xFF110000u, 0xFF120000u, 0xFF130000u, 0xFF210000u, 0xFF220000u, 0xFF230000u};
    std::vector<kv3test::Counted<CGExpSimpleGeometryR>> held;
    for (int32_t i = 0; i < 6; ++i) {
        held.push_back(Look(looks[i]));
        maze.m_pGeomHero[i].Assign(held.back().get());
    }
    const uint32_t arrows[4] = {0xFF000011u, 0xFF000012u, 0xFF000013u, 0xFF000014u};  // left, right, up, down
    for (int32_t a = 0; a < 4; ++a) {
        held.push_back(Look(arrows[a]));
        maze.m_pBtn[a]->SetStateGeometry(CGButton::kNormal, held.back().get());
    }
    maze.m_Figures[1].hovered = true;
    // First selected (press look), second hovered (over look), then the arrows.
    EXPECT_EQ(DrawnArgb(play), (std::vector<uint32_t>{0xFF130000u, 0xFF220000u, 0xFF000014u, 0xFF000013u, 0xFF000011u,
                                                  0xFF000012u}));
    maze.m_blAtRest = false;
    EXPECT_EQ(DrawnArgb(play).size(), 2u) << "no arrows while the selected figure moves";
}

}  // namespace
}  // namespace KV3
