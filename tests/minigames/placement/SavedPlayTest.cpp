// Every placement game saved after any of its winning moves, or inside a
// move's animation, loads and is won by the moves left
// (tests/support/SavedPlayKit.h).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/minigames/placement/MazeGamesTestSupport.h"
#include "tests/minigames/placement/SudokuGameTestSupport.h"
#include "tests/minigames/placement/TokenRowTestSupport.h"
#include "tests/support/SavedPlayKit.h"

namespace KV3 {
namespace {

using kv3test::MiniGameDriver;
using kv3test::PlayMove;
using kv3test::SavedPlay;

// A move that sends a command text.
PlayMove Say(const char16_t* text) {
    return [text](MiniGameDriver& game) { game.CommandText(text); };
}

// The token row: the designer start sorted by its searched moves.
SavedPlay TokenRow() {
    using namespace tokenrowtest;
    const std::vector<int32_t> start = {2, 0, 5, 1, 4};
    SavedPlay play;
    play.name = "token row";
    play.make = [start] { return tokenrowtest::TokenRow(start); };
    for (int32_t tile : Solve(start)) {
        play.moves.push_back([tile](MiniGameDriver& game) {
            const CGVector2 at = PlaceAt(game, PlaceOf(game, tile));
            game.Click(at.x, at.y);
        });
    }
    play.animation = 0.3f;
    play.renderer = placetest::GeometryRenderer();
    return play;
}

// The mouse hole: the cheese pushed two cells towards the mouse, which then
// chases it over the finish.
SavedPlay MouseHole() {
    using namespace mazegamestest;
    SavedPlay play;
    play.name = "mouse hole";
    play.make = [] { return Corridor(0, 9, 3, 7); };
    play.moves = {Say(u"left"), Say(u"left")};
    play.animation = 6.0f;
    return play;
}

// The labyrinth laid by editing clicks, walked along its searched way.
SavedPlay Labyrinth() {
    using namespace mazegamestest;
    const std::vector<std::string> maze = {"..#..", "#.#.#", "....#", ".##..", "...#."};
    SavedPlay play;
    play.name = "labyrinth";
    play.make = [maze] {
        MiniGameDriver game = Grid(Maze::kKind, maze);
        SetCell(game, u"m_nFinishRow", u"m_nFinishCol", 4, 4);
        return game;
    };
    for (const char16_t* step : Way(maze, 0, 0, 4, 4)) play.moves.push_back(Say(step));
    play.animation = 0.5f;
    return play;
}

// The small sudoku: every free cell given its solution digit.
SavedPlay SmallSudoku() {
    using namespace sudokutest;
    SavedPlay play;
    play.name = "small sudoku";
    play.make = [] {
        int32_t stored[16];
        StoredPuzzle(stored);
        return Board(stored);
    };
    for (int32_t cell = 0; cell < 16; ++cell) {
        if (kGiven[cell]) continue;
        play.moves.push_back([cell](MiniGameDriver& game) { Write(game, cell, kSolution[cell]); });
    }
    play.animation = 0.25f;
    return play;
}

TEST(PlacementSavedPlay, EveryGameSavedAnywhereGoesOnToTheWin) {
    for (const SavedPlay& play : {TokenRow(), MouseHole(), Labyrinth(), SmallSudoku()}) {
        kv3test::ExpectSavedPlayWins(play);
    }
}

}  // namespace
}  // namespace KV3
