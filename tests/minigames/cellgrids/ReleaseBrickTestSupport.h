#pragma once
// Shared pieces of the release-brick tests: the default 6 x 6 board of 70
// cells about (512, 384) with its bricks and finish cell (5, 2).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "minigames/cellgrids/CGReleaseBrickLevelObject.h"
#include "tests/minigames/cellgrids/CellGridsTestSupport.h"

namespace KV3 {
namespace bricktest {

using kv3test::MiniGameDriver;
using Game = CGReleaseBrickLevelObject;

// The default game sits at (512, 384) with the rect (-210, -210, 210, 210):
// 6 x 6 cells of 70 whose centres lie at (337 + 70 c, 209 + 70 r).
inline float X(int32_t c) { return 337.0f + 70.0f * static_cast<float>(c); }
inline float Y(int32_t r) { return 209.0f + 70.0f * static_cast<float>(r); }

struct BrickSpec {
    int32_t type;  // 0: two cells, 1: three cells
    bool vertical;
    int32_t x;
    int32_t y;
};
// The main brick on row 2 before the finish cell (5, 2); a vertical brick
// across row 2 in column 3 that can only go down, since a brick above it
// holds row 0.
const std::vector<BrickSpec> kPuzzle = {{0, false, 0, 2}, {0, true, 3, 1}, {0, false, 2, 0}};

inline MiniGameDriver Bricks(const std::vector<BrickSpec>& bricks = kPuzzle) {
    MiniGameDriver game(Game::kKind);
    for (int32_t length : {2, 3}) {
        const int32_t t = game.AddElement(u"m_arrBickPalette");
        game.SetElement(u"m_arrBickPalette", t, u"m_nLength", kv3test::IntValue(length));
    }
    for (const BrickSpec& b : bricks) {
        const int32_t i = game.AddElement(u"m_arrBicks");
        game.SetElement(u"m_arrBicks", i, u"m_nType", kv3test::IntValue(b.type));
        game.SetElement(u"m_arrBicks", i, u"m_blVertical", kv3test::BoolValue(b.vertical));
        game.SetElement(u"m_arrBicks", i, u"m_nCellPosX", kv3test::IntValue(b.x));
        game.SetElement(u"m_arrBicks", i, u"m_nCellPosY", kv3test::IntValue(b.y));
    }
    game.Button(u"m_btnSaveInitData");
    game.Set(u"m_nFinishCellX", kv3test::IntValue(5));
    game.Set(u"m_nFinishCellY", kv3test::IntValue(2));
    game.NewGame(1);
    return game;
}

inline Game::CBrick& BrickOf(MiniGameDriver& game, int32_t i) { return *game.As<Game>()->m_arrBicks.GetItems()[i]; }

}  // namespace bricktest
}  // namespace KV3
