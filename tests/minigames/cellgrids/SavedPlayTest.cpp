// Every cell-grid game saved after any of its winning moves loads and is won
// by the moves left (tests/support/SavedPlayKit.h).
#include <gtest/gtest.h>

#include "tests/minigames/cellgrids/ChainReactionTestSupport.h"
#include "tests/minigames/cellgrids/RollingCubesTestSupport.h"
#include "tests/minigames/cellgrids/XInvertTestSupport.h"
#include "tests/support/SavedPlayKit.h"

namespace KV3 {
namespace {

using kv3test::MiniGameDriver;
using kv3test::SavedPlay;

// The chain reaction: the scripted chain through every cell.
SavedPlay ChainReaction() {
    using namespace chaintest;
    SavedPlay play;
    play.name = "chain reaction";
    play.make = [] { return Chain(); };
    for (int32_t cell : kPath) play.moves.push_back([cell](MiniGameDriver& game) { game.Click(X(cell), Y(cell)); });
    return play;
}

// The cross-invert grid: the diagonal start undone by three crosses.
SavedPlay CrossInvert() {
    using namespace xinverttest;
    SavedPlay play;
    play.name = "cross invert";
    play.make = [] {
        MiniGameDriver game = Grid();
        LayOutDiagonal(game);
        return game;
    };
    for (int32_t cell : {0, 4, 8}) play.moves.push_back([cell](MiniGameDriver& game) { Play(game, cell); });
    return play;
}

// The rolling cubes: the shortest solution of 36 rolls.
SavedPlay RollingCubes() {
    using namespace cubestest;
    SavedPlay play;
    play.name = "rolling cubes";
    play.make = [] { return Cubes(); };
    for (int32_t cell : kShortestSolution) {
        play.moves.push_back([cell](MiniGameDriver& game) { ClickCell(game, cell); });
    }
    return play;
}

TEST(CellGridsSavedPlay, EveryGameSavedAnywhereGoesOnToTheWin) {
    for (const SavedPlay& play : {ChainReaction(), CrossInvert(), RollingCubes()}) kv3test::ExpectSavedPlayWins(play);
}

}  // namespace
}  // namespace KV3
