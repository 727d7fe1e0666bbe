// Every free-form puzzle saved after any of its winning moves, or inside a
// move's animation, loads and is won by the moves left
// (tests/support/SavedPlayKit.h).
#include <gtest/gtest.h>

#include "tests/minigames/freeform/RotateKeysTestSupport.h"
#include "tests/support/PuzzleGeometryKit.h"
#include "tests/support/SavedPlayKit.h"

namespace KV3 {
namespace {

using kv3test::MiniGameDriver;
using kv3test::PlayMove;
using kv3test::SavedPlay;

// Rotate keys: both keys placed, then seven forward turns of the first hole
// undo the seeded shuffle of seven back-turns of both holes.
SavedPlay RotateKeys() {
    using namespace rotatekeystest;
    SavedPlay play;
    play.name = "rotate keys";
    play.make = [] {
        MiniGameDriver puzzle = Puzzle(2, 7);
        Depends(puzzle, 0, 1, 1.0f);
        return puzzle;
    };
    play.seed = 11;
    auto place = [](int32_t key) {
        return [key](MiniGameDriver& puzzle) {
            ClickKey(puzzle, key);
            ClickHole(puzzle, key);
        };
    };
    play.moves = {place(0), place(1)};
    for (int32_t turn = 0; turn < 7; ++turn) play.moves.push_back([](MiniGameDriver& puzzle) { ClickHole(puzzle, 0); });
    play.animation = 1.5f;
    play.renderer = kv3test::DevicelessRenderer();
    return play;
}

TEST(FreeFormSavedPlay, EveryPuzzleSavedAnywhereGoesOnToTheWin) {
    for (const SavedPlay& play : {RotateKeys()}) kv3test::ExpectSavedPlayWins(play);
}

}  // namespace
}  // namespace KV3
