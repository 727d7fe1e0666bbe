#pragma once
// Shared pieces of the direct triplets' tests: the move rule, the search of
// every reachable layout, a row of places and the scene point of a place.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <deque>
#include <map>

#include "minigames/placement/CGGameDirectTripletsLevelObject.h"
#include "tests/support/MiniGameDriver.h"

namespace KV3 {
namespace directtripletstest {

using kv3test::MiniGameDriver;
using Direct = CGGameDirectTripletsLevelObject;
using Layout = std::array<int32_t, 7>;

inline constexpr Layout kStart = {1, 1, 1, 0, 2, 2, 2};
inline constexpr Layout kGoal = {2, 2, 2, 0, 1, 1, 1};

// The move rule as the puzzle states it: a first-kind token goes right, a
// second-kind token left, one place or two, into the empty place.
inline bool Moved(Layout& layout, int32_t p) {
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
inline Search Explore() {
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
inline MiniGameDriver Row() {
    MiniGameDriver game(Direct::kKind);
    game.Set(u"m_vPos", kv3test::VectorValue({10.0f, 20.0f, 0.5f}));
    game.Set(u"m_rcGame", kv3test::RectValue({0.0f, 0.0f, 280.0f, 40.0f, 0.0f}));
    game.Set(u"m_fTileMargin", kv3test::FloatValue(30.0f));
    game.Set(u"m_fTileWidth", kv3test::FloatValue(30.0f));
    game.Set(u"m_fTileHeight", kv3test::FloatValue(30.0f));
    return game;
}

inline CGVector2 PlacePoint(MiniGameDriver& game, int32_t place) {
    const CGRect r = game.As<Direct>()->PlaceRect(place);
    return {10.0f + (r.left + r.right) / 2.0f, 20.0f + (r.top + r.bottom) / 2.0f};
}

inline Layout LayoutOf(MiniGameDriver& game) {
    Layout layout;
    for (int32_t i = 0; i < 7; ++i) layout[i] = game.As<Direct>()->m_arrPlaces[i].token;
    return layout;
}

}  // namespace directtripletstest
}  // namespace KV3
