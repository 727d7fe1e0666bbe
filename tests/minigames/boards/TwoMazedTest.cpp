// The two-figure maze: kind and properties, steps of the two figures, the
// speed, the win test, edit clicks, records, the saved state and a game
// played through.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "foundation/CGMemFile.h"
#include "foundation/KindTable.h"
#include "foundation/WaitBounds.h"
#include "minigames/boards/CGButton.h"
#include "minigames/boards/CGGameTwoMazedLevelObject.h"
#include "render/CGExpSimpleGeometryR.h"
#include "scene/LevelObjectFlags.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/minigames/boards/TwoMazedTestSupport.h"
#include "tests/scene/EventTestSupport.h"
#include "tests/scene/LevelObjectTestSupport.h"
#include "tests/support/MiniGameDriver.h"
#include "tests/support/MiniGameStateKit.h"
#include "tests/support/PuzzleGeometryKit.h"
#include "tests/support/RecordKit.h"
#include "tests/support/StateKit.h"

namespace KV3::twomazedtest {
namespace {

using eventtest::RecordBuilder;

// Builds small mazes and checks how the two figures move, win, load and save. Board gives a
// started maze. An arrow click or a direct StepFigure call then changes a figure's row and column,
// and later frames carry its x and y to that cell's centre. Because the two pairs are separate,
// tests that write a row or column by hand must also bring the arrows, the drawn position or the
// frames along. The later tests send the same maze through its level record and its saved state,
// with hand-built byte records for the old version and for the refused input.
constexpr int32_t kTwoMazedKind = Maze::kKind;

TEST(TwoMazed, TheFactoryMakesTheMazeWithItsDefaultsAndRows) {
    const auto* entry = CGLevelObject::Kinds().Find(kTwoMazedKind);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(eventtest::Narrow(entry->name), "Game Two Mazed");
    MiniGameDriver play(kTwoMazedKind);
    ASSERT_TRUE(play);
    Maze& maze = Of(play);
    EXPECT_EQ(play->GetClassID(), 0);
    EXPECT_EQ(eventtest::Narrow(play->GetName()), "mg_two_mazed_");
    EXPECT_EQ(play->m_nFlags, 0x60000006u);
    EXPECT_EQ(play->m_nAvailableFlags, 0x780000C7u);
    EXPECT_EQ(maze.m_vPos, (CGVector3{512.0f, 384.0f, 0.0f}));
    EXPECT_EQ(maze.m_rcGame, (CGRect{-300.0f, -300.0f, 300.0f, 300.0f, 0.0f}));
    EXPECT_FLOAT_EQ(maze.m_fSpeed, 6.0f);
    EXPECT_EQ(maze.m_Figures[0].id, 1);
    EXPECT_EQ(maze.m_Figures[1].id, 2);
    EXPECT_TRUE(maze.m_Figures[0].selected);
    EXPECT_FALSE(maze.m_Figures[1].selected);
    for (const auto& button : maze.m_pBtn) EXPECT_TRUE(button) << "the four arrows always exist";
    EXPECT_TRUE(play->CapturesMouse());
    // Indices 42 and 63 hold the maze's own caption and its closing twin, and 63 is the last index
    // of the 64. A property added or removed anywhere before them shifts these numbers, so the
    // three checks change together.
    EXPECT_EQ(play->GetPropertyCount(), 64);
    EXPECT_EQ(eventtest::Narrow(play->GetPropertyName(42)), "Game Two Mazed");
    EXPECT_EQ(eventtest::Narrow(play->GetPropertyName(63)), "__Game Two Mazed");
    EXPECT_EQ(play->GetPropertyClassID(u"m_pGeomHero2Press"), 0x300);
    EXPECT_EQ(play->GetPropertyClassID(u"m_pBtnLeft"), 0);
    // The buttons are read only: a write changes nothing.
    CGButton* left = maze.m_pBtn[0].Peek();
    EXPECT_FALSE(play.Set(u"m_pBtnLeft", kv3test::ObjectValue(nullptr)));
    EXPECT_EQ(maze.m_pBtn[0].Peek(), left);
    testing_support::EditParamsConformanceOptions options;
    options.skipRoundTrip = {u"m_btnInit", u"m_btnSkip", u"m_nRows", u"m_nCols"};
    options.unknownCaptionIsName = true;
    testing_support::ExpectEditParamsConformance(*play.get(), options);
}

// A size change rebuilds the cells with a wall border and a floor inside. In 3 x 4 only (1, 1) and
// (1, 2) are off the border, so they are the only zeros in the table.
TEST(TwoMazed, SettingASizeBuildsTheDefaultGridAndRefusesOversizes) {
    MiniGameDriver play(kTwoMazedKind);
    Maze& maze = Of(play);
    ASSERT_TRUE(play.Set(u"m_nRows", kv3test::IntValue(3)));
    ASSERT_TRUE(play.Set(u"m_nCols", kv3test::IntValue(4)));
    ASSERT_EQ(maze.m_arrCells.size(), 12u);
    const int32_t expected[3][4] = {{1, 1, 1, 1}, {1, 0, 0, 1}, {1, 1, 1, 1}};
    for (int32_t r = 0; r < 3; ++r) {
        for (int32_t c = 0; c < 4; ++c) EXPECT_EQ(maze.CellAt(r, c)->type, expected[r][c]) << r << "," << c;
    }
    // A refused size must leave both the count and the cells alone. If only one of them changed,
    // CellAt would index a grid of another shape.
    for (int32_t bad : {257, -1, 100000}) {
        EXPECT_FALSE(play.Set(u"m_nRows", kv3test::IntValue(bad))) << bad;
        EXPECT_EQ(maze.m_nRows, 3);
        EXPECT_EQ(maze.m_arrCells.size(), 12u);
    }
}

TEST(TwoMazed, ArrowsMoveTheSelectedFigureAndMirrorThePartnerHorizontally) {
    struct Case {
        const char* what;
        int32_t arrow;
        Cell active;
        Cell partner;
    };
    // From (2, 2) and (3, 3) on a 6 x 6 maze: the partner mirrors left and right.
    const Case cases[] = {
        {"left", Maze::kLeft, {2, 1}, {3, 4}},
        {"right", Maze::kRight, {2, 3}, {3, 2}},
        {"up", Maze::kUp, {1, 2}, {2, 3}},
        {"down", Maze::kDown, {3, 2}, {4, 3}},
    };
    // The 6 x 6 size matters. Left sends the partner from (3, 3) to column 4, which is still
    // inside here but would be the border wall on the default 5 x 5 board. Right sends it to (3,
    // 2), the board's finish, which a figure may enter like floor.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MiniGameDriver play = Board(6, 6);
        Maze& maze = Of(play);
        maze.m_Figures[0].row = 2;
        maze.m_Figures[0].column = 2;
        maze.m_Figures[1].row = 3;
        maze.m_Figures[1].column = 3;
        // Writing row and column does not move the buttons. Arrow clicks relative to the button's
        // position, so without this call the click would land beside the start (1, 1), where Reset
        // left the arrows.
        maze.PlaceArrows(maze.m_Figures[0]);
        Arrow(play, c.arrow);
        EXPECT_EQ(FigureCell(maze, 0), c.active);
        EXPECT_EQ(FigureCell(maze, 1), c.partner);
        // CellCentre and the buttons' positions are both relative to the maze's own position, so
        // they compare directly. Only clicks need m_vPos added, as Arrow does.
        const CGVector2 centre = maze.CellCentre(c.active.row, c.active.column);
        EXPECT_EQ(maze.m_pBtn[c.arrow]->m_vPos, (CGVector3{centre.x, centre.y, 0.0f})) << "the arrows follow";
    }
}

TEST(TwoMazed, ABlockedFigureLetsThePartnerMoveAndEdgesHoldWithoutWalls) {
    MiniGameDriver play = Board();
    Maze& maze = Of(play);
    // (1, 1) has the border wall on its left: the partner still steps right.
    const CGVector3 before = maze.m_pBtn[0]->m_vPos;
    Arrow(play, Maze::kLeft);
    EXPECT_EQ(FigureCell(maze, 0), (Cell{1, 1}));
    EXPECT_EQ(FigureCell(maze, 1), (Cell{1, 3})) << "(1, 4) is a wall too";
    // Up is not mirrored: both figures ask for row 0, which is wall, so neither cell changes and
    // the arrows have no reason to move.
    Arrow(play, Maze::kUp);
    EXPECT_EQ(FigureCell(maze, 0), (Cell{1, 1}));
    EXPECT_EQ(maze.m_pBtn[0]->m_vPos, before) << "the arrows stay";
    // A grid without walls: the last column and row 0 still hold.
    for (Maze::SCell& cell : maze.m_arrCells) cell.type = Maze::kFloor;
    maze.m_Figures[0].row = 0;
    maze.m_Figures[0].column = 4;
    // StepFigure takes the figure's id, counted from 1, then the row and column steps. From (0, 4)
    // these two calls ask for column 5 and row -1. With the walls gone, only the range check can
    // refuse them, and without it they would reach outside the cells.
    EXPECT_FALSE(maze.StepFigure(1, 0, 1));
    EXPECT_FALSE(maze.StepFigure(1, -1, 0));
    // The same figure may still go down to (1, 4), a border cell that is floor now, so the
    // refusals above come from the edges and not from the figure.
    EXPECT_TRUE(maze.StepFigure(1, 1, 0));
    EXPECT_FALSE(maze.StepFigure(3, 1, 0)) << "no figure of id 3";
}

// The speed is lowered until it divides the half width evenly: for 7 and a half width of 50,
// neither 7 nor 6 divides 50, but 5 does. A set value of 10 already divides it and stays.
TEST(TwoMazed, TheSpeedIsTheLargestDivisorOfTheHalfWidthAndAtLeastOne) {
    struct Case {
        float set;
        float halfWidth;
        float stored;
    };
    // A NaN compares false with every number, so a plain test for "below 1" would let it through.
    // It must end as 1, like zero and negative values. The half width of 0 is the other edge: the
    // set 4 is kept.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {{7.0f, 50.0f, 5.0f}, {6.0f, 50.0f, 5.0f}, {10.0f, 50.0f, 10.0f}, {0.0f, 50.0f, 1.0f},
                          {-3.0f, 50.0f, 1.0f}, {nan, 50.0f, 1.0f},  {4.0f, 0.0f, 4.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        MiniGameDriver play = Board();
        Maze& maze = Of(play);
        // m_vTileSize holds half sizes, so 50 stands for a cell 100 units wide.
        maze.m_vTileSize.x = c.halfWidth;
        play.Set(u"m_fSpeed", kv3test::FloatValue(c.set));
        play.Step(0.016f);
        EXPECT_FLOAT_EQ(maze.m_fSpeed, c.stored);
    }
}

// At 60 frames a second a speed of 1 moves 60 units a second. It keeps
// its time for a move of one cell wherever a crossing of the grid, from
// its first cell's centre to its last one's, ends within the longest
// motion at that speed (5 x 5 cells of 100 units: 400 units in 6.7 s;
// 8 x 8 of 80: 560 in 9.3 s; 10 x 10 of 64: 576 in 9.6 s); where it
// could not (8 x 8 and 10 x 10 cells of 100: 700 and 900 units), the
// figure moves at the rate that makes the crossing take the longest
// motion, and a cell takes that share of it.
TEST(TwoMazed, ASpeedKeepsItsTimeWhereACrossingOfTheGridEndsWithinTheLongestMotion) {
    struct Case {
        int32_t side;
        float halfWidth;
        float seconds;
    };
    constexpr float kFrame = 1.0f / 60.0f;
    // At speed 1 a cell takes one frame per unit, so 80 units take 80 frames, about 1.33 s. A
    // crossing is side - 1 cells: for 8 cells of 100 it is 7 * 100 = 700 units, so one cell gets
    // 100 / 700 of the longest motion.
    const Case cases[] = {
        {5, 50.0f, 100.0f * kFrame},
        {8, 40.0f, 80.0f * kFrame},
        {10, 32.0f, 64.0f * kFrame},
        {8, 50.0f, 100.0f / 700.0f * kWaitLongestMotion},
        {10, 50.0f, 100.0f / 900.0f * kWaitLongestMotion},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.side << " x " << c.side << ", half width " << c.halfWidth);
        MiniGameDriver play = Board(c.side, c.side);
        Maze& maze = Of(play);
        maze.m_vTileSize = {c.halfWidth, c.halfWidth};
        play.Set(u"m_fSpeed", kv3test::FloatValue(1.0f));
        // Board has already run Reset with the default cell size, so it is run again now that the
        // cell size and the speed are different.
        play->Reset();
        ASSERT_TRUE(maze.StepFigure(1, 1, 0));
        const CGVector2 centre = maze.CellCentre(2, 1);
        float elapsed = 0.0f;
        // The step goes straight down, so only y has to arrive. The exact comparison works because
        // a move ends on the centre itself and not merely near it. The time limit ends the loop if
        // the figure never gets there.
        while (maze.m_Figures[0].y != centre.y && elapsed < 2.0f * kWaitLongestMotion) {
            play.Step(kFrame);
            elapsed += kFrame;
        }
        EXPECT_EQ(maze.m_Figures[0].y, centre.y);
        // The last frame may end the move early.
        EXPECT_NEAR(elapsed, c.seconds, 1.5f * kFrame);
    }
}

