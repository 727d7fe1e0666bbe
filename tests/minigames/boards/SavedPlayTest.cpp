// Every board game saved after any of its winning moves, or inside a move's
// animation, loads and is won by the moves left (tests/support/SavedPlayKit.h).
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <vector>

#include "minigames/common/CGMiniGameLevelObject.h"
#include "tests/minigames/boards/DarkMazeTestSupport.h"
#include "tests/minigames/boards/ExorbisTestSupport.h"
#include "tests/minigames/boards/KlarblesTestSupport.h"
#include "tests/minigames/boards/LinePuzzleTestSupport.h"
#include "tests/minigames/boards/MultiOrboxTestSupport.h"
#include "tests/minigames/boards/RotateMatchTestSupport.h"
#include "tests/minigames/boards/TwistrixTestSupport.h"
#include "tests/minigames/boards/TwoMazedTestSupport.h"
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

// The sliding-bar board: a bar of three pushes a ball two cells onto its
// target by two releases over its right end.
SavedPlay SlidingBars() {
    using namespace exorbistest;
    SavedPlay play;
    play.name = "sliding bars";
    play.make = [] {
        MiniGameDriver board = Board(5, 6);
        AddBar(board, true, 2, 0, 3);
        Lay(board, {"......", "......", "...o.x", "......", "......"});
        return board;
    };
    const PlayMove right = [](MiniGameDriver& board) {
        const Exorbis::CGControl& bar = BarOf(board, 0);
        ClickCell(board, bar.m_nRow, bar.m_nCol + bar.m_nCount - 1);
    };
    play.moves = {right, right};
    play.animation = 1.5f;
    play.renderer = kv3test::DevicelessRenderer();
    return play;
}

// The dark maze: the walk along the L corridor to its junction, then the
// step down onto the finish.
SavedPlay DarkMaze() {
    using namespace darkmazetest;
    SavedPlay play;
    play.name = "dark maze";
    play.make = [] { return Closed(3, 3, {0, 0}, {2, 2}, kLCorridor); };
    play.moves = {[](MiniGameDriver& maze) { ClickArrow(maze, Maze::kRight); },
                  [](MiniGameDriver& maze) { ClickArrow(maze, Maze::kDown); }};
    play.animation = 3.0f;
    play.renderer = kv3test::DevicelessRenderer();
    return play;
}

// The turn-and-drop matrix: one turn drops the loose row into a fixed column.
SavedPlay TurnAndDrop() {
    using namespace matchtest;
    SavedPlay play;
    play.name = "turn and drop";
    play.make = [] { return Matrix({"....", "....", "....", "oooo"}); };
    play.moves = {[](MiniGameDriver& matrix) { TurnClick(matrix, 1); }};
    play.animation = 1.0f;
    play.renderer = kv3test::DevicelessRenderer();
    return play;
}

// The turn-and-drop matrix whose loose column a clockwise turn lays along
// the top row, from where it falls to the bottom row.
SavedPlay TurnAndFall() {
    using namespace matchtest;
    SavedPlay play = TurnAndDrop();
    play.name = "turn and fall";
    play.make = [] { return Matrix({"o...", "o...", "o...", "o..."}); };
    play.moves = {[](MiniGameDriver& matrix) { TurnClick(matrix, 1); }};
    play.animation = 1.2f;
    return play;
}

// The rotating ball columns: one turn up of the second column sorts the rows.
SavedPlay BallColumns() {
    using namespace twistrixtest;
    SavedPlay play;
    play.name = "ball columns";
    play.make = [] { return Board(3, 2, {1, 3, 2, 1, 3, 2}); };
    play.moves = {[](MiniGameDriver& board) { HoverAndClick(board, 1, 1, Twistrix::kUp); }};
    play.animation = 0.2f;
    play.renderer = kv3test::DevicelessRenderer();
    // A record keeps the ball under the mouse; a load lets it go.
    play.readsAsWritten = false;
    return play;
}

// The two-figure maze: right, down, down bring both figures onto the finish.
SavedPlay TwoFigures() {
    using namespace twomazedtest;
    SavedPlay play;
    play.name = "two figures";
    play.make = [] { return twomazedtest::Board(); };
    for (int32_t arrow : {Maze::kRight, Maze::kDown, Maze::kDown}) {
        play.moves.push_back([arrow](MiniGameDriver& maze) { Arrow(maze, arrow); });
    }
    play.animation = 0.4f;
    play.renderer = kv3test::DevicelessRenderer();
    return play;
}

