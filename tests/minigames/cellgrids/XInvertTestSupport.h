#pragma once
// Shared pieces of the cross-invert grid's tests: a 3 x 3 grid, the scene
// points of its cells, clicks on them and the diagonal start.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "minigames/cellgrids/CGXInvertPuzzleLevelObject.h"
#include "tests/support/MiniGameDriver.h"

namespace KV3 {
namespace xinverttest {

using kv3test::MiniGameDriver;
using Game = CGXInvertPuzzleLevelObject;

// A 3 x 3 grid of cells of 100 over a rect centred on (400, 300): cell c
// lies about (300 + 100 column, 200 + 100 row).
inline MiniGameDriver Grid() {
    MiniGameDriver game(Game::kKind);
    game.Set(u"m_vPos", kv3test::VectorValue({400.0f, 300.0f, 0.0f}));
    game.Set(u"m_rcGame", kv3test::RectValue({-150.0f, -150.0f, 150.0f, 150.0f, 0.0f}));
    game.Set(u"m_dwNumColumns", kv3test::IntValue(3));
    game.Set(u"m_dwNumRows", kv3test::IntValue(3));
    return game;
}

inline float X(int32_t cell) { return 300.0f + 100.0f * static_cast<float>(cell % 3); }
inline float Y(int32_t cell) { return 200.0f + 100.0f * static_cast<float>(cell / 3); }

inline std::vector<uint8_t> Cells(MiniGameDriver& game) { return game.As<Game>()->m_Cells.bytes; }

// A move over a cell, then a click on it.
inline MiniGameDriver::Press Play(MiniGameDriver& game, int32_t cell) {
    game.MoveTo(X(cell), Y(cell));
    return game.Click(X(cell), Y(cell));
}

// The start made by the crosses of 0, 4 and 8: the diagonal popped, laid
// out by single inversions in edit mode and stored as the start.
inline void LayOutDiagonal(MiniGameDriver& game) {
    game.Set(u"m_blEditMode", kv3test::BoolValue(true));
    for (int32_t cell : {0, 4, 8}) Play(game, cell);
    game.Button(u"m_btnSaveInitData");
    game.Set(u"m_blEditMode", kv3test::BoolValue(false));
    game.NewGame(1);
}

}  // namespace xinverttest
}  // namespace KV3
