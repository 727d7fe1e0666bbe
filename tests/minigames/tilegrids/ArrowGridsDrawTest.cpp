// The moving blocks and the number jump puzzles drawn on the null backend:
// block looks by cell value then every button, and each piece in the look
// of its state (locked, selected, hovered, normal) with targets marked.
#include <gtest/gtest.h>

#include <vector>

#include "minigames/tilegrids/CGGameDigitalJumpLevelObject.h"
#include "minigames/tilegrids/CGGameMoveBlocksLevelObject.h"
#include "render/CGERenderer.h"
#include "render/CGExpMaterial.h"
#include "render/CGExpSimpleGeometryR.h"
#include "render/TVFG.h"
#include "tests/support/MiniGameDrawKit.h"
#include "tests/support/MiniGameDriver.h"

namespace KV3 {
namespace {

using kv3test::MiniGameDriver;

class ArrowGridsDrawTest : public kv3test::MiniGameDrawTest {
protected:
    // A textured square of side 8 in its own colour.
    kv3test::Counted<CGExpSimpleGeometryR> Look(uint32_t color) { return MiniGameDrawTest::Look(color, 4.0f); }
};

TEST_F(ArrowGridsDrawTest, BlocksByValueThenTheButtons) {
    ASSERT_TRUE(Create());
    MiniGameDriver play(CGGameMoveBlocksLevelObject::kKind);
    auto& blocks = *play.As<CGGameMoveBlocksLevelObject>();
    kv3test::Counted<CGExpSimpleGeometryR> still = Look(0x110000u);
    kv3test::Counted<CGExpSimpleGeometryR> movable = Look(0x220000u);
    kv3test::Counted<CGExpSimpleGeometryR> arrow = Look(0x000033u);
    play.Set(u"m_pGeomCellStatic", kv3test::ObjectValue(still.get()));
    play.Set(u"m_pGeomCellMovable", kv3test::ObjectValue(movable.get()));
    blocks.m_Models[CGGameMoveBlocksLevelObject::kUp]->SetStateGeometry(CGButton::kNormal, arrow.get());
    play.Set(u"m_nRows", kv3test::IntValue(1));
    play.Set(u"m_nCols", kv3test::IntValue(4));
    const int32_t values[4] = {2, 0, 1, 7};
    for (int32_t i = 0; i < 4; ++i) blocks.m_arrCells[i].m_nCurrent = values[i];
    EXPECT_EQ(Drawn(play), (std::vector<uint32_t>{0x220000u, 0x110000u, 0x33u}))
        << "a movable and a static block, nothing for 0 and 7, then the four Up buttons, apart, in one draw";
}

// Looks inside their tiles cannot overlap, so the blocks go in one draw per
// look; blocks whose looks reach past their tiles go level by level in cell
// order, a block above every overlapping earlier one of the other look.
TEST_F(ArrowGridsDrawTest, BlocksInsideTheirTilesAreDrawnOnePerLook) {
    ASSERT_TRUE(Create());
    struct Case {
        float tile;
        std::vector<uint32_t> drawn;
    };
    const Case cases[] = {
        {8.0f, {0x220000u, 0x110000u}},
        // Level 0: movable (0, 0); 1: static (0, 1); 2: movable (1, 0) and
        // (1, 1) in one draw; 3: static (1, 2).
        {7.0f, {0x220000u, 0x110000u, 0x220000u, 0x110000u}},
    };
    for (const Case& c : cases) {
        MiniGameDriver play(CGGameMoveBlocksLevelObject::kKind);
        auto& blocks = *play.As<CGGameMoveBlocksLevelObject>();
        kv3test::Counted<CGExpSimpleGeometryR> still = Look(0x110000u);
        kv3test::Counted<CGExpSimpleGeometryR> movable = Look(0x220000u);
        play.Set(u"m_pGeomCellStatic", kv3test::ObjectValue(still.get()));
        play.Set(u"m_pGeomCellMovable", kv3test::ObjectValue(movable.get()));
        play.Set(u"m_nRows", kv3test::IntValue(2));
        play.Set(u"m_nCols", kv3test::IntValue(3));
        blocks.m_vTileSize = {c.tile, c.tile};
        const int32_t values[6] = {2, 1, 0, 2, 2, 1};
        for (int32_t i = 0; i < 6; ++i) blocks.m_arrCells[i].m_nCurrent = values[i];
        EXPECT_EQ(Drawn(play), c.drawn) << "tile " << c.tile;
    }
}

TEST_F(ArrowGridsDrawTest, PiecesInTheLookOfTheirState) {
    ASSERT_TRUE(Create());
    MiniGameDriver play(CGGameDigitalJumpLevelObject::kKind);
    auto& jump = *play.As<CGGameDigitalJumpLevelObject>();
    // Piece 1: normal 0x10, over 0x11, click 0x12, disable 0x13; target: normal 0x50, over 0x51.
    std::vector<kv3test::Counted<CGExpSimpleGeometryR>> looks;
    for (int32_t s = 0; s < 4; ++s) {
        looks.push_back(Look(0x10u + static_cast<uint32_t>(s)));
        jump.m_Buttons[0]->SetStateGeometry(s, looks.back().get());
    }
    for (int32_t s = 0; s < 2; ++s) {
        looks.push_back(Look(0x50u + static_cast<uint32_t>(s)));
        jump.m_Buttons[CGGameDigitalJumpLevelObject::kPlaceButton]->SetStateGeometry(s, looks.back().get());
    }
    play.Set(u"m_vPos", kv3test::VectorValue({0.0f, 0.0f, 0.0f}));
    play.Set(u"m_nRows", kv3test::IntValue(1));
    play.Set(u"m_nCols", kv3test::IntValue(3));
    jump.m_arrCells[0].m_nNumber = 1;
    jump.m_arrCells[2].m_nNumber = 1;
    jump.m_arrCells[2].m_nFlags = CGGameDigitalJumpLevelObject::kLocked;
    EXPECT_EQ(Drawn(play), (std::vector<uint32_t>{0x10u, 0x13u}));
    play.MoveTo(-50.0f, 0.0f);
    EXPECT_EQ(Drawn(play), (std::vector<uint32_t>{0x11u, 0x13u}));
    play.PressAt(-50.0f, 0.0f);
    EXPECT_EQ(Drawn(play), (std::vector<uint32_t>{0x12u, 0x50u, 0x13u})) << "selected, with its target";
    play.MoveTo(0.0f, 0.0f);
    EXPECT_EQ(Drawn(play), (std::vector<uint32_t>{0x12u, 0x51u, 0x13u}));
}

}  // namespace
}  // namespace KV3
