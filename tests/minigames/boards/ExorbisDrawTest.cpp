// The sliding-bar board drawn on the null backend: horizontal bars, balls,
// vertical bars, targets, each end in the look of its marks; the resource
// passes over its looks.
#include <gtest/gtest.h>

#include <vector>

#include "render/CGERenderer.h"
#include "render/CGExpMaterial.h"
#include "render/TVFG.h"
#include "tests/minigames/boards/ExorbisTestSupport.h"
#include "tests/support/LookPassSpy.h"
#include "tests/support/MiniGameDrawKit.h"
#include "tests/support/PuzzleGeometryKit.h"

namespace KV3::exorbistest {
namespace {

class ExorbisDrawTest : public kv3test::MiniGameDrawTest {};

TEST_F(ExorbisDrawTest, PassesInOrderAndEndsInTheLookOfTheirMarks) {
    ASSERT_TRUE(Create());
    MiniGameDriver play = Board();
    kv3test::Counted<CGExpSimpleGeometryR> ball = Look(0x0000B0u);
    kv3test::Counted<CGExpSimpleGeometryR> target = Look(0x0000C0u);
    play.Set(u"m_pGeomBall", kv3test::ObjectValue(ball.get()));
    play.Set(u"m_pGeomTarget", kv3test::ObjectValue(target.get()));
    // A vertical bar first in the array, then a horizontal one whose end 2
    // has a plane.
    AddBar(play, false, 0, 4, 3);
    AddBar(play, true, 2, 0, 3);
    const char16_t* looks[] = {u"m_pGeomNorm_1", u"m_pGeomOver_1", u"m_pGeomPress_1", u"m_pGeomDisable_1",
                               u"m_pGeomNorm_2", u"m_pGeomOver_2", u"m_pGeomPress_2", u"m_pGeomDisable_2",
                               u"m_pGeomPlane_2"};
    std::vector<kv3test::Counted<CGExpSimpleGeometryR>> made;
    for (int32_t bar = 0; bar < 2; ++bar) {
        for (int32_t i = 0; i < 9; ++i) {
            made.push_back(Look(static_cast<uint32_t>((bar + 1) << 16 | (i + 1) << 8)));
            play.SetElement(u"m_arrControls", bar, looks[i], kv3test::ObjectValue(made.back().get()));
        }
    }
    Lay(play, {".....", ".....", "...o.", ".....", "x...."});
    // Horizontal bar: end 1 disabled (the edge), end 2 normal and its plane;
    // the ball; the vertical bar: end 1 disabled, end 2 normal and its plane;
    // the target.
    const std::vector<uint32_t> first = {0x020400u, 0x020500u, 0x020900u, 0x0000B0u,
                                         0x010400u, 0x010500u, 0x010900u, 0x0000C0u};
    EXPECT_EQ(Drawn(play), first);
    // Over and press marks show, disable wins over them.
    const CGVector2 end2 = PointOf(play, 2, 2);
    play.MoveTo(end2.x, end2.y);
    EXPECT_EQ(Drawn(play)[1], 0x020600u);
    play.PressAt(end2.x, end2.y);
    EXPECT_EQ(Drawn(play)[1], 0x020700u);
    const CGVector2 end1 = PointOf(play, 2, 0);
    play.MoveTo(end1.x, end1.y);
    EXPECT_EQ(Drawn(play)[0], 0x020400u);
    // A board without cells draws nothing.
    play.Set(u"m_nRows", kv3test::IntValue(0));
    EXPECT_TRUE(Drawn(play).empty());
}

TEST(ExorbisResources, BallTargetThenEachBarsEndLooksAndPlanesGetEveryPass) {
    std::vector<kv3test::LookPass> log;
    kv3test::Counted<Exorbis> game(new Exorbis());
    kv3test::Spy(game->m_pGeomBall, log, "ball");
    kv3test::Counted<Exorbis::CGControl> bar(Exorbis::CGControl::Make());
    // An end's looks go norm, over, press, disable, whatever their index.
    kv3test::Spy(bar->m_Look[Exorbis::kEnd1][Exorbis::kDisable], log, "end 1 disable");
    kv3test::Spy(bar->m_Look[Exorbis::kEnd1][Exorbis::kNorm], log, "end 1 norm");
    kv3test::Spy(bar->m_Look[Exorbis::kEnd2][Exorbis::kOver], log, "end 2 over");
    kv3test::Spy(bar->m_Plane[1], log, "plane 2");
    game->m_arrControls.Add(bar.get());
    kv3test::ExpectLookPasses(*game, log, {"ball", "end 1 norm", "end 1 disable", "end 2 over", "plane 2"});
}

}  // namespace
}  // namespace KV3::exorbistest
