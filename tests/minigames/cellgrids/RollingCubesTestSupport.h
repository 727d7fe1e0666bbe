#pragma once
// Shared pieces of the rolling cubes' tests: the started board, clicks on
// its cells, the board read back and the shortest solution.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <vector>

#include "minigames/cellgrids/CGGameRollingCubesLevelObject.h"
#include "tests/support/MiniGameDriver.h"

namespace KV3 {
namespace cubestest {

using kv3test::MiniGameDriver;
using Game = CGGameRollingCubesLevelObject;

// Cells of 100 over a rect centred on (400, 300): cell (c, r) about
// (300 + 100 c, 200 + 100 r).
inline MiniGameDriver Cubes() {
    MiniGameDriver game(Game::kKind);
    game.Set(u"m_vPos", kv3test::VectorValue({400.0f, 300.0f, 0.0f}));
    game.Set(u"m_rcGame", kv3test::RectValue({-150.0f, -150.0f, 150.0f, 150.0f, 0.0f}));
    game.NewGame(1);
    return game;
}

inline MiniGameDriver::Press ClickCell(MiniGameDriver& game, int32_t cell) {
    return game.Click(300.0f + 100.0f * static_cast<float>(cell % 3), 200.0f + 100.0f * static_cast<float>(cell / 3));
}

inline std::vector<int32_t> Board(MiniGameDriver& game) {
    const auto* cubes = game.As<Game>();
    return std::vector<int32_t>(std::begin(cubes->m_arrBoard), std::end(cubes->m_arrBoard));
}

// The 36 clicks of the shortest solution from the start.
inline constexpr int32_t kShortestSolution[] = {1, 2, 5, 4, 3, 6, 7, 8, 5, 4, 7, 6, 3, 4, 7, 8, 5, 4,
                                                7, 6, 3, 0, 1, 4, 5, 2, 1, 4, 5, 8, 7, 4, 3, 6, 7, 4};

}  // namespace cubestest
}  // namespace KV3
