// Every tile-grid puzzle saved after any of its winning moves, or inside a
// move's animation, loads and is won by the moves left
// (tests/support/SavedPlayKit.h).
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "minigames/common/CGMiniGameLevelObject.h"
#include "foundation/RecordIO.h"
#include "minigames/tilegrids/CGGamePourLevelObject.h"
#include "tests/minigames/tilegrids/BlockRotationTestSupport.h"
#include "tests/minigames/tilegrids/DigitalJumpTestSupport.h"
#include "tests/minigames/tilegrids/FillRectTestSupport.h"
#include "tests/minigames/tilegrids/FlyFightersTestSupport.h"
#include "tests/minigames/tilegrids/HanoiTowerTestSupport.h"
#include "tests/minigames/tilegrids/JpnMatrixTestSupport.h"
#include "tests/minigames/tilegrids/MoveBlocksTestSupport.h"
#include "tests/minigames/tilegrids/PourTestSupport.h"
#include "tests/minigames/tilegrids/RaysTestSupport.h"
#include "tests/minigames/tilegrids/RottaBallsTestSupport.h"
#include "tests/minigames/tilegrids/SudokuTestSupport.h"
#include "tests/minigames/tilegrids/VectorCleaningTestSupport.h"
#include "tests/support/PuzzleGeometryKit.h"
#include "tests/support/ExtremeWaitKit.h"
#include "tests/support/ExtremeWordKit.h"
#include "tests/support/HiddenWinKit.h"
#include "tests/support/SavedPlayKit.h"
#include "tests/support/LoadedPlayKit.h"
#include "tests/support/SolvedFlagKit.h"