TEST(TwoMazed, FiguresLandOnTheCentreWhateverTheHalfHeight) {
    MiniGameDriver play = Board();
    Maze& maze = Of(play);
    maze.m_vTileSize = {50.0f, 33.0f};  // 33 is no multiple of the speed 5
    play.Set(u"m_fSpeed", kv3test::FloatValue(7.0f));
    play->Reset();
    // The cell height changed after the board was built, so the figure is put on the centre of (1,
    // 1) in the new size. The move then covers exactly one row, 66 units.
    maze.m_Figures[0].x = maze.CellCentre(1, 1).x;
    maze.m_Figures[0].y = maze.CellCentre(1, 1).y;
    ASSERT_TRUE(maze.StepFigure(1, 1, 0));
    // The speed 7 becomes 5, or 300 units a second. Twenty frames of 0.016 s cover up to 96 units,
    // enough for the 66. Steps of 5 alone would reach 65 or 70, so the last one has to be
    // shortened to land on the centre.
    play.Step(0.016f, 20);
    const CGVector2 centre = maze.CellCentre(2, 1);
    EXPECT_EQ(maze.m_Figures[0].x, centre.x);
    EXPECT_EQ(maze.m_Figures[0].y, centre.y);
    EXPECT_TRUE(maze.m_blAtRest);
    // A move ordered during a move still lands.
    ASSERT_TRUE(maze.StepFigure(1, 0, 1));
    play.Step(0.016f);
    EXPECT_FALSE(maze.m_blAtRest) << "moving";
    // The cell advances when a step is taken, not when the figure arrives. The order given in
    // mid-move therefore counts from (2, 2) and leads to (3, 2), although the figure is still
    // drawn between (2, 1) and (2, 2).
    ASSERT_TRUE(maze.StepFigure(1, 1, 0));
    // Forty frames cover up to 192 units, more than the 100 across and 66 down together. The cell
    // is the finish, but the other figure is still at its start, so the game is not won.
    play.Step(0.016f, 40);
    EXPECT_EQ(maze.m_Figures[0].x, maze.CellCentre(3, 2).x);
    EXPECT_EQ(maze.m_Figures[0].y, maze.CellCentre(3, 2).y);
}

