// The mouse hole and the labyrinth played through the mini-game driver:
// grids laid by editing clicks, the mouse's wave and its choice between
// shortest ways, the chase won on the finish, losses with their events,
// the way home, the labyrinth's searched way, refusals and skips.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "foundation/WaitBounds.h"
#include "minigames/common/MechanismGameFields.h"
#include "minigames/placement/CGGameLabyrinthLevelObject.h"
#include "minigames/placement/CGGameMouseHoleLevelObject.h"
#include "scene/CGCmdEvent.h"
#include "scene/CGEventArray.h"
#include "tests/minigames/placement/MazeGamesTestSupport.h"
#include "tests/minigames/placement/PlacementTestSupport.h"
#include "tests/support/MiniGameDriver.h"
#include "tests/support/MiniGameStateKit.h"

namespace KV3::mazegamestest {
namespace {

using placetest::Held;

// Plays two grid games by commands and stepped time. In the first the player pushes the cheese,
// and the mouse stands for 2 s, then chases it by the way Wave finds, walks home or goes on
// standing. A step sets the mouse's new cell when it begins and decides win or loss when it ends,
// so the tests step the clock in parts to see both moments. In the second, commands move a token
// through a maze, and the game completes at the command while the slide still runs. Grid lays
// cells from text, '.' open and '#' a wall.
int32_t MouseColumn(MiniGameDriver& game) { return game.As<Mouse>()->m_nMouseCol; }

// ---- Events the lose list runs ----

std::vector<std::string>& Routed() {
    // The router is a plain function pointer and cannot carry an object, so what it saw is kept in
    // a static that RouteScope clears.
    static std::vector<std::string> sent;
    return sent;
}
bool Route(CGLevelFrame*, CGEvent* event) {
    auto* marker = dynamic_cast<CGCmdStringEvent*>(event);
    Routed().push_back(marker ? eventtest::Narrow(marker->m_strCmdID.GetText()) : "?");
    return true;
}
// Installs the router for one test. The destructor takes it out again also when an ASSERT leaves
// the test early, so later tests do not record into the list.
struct RouteScope {
    RouteScope() {
        Routed().clear();
        GameEvents_SetRouter(&Route);
    }
    ~RouteScope() { GameEvents_SetRouter(nullptr); }
};

TEST(MazeGames, TheMouseWinsByItsThirdChasingStepOntoTheFinish) {
    // The mouse starts in column 0 and the cheese in 9, the finish is 3 and the norm 7. Nine steps
    // are too far, so two pushes to the left bring the cheese to exactly 7.
    MiniGameDriver game = Corridor(0, 9, 3, 7);
    EXPECT_TRUE(game.CommandText(u"left"));
    EXPECT_TRUE(game.CommandText(u"left"));
    EXPECT_EQ(game.As<Mouse>()->m_nCheeseCol, 7) << "seven steps away: within the norm";
    // Seven quarter seconds are 1.75 s, still inside the 2 s of standing; the eighth ends them and
    // starts the first step.
    game.Step(0.25f, 7);
    EXPECT_EQ(MouseColumn(game), 0) << "standing for 2 s";
    game.Step(0.25f);
    EXPECT_EQ(MouseColumn(game), 1);
    EXPECT_EQ(game.As<Mouse>()->m_nMouseState, Mouse::kChasing);
    EXPECT_EQ(game.As<Mouse>()->m_nHeading, Mouse::kRight);
    // A step takes 1 s. Two more seconds start the second and the third step, and the column is
    // already 3 while the third still runs.
    game.Step(0.25f, 8);
    EXPECT_EQ(MouseColumn(game), 3);
    EXPECT_EQ(game.CompletionBits(), 0u) << "the step onto the finish is still running";
    game.Step(0.25f, 4);
    EXPECT_EQ(game.CompletionBits(), 0xC1u);
    EXPECT_TRUE(game.As<Mouse>()->m_blSolved);
    EXPECT_TRUE(game.As<Mouse>()->IsGameOver());
    EXPECT_FALSE(game.As<Mouse>()->MoveCheese(0, -1)) << "commands do nothing after a win";
    game.Step(0.25f, 20);
    EXPECT_EQ(MouseColumn(game), 3);
}

TEST(MazeGames, TheCheesePushedOntoTheMouseLosesAtOnceAndRunsTheLoseEvents) {
    RouteScope scope;
    Held<objtest::FakeFrame> frame(new objtest::FakeFrame(u"Hall"));
    MiniGameDriver game = Corridor(0, 2, 5, 7);
    game->SetFrame(frame.get());
    Held<CGCmdStringEvent> marker(new CGCmdStringEvent());
    marker->m_strCmdID.Assign(u"lost");
    game.As<Mouse>()->m_pOnLoseEvents->Add(marker.get());
    game.CommandText(u"left");
    EXPECT_TRUE(Routed().empty());
    game.CommandText(nullptr);  // an empty text counts as "left"
    EXPECT_TRUE(game.As<Mouse>()->IsGameOver());
    // The marker went through Route once, at the push itself, with no time stepped.
    EXPECT_EQ(Routed(), (std::vector<std::string>{"lost"}));
    EXPECT_EQ(game.CompletionBits(), 0u);
    game.CommandText(u"right");
    EXPECT_EQ(game.As<Mouse>()->m_nCheeseCol, 0) << "commands do nothing after a loss";
    EXPECT_TRUE(game.CommandText(u"reset"));
    EXPECT_FALSE(game.As<Mouse>()->IsGameOver());
    EXPECT_EQ(game.As<Mouse>()->m_nCheeseCol, 2);
    // The mouse stepping onto the cheese loses at the end of that step; the
    // cheese is locked while it runs.
    game.Step(0.5f, 4);
    // 2 s of standing start the first step; after one more second the second step enters the
    // cheese's cell.
    EXPECT_EQ(MouseColumn(game), 1);
    game.Step(0.5f, 2);
    EXPECT_EQ(MouseColumn(game), 2);
    EXPECT_TRUE(game.As<Mouse>()->IsCheeseLocked());
    game.CommandText(u"right");
    EXPECT_EQ(game.As<Mouse>()->m_nCheeseCol, 2) << "locked";
    EXPECT_FALSE(game.As<Mouse>()->IsGameOver());
    game.Step(0.5f, 2);
    EXPECT_TRUE(game.As<Mouse>()->IsGameOver());
    EXPECT_EQ(Routed().size(), 2u);
    game->SetFrame(nullptr);
}

TEST(MazeGames, OfShortestWaysTheMouseTakesUpThenDownThenLeftThenRight) {
    struct Case {
        int32_t mouseRow, mouseCol, cheeseRow, cheeseCol;
        int32_t stepRow, stepCol, heading;
    };
    // From (2, 2) to (0, 0) up and left are equally short and up is taken; (0, 0) to (2, 2)
    // prefers down to right, and (0, 2) to (2, 0) down to left. In the last case the straight way
    // left is the one shortest way.
    for (const Case& c : {Case{2, 2, 0, 0, 1, 2, Mouse::kUp}, Case{0, 0, 2, 2, 1, 0, Mouse::kDown},
                          Case{0, 2, 2, 0, 1, 2, Mouse::kDown}, Case{1, 2, 1, 0, 1, 1, Mouse::kLeft}}) {
        SCOPED_TRACE(testing::Message() << c.mouseRow << "," << c.mouseCol);
        MiniGameDriver game = Grid(Mouse::kKind, {"...", "...", "..."});
        SetCell(game, u"m_nStartMouseRow", u"m_nStartMouseCol", c.mouseRow, c.mouseCol);
        SetCell(game, u"m_nStartCheeseRow", u"m_nStartCheeseCol", c.cheeseRow, c.cheeseCol);
        SetCell(game, u"m_nFinishRow", u"m_nFinishCol", 2, 1);
        game.NewGame(1);
        game.Step(2.0f);
        EXPECT_EQ(game.As<Mouse>()->m_nMouseRow, c.stepRow);
        EXPECT_EQ(game.As<Mouse>()->m_nMouseCol, c.stepCol);
        EXPECT_EQ(game.As<Mouse>()->m_nHeading, c.heading);
    }
}

TEST(MazeGames, TheWaveMeasuresOpenWaysAndTheNormLimitsTheChase) {
    MiniGameDriver game = Grid(Mouse::kKind, {"....", "##.#", "...."});
    auto* mouse = game.As<Mouse>();
    std::vector<int32_t> path;
    // From (0, 0) to (2, 0): round the wall through (1, 2).
    EXPECT_EQ(mouse->Wave(0, 8, -1, &path), 6);
    // Cells are numbered row by row, 4 to a row. The way leaves out the start cell 0 and ends with
    // the target 8, so its length is the 6 returned.
    EXPECT_EQ(path, (std::vector<int32_t>{1, 2, 6, 10, 9, 8}));
    // The limit is inclusive: 6 steps pass a limit of 6 and fail one of 5. A limit of 0 finds
    // nothing here, while -1 means no limit.
    EXPECT_EQ(mouse->Wave(0, 8, 6, nullptr), 6);
    EXPECT_EQ(mouse->Wave(0, 8, 5, nullptr), Mouse::kNotFound);
    EXPECT_EQ(mouse->Wave(0, 8, 0, nullptr), Mouse::kNotFound);
    EXPECT_EQ(mouse->Wave(0, 4, -1, nullptr), 1) << "a wall target is reached, though it carries no wave";
    EXPECT_EQ(mouse->Wave(0, 5, -1, nullptr), 2) << "the wave spreads from a wall target too";
    EXPECT_EQ(mouse->Wave(-1, 8, -1, nullptr), Mouse::kNotFound);
    EXPECT_EQ(mouse->Wave(0, 12, -1, nullptr), Mouse::kNotFound);
    // Rings spread right, left, down, up and end where the from-cell is
    // found: from the left of the centre, the cells below and above it
    // keep no wave.
    MiniGameDriver open = Grid(Mouse::kKind, {"...", "...", "..."});
    EXPECT_EQ(open.As<Mouse>()->Wave(3, 4, -1, nullptr), 1);
    std::vector<int32_t> waves;
    // The waves are read in cell order. The middle row holds 1, 0, 1, the right cell having been
    // reached before the left one ended the search, and the cells not reached hold -1.
    for (const Mouse::SCell& cell : open.As<Mouse>()->m_arrCells) waves.push_back(cell.wave);
    EXPECT_EQ(waves, (std::vector<int32_t>{-1, -1, -1, 1, 0, 1, -1, -1, -1}));
    // A Manhattan distance above the norm rules the chase out at once; a
    // norm of 0 or less lets no wave limit by distance first.
    MiniGameDriver far = Corridor(0, 9, 5, 3);
    far.Step(2.0f);
    EXPECT_EQ(MouseColumn(far), 0);
    EXPECT_EQ(far.As<Mouse>()->m_nMouseState, Mouse::kStanding);
    MiniGameDriver unlimited = Corridor(0, 9, 5, -1);
    unlimited.Step(2.0f);
    EXPECT_EQ(MouseColumn(unlimited), 1);
}

TEST(MazeGames, OutOfReachTheMouseWalksHomeLookingAgainAfterEachStep) {
    MiniGameDriver game = Corridor(0, 9, 8, 2);
    auto* mouse = game.As<Mouse>();
    mouse->m_nMouseCol = 4;
    game.Step(2.0f);
    EXPECT_EQ(MouseColumn(game), 3);
    EXPECT_EQ(mouse->m_nMouseState, Mouse::kGoingHome);
    EXPECT_EQ(mouse->m_nHeading, Mouse::kLeft);
    // Three steps of 1 s take it from column 3 to 0. It stands one second later, when the last
    // step has ended and no way is left.
    game.Step(1.0f, 3);
    EXPECT_EQ(MouseColumn(game), 0);
    game.Step(1.0f);
    EXPECT_EQ(mouse->m_nMouseState, Mouse::kStanding) << "home: the way is used up";
    // The cheese brought within reach turns the mouse round.
    mouse->m_nMouseCol = 4;
    mouse->m_nMouseState = Mouse::kStanding;
    // A timer at 0 ends the standing at the next step of the clock, so 0.1 s is enough to start
    // the mouse home again.
    mouse->m_fMouseTimer = 0.0f;
    game.Step(0.1f);
    ASSERT_EQ(MouseColumn(game), 3);
    // Four pushes take the cheese from 9 to 5, two cells from the mouse in column 3 and thus just
    // within the norm of 2. The mouse turns when its running step ends.
    for (int32_t i = 0; i < 4; ++i) game.CommandText(u"left");
    EXPECT_EQ(mouse->m_nCheeseCol, 5);
    game.Step(1.0f);
    EXPECT_EQ(MouseColumn(game), 4);
    EXPECT_EQ(mouse->m_nMouseState, Mouse::kChasing);
}

TEST(MazeGames, AStepHomeOverTheFinishDoesNotWin) {
    // The finish in column 2 lies between the mouse, put in 4, and its home in 0, so the way home
    // passes over it.
    MiniGameDriver game = Corridor(0, 9, 2, 2);
    game.As<Mouse>()->m_nMouseCol = 4;
    game.Step(2.0f);
    game.Step(1.0f, 4);
    EXPECT_EQ(MouseColumn(game), 0);
    EXPECT_EQ(game.CompletionBits(), 0u);
    EXPECT_FALSE(game.As<Mouse>()->m_blSolved);
}

// A step of the mouse on a corridor of ten columns takes one cell at its
// speed when that runs the nine steps across within the longest motion; a
// slower mouse takes the share of it that a step across the grid has.
TEST(MazeGames, TheMouseStepsAtItsSpeedWhenItCrossesTheGridWithinTheLongestMotion) {
    // The speed, in cells per second, that runs nine steps in exactly kWaitLongestMotion seconds;
    // a slower one is raised to it.
    const float across = 9.0f / kWaitLongestMotion;
    struct Case {
        float speed;
        float stepSeconds;
    };
    // At 0.01 a step would last 100 s and the crossing 900 s, so the step takes a ninth of the
    // longest motion instead. At 2 a step simply takes 0.5 s.
    const Case cases[] = {{0.95f, 1.0f / 0.95f}, {0.01f, 1.0f / across}, {2.0f, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        MiniGameDriver game = Corridor(0, 9, 9, 9);
        game.Set(u"m_fMouseSpeed", kv3test::FloatValue(c.speed));
        // Eight quarters are the 2 s of standing, which do not depend on the speed. The step
        // begins with the last of them, so the timer read below still holds its full length.
        game.Step(0.25f, 8);
        ASSERT_EQ(game.As<Mouse>()->m_nMouseState, Mouse::kChasing);
        ASSERT_EQ(MouseColumn(game), 1) << "the first step begins";
        EXPECT_FLOAT_EQ(game.As<Mouse>()->m_fMouseTimer, c.stepSeconds);
    }
}

TEST(MazeGames, AStandingMouseStaysWithoutSpeedOrWithTheCheeseOnAWallBesideIt) {
    // A NaN compares false with everything, so a plain test for speed <= 0 would let it through.
    for (float speed : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        MiniGameDriver game = Corridor(0, 3, 5, 7);
        game.Set(u"m_fMouseSpeed", kv3test::FloatValue(speed));
        game.Step(0.5f, 12);
        EXPECT_EQ(MouseColumn(game), 0) << speed;
        EXPECT_EQ(game.As<Mouse>()->m_vStepOffset, (CGVector2{}));
    }
    // The cheese is set into the wall at column 1. Wave does reach a wall target, as the wave test
    // shows, yet the mouse must not step into it, and nothing is lost.
    MiniGameDriver walled = Grid(Mouse::kKind, {".#...."});
    SetCell(walled, u"m_nStartCheeseRow", u"m_nStartCheeseCol", 0, 1);
    SetCell(walled, u"m_nFinishRow", u"m_nFinishCol", 0, 5);
    walled.NewGame(1);
    walled.Step(0.5f, 12);
    EXPECT_EQ(MouseColumn(walled), 0);
    EXPECT_FALSE(walled.As<Mouse>()->IsGameOver());
    // A cheese command into the wall is refused; one onto the grid's edge too.
    walled.As<Mouse>()->m_nCheeseCol = 2;
    EXPECT_FALSE(walled.As<Mouse>()->MoveCheese(0, -1));
    EXPECT_FALSE(walled.As<Mouse>()->MoveCheese(-1, 0));
    EXPECT_TRUE(walled.As<Mouse>()->MoveCheese(0, 1));
}

TEST(MazeGames, SkipPutsMouseAndCheeseInTheHoleAndAfterALossKeepsTheCheeseHidden) {
    MiniGameDriver game = Corridor(0, 9, 3, 7);
    EXPECT_TRUE(game.CommandText(u"skip_btn"));
    auto* mouse = game.As<Mouse>();
    // The skip puts both into the finish column 3 and, unlike a win by chasing, does not set the
    // game over.
    EXPECT_EQ(mouse->m_nMouseCol, 3);
    EXPECT_EQ(mouse->m_nCheeseCol, 3);
    EXPECT_TRUE(mouse->m_blSolved);
    EXPECT_FALSE(mouse->IsGameOver());
    EXPECT_EQ(game.CompletionBits(), 0xC1u);
    game.Step(1.0f, 5);
    EXPECT_EQ(mouse->m_nMouseCol, 3) << "a solved mouse stands";
    MiniGameDriver lost = Corridor(0, 1, 3, 7);
    lost.CommandText(u"left");
    ASSERT_TRUE(lost.As<Mouse>()->IsGameOver());
    lost.Command(13);
    EXPECT_EQ(lost.CompletionBits(), 0xC1u);
    EXPECT_TRUE(lost.As<Mouse>()->IsGameOver());
}

TEST(MazeGames, GridSidesOutsideTheirRangeAreIgnoredOrRefused) {
    struct Case {
        int32_t kind;
        int32_t value;
        bool accepted;
        int32_t rows;  // afterwards
    };
    // For 0 and -3 the mouse game accepts the value and keeps its 10 rows, while the labyrinth
    // goes down to 0 rows. 100000 is refused by both and changes nothing.
    for (const Case& c : {Case{Mouse::kKind, -3, true, 10}, Case{Mouse::kKind, 0, true, 10},
                          Case{Mouse::kKind, 100000, false, 10}, Case{Mouse::kKind, 256, true, 256},
                          Case{Maze::kKind, -3, true, 0}, Case{Maze::kKind, 0, true, 0},
                          Case{Maze::kKind, 100000, false, 3}, Case{Maze::kKind, 256, true, 256}}) {
        SCOPED_TRACE(testing::Message() << c.kind << " rows " << c.value);
        MiniGameDriver game(c.kind);
        EXPECT_EQ(game.Set(u"m_nRows", kv3test::IntValue(c.value)), c.accepted);
        EXPECT_EQ(game.Get(u"m_nRows").m_nValue, c.rows);
        const size_t cells = c.kind == Mouse::kKind ? game.As<Mouse>()->m_arrCells.size()
                                                    : game.As<Maze>()->m_arrCells.size();
        const size_t columns = c.kind == Mouse::kKind ? 10 : 3;
        EXPECT_EQ(cells, static_cast<size_t>(c.rows) * columns);
    }
    // Rebuilding turns every cell into a wall.
    MiniGameDriver game = Grid(Maze::kKind, {"..", ".."});
    game.Set(u"m_nCols", kv3test::IntValue(3));
    for (int32_t cell : game.As<Maze>()->m_arrCells) EXPECT_EQ(cell, 0);
    // An empty labyrinth resets to nothing and refuses every move.
    MiniGameDriver empty(Maze::kKind);
    empty.Set(u"m_nRows", kv3test::IntValue(0));
    empty.Set(u"m_nStartCol", kv3test::IntValue(2));
    empty.NewGame(1);
    EXPECT_EQ(empty.As<Maze>()->m_nTokenCol, 0);
    EXPECT_FALSE(empty.As<Maze>()->Move(0, 1));
}

// Cells set off the grid, or left off it by a smaller grid, are moved onto
// it, so that every game the properties make saves a level record and a
// state that load again.
TEST(MazeGames, CellsStayOnTheGridSoEveryDesignLoads) {
    struct Case {
        int32_t kind;
        const char16_t* row;
        const char16_t* column;
    };
    for (const Case& c : {Case{Mouse::kKind, u"m_nFinishRow", u"m_nFinishCol"},
                          Case{Mouse::kKind, u"m_nStartCheeseRow", u"m_nStartCheeseCol"},
                          Case{Mouse::kKind, u"m_nStartMouseRow", u"m_nStartMouseCol"},
                          Case{Maze::kKind, u"m_nFinishRow", u"m_nFinishCol"},
                          Case{Maze::kKind, u"m_nStartRow", u"m_nStartCol"}}) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << eventtest::Narrow(c.row));
        MiniGameDriver game(c.kind);
        // Row 1 first, so that cutting the grid down to one row leaves the cell outside.
        SetCell(game, c.row, c.column, 1, 1);
        game.Set(u"m_nRows", kv3test::IntValue(1));
        EXPECT_EQ(game.Get(c.row).m_nValue, 0) << "a smaller grid moves the cell onto it";
        SetCell(game, c.row, c.column, -4, 700);
        EXPECT_EQ(game.Get(c.row).m_nValue, 0);
        EXPECT_EQ(game.Get(c.column).m_nValue, game.Get(u"m_nCols").m_nValue - 1);
        EXPECT_TRUE(game.Reloaded()) << "the level record loads";
        const testing_support::StateBytes saved = testing_support::StateRecordBytes(
            [&](CGFile& state, CGFile& second) { return game->SaveState(&state, &second); });
        EXPECT_TRUE(kv3test::GameFromState(saved, c.kind, nullptr)) << "the state loads";
    }
}

TEST(MazeGames, ALabyrinthLaidByEditingClicksIsWonByItsSearchedWay) {
    const std::vector<std::string> maze = {"..#..", "#.#.#", "....#", ".##..", "...#."};
    MiniGameDriver game = Grid(Maze::kKind, maze);
    SetCell(game, u"m_nFinishRow", u"m_nFinishCol", 4, 4);
    game.NewGame(1);
    auto* labyrinth = game.As<Maze>();
    const std::vector<const char16_t*> way = Way(maze, 0, 0, 4, 4);
    ASSERT_EQ(way.size(), 8u);
    for (size_t i = 0; i < way.size(); ++i) {
        EXPECT_EQ(game.CompletionBits(), 0u) << i;
        EXPECT_TRUE(game.CommandText(way[i]));
        EXPECT_EQ(labyrinth->m_fSlideTime, 0.5f);
        // The slides are run out before the next move, except the last, so that the checks below
        // meet it still running.
        if (i + 1 < way.size()) game.Step(0.5f);
    }
    EXPECT_EQ(game.CompletionBits(), 0xC1u) << "at the command, while the token slides";
    EXPECT_GT(labyrinth->m_fSlideTime, 0.0f);
    EXPECT_EQ(labyrinth->m_nTokenRow, 4);
    EXPECT_EQ(labyrinth->m_nTokenCol, 4);
    EXPECT_FALSE(labyrinth->Move(-1, 0)) << "every move is refused once solved";
    EXPECT_TRUE(game.CommandText(u"reset")) << "marked processed, but no reset";
    EXPECT_EQ(labyrinth->m_nTokenRow, 4);
    game.Button(u"m_btnInit");
    EXPECT_EQ(labyrinth->m_nTokenRow, 0);
    EXPECT_FALSE(labyrinth->m_blSolved);
    // Refusals: the border, a wall; an empty text moves left.
    EXPECT_FALSE(labyrinth->Move(-1, 0));
    EXPECT_FALSE(labyrinth->Move(1, 0));
    EXPECT_TRUE(labyrinth->Move(0, 1));
    game.CommandText(nullptr);
    EXPECT_EQ(labyrinth->m_nTokenCol, 0);
    // No time passed since the move to the right, and the second move is taken all the same. Its
    // slide starts afresh one tile to the right, where the token came from, rather than adding up
    // to 0 with the first.
    EXPECT_FLOAT_EQ(labyrinth->m_vSlideOffset.x, kTile);
    game.Step(0.6f);
    EXPECT_EQ(labyrinth->m_vSlideOffset, (CGVector3{}));
    // A start on a wall may hold the token; skip jumps to the finish.
    game.CommandText(u"skip_btn");
    EXPECT_EQ(labyrinth->m_nTokenRow, 4);
    EXPECT_TRUE(labyrinth->m_blSolved);
}

TEST(MazeGames, EditingClicksToggleCellsAndPicksOffTheGridFindNone) {
    MiniGameDriver maze = Grid(Maze::kKind, {"#.", "##"});
    auto* labyrinth = maze.As<Maze>();
    // Here 1 is an open cell and 0 a wall, row by row.
    EXPECT_EQ(labyrinth->m_arrCells, (std::vector<int32_t>{0, 1, 0, 0}));
    maze.Set(u"m_blEditingMode", kv3test::BoolValue(true));
    const CGVector2 at = CellPoint(2, 2, 0, 1);
    maze.Click(at.x, at.y);
    EXPECT_EQ(labyrinth->m_arrCells[1], 0) << "a second click closes it";
    EXPECT_FALSE(maze.Click(at.x, at.y + 2.0f * kTile).taken) << "below the grid";
    EXPECT_FALSE(maze.Click(std::numeric_limits<float>::infinity(), 0.0f).taken);
    // 3e9 is finite but beyond the range of int32_t, so it has to be refused before it becomes a
    // cell index, as infinity must be.
    EXPECT_FALSE(maze.Click(3e9f, 0.0f).taken);
    maze.Set(u"m_blEditingMode", kv3test::BoolValue(false));
    EXPECT_FALSE(maze.Click(at.x, at.y).taken) << "play takes no clicks";
    CGRect rect;
    ASSERT_TRUE(maze->GetRect(rect, false));
    EXPECT_EQ(rect, (CGRect{-kTile, -kTile, kTile, kTile, 0.0f}));
    // The border itself counts as inside; a tenth beyond it does not.
    EXPECT_TRUE(maze->HitTest(kTile, kTile, nullptr));
    EXPECT_FALSE(maze->HitTest(kTile + 0.1f, 0.0f, nullptr));
}

}  // namespace
}  // namespace KV3::mazegamestest