namespace KV3 {
namespace {

using kv3test::MiniGameDriver;
using kv3test::PlayMove;
using kv3test::SavedPlay;

// The towers: two rings carried over the middle tower onto the target.
SavedPlay Towers() {
    using namespace towertest;
    SavedPlay play;
    play.name = "towers";
    play.make = [] { return Puzzle({60, 20}); };
    auto move = [](int32_t from, int32_t to) {
        return [from, to](MiniGameDriver& game) { Move(game, from, MiddleOf(game, to)); };
    };
    play.moves = {move(Towers::kStart, Towers::kMiddle), move(Towers::kStart, Towers::kTarget),
                  move(Towers::kMiddle, Towers::kTarget)};
    // Once won, the top ring offered back to the start tower.
    play.again = {move(Towers::kTarget, Towers::kStart)};
    play.renderer = kv3test::DevicelessRenderer();
    return play;
}

// The moving blocks: one push to the left moves the row onto its solution.
SavedPlay MovingBlocks() {
    using namespace blockstest;
    SavedPlay play;
    play.name = "moving blocks";
    play.make = [] { return Grid(1, 3, {E, M, M}, {M, M, E}); };
    play.moves = {[](MiniGameDriver& game) {
        const CGVector2 push = At(game, 0, 3);
        game.MoveTo(push.x, push.y);
        game.Click(push.x, push.y);
    }};
    play.renderer = kv3test::DevicelessRenderer();
    return play;
}

// The bottles: two pours leave the target volume in the first bottle.
SavedPlay Bottles() {
    using namespace pourtest;
    SavedPlay play;
    play.name = "bottles";
    play.make = [] { return pourtest::Puzzle({{5, 0}, {3, 3}, {1, 0}}, 2.0f); };
    auto click = [](int32_t bottle) { return [bottle](MiniGameDriver& game) { ClickBottle(game, bottle); }; };
    play.moves = {click(1), click(2), click(1), click(0)};
    play.animation = 1.5f;
    play.renderer = kv3test::DevicelessRenderer();
    return play;
}

// The ball rings: the colours two turns away from sorted, turned back.
SavedPlay BallRings() {
    using namespace ballstest;
    SavedPlay play;
    play.name = "ball rings";
    play.make = [] {
        MiniGameDriver game = ballstest::Puzzle();
        ColourBoard(game);
        for (int32_t i = 0; i < 5; ++i) Of(game).Rotate(1, 2);
        for (int32_t i = 0; i < 5; ++i) Of(game).Rotate(2, 2);
        EXPECT_TRUE(game.Button(u"m_btnSaveInit"));
        return game;
    };
    play.moves = {[](MiniGameDriver& game) { Turn(game, 2, 2); }, [](MiniGameDriver& game) { Turn(game, 1, 2); }};
    play.animation = 1.0f;
    play.renderer = kv3test::DevicelessRenderer();
    return play;
}

// The rays: the source's ray lights the simple ball beside it.
SavedPlay Rays() {
    using namespace raystest;
    SavedPlay play;
    play.name = "rays";
    play.make = [] {
        return raystest::Puzzle({{BallType::kMainSource}, {BallType::kSimple}}, {{{0, 0}, 0, 2}, {{100, 0}, 1}});
    };
    play.moves = {[](MiniGameDriver& game) { ClickAt(game, BallOf(game, 0).m_vPos); }};
    play.animation = 3.4f;
    play.renderer = kv3test::DevicelessRenderer();
    // A record of rays running keeps the balls they lit; a load starts the
    // run again from its source, the balls unlit until the rays reach them.
    play.readsAsWritten = false;
    return play;
}

// The rays at one unit a frame: still running a third into the click.
SavedPlay SlowRays() {
    using namespace raystest;
    SavedPlay play = Rays();
    play.name = "slow rays";
    play.make = [] {
        return raystest::Puzzle({{BallType::kMainSource}, {BallType::kSimple}}, {{{0, 0}, 0, 2}, {{100, 0}, 1}},
                                1.0f);
    };
    return play;
}

// The number jump: the 1 jumps over the middle cell, then the 2 over it.
SavedPlay NumberJumps() {
    using namespace jumptest;
    SavedPlay play;
    play.name = "number jumps";
    play.make = [] { return jumptest::Board(3, 3, {1, 0, 0, 0, 0, 0, 0, 0, 2}); };
    auto click = [](int32_t row, int32_t column) {
        return [=](MiniGameDriver& game) { jumptest::ClickCell(game, row, column); };
    };
    play.moves = {click(0, 0), click(1, 1), click(2, 2), click(0, 2)};
    play.renderer = kv3test::DevicelessRenderer();
    return play;
}

// The grid fill: the ball rolled round a 3 x 3 grid into its middle.
SavedPlay GridFill() {
    using namespace filltest;
    SavedPlay play;
    play.name = "grid fill";
    play.make = [] { return filltest::Puzzle(3, 3); };
    for (const auto& [row, column] : std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {0, 2}, {2, 2}, {2, 0}, {1, 0},
                                                                                {1, 1}}) {
        play.moves.push_back([row, column](MiniGameDriver& game) { filltest::ClickCell(game, row, column); });
    }
    play.renderer = kv3test::DevicelessRenderer();
    return play;
}

// The black-and-white matrix: the two cells of the diagonal.
SavedPlay Matrix() {
    using namespace matrixtest;
    SavedPlay play;
    play.name = "black-and-white matrix";
    play.make = [] { return matrixtest::Puzzle(2, 2, {{0, 0}, {1, 1}}); };
    play.moves = {[](MiniGameDriver& game) { matrixtest::ClickCell(game, 0, 0); },
                  [](MiniGameDriver& game) { matrixtest::ClickCell(game, 1, 1); }};
    play.renderer = kv3test::DevicelessRenderer();
    return play;
}

// The rune sudoku: one click on the board solves it.
SavedPlay RuneSudoku() {
    using namespace sudokutest;
    SavedPlay play;
    play.name = "rune sudoku";
    play.make = [] { return sudokutest::Puzzle(); };
    play.moves = {[](MiniGameDriver& game) {
        const CGVector2 at = sudokutest::At(game, Sudoku::kBoard, 5, 5);
        game.Click(at.x, at.y);
    }};
    play.renderer = kv3test::DevicelessRenderer();
    return play;
}

// The block rotation: two turns back of the ring about (2, 2).
SavedPlay BlockRotation() {
    using namespace rotatetest;
    SavedPlay play;
    play.name = "block rotation";
    play.make = [] {
        MiniGameDriver game = rotatetest::Puzzle(5, 5, 0, true);
        rotatetest::Of(game).Turn(2, 2, false);
        rotatetest::Of(game).Turn(2, 2, false);
        game.Button(u"m_btnSaveInitState");
        return game;
    };
    const PlayMove turn = [](MiniGameDriver& game) { rotatetest::ClickCell(game, 2, 2); };
    play.moves = {turn, turn};
    play.animation = 2.0f;
    play.renderer = kv3test::DevicelessRenderer();
    return play;
}

// The block rotation scrambled by three turns back: three turns win it.
SavedPlay ThreeBlockTurns() {
    SavedPlay play = BlockRotation();
    play.name = "three block turns";
    play.make = [] {
        MiniGameDriver game = rotatetest::Puzzle(5, 5, 0, true);
        for (int32_t i = 0; i < 3; ++i) rotatetest::Of(game).Turn(2, 2, false);
        game.Button(u"m_btnSaveInitState");
        return game;
    };
    play.moves.push_back(play.moves.front());
    return play;
}

// The picture cleaning: the 80 x 80 picture rubbed row by row, 8 apart;
// each stroke lets go, which measures the cleaned share.
SavedPlay PictureCleaning() {
    SavedPlay play;
    play.name = "picture cleaning";
    play.make = [] { return cleaningtest::Puzzle(12.0f, 1.0f); };
    for (float y = 0.0f; y <= 80.0f; y += 8.0f) {
        play.moves.push_back([y](MiniGameDriver& game) { cleaningtest::Stroke(game, y); });
    }
    play.renderer = kv3test::DevicelessRenderer();
    return play;
}

// The fly fighters: each of three flies swatted where the game shows it;
// a swatted fly fades out over a second.
SavedPlay FlyFighters() {
    SavedPlay play;
    play.name = "fly fighters";
    play.make = [] { return flytest::Game3D(3); };
    play.seed = 2024;
    for (int32_t fly = 0; fly < 3; ++fly) {
        play.moves.push_back([fly](MiniGameDriver& game) {
            const CGVector2 at = flytest::Centre(flytest::ProjectedRect(game, flytest::FlyOf(game, fly)));
            game.Click(at.x, at.y);
        });
    }
    play.animation = 1.0f;
    // A fly hovers until it is swatted or its countdown sends it to attack.
    play.holdsStill = false;
    return play;
}

// Every puzzle of the family.
std::vector<SavedPlay> EveryPuzzle() {
    return {Towers(), MovingBlocks(), Bottles(),       BallRings(),       Rays(),       NumberJumps(), GridFill(),
            Matrix(), RuneSudoku(),   BlockRotation(), PictureCleaning(), FlyFighters()};
}

TEST(TileGridsSavedPlay, EveryPuzzleSavedAnywhereGoesOnToTheWin) {
    for (const SavedPlay& play : EveryPuzzle()) kv3test::ExpectSavedPlayWins(play);
}

// A won puzzle that a rule hides, saved and loaded, is still won when a rule
// shows it again, and takes no more moves.
TEST(TileGridsSavedPlay, AWonHiddenAndSavedPuzzleStaysWonWhenShown) {
    for (const SavedPlay& play : EveryPuzzle()) kv3test::ExpectHiddenWinStaysWon(play);
}

// The record of a puzzle under way, damaged by a word anywhere in its own
// part, is refused or plays on and saves what loads again.
TEST(TileGridsSavedPlay, ARecordUnderWayTakesOnlyWhatPlayCarries) {
    for (const SavedPlay& play : EveryPuzzle()) kv3test::ExpectExtremeWordsCarried(play);
}

// A puzzle read with a time of 1e20 s or the slowest speed it takes while
// under way ends every wait within the bounds of play: the block turn's
// slide, a pour and the rays' run; after them the moves left win.
TEST(TileGridsSavedPlay, ATimeOrSpeedAtItsExtremeEndsItsWait) {
    struct Case {
        SavedPlay play;
        kv3test::ExtremeWait wait;
    };
    const Case cases[] = {
        {ThreeBlockTurns(), {"the rotate time", u"m_fRotateTime", 1e20f}},
        {Bottles(), {"the slowest pour speed", u"m_fPourSpeed", CGGamePourLevelObject::kMinPourSpeed}},
        {SlowRays(), {"the ray speed", u"m_fRaySpeed", 1e-30f}},
    };
    for (const Case& c : cases) kv3test::ExpectExtremeWaitEnds(c.play, c.wait);
}

// Words the sweep found the puzzles could not carry: a pour speed or a
// bottle's volume at the float range's end made volumes no number, a fly's
// hover speed or sine factor at it its place, a negative fade speed a fade
// that ran away from its end, and a hover speed of 1e9 a phase play carried
// past the bound its reader holds it to; each next record was refused or
// read back otherwise. Speeds and factors beyond the reach of a record, fade
// speeds below 0 and volumes outside 0 .. the capacity are now refused; a
// hover speed at the reach carries (the phase stops at its bound). A ball
// board left with no places could not be skipped; skip now completes it.
TEST(TileGridsSavedPlay, WordsOnceFoundAreRefusedOrCarried) {
    struct Case {
        SavedPlay play;
        kv3test::FoundWord word;
    };
    constexpr auto kThird = kv3test::extremewords::Point::kThird;
    const uint32_t lowest = std::bit_cast<uint32_t>(std::numeric_limits<float>::lowest());
    const uint32_t fltMax = std::bit_cast<uint32_t>(std::numeric_limits<float>::max());
    const uint32_t one = std::bit_cast<uint32_t>(1.0f);
    const Case cases[] = {
        {Bottles(), {"the pour speed", 1, 69, std::bit_cast<uint32_t>(2.0f), lowest, true}},
        {Bottles(), {"a bottle's volume", 1, 798, 0, lowest, true}},
        {FlyFighters(), {"a fly's fade-out speed", 1, 476, one, lowest, true}},
        {FlyFighters(), {"a fly's fade-out speed below 0", 1, 476, one, std::bit_cast<uint32_t>(-1.0f), true}},
        {FlyFighters(), {"a fly's hover speed", 1, 551, 0x3ED1ABAFu, fltMax, true}},
        {FlyFighters(), {"a fly's hover speed of 1e9", 1, 551, 0x3ED1ABAFu, std::bit_cast<uint32_t>(1e9f), true}},
        {FlyFighters(), {"a fly's sine factor", 1, 563, 0x3FDF7A00u, fltMax, true}},
        {FlyFighters(),
         {"a fly's hover speed at the reach", 1, 551, 0x3ED1ABAFu, std::bit_cast<uint32_t>(KV3::kRecordReach), false}},
        {BallRings(), {"a place on the board, off it", 1, 5723, 1, 0, false, kThird, 1}},
        {BallRings(), {"a byte that leaves no place", 1, 6188, 8, 2, false, kThird, 1}},
        {BallRings(), {"a place on the board, off it", 1, 6276, 1, 0, false, kThird, 1}},
        {BallRings(), {"a byte that leaves no place", 1, 6730, 25, 0, false, kThird, 1}},
    };
    for (const Case& c : cases) kv3test::ExpectFoundWordCarried(c.play, c.word);
}

// A record under way whose solved flag is set while the completion bits
// are not (as a damaged save leaves it) loads into a puzzle that the moves
// left and skip both complete: the flag is read as the bits back it, and a
// swatted fly marked active while hidden is inactive. The fly fighters'
// over flag, which a kick sets without completion, reads as the game lost:
// the clicks left do nothing, and skip completes it.
TEST(TileGridsSavedPlay, ASolvedFlagTheCompletionBitsDoNotBackLocksNothing) {
    struct Case {
        SavedPlay play;
        kv3test::SolvedFlag flag;
    };
    const Case cases[] = {
        {Towers(), {"the solved byte", 1, 52}},
        {NumberJumps(), {"the grid head's solved byte", 1, 78}},
        {Matrix(), {"the grid head's solved byte", 1, 90}},
        {MovingBlocks(), {"the grid head's solved byte", 0, 90}},
        {BlockRotation(), {"the grid head's solved byte", 1, 98}},
        {BallRings(), {"the solved byte", 1, 6729}},
        {FlyFighters(), {.field = "the over byte", .cut = 1, .at = 76, .readsLost = true}},
        {FlyFighters(), {"a swatted fly's active byte", 1, 447}},
        {GridFill(), {"the solved byte", 1, 88}},
        {Bottles(), {"the solved byte", 1, 68}},
        {RuneSudoku(), {"the solved byte", 0, 126}},
        {PictureCleaning(), {"the solved word", 1, 9859}},
    };
    for (const Case& c : cases) kv3test::ExpectSolvedFlagUnbacked(c.play, c.flag);
}

// Every mini-game kind the program registers, as made, read with its level
// or from its saved state plays on as the unsaved game does.
TEST(TileGridsSavedPlay, EveryKindReadWithItsLevelOrFromItsStatePlaysOnAsUnsaved) {
    kv3test::ExpectEveryKindLoadsAndPlaysOn({}, [](int32_t kind) {
        kv3test::Counted<CGLevelObject> made(CGLevelObject::Kinds().Create(kind));
        return dynamic_cast<CGMiniGameLevelObject*>(made.get()) != nullptr;
    });
}

}  // namespace
}  // namespace KV3