TEST(TwoMazed, OnlyTheFirstFinishCellWins) {
    MiniGameDriver play = Board();
    Maze& maze = Of(play);
    // The board's own finish at (3, 2) stays, so the grid now has three. In row order they are (2,
    // 3), (3, 2) and (3, 3).
    maze.CellAt(3, 3)->type = Maze::kFinish;
    maze.CellAt(2, 3)->type = Maze::kFinish;  // now the first in row order
    play->Reset();
    for (Maze::SFigure& figure : maze.m_Figures) {
        figure.row = 3;
        figure.column = 3;
    }
    // Both figures stand on a cell of the finish type, yet it is not the first one, so sharing it
    // must not solve the game.
    play.Step(0.016f, 40);
    EXPECT_FALSE(maze.m_blSolved);
    for (Maze::SFigure& figure : maze.m_Figures) {
        figure.row = 2;
        figure.column = 3;
    }
    play.Step(0.016f, 40);
    EXPECT_TRUE(maze.m_blSolved);
    // Winning clears both selections, which leaves no figure for the arrows to move.
    EXPECT_FALSE(maze.m_Figures[0].selected || maze.m_Figures[1].selected);
}

TEST(TwoMazed, EditClicksCycleTheTypeAndDoNotSelect) {
    MiniGameDriver play = Board();
    Maze& maze = Of(play);
    maze.m_blEditMode = true;
    const CGVector2 second = CellPoint(maze, 1, 3);
    // The types run from 0 to 5 and wrap, so four presses from 3 give 4, 5, 0 and 1. The work
    // value must follow the type on each press.
    const int32_t expected[] = {4, 5, 0, 1};  // from the second start (3)
    for (int32_t type : expected) {
        play.PressAt(second.x, second.y);
        EXPECT_EQ(maze.CellAt(1, 3)->type, type);
        EXPECT_EQ(maze.CellAt(1, 3)->work, type);
    }
    EXPECT_TRUE(maze.m_Figures[0].selected) << "the click edits, it does not select";
    // A type outside the known range goes to 0 on the next click instead of counting on to 78, so
    // an odd value can be repaired in edit mode.
    maze.CellAt(2, 2)->type = 77;
    const CGVector2 odd = CellPoint(maze, 2, 2);
    play.PressAt(odd.x, odd.y);
    EXPECT_EQ(maze.CellAt(2, 2)->type, 0);
}

