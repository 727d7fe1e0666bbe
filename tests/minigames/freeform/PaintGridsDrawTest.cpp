// The paint grids drawn on the null backend: the hex painter's head in the
// painted look with its cursor and arrows on the free neighbours (a normal
// cell and no arrows while the marker is hidden), and the stitch grid
// showing its pattern once solved.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "minigames/freeform/CGGameFillHEXLevelObject.h"
#include "minigames/freeform/CGGameNeedleworkLevelObject.h"
#include "render/CGERenderer.h"
#include "render/CGExpMaterial.h"
#include "render/CGExpSimpleGeometryR.h"
#include "render/TVFG.h"
#include "tests/support/MiniGameDrawKit.h"
#include "tests/support/MiniGameDriver.h"

namespace KV3 {
namespace {

using kv3test::MiniGameDriver;

// These tests count what one render draws by giving each geometry its own colour and counting the
// draws that carry it. Look makes a geometry in an opaque colour, the puzzle takes it as a
// property, and Drawn returns the colours of one render for CountOf to tally. The kinds of cell
// must therefore keep different colours, or their counts would merge. Puzzle state is partly
// written straight into the objects' fields, so a layout or a solved game needs no played moves.
class PaintGridsDrawTest : public kv3test::MiniGameDrawTest {
protected:
    // The colours (alpha left out) of one render, which leaves the world
    // stack as it found it.
    std::vector<uint32_t> Drawn(MiniGameDriver& play) {
        // The qualified call is needed because this method hides the base one of the same name,
        // and an unqualified call would recurse without end.
        std::vector<uint32_t> colours = MiniGameDrawTest::Drawn(play);
        EXPECT_EQ(renderer->GetWorldStack().GetDepth(), 0);
        return colours;
    }
};

constexpr uint32_t kNormal = 0x000011u;
constexpr uint32_t kPainted = 0x000022u;
constexpr uint32_t kCursor = 0x000033u;
constexpr uint32_t kArrow = 0x000044u;
constexpr uint32_t kCross = 0x000055u;

TEST_F(PaintGridsDrawTest, TheHexHeadShowsItsCursorAndArrowsUnlessTheMarkerIsHidden) {
    ASSERT_TRUE(Create());
    MiniGameDriver play(CGGameFillHEXLevelObject::kKind);
    auto& hex = *play.As<CGGameFillHEXLevelObject>();
    const std::pair<const char16_t*, uint32_t> looks[] = {{u"m_pHEXNormal", kNormal},
                                                          {u"m_pHEXPainted", kPainted},
                                                          {u"m_pHEXCursor", kCursor},
                                                          {u"m_pArrowGeometry", kArrow}};
    // Keeps a counted reference to each look until the test ends, so the geometries outlive the
    // loop pass that creates them.
    std::vector<kv3test::Counted<CGExpSimpleGeometryR>> held;
    for (const auto& [name, colour] : looks) {
        held.push_back(Look(0xFF000000u | colour));
        ASSERT_TRUE(play.Set(name, kv3test::ObjectValue(held.back().get())));
    }
    // N = 5 starting at cell 1: its free neighbours are 3, 5 and 7.
    play.Button(u"m_btnInit");
    // The size is asserted before cell 1 is written, since a shorter layout would put that write
    // out of bounds.
    ASSERT_EQ(hex.m_arrLayout.size(), 15u);
    hex.m_nStart = 1;
    hex.m_arrLayout[1] = CGGameFillHEXLevelObject::kPainted;
    play.Button(u"m_btnInit");
    struct SCase {
        const char16_t* command;
        int32_t normal, painted, cursor, arrows;
    };
    // Showing the marker again after hiding it proves that hiding loses nothing. Normal and
    // painted cells add up to 7 in each case: the head only changes its look, from 6 + 1 when
    // shown to 7 + 0 when hidden.
    for (const SCase& c : {SCase{u"show_marker", 6, 1, 1, 3}, SCase{u"hide_marker", 7, 0, 0, 0},
                           SCase{u"show_marker", 6, 1, 1, 3}}) {
        play.CommandText(c.command);
        const std::vector<uint32_t> drawn = Drawn(play);
        EXPECT_EQ(CountOf(drawn, kNormal), c.normal);
        EXPECT_EQ(CountOf(drawn, kPainted), c.painted);
        EXPECT_EQ(CountOf(drawn, kCursor), c.cursor);
        EXPECT_EQ(CountOf(drawn, kArrow), c.arrows);
    }
    play.CommandText(u"hide_marker");
    hex.m_nHead = 1;
    hex.m_blSolved = true;
    const std::vector<uint32_t> solved = Drawn(play);
    EXPECT_EQ(CountOf(solved, kCursor), 1) << "a solved head shows painted even while hidden";
    EXPECT_EQ(CountOf(solved, kArrow), 0);
}

TEST_F(PaintGridsDrawTest, TheStitchGridShowsTheCanvasThenThePatternOnceSolved) {
    ASSERT_TRUE(Create());
    MiniGameDriver play(CGGameNeedleworkLevelObject::kKind);
    auto& grid = *play.As<CGGameNeedleworkLevelObject>();
    kv3test::Counted<CGExpSimpleGeometryR> normal = Look(0xFF000000u | kNormal);
    kv3test::Counted<CGExpSimpleGeometryR> cross = Look(0xFF000000u | kCross);
    play.Set(u"m_pNormal", kv3test::ObjectValue(normal.get()));
    play.Set(u"m_pXNormal", kv3test::ObjectValue(cross.get()));
    play.Set(u"m_nRowsCnt", kv3test::IntValue(2));
    play.Set(u"m_nColsCnt", kv3test::IntValue(2));
    play->Reset();
    // The pattern marks cells 0 and 3, the diagonal of the 2 x 2 grid, so two cells should turn
    // into crosses once solved and two should stay normal.
    grid.m_arrPattern = {1, 0, 0, 1};
    play->Reset();
    std::vector<uint32_t> drawn = Drawn(play);
    EXPECT_EQ(CountOf(drawn, kNormal), 4);
    EXPECT_EQ(CountOf(drawn, kCross), 0);
    play.Command(13);
    drawn = Drawn(play);
    EXPECT_EQ(CountOf(drawn, kCross), 2) << "the pattern, not the empty canvas";
    EXPECT_EQ(CountOf(drawn, kNormal), 2);
    // The solved grid still has its cross geometry here, so the empty result shows that the
    // crosses are not drawn either when the normal geometry is gone.
    grid.m_Geometry[CGGameNeedleworkLevelObject::kNormal].Release();
    EXPECT_TRUE(Drawn(play).empty()) << "nothing without the normal geometry";
}

}  // namespace
}  // namespace KV3
