// Playing the tower puzzle: taking and dropping rings, the drop rule, the
// first rectangle deciding, returns, the win test, reset and skip, the two
// origins, and a play-through.
#include <gtest/gtest.h>

#include <vector>

#include "tests/minigames/tilegrids/HanoiTowerTestSupport.h"

namespace KV3::towertest {
namespace {

using Widths3 = std::vector<std::vector<float>>;

// Lists each tower's ring widths from the bottom up, in the order start, middle, target. A ring in
// the hand belongs to no tower list, so it is absent here until it is dropped or returned.
Widths3 All(MiniGameDriver& play) {
    return {Widths(play, Towers::kStart), Widths(play, Towers::kMiddle), Widths(play, Towers::kTarget)};
}

// Rings stand on the rectangle's bottom edge, centred, widest first after
// a reset; the sort keeps equal widths (closer than 0.001) in their order.
TEST(HanoiTowerPlay, StacksAndTheWidestFirstSort) {
    MiniGameDriver play(kKind);
    // The heights all differ so that they can identify the rings after sorting, which the nearly
    // equal widths could not do. 20.0004 is within 0.001 of 20, so it stays between its two
    // neighbours instead of moving ahead of the first.
    AddRing(play, Towers::kStart, 20.0f, 10.0f);
    AddRing(play, Towers::kStart, 40.0f, 30.0f);
    AddRing(play, Towers::kStart, 20.0004f, 12.0f);
    AddRing(play, Towers::kStart, 20.0f, 14.0f);
    play->Reset();
    const auto& rings = Of(play).m_arrTowers[Towers::kStart];
    ASSERT_EQ(rings.GetCount(), 4);
    const float heights[] = {30.0f, 10.0f, 12.0f, 14.0f};
    // Y grows downwards, and each centre is half a ring above the top of the ring below. From the
    // bottom edge 128: 128 - 15 = 113 with its top at 98, then 98 - 5 = 93 with its top at 88,
    // then 88 - 6 = 82 with its top at 76, then 76 - 7 = 69. The x of -128 is the middle of -192
    // to -64.
    const float centres[] = {113.0f, 93.0f, 82.0f, 69.0f};
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(rings.GetItems()[i]->m_vRingSize.y, heights[i]) << i;
        EXPECT_EQ(rings.GetItems()[i]->m_vPos, (CGVector2{-128.0f, centres[i]})) << i;
    }
}

// One drop each; what the towers hold afterwards.
TEST(HanoiTowerPlay, DropRules) {
    struct Case {
        const char* what;
        Widths3 before;  // start, middle, target
        int32_t from;
        CGVector2 to;  // in the puzzle's frame
        Widths3 after;
    };
    // Drop points are relative to the puzzle's position. {0, 0} is the centre of the middle tower,
    // {-128, 0} is in the start tower, and {0, 200} is below the bottom edge at 128. {64, 128} is
    // a corner of the middle rectangle and also lies on the target's left edge; the middle is
    // asked first and gets the ring.
    const Case cases[] = {
        {"onto an empty tower", {{40, 20}, {}, {}}, 0, {0, 0}, {{40}, {20}, {}}},
        {"onto a wider ring", {{20}, {40}, {}}, 0, {0, 0}, {{}, {40, 20}, {}}},
        {"equal widths may stack", {{30}, {30}, {}}, 0, {0, 0}, {{}, {30, 30}, {}}},
        {"a wider ring is refused", {{40}, {20}, {}}, 0, {0, 0}, {{40}, {20}, {}}},
        {"outside every tower it returns", {{40, 20}, {}, {}}, 0, {0, 200}, {{40, 20}, {}, {}}},
        {"back onto its source", {{40, 20}, {}, {}}, 0, {-128, 0}, {{40, 20}, {}, {}}},
        {"the edge of a rectangle is inside", {{20}, {}, {}}, 0, {64, 128}, {{}, {20}, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MiniGameDriver play(kKind);
        play.Set(u"m_vPos", kv3test::VectorValue({300.0f, 200.0f, 0.5f}));
        for (int32_t tower = 0; tower < 3; ++tower) {
            // Widths are added from the bottom up, so in {40, 20} the 20 is on top and is the ring
            // that the move takes.
            for (float width : c.before[tower]) AddRing(play, tower, width);
            // Stacking follows the adding because it gives the rings their places, and a press
            // finds a ring by where it stands.
            Of(play).Stack(tower);
        }
        Move(play, c.from, {300.0f + c.to.x, 200.0f + c.to.y});
        EXPECT_EQ(All(play), c.after);
        // Whether the drop was accepted, refused or missed every tower, the hand is empty again
        // and no source is remembered. A refused ring goes back to its tower and is never lost.
        EXPECT_FALSE(Of(play).m_pDraggedRing);
        EXPECT_EQ(Of(play).m_nSourceTower, -1);
    }
}

TEST(HanoiTowerPlay, TheFirstRectangleHoldingTheCentreDecides) {
    MiniGameDriver play = Puzzle({40});
    // The middle now reaches x 128 and overlaps the target, which starts at 64. The drop at x 100
    // lies in both, and the 40 ring can't go on the middle's 20. The empty target would have
    // accepted it, so its return to the start shows that the search ends at the first rectangle
    // hit.
    play.Set(u"m_rcTowerMiddle", kv3test::RectValue({-64.0f, -128.0f, 128.0f, 128.0f, 0.0f}));
    AddRing(play, Towers::kMiddle, 20.0f);
    Of(play).Stack(Towers::kMiddle);
    Move(play, Towers::kStart, {300.0f + 100.0f, 200.0f});  // inside middle and target
    EXPECT_EQ(All(play), (Widths3{{40}, {20}, {}})) << "the middle refuses; the target is not asked";
}

TEST(HanoiTowerPlay, TakingADragAndTheHoverStates) {
    MiniGameDriver play = Puzzle({40, 20});
    Towers& towers = Of(play);
    const CGVector2 top = TopOf(play, Towers::kStart);
    play.MoveTo(top.x, top.y);
    EXPECT_TRUE(towers.m_arrTowers[0].GetItems()[1]->m_blOverState);
    EXPECT_FALSE(towers.m_arrTowers[0].GetItems()[0]->m_blOverState);
    // One ring height further down is the centre of the wider ring beneath.
    const CGVector2 lower{top.x, top.y + 20.0f};
    // The press counts as taken although no ring is picked up, so the result alone doesn't say
    // that a drag has begun.
    EXPECT_TRUE(play.PressAt(lower.x, lower.y).taken);
    EXPECT_FALSE(towers.m_pDraggedRing) << "only top rings are taken";
    play.PressAt(top.x, top.y);
    ASSERT_TRUE(towers.m_pDraggedRing);
    EXPECT_EQ(towers.m_nSourceTower, Towers::kStart);
    EXPECT_EQ(Widths(play, Towers::kStart), (std::vector<float>{40}));
    play.MoveTo(321.0f, 123.0f, kv3test::kLeftButton);
    // The dragged ring is kept in the puzzle's own frame, the pointer less the position: 321 - 300
    // = 21 and 123 - 200 = -77.
    EXPECT_EQ(towers.m_pDraggedRing->m_vPos, (CGVector2{21.0f, -77.0f}));
    EXPECT_TRUE(towers.m_pDraggedRing->m_blOverState);
    // Leaving cancels the drag: the ring goes back to the tower it was taken from and loses its
    // over state.
    play.Leave(0.0f, 0.0f);
    EXPECT_EQ(Widths(play, Towers::kStart), (std::vector<float>{40, 20})) << "leaving returns the ring";
    EXPECT_FALSE(towers.m_arrTowers[0].GetItems()[1]->m_blOverState);
}

// A ring taken from a full target tower: dropped outside it returns and the
// win test completes; taken off by leaving, the win test does not run.
TEST(HanoiTowerPlay, TheWinTestRunsAfterEveryDropButNotOnLeave) {
    // Builds the winning arrangement directly, without a move. Stacking runs no win test, so the
    // puzzle is still incomplete with every ring on the target, and each half of the test can then
    // show which action completes it.
    auto onTarget = [] {
        MiniGameDriver play(kKind);
        play.Set(u"m_vPos", kv3test::VectorValue({300.0f, 200.0f, 0.5f}));
        AddRing(play, Towers::kTarget, 40.0f);
        AddRing(play, Towers::kTarget, 20.0f);
        Of(play).Stack(Towers::kTarget);
        return play;
    };
    MiniGameDriver drop = onTarget();
    // Y 500 is 300 below the puzzle's position, well outside the towers, so the ring returns to
    // the target and the test after the drop finds the full stack.
    Move(drop, Towers::kTarget, {300.0f, 500.0f});
    EXPECT_TRUE(drop.Completed());
    MiniGameDriver leave = onTarget();
    const CGVector2 top = TopOf(leave, Towers::kTarget);
    leave.PressAt(top.x, top.y);
    leave.Leave(0.0f, 0.0f);
    EXPECT_FALSE(leave.Completed());
    EXPECT_EQ(Widths(leave, Towers::kTarget), (std::vector<float>{40, 20}));
    // A puzzle without rings never completes by play.
    MiniGameDriver empty = Puzzle({});
    // With no rings the target trivially holds them all, so the win test must also require that
    // there is at least one.
    empty.Click(300.0f, 200.0f);
    EXPECT_FALSE(empty.Completed());
}

TEST(HanoiTowerPlay, ResetGathersEveryRingTheCarriedOneToo) {
    MiniGameDriver play = Puzzle({40, 30, 20, 10});
    // The 10 goes to the target and the 20 to the middle, then the 10 is picked up again. At the
    // reset the rings are therefore in two towers and the hand, and the reset must collect from
    // each and sort them back to 40, 30, 20, 10.
    Move(play, Towers::kStart, MiddleOf(play, Towers::kTarget));
    Move(play, Towers::kStart, MiddleOf(play, Towers::kMiddle));
    const CGVector2 top = TopOf(play, Towers::kTarget);
    play.PressAt(top.x, top.y);
    ASSERT_TRUE(Of(play).m_pDraggedRing);
    play.Button(u"m_btnInit");
    EXPECT_EQ(All(play), (Widths3{{40, 30, 20, 10}, {}, {}}));
    EXPECT_FALSE(Of(play).m_pDraggedRing);
    EXPECT_EQ(Of(play).m_nSourceTower, -1);
}

TEST(HanoiTowerPlay, AnOffCentreGameRectShiftsDrawingButNotTheMouse) {
    MiniGameDriver play = Puzzle({40});
    play.Set(u"m_rcGame", kv3test::RectValue({0.0f, 0.0f, 100.0f, 60.0f, 0.0f}));
    // The drawing origin adds the centre of the game rectangle to the position: 300 + 50 = 350 and
    // 200 + 30 = 230. Hit testing uses the position alone, so the press below goes to the
    // unshifted place of the ring, 128 left and 118 down.
    EXPECT_EQ(Of(play).Origin(), (CGVector3{350.0f, 230.0f, 0.5f}));
    play.PressAt(300.0f - 128.0f, 200.0f + 118.0f);
    EXPECT_TRUE(Of(play).m_pDraggedRing) << "the ring is where the position alone puts it";
}

// Two rings: the small one to the middle, the large one to the target, the
// small one onto it.
TEST(HanoiTowerPlay, PlayThroughAndSkip) {
    MiniGameDriver play = Puzzle({60, 20});
    Move(play, Towers::kStart, MiddleOf(play, Towers::kMiddle));
    Move(play, Towers::kStart, MiddleOf(play, Towers::kTarget));
    // The 60 is already on the target, but the 20 is still on the middle, so the puzzle isn't won
    // until the next move.
    EXPECT_FALSE(play.Completed());
    Move(play, Towers::kMiddle, MiddleOf(play, Towers::kTarget));
    EXPECT_TRUE(play.Completed());
    EXPECT_EQ(All(play), (Widths3{{}, {}, {60, 20}}));
    play.Click(300.0f, 200.0f);
    EXPECT_EQ(All(play), (Widths3{{}, {}, {60, 20}})) << "input is ignored once solved";

    MiniGameDriver skip = Puzzle({60, 20});
    // Skipping completes the puzzle from the starting stack, with the same end state as playing it
    // through.
    EXPECT_TRUE(skip.CommandText(u"skip_btn"));
    EXPECT_TRUE(skip.Completed());
    EXPECT_EQ(All(skip), (Widths3{{}, {}, {60, 20}}));
}

}  // namespace
}  // namespace KV3::towertest
