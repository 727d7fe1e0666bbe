// Direct triplets played through the mini-game driver: the layouts the
// move rule reaches, the shortest win by clicks, repeated completion,
// reset and skip.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <deque>
#include <map>

#include "minigames/placement/CGGameDirectTripletsLevelObject.h"
#include "tests/support/MiniGameDriver.h"

namespace KV3 {
namespace {

using kv3test::MiniGameDriver;
using Direct = CGGameDirectTripletsLevelObject;
using Layout = std::array<int32_t, 7>;

constexpr Layout kStart = {1, 1, 1, 0, 2, 2, 2};
constexpr Layout kGoal = {2, 2, 2, 0, 1, 1, 1};

// The move rule as the puzzle states it: a first-kind token goes right, a
// second-kind token left, one place or two, into the empty place.
bool Moved(Layout& layout, int32_t p) {
    for (int32_t d = 1; d <= 2; ++d) {
        const int32_t target = layout[p] == 1 ? p + d : (layout[p] == 2 ? p - d : -1);
        if (target < 0 || target > 6 || layout[target] != 0) continue;
        layout[target] = layout[p];
        layout[p] = 0;
        return true;
    }
    return false;
}

struct Search {
    int32_t layouts = 0;
    int32_t deadEnds = 0;
    std::map<Layout, std::pair<Layout, int32_t>> from;
};

// Every layout reachable from the start, breadth first.
Search Explore() {
    Search s;
    s.from.emplace(kStart, std::make_pair(kStart, -1));
    std::deque<Layout> queue{kStart};
    while (!queue.empty()) {
        const Layout at = queue.front();
        queue.pop_front();
        ++s.layouts;
        bool any = false;
        for (int32_t p = 0; p < 7; ++p) {
            Layout next = at;
            if (!Moved(next, p)) continue;
            any = true;
            if (s.from.emplace(next, std::make_pair(at, p)).second) queue.push_back(next);
        }
        if (!any && at != kGoal) ++s.deadEnds;
    }
    return s;
}

// Places 0 to 6 over a rect 280 wide: centres 44.29 apart from 7.14, at
// y 20, tokens 30 x 30.
MiniGameDriver Row() {
    MiniGameDriver game(Direct::kKind);
    game.Set(u"m_vPos", kv3test::VectorValue({10.0f, 20.0f, 0.5f}));
    game.Set(u"m_rcGame", kv3test::RectValue({0.0f, 0.0f, 280.0f, 40.0f, 0.0f}));
    game.Set(u"m_fTileMargin", kv3test::FloatValue(30.0f));
    game.Set(u"m_fTileWidth", kv3test::FloatValue(30.0f));
    game.Set(u"m_fTileHeight", kv3test::FloatValue(30.0f));
    return game;
}

CGVector2 PlacePoint(MiniGameDriver& game, int32_t place) {
    const CGRect r = game.As<Direct>()->PlaceRect(place);
    return {10.0f + (r.left + r.right) / 2.0f, 20.0f + (r.top + r.bottom) / 2.0f};
}

Layout LayoutOf(MiniGameDriver& game) {
    Layout layout;
    for (int32_t i = 0; i < 7; ++i) layout[i] = game.As<Direct>()->m_arrPlaces[i].state;
    return layout;
}

TEST(DirectTripletsGame, TheSearchFindsSeventyTwoLayoutsThirteenDeadEndsAndFifteenMoves) {
    const Search s = Explore();
    EXPECT_EQ(s.layouts, 72);
    EXPECT_EQ(s.deadEnds, 13);
    int32_t moves = 0;
    for (Layout at = kGoal; s.from.at(at).second >= 0; at = s.from.at(at).first) ++moves;
    EXPECT_EQ(moves, 15);
}

TEST(DirectTripletsGame, TheFifteenClicksCompleteAndEveryLaterClickCompletesAgain) {
    MiniGameDriver game = Row();
    game.NewGame(1);
    ASSERT_EQ(LayoutOf(game), kStart);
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
    EXPECT_TRUE(game.Click(10.0f + 25.0f, 20.0f + 20.0f).taken) << "between places 0 and 1";
    EXPECT_FALSE(game->HitTest(10.0f + 25.0f, 40.0f, nullptr));
    for (int32_t blocked : {0, 6, 3}) {
        const CGVector2 at = PlacePoint(game, blocked);
        game.Click(at.x, at.y);
        EXPECT_EQ(LayoutOf(game), kStart) << blocked;
    }
    // A first-kind token on 5 steps to 6 but never jumps past the row.
    game.As<Direct>()->m_arrPlaces[5] = {1, 0.0f};
    game.As<Direct>()->m_arrPlaces[6] = {2, 0.0f};
    game.As<Direct>()->m_arrPlaces[3] = {2, 0.0f};
    const CGVector2 five = PlacePoint(game, 5);
    game.Click(five.x, five.y);
    EXPECT_EQ(game.As<Direct>()->m_arrPlaces[5].state, 1);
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
    direct->m_arrPlaces[0].offset = 30.0f;
    direct->m_arrPlaces[1].offset = -30.0f;
    direct->m_arrPlaces[2].offset = 10.0f;
    game.Step(0.5f);
    EXPECT_FLOAT_EQ(direct->m_arrPlaces[0].offset, 5.0f);
    EXPECT_FLOAT_EQ(direct->m_arrPlaces[1].offset, -5.0f);
    EXPECT_EQ(direct->m_arrPlaces[2].offset, 0.0f);
    game.Step(0.5f);
    EXPECT_EQ(direct->m_arrPlaces[0].offset, 0.0f);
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
    game.Button(u"m_btnSkip");
    EXPECT_EQ(LayoutOf(game), kGoal);
    game.Button(u"m_btnReset");
    EXPECT_EQ(LayoutOf(game), kStart);
}

}  // namespace
}  // namespace KV3