TEST(TwoMazed, ClicksOnAFigureSelectIt) {
    MiniGameDriver play = Board();
    Maze& maze = Of(play);
    const CGVector2 second = CellPoint(maze, 1, 3);
    play.Click(second.x, second.y);
    EXPECT_FALSE(maze.m_Figures[0].selected);
    EXPECT_TRUE(maze.m_Figures[1].selected);
    // A button's position is the centre of the selected figure's cell. The distance of 60 to its
    // side lies in the arrow's geometry, so one position serves all four.
    EXPECT_EQ(maze.m_pBtn[2]->m_vPos.x, maze.CellCentre(1, 3).x);
    play.MoveTo(second.x, second.y);
    EXPECT_TRUE(maze.m_Figures[1].hovered);
    play.Click(maze.m_vPos.x + 1000.0f, maze.m_vPos.y);  // off the grid: nothing
    EXPECT_TRUE(maze.m_Figures[1].selected);
}

// A game saved with the second figure selected loads with the arrows on
// it, from its level record and from its state, so they stand where the
// figure they move is.
TEST(TwoMazed, TheArrowsLoadOnTheSelectedFigure) {
    MiniGameDriver play = Board();
    Maze& maze = Of(play);
    const CGVector2 second = CellPoint(maze, 1, 3);
    play.Click(second.x, second.y);
    ASSERT_TRUE(maze.m_Figures[1].selected);
    namespace kit = testing_support;
    // The state is written to two files, while Reloaded below goes through the level record. These
    // are separate loading paths, and each has to place the arrows itself.
    const kit::StateBytes state =
        kit::StateRecordBytes([&](CGFile& a, CGFile& b) { return play->SaveState(&a, &b); });
    MiniGameDriver fromRecord = play.Reloaded();
    MiniGameDriver fromState = kv3test::GameFromState(state, kTwoMazedKind, nullptr);
    for (MiniGameDriver* back : {&fromRecord, &fromState}) {
        ASSERT_TRUE(*back);
        for (const auto& button : Of(*back).m_pBtn) {
            ASSERT_TRUE(button);
            // The expected centre comes from the maze that was saved, so this also needs the cell
            // size and grid size to survive loading.
            EXPECT_EQ(button->m_vPos.x, maze.CellCentre(1, 3).x);
            EXPECT_EQ(button->m_vPos.y, maze.CellCentre(1, 3).y);
        }
    }
}

