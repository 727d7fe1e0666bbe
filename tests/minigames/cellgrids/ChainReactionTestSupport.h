#pragma once
// Shared pieces of the chain-reaction puzzle's tests: a 3 x 3 game whose
// cells' looks allow one scripted chain through every cell, and the scene
// points of the cells.
#include <gtest/gtest.h>

#include <cstdint>

#include "minigames/cellgrids/CGChainReactionPuzzleLevelObject.h"
#include "tests/support/MiniGameDriver.h"

namespace KV3 {
namespace chaintest {

using kv3test::MiniGameDriver;
using Game = CGChainReactionPuzzleLevelObject;

inline constexpr CGVector3 kPos{10.0f, 20.0f, 0.0f};

// Per cell of a 3 x 3 grid its type and colour, chosen so that the path
// 0, 2, 5, 3, 4, 1, 7, 6, 8 steps each time in one row or column to a cell
// sharing the type or the colour, alternately.
struct Look {
    int32_t type;
    int32_t colour;
};
inline constexpr Look kPathLooks[9] = {{0, 0}, {3, 2}, {1, 0}, {2, 1}, {2, 2}, {1, 1}, {4, 3}, {3, 3}, {4, 4}};

// A 3 x 3 game over a 300 x 300 matrix: cells of 100 centred at
// (50 + 100 c, 50 + 100 r) of the game.
inline MiniGameDriver Chain(const Look (&looks)[9] = kPathLooks) {
    MiniGameDriver game(Game::kKind);
    game.Set(u"m_vPos", kv3test::VectorValue(kPos));
    game.Set(u"m_rcGame", kv3test::RectValue({0.0f, 0.0f, 300.0f, 300.0f, 0.0f}));
    game.Set(u"m_rcCellMatrix", kv3test::RectValue({0.0f, 0.0f, 300.0f, 300.0f, 0.0f}));
    for (int32_t i = 0; i < 9; ++i) {
        EXPECT_EQ(game.AddElement(u"m_arrPuzzle"), i);
        game.SetElement(u"m_arrPuzzle", i, u"m_nCellType", kv3test::IntValue(looks[i].type));
        game.SetElement(u"m_arrPuzzle", i, u"m_nCellColor", kv3test::IntValue(looks[i].colour));
    }
    game.Set(u"m_dwNumColumns", kv3test::IntValue(3));
    game.Set(u"m_dwNumRows", kv3test::IntValue(3));
    game.NewGame(1);
    return game;
}

inline float X(int32_t cell) { return kPos.x + 50.0f + 100.0f * static_cast<float>(cell % 3); }
inline float Y(int32_t cell) { return kPos.y + 50.0f + 100.0f * static_cast<float>(cell / 3); }

// The scripted chain from cell 0 through every other cell.
inline constexpr int32_t kPath[] = {2, 5, 3, 4, 1, 7, 6, 8};

}  // namespace chaintest
}  // namespace KV3
