#pragma once
// Shared pieces of the number pipes tests: boards of 100 x 100 cells from
// (100, 100) with their numbers, and clicks on the sides of cells.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "minigames/cellgrids/CGGameNumberPipesLevelObject.h"
#include "tests/minigames/cellgrids/CellGridsTestSupport.h"

namespace KV3 {
namespace pipestest {

using celltest::Held;
using kv3test::MiniGameDriver;
using Game = CGGameNumberPipesLevelObject;
using Cell = CGGameNumberPipesElement;

// Cells of 100 x 100 from the game origin (100, 100): cell (c, r) centres
// at (150 + 100 c, 150 + 100 r) in the scene.
constexpr float kOrigin = 100.0f;
constexpr float kPitch = 100.0f;

inline MiniGameDriver Board(int32_t columns, int32_t rows, const std::vector<int32_t>& numbers = {}) {
    MiniGameDriver game(Game::kKind);
    game.Set(u"m_vPos", kv3test::VectorValue({kOrigin, kOrigin, 0.25f}));
    game.Set(u"m_rcGame", kv3test::RectValue({0.0f, 0.0f, kPitch * static_cast<float>(columns),
                                              kPitch * static_cast<float>(rows), 0.0f}));
    EXPECT_TRUE(game.Set(u"m_dwNumColumns", kv3test::IntValue(columns)));
    EXPECT_TRUE(game.Set(u"m_dwNumRows", kv3test::IntValue(rows)));
    for (int32_t i = 0; i < columns * rows; ++i) {
        EXPECT_EQ(game.AddElement(u"m_arrPuzzle"), i);
        const int32_t number = i < static_cast<int32_t>(numbers.size()) ? numbers[static_cast<size_t>(i)] : -1;
        game.SetElement(u"m_arrPuzzle", i, u"m_nCellMetric", kv3test::IntValue(number));
    }
    game.NewGame(1);
    return game;
}

inline Cell& CellOf(MiniGameDriver& game, int32_t index) { return *game.As<Game>()->m_arrPuzzle.GetItems()[index]; }

// The scene point over a side of a cell, 30 from its centre.
inline CGVector2 SidePoint(int32_t column, int32_t row, int32_t side) {
    static constexpr float kDx[] = {-30.0f, 0.0f, 30.0f, 0.0f};
    static constexpr float kDy[] = {0.0f, -30.0f, 0.0f, 30.0f};
    return {kOrigin + kPitch * (static_cast<float>(column) + 0.5f) + kDx[side],
            kOrigin + kPitch * (static_cast<float>(row) + 0.5f) + kDy[side]};
}

// Hovers the side and clicks; whether the hover offered the toggle.
inline bool Toggle(MiniGameDriver& game, int32_t column, int32_t row, int32_t side) {
    const CGVector2 at = SidePoint(column, row, side);
    const bool offered = game.MoveTo(at.x, at.y);
    game.Click(at.x, at.y);
    return offered;
}

// The eight border segments of a 2 x 2 board of twos.
const std::array<int32_t, 3> kBorder[] = {{0, 0, Cell::kUp},   {1, 0, Cell::kUp},   {1, 0, Cell::kRight},
                                          {1, 1, Cell::kRight}, {1, 1, Cell::kDown}, {0, 1, Cell::kDown},
                                          {0, 1, Cell::kLeft},  {0, 0, Cell::kLeft}};

}  // namespace pipestest
}  // namespace KV3