TEST(TwoMazed, PlayedThroughAndSkipped) {
    MiniGameDriver play = Board();
    Maze& maze = Of(play);
    play.Step(0.016f);
    // Right takes the first figure from (1, 1) to (1, 2) and its mirrored partner from (1, 3) to
    // the same cell; figures may share one. Two steps down then bring both to the finish (3, 2).
    for (int32_t arrow : {Maze::kRight, Maze::kDown, Maze::kDown}) {
        Arrow(play, arrow);
        // Each move is run to its end before the next click: 25 frames are 0.4 s, and 100 units at
        // speed 5 take about a third of a second.
        play.Step(0.016f, 25);
        ASSERT_TRUE(maze.m_blAtRest || maze.m_blSolved);
    }
    EXPECT_EQ(FigureCell(maze, 0), (Cell{3, 2}));
    EXPECT_EQ(FigureCell(maze, 1), (Cell{3, 2}));
    EXPECT_TRUE(maze.m_blSolved);
    EXPECT_EQ(play->m_nFlags & kLevObjCompletionFlags, 0xC1u);
    play.CommandText(u"RESET");
    EXPECT_TRUE(maze.m_blSolved) << "reset acts only while unsolved";

    MiniGameDriver fresh = Board();
    // Skipping puts both figures on the finish and solves the game within the command, with no
    // frames in between.
    EXPECT_TRUE(fresh.CommandText(u"BTN_SKIP"));
    Maze& skipped = Of(fresh);
    EXPECT_TRUE(skipped.m_blSolved);
    EXPECT_EQ(FigureCell(skipped, 0), (Cell{3, 2}));
    EXPECT_EQ(FigureCell(skipped, 1), (Cell{3, 2}));
    // Calling Reset directly restarts even a solved game, unlike the RESET command above. It also
    // clears the completion flags and puts the figures back on their starts.
    fresh->Reset();
    EXPECT_FALSE(skipped.m_blSolved);
    EXPECT_EQ(fresh->m_nFlags & kLevObjCompletionFlags, 0u);
    EXPECT_EQ(FigureCell(skipped, 1), (Cell{1, 3}));
}

