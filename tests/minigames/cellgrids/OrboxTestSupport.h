#pragma once
// Shared pieces of the sliding marker tests: a 4 x 4 board of 100 x 100
// cells from (100, 100) with four borders and its end on cell 10, and the
// point beside the marker toward a direction.
#include <gtest/gtest.h>

#include <cstdint>

#include "minigames/cellgrids/CGOrboxPuzzleLevelObject.h"
#include "tests/minigames/cellgrids/CellGridsTestSupport.h"

namespace KV3 {
namespace orboxtest {

using kv3test::MiniGameDriver;
using Game = CGOrboxPuzzleLevelObject;

constexpr int32_t kUp = 1, kDown = 2, kLeft = 4, kRight = 8;
constexpr int32_t kSide = 4;
// Scene point of the board's corner; cells are 100 wide.
constexpr float kCorner = 100.0f;

struct Border {
    int32_t cell;
    const char16_t* side;
    int32_t direction;
};
// Cell 8 has a bottom border, cell 10 a right one (the end cell), cell 1 a
// bottom one (closing the side it shares with cell 5), cell 14 a top one.
const Border kBorders[] = {
    {8, u"m_blDown", kDown}, {10, u"m_blRight", kRight}, {1, u"m_blDown", kDown}, {14, u"m_blUp", kUp}};

inline MiniGameDriver Board(float speed = 500.0f) {
    MiniGameDriver game(Game::kKind);
    game.Set(u"m_vPos", kv3test::VectorValue({kCorner, kCorner, 0.0f}));
    game.Set(u"m_rcGame", kv3test::RectValue({0.0f, 0.0f, 400.0f, 400.0f, 0.0f}));
    for (int32_t i = 0; i < kSide * kSide; ++i) game.AddElement(u"m_arrPuzzle");
    for (const Border& b : kBorders) game.SetElement(u"m_arrPuzzle", b.cell, b.side, kv3test::BoolValue(true));
    game.Set(u"m_dwNumColumns", kv3test::IntValue(kSide));
    game.Set(u"m_dwNumRows", kv3test::IntValue(kSide));
    game.Set(u"m_fSpeed", kv3test::FloatValue(speed));
    game.Set(u"m_nEndPointID", kv3test::IntValue(10));
    game.NewGame(1);
    return game;
}

// The scene point beside the marker toward a direction, where pointing
// and pressing starts a slide.
inline CGVector2 PointToward(MiniGameDriver& game, int32_t direction) {
    return celltest::PointBeside(game.As<Game>()->m_vMarker, direction);
}

}  // namespace orboxtest
}  // namespace KV3