// The line-sliding board: a line of two slid twice to the right onto its
// two destinations.
SavedPlay SlidingLine() {
    using namespace linetest;
    SavedPlay play;
    play.name = "sliding line";
    play.make = [] {
        MiniGameDriver board = linetest::Board({"00.."}, 1);
        for (int32_t cell : {2, 3}) {
            board.SetElement(u"m_arrCellSamples", cell, u"m_nDestElementType", kv3test::IntValue(0));
        }
        return board;
    };
    play.moves = {[](MiniGameDriver& board) { DragThrough(board, {1, 2}); },
                  [](MiniGameDriver& board) { DragThrough(board, {2, 3}); }};
    play.renderer = kv3test::DevicelessRenderer();
    return play;
}

// The marble jump board: two jumps along a row leave one marble.
SavedPlay MarbleJumps() {
    using namespace klarblestest;
    SavedPlay play;
    play.name = "marble jumps";
    play.make = [] { return klarblestest::Board({{0, 1}, {1, 1}, {3, 1}}); };
    auto jump = [](int32_t fromCol, int32_t toCol) {
        return [fromCol, toCol](MiniGameDriver& board) {
            ClickCell(board, fromCol, 1);
            ClickCell(board, toCol, 1);
        };
    };
    play.moves = {jump(0, 2), jump(3, 1)};
    play.animation = 1.0f;
    play.renderer = kv3test::DevicelessRenderer();
    return play;
}

// The sliding box board: two boxes each slid along its row to the far edge.
SavedPlay SlidingBoxes() {
    using namespace multiorboxtest;
    SavedPlay play;
    play.name = "sliding boxes";
    play.make = [] { return multiorboxtest::Board({{0, 0, 3, 0, true}, {0, 3, 3, 3, true}}); };
    play.moves = {[](MiniGameDriver& board) { Push(board, 0, 1, 0); },
                  [](MiniGameDriver& board) { Push(board, 1, 1, 0); }};
    play.animation = 3.0f;
    play.renderer = kv3test::DevicelessRenderer();
    // A record keeps the selected box; a load lets the selection go, to
    // wait for a new click.
    play.readsAsWritten = false;
    return play;
}

// Every board of the family.
std::vector<SavedPlay> EveryBoard() {
    return {SlidingBars(), DarkMaze(),    TurnAndDrop(), BallColumns(),
            TwoFigures(),  SlidingLine(), MarbleJumps(), SlidingBoxes()};
}

TEST(BoardsSavedPlay, EveryBoardSavedAnywhereGoesOnToTheWin) {
    for (const SavedPlay& play : EveryBoard()) kv3test::ExpectSavedPlayWins(play);
}

// A won board that a rule hides, saved and loaded, is still won when a rule
// shows it again, and takes no more moves.
TEST(BoardsSavedPlay, AWonHiddenAndSavedBoardStaysWonWhenShown) {
    for (const SavedPlay& play : EveryBoard()) kv3test::ExpectHiddenWinStaysWon(play);
}

// The record of a board under way, damaged by a word anywhere in its own
// part, is refused or plays on and saves what loads again.
TEST(BoardsSavedPlay, ARecordUnderWayTakesOnlyWhatPlayCarries) {
    for (const SavedPlay& play : EveryBoard()) kv3test::ExpectExtremeWordsCarried(play);
}

// A board read with a time of 1e20 s or a speed of next to nothing (or of
// none) while under way ends every wait within the bounds of play: a turn,
// a fall, a marble taken off, a bar's slide, a box's steps and the chip's
// walk; after them the moves left win.
TEST(BoardsSavedPlay, ATimeOrSpeedAtItsExtremeEndsItsWait) {
    struct Case {
        SavedPlay play;
        kv3test::ExtremeWait wait;
    };
    const Case cases[] = {
        {TurnAndDrop(), {"the turn time", u"m_fRotateTime", 1e20f}},
        {TurnAndFall(), {"the drop acceleration", u"m_fDropAccel", 1e-30f}},
        {TurnAndFall(), {"a drop acceleration upwards", u"m_fDropAccel", -1.0f}},
        {MarbleJumps(), {"the delete delay", u"m_fDeleteDelay", 1e20f}},
        {SlidingBars(), {"the bar speed", u"m_fSpeedMove", 1e-30f}},
        {SlidingBars(), {"a bar speed of 0", u"m_fSpeedMove", 0.0f}},
        {SlidingBoxes(), {"the moving time", u"m_fMovingTime", 1e20f}},
        {DarkMaze(), {"the slowest chip speed", u"m_fChipSpeed", KV3::CGGameDarkMazeLevelObject::kMinChipSpeed}},
    };
    for (const Case& c : cases) kv3test::ExpectExtremeWaitEnds(c.play, c.wait);
}