// The maze with a geometry, a sound name and a moved figure.
MiniGameDriver Designed() {
    MiniGameDriver play = Board();
    kv3test::Counted<CGExpSimpleGeometryR> hero = kv3test::QuadGeometry({-5.0f, -5.0f, 5.0f, 5.0f, 0.0f});
    EXPECT_TRUE(play.Set(u"m_pGeomHero2Over", kv3test::ObjectValue(hero.get())));
    EXPECT_TRUE(play.Set(u"m_strSndMoveFilename", kv3test::FileValue(u"step.ogg")));
    // Both figures now stand on (1, 2), away from their starts. A load that merely restarted the
    // game would put them back and be noticed.
    Arrow(play, Maze::kRight);
    return play;
}

TEST(TwoMazed, TheRecordRoundTripsHoldsFiguresFromVersionTwoAndEveryCutFails) {
    MiniGameDriver play = Designed();
    const std::vector<uint8_t> bytes = play.Record();
    MiniGameDriver back = MiniGameDriver::FromRecord(bytes, kv3test::DevicelessRenderer());
    ASSERT_TRUE(back);
    // Comparing the rewritten bytes covers every stored field at once, including those the checks
    // below do not name.
    EXPECT_EQ(back.Record(), bytes);
    Maze& maze = Of(back);
    EXPECT_EQ(FigureCell(maze, 0), (Cell{1, 2}));
    EXPECT_TRUE(maze.m_pGeomHero[Maze::kHero2Over]);
    EXPECT_EQ(maze.m_pBtn[0]->m_vPos.x, maze.CellCentre(1, 2).x) << "the arrows on the first figure";
    // The record ends with the two 32-byte figures, each with two zero bytes.
    ASSERT_GE(bytes.size(), 64u);
    for (size_t end : {bytes.size() - 32, bytes.size()}) {
        EXPECT_EQ(bytes[end - 2], 0);
        EXPECT_EQ(bytes[end - 1], 0);
    }
    EXPECT_EQ(bytes[bytes.size() - 64], 1) << "the first figure's id";
    EXPECT_EQ(bytes[bytes.size() - 32], 2);
    // Every shorter prefix must be refused, so a version 2 record has no optional tail: even a
    // missing last byte of the second figure fails the load.
    testing_support::ExpectEveryTruncationFails(bytes, [](CGFile& file) {
        kv3test::Counted<CGLevelObject> object(CGLevelObject::CreateFromFile(&file, nullptr, nullptr, false));
        return static_cast<bool>(object);
    });
}

