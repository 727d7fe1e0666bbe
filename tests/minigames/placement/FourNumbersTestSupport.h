#pragma once
// Shared pieces of the edge-matching number tiles' tests: a board of cells
// with its tray tiles, and the tray's places.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "minigames/placement/CGFourNumbersPuzzleLevelObject.h"
#include "tests/minigames/placement/CarryTestSupport.h"

namespace KV3 {
namespace fournumberstest {

using carrytest::Box;
using carrytest::SceneX;
using carrytest::SceneY;
using kv3test::MiniGameDriver;
using Game = CGFourNumbersPuzzleLevelObject;
using Tile = CGFourNumbersPuzzleElement;

inline constexpr int32_t kKind = Game::kKind;

// A board of cells 100 x 100 from the game's origin, symbols from `first`
// to `last`, `tiles` tray tiles whose start places are `start(i)`, and a
// tile geometry of 40 x 40 about its origin.
template <class Start>
MiniGameDriver Board(uint32_t columns, uint32_t rows, int32_t tiles, char16_t first, char16_t last, int32_t shuffles,
                     Start&& start) {
    MiniGameDriver game = carrytest::PlacedGame(kKind);
    game.Set(u"m_rcCellMatrix", kv3test::RectValue({0.0f, 0.0f, 100.0f * columns, 100.0f * rows, 0.0f}));
    game.Set(u"m_dwNumColumns", kv3test::IntValue(static_cast<int32_t>(columns)));
    game.Set(u"m_dwNumRows", kv3test::IntValue(static_cast<int32_t>(rows)));
    const char16_t from[] = {first, 0};
    const char16_t to[] = {last, 0};
    game.Set(u"m_chStartSymbol", kv3test::StringValue(from));
    game.Set(u"m_chEndSymbol", kv3test::StringValue(to));
    auto tile = Box(0.0f, 0.0f, 20.0f, 20.0f);
    game.Set(u"m_pTileGeometry", kv3test::ObjectValue(tile.get()));
    for (int32_t i = 0; i < tiles; ++i) {
        game.AddElement(u"m_arrPuzzle");
        game.SetElement(u"m_arrPuzzle", i, u"m_vDefaultPos", kv3test::VectorValue(start(i)));
    }
    game.As<Game>()->m_dwNumShuffleIterations = static_cast<uint32_t>(shuffles);
    return game;
}

inline std::vector<Tile*> TrayOf(MiniGameDriver& game) {
    auto& tray = game.As<Game>()->m_arrPuzzle;
    return {tray.GetItems(), tray.GetItems() + tray.GetCount()};
}

// The tray tiles on the row y = 500 of the game, 50 apart.
inline CGVector3 TrayPlace(int32_t i) {
    return {360.0f + 50.0f * static_cast<float>(i % 5), 450.0f + 50.0f * (i / 5), 0.0f};
}

}  // namespace fournumberstest
}  // namespace KV3
