// The ball rotation puzzle drawn on the null backend: a hole under every
// place of the hexagon, then each ball in the look of its display state;
// nothing for colours outside the palette or states without a look. The
// pieces of a look go in one batch: one draw for the holes and one per
// ball look.
#include <gtest/gtest.h>

#include <vector>

#include "render/CGERenderer.h"
#include "render/CGExpMaterial.h"
#include "render/TVFG.h"
#include "tests/minigames/tilegrids/RottaBallsTestSupport.h"
#include "tests/support/MiniGameDrawKit.h"

namespace KV3::ballstest {
namespace {

class RottaBallsDrawTest : public kv3test::MiniGameDrawTest {};

TEST_F(RottaBallsDrawTest, HolesThenBallsInTheLookOfTheirState) {
    ASSERT_TRUE(Create());
    MiniGameDriver play(kKind);
    kv3test::Counted<CGExpSimpleGeometryR> hole = Look(0x000033u);
    play.Set(u"m_pHoleGeometry", kv3test::ObjectValue(hole.get()));
    // Colour 0: normal 0x110000, over 0x120000, over-rotate 0x130000, press
    // without a look; colour 1: only a normal look, 0x002200.
    const uint32_t looks[] = {0x110000u, 0x120000u, 0x130000u};
    play.AddElement(u"m_arrBallPalette");
    const char16_t* states[] = {u"m_pNorm", u"m_pOver", u"m_pOverRotate"};
    for (int32_t s = 0; s < 3; ++s) {
        kv3test::Counted<CGExpSimpleGeometryR> look = Look(looks[s]);
        play.SetElement(u"m_arrBallPalette", 0, states[s], kv3test::ObjectValue(look.get()));
    }
    play.AddElement(u"m_arrBallPalette");
    kv3test::Counted<CGExpSimpleGeometryR> green = Look(0x002200u);
    play.SetElement(u"m_arrBallPalette", 1, u"m_pNorm", kv3test::ObjectValue(green.get()));
    play.NewGame(1);
    Balls& balls = Of(play);
    balls.m_arrSlots[balls.PlaceIndex(0, 1)].m_nCurrent = 1;
    balls.m_arrSlots[balls.PlaceIndex(0, 2)].m_nCurrent = 7;  // no such colour
    const CGMatrix world = renderer->GetWorldMatrix();

    const uint64_t draws = Device().DrawCount();
    std::vector<uint32_t> drawn = DrawnPieces(play);
    EXPECT_EQ(Device().DrawCount() - draws, 3u) << "the holes, then the balls of two looks";
    ASSERT_EQ(drawn.size(), 19u + 18u);
    EXPECT_EQ(CountOf(std::vector<uint32_t>(drawn.begin(), drawn.begin() + 19), 0x000033u), 19) << "holes first";
    EXPECT_EQ(CountOf(drawn, 0x110000u), 17);
    EXPECT_EQ(CountOf(drawn, 0x002200u), 1);

    const CGVector2 centre = PointOf(play, 2, 2);
    play.MoveTo(centre.x, centre.y);
    drawn = DrawnPieces(play);
    EXPECT_EQ(CountOf(drawn, 0x130000u), 1) << "the hovered ball";
    EXPECT_EQ(CountOf(drawn, 0x120000u), 6) << "its ring";
    play.PressAt(centre.x, centre.y);
    drawn = DrawnPieces(play);
    EXPECT_EQ(drawn.size(), 19u + 17u) << "the pressed look is missing: nothing drawn for it";
    const CGMatrix after = renderer->GetWorldMatrix();
    for (int i = 0; i < 16; ++i) EXPECT_EQ(after.Data()[i], world.Data()[i]);
}

}  // namespace
}  // namespace KV3::ballstest