// A level record of the maze, kind first: the common part, the own fields
// up to the buttons (name "maze", a 3 x 3 grid, no geometry or button), then
// `tail` (the cells and figures).
template <class Tail>
std::vector<uint8_t> LevelRecord(int32_t version, int32_t rows, Tail&& tail) {
    RecordBuilder b;
    b.Int(kTwoMazedKind);
    objtest::WriteCommonFields(b, CGLevelObject::kRecordVersion);
    // This number is the version of the maze's own fields. The common part before it carries a
    // version of its own, so the two can change independently.
    b.Int(version).Str(u"maze").Str(u"").Vec({1.0f, 2.0f, 3.0f});
    b.Float(-10.0f).Float(-10.0f).Float(10.0f).Float(10.0f).Float(0.0f);
    b.Int(rows).Int(3).Float(50.0f).Float(50.0f).Byte(false).Float(6.0f);
    // Ten zeros say "no object" for the six figure geometries and then the four buttons. A present
    // object would have 1 here, followed by its kind and data.
    for (int32_t i = 0; i < 10; ++i) b.Int(0);
    tail(b);
    return b.Bytes();
}

TEST(TwoMazed, AVersionOneRecordKeepsTheConstructorsFiguresAndBuildsTheDefaultGrid) {
    // The tail is only a cell count of 0. Version 1 has no figures after it, so the load must not
    // try to read them.
    const std::vector<uint8_t> bytes = LevelRecord(1, 3, [](RecordBuilder& b) { b.Int(0); });
    MiniGameDriver play = MiniGameDriver::FromRecord(bytes);
    ASSERT_TRUE(play);
    Maze& maze = Of(play);
    EXPECT_EQ(eventtest::Narrow(play->GetName()), "maze");
    ASSERT_EQ(maze.m_arrCells.size(), 9u);
    EXPECT_EQ(maze.CellAt(0, 0)->type, Maze::kWall);
    EXPECT_EQ(maze.CellAt(1, 1)->type, Maze::kFloor);
    EXPECT_EQ(maze.m_Figures[0].id, 1);
    EXPECT_EQ(maze.m_Figures[1].id, 2);
    EXPECT_EQ(FigureCell(maze, 1), (Cell{0, 0}));
    // Written back as version 2 with the default grid, the four empty
    // buttons (36 bytes each) and the two figures.
    EXPECT_EQ(play.Record().size(), bytes.size() + 9 * 8 + 4 * 36 + 64);
}

