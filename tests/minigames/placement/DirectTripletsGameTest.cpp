// Direct triplets played through the mini-game driver: the layouts the
// move rule reaches, the shortest win by clicks, repeated completion,
// reset and skip.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <deque>
#include <map>

#include "minigames/placement/CGGameDirectTripletsLevelObject.h"
#include "tests/minigames/placement/DirectTripletsTestSupport.h"
#include "tests/support/MiniGameDriver.h"

namespace KV3::directtripletstest {
namespace {

// Checks the row of seven places against a separate model of its move rule. Explore searches the
// layouts breadth first from the start and stores for each the layout and place it was first
// reached from. The game tests then click places, compare the tokens with the model, and try
// refused clicks, sliding, skip and reset.
TEST(DirectTripletsGame, TheSearchFindsSeventyTwoLayoutsThirteenDeadEndsAndFifteenMoves) {
    const Search s = Explore();
    EXPECT_EQ(s.layouts, 72);
    EXPECT_EQ(s.deadEnds, 13);
    int32_t moves = 0;
    // The walk goes back from the goal to the start, whose stored place is -1. As the search is
    // breadth first, the chain it follows is a shortest one.
    for (Layout at = kGoal; s.from.at(at).second >= 0; at = s.from.at(at).first) ++moves;
    EXPECT_EQ(moves, 15);
}

TEST(DirectTripletsGame, TheFifteenClicksCompleteAndEveryLaterClickCompletesAgain) {
    MiniGameDriver game = Row();
    game.NewGame(1);
    ASSERT_EQ(LayoutOf(game), kStart);
    // The first click steps the token on 2 into the empty 3. The second finds 3 taken, so the
    // token on 4 jumps over it into 2. Moved repeats each click on the model, so a difference
    // shows at the click that caused it.
    const int32_t clicks[] = {2, 4, 5, 3, 1, 0, 2, 4, 6, 5, 3, 1, 2, 4, 3};
    Layout expected = kStart;
    for (int32_t i = 0; i < 15; ++i) {
        EXPECT_EQ(game.CompletionBits(), 0u) << "click " << i;
        const CGVector2 at = PlacePoint(game, clicks[i]);
        const MiniGameDriver::Press press = game.Click(at.x, at.y);
        EXPECT_TRUE(press.taken);
        EXPECT_TRUE(press.captured) << "the game always keeps the mouse";
        ASSERT_TRUE(Moved(expected, clicks[i])) << "click " << i;
        EXPECT_EQ(LayoutOf(game), expected) << "click " << i;
    }
    EXPECT_EQ(LayoutOf(game), kGoal);
    EXPECT_EQ(game.CompletionBits(), 0xC1u);
    // Each later click (a refused one here) runs the goal test again.
    game->m_nFlags &= ~0xC1u;
    const CGVector2 empty = PlacePoint(game, 3);
    EXPECT_TRUE(game.Click(empty.x, empty.y).taken);
    EXPECT_EQ(game.CompletionBits(), 0xC1u);
}

TEST(DirectTripletsGame, ClicksBesideThePlacesAndBlockedTokensChangeNothing) {
    MiniGameDriver game = Row();
    game.NewGame(1);
    // Place 0 ends near x = 22 and place 1 begins near 36, so 25 falls in the gap. The click is
    // still taken, although the hit test finds nothing there.
    EXPECT_TRUE(game.Click(10.0f + 25.0f, 20.0f + 20.0f).taken) << "between places 0 and 1";
    EXPECT_FALSE(game->HitTest(10.0f + 25.0f, 40.0f, nullptr));
    // The tokens on 0 and 6 have their own kind on both places ahead, and 3 is the empty place
    // itself.
    for (int32_t blocked : {0, 6, 3}) {
        const CGVector2 at = PlacePoint(game, blocked);
        game.Click(at.x, at.y);
        EXPECT_EQ(LayoutOf(game), kStart) << blocked;
    }
    // A first-kind token on 5 steps to 6 but never jumps past the row.
    game.As<Direct>()->m_arrPlaces[5] = {1, 0.0f};
    game.As<Direct>()->m_arrPlaces[6] = {2, 0.0f};
    game.As<Direct>()->m_arrPlaces[3] = {2, 0.0f};
    // No place is empty now: the token on 5 finds 6 taken, and its jump would land on 7, outside
    // the row.
    const CGVector2 five = PlacePoint(game, 5);
    game.Click(five.x, five.y);
    EXPECT_EQ(game.As<Direct>()->m_arrPlaces[5].token, 1);
    // Hovering follows the places.
    const CGVector2 two = PlacePoint(game, 2);
    EXPECT_TRUE(game.MoveTo(two.x, two.y));
    EXPECT_EQ(game.As<Direct>()->m_nHoverPlace, 2);
    EXPECT_FALSE(game.MoveTo(0.0f, 0.0f));
    EXPECT_EQ(game.As<Direct>()->m_nHoverPlace, -1);
}

TEST(DirectTripletsGame, OffsetsReturnToZeroAtTheTileSpeed) {
    MiniGameDriver game = Row();
    auto* direct = game.As<Direct>();
    direct->m_arrPlaces[0].slide = 30.0f;
    direct->m_arrPlaces[1].slide = -30.0f;
    direct->m_arrPlaces[2].slide = 10.0f;
    game.Step(0.5f);
    // Half a second takes off 25, a speed of 50 per second. The offset of 10 is smaller than that
    // and stops at zero instead of changing sign.
    EXPECT_FLOAT_EQ(direct->m_arrPlaces[0].slide, 5.0f);
    EXPECT_FLOAT_EQ(direct->m_arrPlaces[1].slide, -5.0f);
    EXPECT_EQ(direct->m_arrPlaces[2].slide, 0.0f);
    game.Step(0.5f);
    EXPECT_EQ(direct->m_arrPlaces[0].slide, 0.0f);
}

TEST(DirectTripletsGame, SkipJumpsToTheGoalAndResetBringsBackTheStart) {
    MiniGameDriver game = Row();
    game.NewGame(1);
    EXPECT_TRUE(game.CommandText(u"skip_btn"));
    EXPECT_EQ(LayoutOf(game), kGoal);
    EXPECT_EQ(game.CompletionBits(), 0xC1u);
    EXPECT_TRUE(game.CommandText(u"reset"));
    EXPECT_EQ(LayoutOf(game), kStart);
    EXPECT_EQ(game.CompletionBits(), 0xC1u) << "flags stay";
    // The completion bits are still set from the first skip, so from here only the layout can show
    // that the buttons work.
    game.Button(u"m_btnSkip");
    EXPECT_EQ(LayoutOf(game), kGoal);
    game.Button(u"m_btnReset");
    EXPECT_EQ(LayoutOf(game), kStart);
}

}  // namespace
}  // namespace KV3::directtripletstest