// A board read with a timer of play at 1e20 s ends it within the bounds of
// play: the chip's step under way and the marble being taken off; the moves
// left win.
TEST(BoardsSavedPlay, ATimerReadAtItsExtremeEndsItsWait) {
    struct Case {
        SavedPlay play;
        kv3test::ExtremeTimer timer;
    };
    const uint32_t far = std::bit_cast<uint32_t>(1e20f);
    const Case cases[] = {
        {DarkMaze(), {"the step under way", 1, 1362, 0x34960000u, far}},
        {MarbleJumps(), {"the marble being taken off", 1, 455, 0x3F2AAAB0u, far}},
    };
    for (const Case& c : cases) kv3test::ExpectExtremeWaitEnds(c.play, c.timer);
}

// Words the sweep found the boards could not carry, each now refused: a
// tile size at the float range's end laid cells out at infinity (the next
// record was refused; on the turn-and-drop matrix a tile height of -FLT_MAX
// read during a turn took a tile falling two rows to infinity; a drop
// acceleration at or near the float range's end built a fall speed of
// infinity, written into the next record), a second
// figure with the first one's id left the arrows moving one figure twice,
// and a side at the int32 end overflowed where the sliding boxes take up a
// saved slide. Carried now: figures read far from their cells (on a board
// of many more rows) glided home at a few pixels a frame for minutes;
// they now cross the grid within the longest motion. A sliding box standing
// off its target counted its time left down for good; it stays at 0.
TEST(BoardsSavedPlay, WordsOnceFoundAreRefusedOrCarried) {
    struct Case {
        SavedPlay play;
        kv3test::FoundWord word;
    };
    const uint32_t fltMax = std::bit_cast<uint32_t>(std::numeric_limits<float>::max());
    const uint32_t lowest = std::bit_cast<uint32_t>(std::numeric_limits<float>::lowest());
    const uint32_t fifty = std::bit_cast<uint32_t>(50.0f);
    const uint32_t accel = std::bit_cast<uint32_t>(3000.0f);
    const Case cases[] = {
        {BallColumns(), {"the tile width", 1, 77, fifty, fltMax, true}},
        {TurnAndFall(), {"the tile height", 1, 88, std::bit_cast<uint32_t>(40.0f), lowest, true}},
        {TwoFigures(), {"the tile height", 1, 82, fifty, fltMax, true}},
        {TurnAndFall(), {"the drop acceleration", 1, 112, accel, lowest, true}},
        {TurnAndFall(), {"the drop acceleration", 1, 112, accel, fltMax, true}},
        {TurnAndFall(), {"the drop acceleration", 1, 112, accel, std::bit_cast<uint32_t>(-3e38f), true}},
        {TurnAndFall(), {"the drop acceleration", 1, 112, accel, std::bit_cast<uint32_t>(3e38f), true}},
        {TwoFigures(), {"the second figure's id", 1, 1555, 2, 1, true}},
        {SlidingBoxes(), {"the rows", 1, 66, 4, 0x80000000u, true}},
        {SlidingBoxes(), {"the columns", 1, 70, 4, 0xFFFFFFFFu, true}},
        {TwoFigures(), {"the rows, more", 1, 70, 5, 256, false}},
        {SlidingBoxes(), {"a box's target column", 1, 754, 3, 0, false, kv3test::extremewords::Point::kAfter}},
        {SlidingBoxes(), {"the play phase", 2, 738, 2, 0, false}},
    };
    for (const Case& c : cases) kv3test::ExpectFoundWordCarried(c.play, c.word);
}

// A record under way whose solved flag (or finished play state) is set while
// the completion bits are not (as a damaged save leaves it) loads into a
// board that the moves left and skip both complete: the flag is read as the
// bits back it, and a finished state is judged on the board anew.
TEST(BoardsSavedPlay, ASolvedFlagTheCompletionBitsDoNotBackLocksNothing) {
    struct Case {
        SavedPlay play;
        kv3test::SolvedFlag flag;
    };
    const Case cases[] = {
        {DarkMaze(), {"the solved byte", 1, 88}},
        {TwoFigures(), {"the solved byte", 1, 86}},
        {SlidingLine(), {"the solved byte", 1, 560}},
        {TurnAndDrop(), {"the play state, solved", 0, 108, 1}},
        {MarbleJumps(), {"the play phase, completed", 1, 447, 4}},
        {SlidingBoxes(), {"the play phase, completed", 1, 738, 4}},
    };
    for (const Case& c : cases) kv3test::ExpectSolvedFlagUnbacked(c.play, c.flag);
}

// Every mini-game kind the program registers, as made, read with its level
// or from its saved state plays on as the unsaved game does.
TEST(BoardsSavedPlay, EveryKindReadWithItsLevelOrFromItsStatePlaysOnAsUnsaved) {
    kv3test::ExpectEveryKindLoadsAndPlaysOn({}, [](int32_t kind) {
        kv3test::Counted<CGLevelObject> made(CGLevelObject::Kinds().Create(kind));
        return dynamic_cast<CGMiniGameLevelObject*>(made.get()) != nullptr;
    });
}

}  // namespace
}  // namespace KV3
