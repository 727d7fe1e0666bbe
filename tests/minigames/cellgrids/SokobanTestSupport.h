#pragma once
// Shared pieces of the box pushing tests: boards of 100 x 100 cells from
// (100, 100), the player on cell 7, and the point beside the player toward
// a direction.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "minigames/cellgrids/CGSokobanPuzzleLevelObject.h"
#include "tests/minigames/cellgrids/CellGridsTestSupport.h"

namespace KV3 {
namespace sokobantest {

using kv3test::MiniGameDriver;
using Game = CGSokobanPuzzleLevelObject;

constexpr int32_t kUp = 1, kDown = 2, kLeft = 4, kRight = 8;
constexpr int32_t kColumns = 6;
// Walls round two rows: the player on 7, boxes starting on 8 and 14,
// targets on 10 and 16.
const std::vector<int32_t> kBoard = {
    1, 1,  1,  1, 1,  1,  //
    1, 2,  12, 2, 18, 1,  //
    1, 2,  12, 2, 18, 1,  //
    1, 1,  1,  1, 1,  1,  //
};

// Cells of 100 from the scene point (100, 100): cell (c, r) about
// (150 + 100 c, 150 + 100 r).
inline MiniGameDriver Boxes(const std::vector<int32_t>& board = kBoard, float speed = 400.0f) {
    MiniGameDriver game(Game::kKind);
    game.Set(u"m_vPos", kv3test::VectorValue({100.0f, 100.0f, 0.0f}));
    game.Set(u"m_rcGame", kv3test::RectValue({0.0f, 0.0f, 600.0f, 400.0f, 0.0f}));
    game.Set(u"m_dwNumColumns", kv3test::IntValue(kColumns));
    game.Set(u"m_dwNumRows", kv3test::IntValue(static_cast<int32_t>(board.size()) / kColumns));
    auto* boxes = game.As<Game>();
    for (int32_t i = 0; i < boxes->m_arrCells.GetCount(); ++i) boxes->m_arrCells.GetItems()[i] = board[i];
    game.Set(u"m_fSpeed", kv3test::FloatValue(speed));
    game.Set(u"m_nStartPointID", kv3test::IntValue(7));
    game.NewGame(1);
    return game;
}

// The scene point beside the player toward a direction, where pointing
// and pressing starts a step.
inline CGVector2 PointToward(MiniGameDriver& game, int32_t direction) {
    return celltest::PointBeside(game.As<Game>()->m_vPlayer, direction);
}

}  // namespace sokobantest
}  // namespace KV3