TEST(TwoMazed, RefusedRecordsFailWhole) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // The lambda writes any count but the bytes of just one cell. A count of 2 therefore needs 16
    // bytes where 8 remain, and 65537 is one more than 256 * 256.
    auto cells = [](int32_t count) {
        return LevelRecord(2, 3, [&](RecordBuilder& b) { b.Int(count).Int(0).Int(0); });
    };
    const Case cases[] = {
        {"cells -1", cells(-1)},
        {"cells 65537", cells(65537)},
        {"cells past the bytes", cells(2)},
        {"rows 257", LevelRecord(2, 257, [](RecordBuilder& b) { b.Int(0); })},
        {"rows -1", LevelRecord(2, -1, [](RecordBuilder& b) { b.Int(0); })},
        {"figures cut", LevelRecord(2, 3, [](RecordBuilder& b) { b.Int(0).Int(1); })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(MiniGameDriver::FromRecord(c.bytes));
        // The same bytes are also loaded into a maze that already has content, because a failed
        // Load must not leave it half overwritten.
        MiniGameDriver play = Designed();
        const std::vector<uint8_t> before = play.Record();
        CGMemFile file(256, eventtest::kReadWrite);
        testing_support::RecordKitFill(file, c.bytes, c.bytes.size());
        int32_t kind = 0;
        // The kind at the front is read by whoever creates the object, not by Load, so the file
        // has to stand just past it first.
        file.Read(&kind, 4);
        EXPECT_FALSE(play->Load(&file, nullptr, nullptr, false));
        // The record describes a 3 x 3 grid at most in columns, while the designed maze has 5 x 5
        // = 25 cells, so a grid taken over too early would show here.
        EXPECT_EQ(Of(play).m_arrCells.size(), 25u) << "the own fields stay";
    }
    // A geometry of kind 2 in place of the first figure geometry.
    RecordBuilder b;
    // Written out in full because LevelRecord puts ten zeros where this record needs a geometry.
    b.Int(kTwoMazedKind);
    objtest::WriteCommonFields(b, CGLevelObject::kRecordVersion);
    b.Int(2).Str(u"maze").Str(u"").Vec({1.0f, 2.0f, 3.0f});
    b.Float(-10.0f).Float(-10.0f).Float(10.0f).Float(10.0f).Float(0.0f);
    // After the speed, 1 announces a geometry and 2 is its kind. The load must stop at that kind
    // instead of treating the slot as empty.
    b.Int(3).Int(3).Float(50.0f).Float(50.0f).Byte(false).Float(6.0f).Int(1).Int(2);
    EXPECT_FALSE(MiniGameDriver::FromRecord(b.Bytes()));
    // The one cell is complete here, so the refusal comes from the two figures that version 2
    // requires after the cells.
    EXPECT_FALSE(MiniGameDriver::FromRecord(cells(1))) << "one cell but no figures";
}

TEST(TwoMazed, TheStateGoesToTwoStreams) {
    // The designed maze has moved figures, so its state differs from that of a freshly started
    // board.
    MiniGameDriver play = Designed();
    play->m_nStatePos = 0;
    kv3test::ExpectGameStateChecks(play, kTwoMazedKind, kv3test::DevicelessRenderer());
}

}  // namespace
}  // namespace KV3::twomazedtest
