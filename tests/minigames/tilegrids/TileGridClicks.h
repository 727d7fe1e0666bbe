// Shared by the tile-grid test supports: the scene point of a cell's centre
// and a click there, for any game that answers CellCentre(row, column).
#pragma once
#include <cstdint>

#include "tests/support/MiniGameDriver.h"

namespace kv3test {

template <class Game>
KV3::CGVector2 TileGrid_CellPoint(Game& game, int32_t row, int32_t column) {
    const KV3::CGVector2 c = game.CellCentre(row, column);
    return {game.m_vPos.x + c.x, game.m_vPos.y + c.y};
}

template <class Game>
void TileGrid_ClickCell(MiniGameDriver& play, Game& game, int32_t row, int32_t column) {
    const KV3::CGVector2 p = TileGrid_CellPoint(game, row, column);
    play.Click(p.x, p.y);
}

}  // namespace kv3test
