// The token row with slides played through the mini-game driver: the
// empty place, moves of one and two places, refused clicks, completion at
// the end of the slide, a designer start won by a breadth-first search,
// and the skip.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <map>
#include <vector>

#include "minigames/placement/CGGameTripletsExtLevelObject.h"
#include "tests/minigames/placement/PlacementTestSupport.h"
#include "tests/support/MiniGameDriver.h"

namespace KV3 {
namespace {

using kv3test::MiniGameDriver;
using placetest::Held;
using Row = CGGameTripletsExtLevelObject;

// The game's position and rect; five tiles of width 40 over six places
// give a gap of (360 - 200) / 6 and place i at (66.67 i + 13.33, 30) of
// the rect.
constexpr CGVector3 kPos{10.0f, 20.0f, 0.0f};
constexpr CGRect kRect{5.0f, 8.0f, 365.0f, 68.0f, 0.0f};

// A row of tiles with the start places given; tile k belongs on place k.
MiniGameDriver TokenRow(const std::vector<int32_t>& starts) {
    MiniGameDriver game(Row::kKind);
    game.Set(u"m_vPos", kv3test::VectorValue(kPos));
    game.Set(u"m_rcGame", kv3test::RectValue(kRect));
    game.Set(u"m_fTileMargin", kv3test::FloatValue(40.0f));
    for (int32_t k = 0; k < static_cast<int32_t>(starts.size()); ++k) {
        EXPECT_EQ(game.AddElement(u"m_arrTiles"), k);
        Held<CGExpSimpleGeometryR> look = placetest::Piece(0.0f, 0.0f, 15.0f);
        game.SetElement(u"m_arrTiles", k, u"m_pGeometry", kv3test::ObjectValue(look.get()));
        game.SetElement(u"m_arrTiles", k, u"m_nTrueIndex", kv3test::IntValue(k));
        game.SetElement(u"m_arrTiles", k, u"m_nStartIndex", kv3test::IntValue(starts[k]));
    }
    return game;
}

// The scene point of a place.
CGVector2 PlaceAt(MiniGameDriver& game, int32_t place) {
    const CGVector3 p = game.As<Row>()->PlacePoint(place);
    return {p.x + kPos.x + kRect.left, p.y + kPos.y + kRect.top};
}

int32_t PlaceOf(MiniGameDriver& game, int32_t tile) { return game.As<Row>()->m_arrTiles.GetItems()[tile]->m_nPlace; }

// The fewest moves (tiles clicked, in order) that bring every tile k to
// place k: a breadth-first search over the places of the tiles.
std::vector<int32_t> Solve(const std::vector<int32_t>& start) {
    const auto n = static_cast<int32_t>(start.size());
    std::vector<int32_t> goal(n);
    for (int32_t k = 0; k < n; ++k) goal[k] = k;
    std::map<std::vector<int32_t>, std::pair<std::vector<int32_t>, int32_t>> seen{{start, {{}, -1}}};
    std::deque<std::vector<int32_t>> queue{start};
    while (!queue.empty() && !seen.count(goal)) {
        const std::vector<int32_t> places = queue.front();
        queue.pop_front();
        int32_t empty = n * (n + 1) / 2;
        for (int32_t p : places) empty -= p;
        for (int32_t k = 0; k < n; ++k) {
            if (std::abs(places[k] - empty) > 2) continue;
            std::vector<int32_t> next = places;
            next[k] = empty;
            if (seen.emplace(next, std::make_pair(places, k)).second) queue.push_back(next);
        }
    }
    std::vector<int32_t> moves;
    for (std::vector<int32_t> at = goal; seen.at(at).second >= 0; at = seen.at(at).first) {
        moves.insert(moves.begin(), seen.at(at).second);
    }
    return moves;
}

TEST(TokenRowGame, TheEmptyPlaceAndTheOpenCountComeFromTheStarts) {
    struct Case {
        std::vector<int32_t> starts;
        int32_t empty;
        int32_t open;
    };
    for (const Case& c : {Case{{2, 0, 5, 1, 4}, 3, 4}, Case{{0, 1, 2, 3, 4}, 5, 0}, Case{{}, 0, 0},
                          Case{{1, 0}, 2, 2}}) {
        MiniGameDriver game = TokenRow(c.starts);
        game.NewGame(1);
        EXPECT_EQ(game.As<Row>()->m_nEmptyTileIndex, c.empty);
        EXPECT_EQ(game.As<Row>()->m_nOpenCount, c.open);
        EXPECT_EQ(game.Get(u"m_nEmptyTileIndex").m_nValue, c.empty);
        EXPECT_EQ(game->CapturesMouse(), c.open != 0);
    }
}

TEST(TokenRowGame, ADesignerStartIsWonByTheSearchedMovesAtTheEndOfTheLastSlide) {
    const std::vector<int32_t> start = {2, 0, 5, 1, 4};
    MiniGameDriver game = TokenRow(start);
    game.NewGame(1);
    const std::vector<int32_t> moves = Solve(start);
    ASSERT_FALSE(moves.empty());
    for (size_t i = 0; i < moves.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "move " << i << ": tile " << moves[i]);
        const CGVector2 at = PlaceAt(game, PlaceOf(game, moves[i]));
        const MiniGameDriver::Press press = game.Click(at.x, at.y);
        EXPECT_TRUE(press.taken);
        EXPECT_FALSE(game.PressAt(at.x, at.y).taken) << "clicks wait for the slide";
        game.Step(0.2f);
        EXPECT_EQ(game.CompletionBits(), 0u);
        game.Step(0.15f);
    }
    EXPECT_EQ(game.CompletionBits(), 0x1u);
    EXPECT_EQ(game.As<Row>()->m_nOpenCount, 0);
    EXPECT_FALSE(game->CapturesMouse());
    for (int32_t k = 0; k < 5; ++k) EXPECT_EQ(PlaceOf(game, k), k);
}

TEST(TokenRowGame, TilesOneOrTwoPlacesAwayMoveAndThreeAwayStay) {
    // Places: tile 1 on 0, 3 on 1, 0 on 2, empty 3, 4 on 4, 2 on 5.
    MiniGameDriver game = TokenRow({2, 0, 5, 1, 4});
    auto* row = game.As<Row>();
    game.NewGame(1);
    const CGVector2 far = PlaceAt(game, 0);
    EXPECT_TRUE(game.Click(far.x, far.y).taken) << "taken, though refused";
    EXPECT_EQ(PlaceOf(game, 1), 0);
    EXPECT_FALSE(row->m_blSliding);
    // A jump of two over the tile between: tile 3 from place 1 to 3.
    const CGVector2 jump = PlaceAt(game, 1);
    EXPECT_TRUE(game.Click(jump.x, jump.y).taken);
    EXPECT_EQ(PlaceOf(game, 3), 3);
    EXPECT_EQ(row->m_nEmptyTileIndex, 1);
    EXPECT_EQ(row->m_nOpenCount, 3) << "tile 3 arrived home";
    EXPECT_EQ(row->m_nSlidingTile, 3);
    const CGVector3 a = row->PlacePoint(1);
    const CGVector3 b = row->PlacePoint(3);
    EXPECT_FLOAT_EQ(row->m_vSlideOffset.x, a.x - b.x);
    game.Step(0.35f);
    EXPECT_FALSE(row->m_blSliding);
    EXPECT_EQ(row->m_vSlideOffset, (CGVector3{}));
    // Leaving a true place counts again.
    const CGVector2 back = PlaceAt(game, 3);
    game.Click(back.x, back.y);
    EXPECT_EQ(row->m_nOpenCount, 4);
    // Hovering stops during a slide; after it only tiles that may move hover.
    game.Step(0.35f);
    const CGVector2 hover = PlaceAt(game, 1);
    game.MoveTo(hover.x, hover.y);
    EXPECT_EQ(row->m_pHovered.Peek(), row->m_arrTiles.GetItems()[3]);
    const CGVector2 far3 = PlaceAt(game, 0);
    game.MoveTo(far3.x, far3.y);
    EXPECT_EQ(row->m_pHovered.Peek(), row->m_arrTiles.GetItems()[3]) << "tile 1 on 0 is three away";
    const CGVector2 off = PlaceAt(game, 3);
    game.MoveTo(off.x, off.y);
    EXPECT_FALSE(row->m_pHovered) << "no tile on the empty place";
    game.MoveTo(hover.x, hover.y);
    game.Leave(0.0f, 0.0f);
    EXPECT_FALSE(row->m_pHovered);
}

TEST(TokenRowGame, ASolvedStartCompletesOnlyBySkipAndSkipSolvesAnOpenOne) {
    MiniGameDriver solved = TokenRow({0, 1, 2, 3, 4});
    solved.NewGame(1);
    const CGVector2 at = PlaceAt(solved, 4);
    EXPECT_FALSE(solved.Click(at.x, at.y).taken);
    solved.Step(1.0f);
    EXPECT_EQ(solved.CompletionBits(), 0u);
    solved.Button(u"btn_skip");
    EXPECT_EQ(solved.CompletionBits(), 0x1u);

    MiniGameDriver game = TokenRow({2, 0, 5, 1, 4});
    game.NewGame(1);
    EXPECT_TRUE(game.CommandText(nullptr));
    EXPECT_EQ(game.CompletionBits(), 0x1u);
    EXPECT_EQ(game.As<Row>()->m_nOpenCount, 0);
    for (int32_t k = 0; k < 5; ++k) EXPECT_EQ(PlaceOf(game, k), k);
    EXPECT_EQ(game.As<Row>()->m_nEmptyTileIndex, 3) << "the skip leaves the empty place";
}

}  // namespace
}  // namespace KV3
