#pragma once
// Shared pieces of the token row's tests: a row of tiles with their start
// places, the scene point of a place, and the fewest moves that sort a row.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <map>
#include <utility>
#include <vector>

#include "minigames/placement/CGGameTripletsExtLevelObject.h"
#include "tests/minigames/placement/PlacementTestSupport.h"
#include "tests/support/MiniGameDriver.h"

namespace KV3 {
namespace tokenrowtest {

using kv3test::MiniGameDriver;
using placetest::Held;
using Row = CGGameTripletsExtLevelObject;

// The game's position and rect; five tiles of width 40 over six places
// give a gap of (360 - 200) / 6 and place i at (66.67 i + 13.33, 30) of
// the rect.
inline constexpr CGVector3 kPos{10.0f, 20.0f, 0.0f};
inline constexpr CGRect kRect{5.0f, 8.0f, 365.0f, 68.0f, 0.0f};

// A row of tiles with the start places given; tile k belongs on place k.
inline MiniGameDriver TokenRow(const std::vector<int32_t>& starts) {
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
inline CGVector2 PlaceAt(MiniGameDriver& game, int32_t place) {
    const CGVector3 p = game.As<Row>()->PlacePoint(place);
    return {p.x + kPos.x + kRect.left, p.y + kPos.y + kRect.top};
}

inline int32_t PlaceOf(MiniGameDriver& game, int32_t tile) {
    return game.As<Row>()->m_arrTiles.GetItems()[tile]->m_nPlace;
}

// The fewest moves (tiles clicked, in order) that bring every tile k to
// place k: a breadth-first search over the places of the tiles.
inline std::vector<int32_t> Solve(const std::vector<int32_t>& start) {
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

}  // namespace tokenrowtest
}  // namespace KV3
