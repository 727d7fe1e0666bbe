// The sliding-bar board played: pushes and carries in the four directions,
// blocked moves and their disable marks, the mouse over bar ends, the move's
// timing, the commands, boards without cells, the editor and a scripted win.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/minigames/boards/ExorbisTestSupport.h"

namespace KV3::exorbistest {
namespace {

// Plays the sliding-bar board through the test driver and checks the cells, bars and flags that
// come out. Where a picture is laid out, the bars are added first, because Lay ends with the Reset
// that starts the game and works out the bars' disable marks. Input then arrives as direct Move
// calls, mouse events, commands or property changes. A move rewrites the cells and the bar's start
// at once, while the slide and the completion wait for later Step calls, so it matters on which
// side of a Step a check stands.
TEST(ExorbisPlay, ABarPushesTheBallInFrontAndCarriesItsInterior) {
    struct Case {
        const char* what;
        bool horizontal;
        int32_t row, col, count, end;
        std::vector<const char*> before;
        std::string after;
        int32_t newRow, newCol;
    };
    // The interior is what lies between a bar's two end cells. In "push and carry left" the bar
    // covers columns 2 to 4 of row 0: the ball at column 1 is in front and goes to 0, the one at
    // column 3 is inside and goes to 2.
    const Case cases[] = {
        {"left", true, 2, 2, 3, Exorbis::kEnd1, {".....", ".....", ".o...", ".....", "....."},
         "...../...../o..../...../.....", 2, 1},
        {"right", true, 2, 0, 3, Exorbis::kEnd2, {".....", ".....", "...o.", ".....", "....."},
         "...../...../....o/...../.....", 2, 1},
        {"up", false, 2, 2, 3, Exorbis::kEnd1, {".....", "..o..", ".....", ".....", "....."},
         "..o../...../...../...../.....", 1, 2},
        {"down", false, 0, 2, 3, Exorbis::kEnd2, {".....", ".....", ".....", "..o..", "....."},
         "...../...../...../...../..o..", 1, 2},
        // Neighbouring balls inside the bar travel together.
        {"carry right", true, 2, 0, 4, Exorbis::kEnd2, {".....", ".....", ".oo..", ".....", "....."},
         "...../...../..oo./...../.....", 2, 1},
        {"carry up", false, 1, 1, 4, Exorbis::kEnd1, {".....", ".....", ".o...", ".o...", "....."},
         "...../.o.../.o.../...../.....", 0, 1},
        {"push and carry left", true, 0, 2, 3, Exorbis::kEnd1, {".o.o.", ".....", ".....", ".....", "....."},
         "o.o../...../...../...../.....", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MiniGameDriver play = Board();
        const int32_t bar = AddBar(play, c.horizontal, c.row, c.col, c.count);
        Lay(play, {c.before[0], c.before[1], c.before[2], c.before[3], c.before[4]});
        // The picture and the new start are read with no Step in between, so these checks also pin
        // that a move takes effect on the cells before its slide has run.
        ASSERT_TRUE(Of(play).Move(bar, c.end));
        EXPECT_EQ(Picture(play), c.after);
        EXPECT_EQ(BarOf(play, bar).m_nRow, c.newRow);
        EXPECT_EQ(BarOf(play, bar).m_nCol, c.newCol);
        EXPECT_EQ(BarOf(play, bar).m_nInitRow, c.row) << "the initial start stays";
        // Two seconds outlast the slide. A moving mark left on a cell after that would mean the
        // end of the move does not clean up after itself.
        play.Step(2.0f);
        for (const Exorbis::SCell& cell : Of(play).m_Board) EXPECT_EQ(cell.moving, 0);
    }
}

// Checks that the query IsMoveAllowed and the stored m_Disable marks agree. Index 0 belongs to
// kEnd1 (left or up), index 1 to kEnd2 (right or down), and a mark is the negation of "allowed".
TEST(ExorbisPlay, BlockedMovesAndTheirDisableMarks) {
    struct Case {
        const char* what;
        std::vector<const char*> rows;
        bool left, right;  // moves allowed
    };
    // A horizontal bar of three from (2, 2) on a board of seven columns.
    const Case cases[] = {
        {"free", {".......", ".......", ".......", ".......", "......."}, true, true},
        {"balls to push", {".......", ".......", ".o...o.", ".......", "......."}, true, true},
        {"a ball before a ball", {".......", ".......", "oo.....", ".......", "......."}, false, true},
        {"a ball before a ball on the right", {".......", ".......", ".....oo", ".......", "......."}, true, false},
    };
    // The bar covers columns 2 to 4. A ball at column 1 can be pushed to the free column 0, but
    // with balls at 0 and 1 the pushed one has nowhere to go. Columns 5 and 6 mirror this on the
    // right.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MiniGameDriver play = Board(5, 7);
        AddBar(play, true, 2, 2, 3);
        Lay(play, {c.rows[0], c.rows[1], c.rows[2], c.rows[3], c.rows[4]});
        EXPECT_EQ(Of(play).IsMoveAllowed(0, Exorbis::kEnd1), c.left);
        EXPECT_EQ(Of(play).IsMoveAllowed(0, Exorbis::kEnd2), c.right);
        EXPECT_EQ(BarOf(play, 0).m_Disable[0], !c.left);
        EXPECT_EQ(BarOf(play, 0).m_Disable[1], !c.right);
    }
    // A bar at the edge cannot move further out; a ball in front of a ball
    // blocks; a refused move changes nothing.
    MiniGameDriver play = Board();
    // Both directions are refused here for different reasons: column 0 leaves no room on the left,
    // and the ball at column 3 is held by the one at column 4.
    AddBar(play, true, 2, 0, 3);
    Lay(play, {".....", ".....", "...oo", ".....", "....."});
    EXPECT_TRUE(BarOf(play, 0).m_Disable[0]);
    EXPECT_TRUE(BarOf(play, 0).m_Disable[1]);
    // Move reports the refusal by its return value. The checks after it make sure that no slide
    // was started and that neither the balls nor the bar's start were touched.
    EXPECT_FALSE(Of(play).Move(0, Exorbis::kEnd2));
    EXPECT_FALSE(Of(play).m_blMoving);
    EXPECT_EQ(Picture(play), "...../...../...oo/...../.....");
    EXPECT_EQ(BarOf(play, 0).m_nCol, 0);
}

// Covers the rule that depends on a second bar: the cell a carried ball arrives in may be another
// bar's interior but neither of its ends.
TEST(ExorbisPlay, ACarriedBallMayNotLandOnAnotherBarsEnd) {
    struct Case {
        const char* what;
        int32_t otherRow;  // the vertical bar of three on column 2 starts here
        bool allowed;
    };
    // A horizontal bar of three from (1, 0) carries its ball at (1, 1) to (1, 2).
    const Case cases[] = {
        {"the other's first end", 1, false},
        {"the other's interior", 0, true},
        {"the other's far end", -1, false},
        {"no part of the other", 2, true},
    };
    // The ball arrives in row 1 of column 2. A vertical bar starting at row 0 covers rows 0 to 2,
    // so row 1 is its interior; one starting at -1 covers rows -1 to 1, so row 1 is its far end
    // although its first cell is off the board.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MiniGameDriver play = Board();
        AddBar(play, true, 1, 0, 3);
        AddBar(play, false, c.otherRow, 2, 3);
        Lay(play, {".....", ".o...", ".....", ".....", "....."});
        EXPECT_EQ(Of(play).IsMoveAllowed(0, Exorbis::kEnd2), c.allowed);
        // Move must give the same answer as the query before it, so a caller that skips
        // IsMoveAllowed still cannot force a forbidden move.
        EXPECT_EQ(Of(play).Move(0, Exorbis::kEnd2), c.allowed);
        EXPECT_EQ(Picture(play), c.allowed ? "...../..o../...../...../....." : "...../.o.../...../...../.....");
    }
}

// Follows one board through hover, press, release and slide. The steps build on each other: the
// marks and bar positions left by one block are the starting point of the next.
TEST(ExorbisPlay, TheMouseOverBarEnds) {
    MiniGameDriver play = Board();
    AddBar(play, true, 0, 0, 3);
    AddBar(play, false, 2, 4, 3);
    Lay(play, {".....", ".....", ".....", ".....", "....."});
    Exorbis& board = Of(play);
    // Hovering sets the end's over mark; leaving the bar clears both.
    CGVector2 at = PointOf(play, 0, 2);
    // Bar 0 covers columns 0 to 2 of row 0, so cell (0, 2) is its second end and sets m_Over[1],
    // not m_Over[0].
    EXPECT_TRUE(play.MoveTo(at.x, at.y));
    EXPECT_TRUE(BarOf(play, 0).m_Over[1]);
    EXPECT_EQ(board.m_nHover, 0);
    at = PointOf(play, 0, 0);
    play.MoveTo(at.x, at.y);
    EXPECT_TRUE(BarOf(play, 0).m_Over[0]);
    EXPECT_TRUE(BarOf(play, 0).m_Over[1]) << "the same bar keeps its marks";
    // Cell (4, 4) is the last cell of bar 1, which covers rows 2 to 4 of column 4. Entering
    // another bar is what clears the two marks of bar 0.
    at = PointOf(play, 4, 4);
    play.MoveTo(at.x, at.y);
    EXPECT_EQ(BarOf(play, 0).m_Over, (std::array<bool, 2>{false, false}));
    EXPECT_TRUE(BarOf(play, 1).m_Over[1]);
    // A press on one bar's end and a release over another's end moves the
    // released bar towards the released end; the press mark stays.
    const CGVector2 from = PointOf(play, 0, 0);
    const CGVector2 to = PointOf(play, 2, 4);
    // The press lands on bar 0's first end and the release on bar 1's first end. Only the release
    // picks the move: bar 1 goes up from row 2 to 1, and bar 0 stays at column 0.
    EXPECT_TRUE(play.PressAt(from.x, from.y).taken);
    EXPECT_TRUE(BarOf(play, 0).m_Press[0]);
    EXPECT_TRUE(play.ReleaseAt(to.x, to.y));
    EXPECT_EQ(BarOf(play, 1).m_nRow, 1);
    EXPECT_EQ(BarOf(play, 0).m_nCol, 0);
    EXPECT_TRUE(BarOf(play, 0).m_Press[0]);
    EXPECT_EQ(board.m_nActive, 1);
    // Input is ignored while the bar moves; a release over no end records -1.
    const CGVector2 right = PointOf(play, 0, 2);
    // Bar 1 is still sliding. Taken as input, this click on bar 0's right end would move that bar
    // to column 1.
    play.Click(right.x, right.y);
    EXPECT_EQ(BarOf(play, 0).m_nCol, 0);
    // The end of the slide also sets m_nActive back to -1, so the -1 after the empty release below
    // shows that the value stays there.
    play.Step(2.0f);
    EXPECT_EQ(board.m_nActive, -1);
    const CGVector2 empty = PointOf(play, 3, 1);
    play.ReleaseAt(empty.x, empty.y);
    EXPECT_EQ(board.m_nActive, -1);
}

TEST(ExorbisPlay, PointsUpToOneCellLeftOfOrAboveTheBoardHitTheFirstCell) {
    struct Case {
        float dx, dy;  // from the board's top-left corner, in cells
        int32_t bar;   // the bar whose first end is hit, or -1
    };
    // The expected cell is the one found by dropping the fraction: -0.5 becomes 0 and still hits,
    // -1.5 becomes -1 and misses. On the far side there is no such margin, as 5.5 gives column 5
    // of a board that ends at 4.
    const Case cases[] = {{-0.5f, 2.5f, 0}, {-1.5f, 2.5f, -1}, {2.5f, -0.5f, 1}, {2.5f, -1.5f, -1},
                          {0.5f, 2.5f, 0},  {5.5f, 2.5f, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
        MiniGameDriver play = Board();
        AddBar(play, true, 2, 0, 3);
        // With two cells this bar is all ends: row 0 is its first end and row 1 its second.
        AddBar(play, false, 0, 2, 2);
        Lay(play, {".....", ".....", ".....", ".....", "....."});
        // 300 is the board's position and 100 is half of five cells of 40, so dx = 0 is the left
        // edge at x = 200. For dx = -0.5 the point is x = 180.
        const float x = 300.0f - 100.0f + c.dx * kCell;
        const float y = 200.0f - 100.0f + c.dy * kCell;
        EXPECT_EQ(Of(play).ControlEndAt(x, y), (std::array<int32_t, 2>{c.bar, c.bar < 0 ? -1 : 0}));
    }
}

// Pins the slide's length as 1 / m_fSpeedMove seconds, about 1.43 for speed 0.7 and 0.5 for speed
// 2, and its pace as linear.
TEST(ExorbisPlay, AMoveLastsOneOverTheSpeedAtAConstantPace) {
    for (float speed : {0.7f, 2.0f}) {
        SCOPED_TRACE(speed);
        MiniGameDriver play = Board();
        play.Set(u"m_fSpeedMove", kv3test::FloatValue(speed));
        AddBar(play, true, 2, 0, 3);
        Lay(play, {".....", ".....", ".o.o.", ".....", "....."});
        Exorbis& board = Of(play);
        ASSERT_TRUE(board.Move(0, Exorbis::kEnd2));
        // The bar started one cell (40) left of its new start.
        EXPECT_EQ(board.m_vDisplacement, (CGVector3{-kCell, 0.0f, 0.0f}));
        const float duration = 1.0f / speed;
        // After a quarter of the time a quarter of the 40 units is covered, so the bar is still 30
        // units short of its new start. An eased motion would fail here.
        play.Step(duration / 4.0f);
        const CGVector2 start = board.CellCentre(2, 1);
        EXPECT_NEAR(board.m_vAnimStart.x, start.x - kCell * 0.75f, 1e-3f);
        EXPECT_FLOAT_EQ(board.m_vAnimStart.y, start.y);
        EXPECT_TRUE(board.m_blMoving);
        // The steps add up to 0.99 of the duration, still moving, and then to 1.01, finished. The
        // end is thus bracketed without relying on an exact floating-point sum.
        play.Step(duration * 0.74f);
        EXPECT_TRUE(board.m_blMoving);
        play.Step(duration * 0.02f);
        EXPECT_FALSE(board.m_blMoving);
        // The last step overshoots the end by a hundredth of the duration. The remaining time must
        // be 0 and not negative, and the animation start is cleared with it.
        EXPECT_FLOAT_EQ(board.m_fRemaining, 0.0f);
        EXPECT_EQ(board.m_vAnimStart, (CGVector2{0.0f, 0.0f}));
    }
}

TEST(ExorbisPlay, TheSolutionNeedsABallOnEveryTarget) {
    struct Case {
        std::vector<const char*> rows;
        bool solved;
    };
    // A spare ball away from any target does no harm, a single uncovered target does, and a board
    // with no target counts as solved because nothing is left uncovered.
    const Case cases[] = {
        {{"@....", ".....", ".....", ".....", "o...."}, true},
        {{"@....", ".....", ".....", ".....", "x...."}, false},
        {{".....", ".....", ".....", ".....", "....."}, true},
    };
    for (const Case& c : cases) {
        MiniGameDriver play = Board();
        Lay(play, {c.rows[0], c.rows[1], c.rows[2], c.rows[3], c.rows[4]});
        EXPECT_EQ(Of(play).IsSolution(), c.solved);
    }
}

// Each row starts from a board where one move has been played, so that a skip, a reset and an
// ignored command leave three different pictures.
TEST(ExorbisPlay, CommandTable) {
    struct Case {
        const char16_t* text;  // null: a command event of `id`
        int32_t id;
        bool solved;  // solved before the command
        bool skipped;
        bool reset;
    };
    // The skip texts are matched with their case, so "SKIP_BTN" does nothing, while "reset" is
    // taken in any case. The last two rows send a command to a board that is already solved.
    const Case cases[] = {
        {u"skip_btn", 0, false, true, false}, {u"btn_skip", 0, false, true, false},
        {u"SKIP_BTN", 0, false, false, false}, {u"", 0, false, true, false},
        {u"reset", 0, false, false, true},     {u"ReSeT", 0, false, false, true},
        {u"reset_btn", 0, false, false, false}, {u"btn_reset", 0, false, false, false},
        {nullptr, 13, false, true, false},     {nullptr, 12, false, false, false},
        {u"skip_btn", 0, true, true, false},   {u"reset", 0, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        MiniGameDriver play = Board();
        AddBar(play, true, 2, 0, 3);
        Lay(play, {".....", ".....", "...o.", ".....", "....x"});
        Exorbis& board = Of(play);
        // Moves the bar from column 0 to 1 and the ball from (2, 3) to (2, 4). Without it a reset
        // could not be told from a command that did nothing.
        board.Move(0, Exorbis::kEnd2);
        play.Step(2.0f);
        if (c.solved) board.Skip();
        const std::string before = Picture(play);
        // The command is reported as processed even in the rows where the board ignores it, so the
        // return value says nothing about whether it had an effect.
        EXPECT_TRUE(c.text ? play.CommandText(c.text) : play.Command(c.id)) << "marked processed";
        if (c.skipped) {
            // A skip does not add balls to the played board: the ball at (2, 4) is gone and only
            // the target cell holds one.
            EXPECT_EQ(Picture(play), "...../...../...../...../....@");
            EXPECT_EQ(BarOf(play, 0).m_nCol, 0) << "bars back at their initial starts";
            EXPECT_TRUE(board.m_blSolved);
            EXPECT_EQ(play.CompletionBits(), 0xC1u);
        } else if (c.reset) {
            EXPECT_EQ(Picture(play), "...../...../...o./...../....x");
            EXPECT_EQ(BarOf(play, 0).m_nCol, 0);
            EXPECT_FALSE(board.m_blSolved);
            // The same flags are expected whether or not the board was solved before, so a reset
            // leaves no trace of an earlier skip.
            EXPECT_EQ(play->m_nFlags, 0x60000006u);
        } else {
            EXPECT_EQ(Picture(play), before);
            EXPECT_EQ(BarOf(play, 0).m_nCol, 1);
        }
    }
}

TEST(ExorbisPlay, BoardsWithoutCellsDrawHitAndMoveNothing) {
    struct Case {
        int32_t rows, cols;
        float width;
    };
    const Case cases[] = {{0, 5, 200.0f}, {5, 0, 200.0f}, {-3, 5, 200.0f}, {5, -3, 200.0f}, {5, 5, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " x " << c.cols << " over " << c.width);
        MiniGameDriver play = Board();
        // The bar is added while the board is still 5 x 5. It stays in the list when the cells
        // vanish, so the calls below meet a bar that has no board under it.
        AddBar(play, true, 0, 0, 3);
        EXPECT_TRUE(play.Set(u"m_nRows", kv3test::IntValue(c.rows)));
        EXPECT_TRUE(play.Set(u"m_nCols", kv3test::IntValue(c.cols)));
        play.Set(u"m_rcGame", kv3test::RectValue({0.0f, -100.0f, c.width, 100.0f, 0.0f}));
        Exorbis& board = Of(play);
        EXPECT_FALSE(board.HasBoard());
        play->Reset();
        // The rectangle now begins at the board's x of 300, so on a board of five rows and columns
        // this point would fall in row 0, column 0, on the bar's first end.
        EXPECT_EQ(board.ControlEndAt(300.0f, 120.0f), (std::array<int32_t, 2>{-1, -1}));
        EXPECT_FALSE(board.Move(0, Exorbis::kEnd2));
        play.Click(300.0f, 120.0f);
        EXPECT_FALSE(board.m_blMoving);
        EXPECT_TRUE(board.IsSolution()) << "no target without a ball";
    }
    // A rectangle narrower than its column count still has cells.
    MiniGameDriver play = Board();
    play.Set(u"m_rcGame", kv3test::RectValue({-1.5f, -100.0f, 1.5f, 100.0f, 0.0f}));
    AddBar(play, true, 1, 0, 3);
    Lay(play, {".....", ".....", ".....", ".....", "....."});
    // Three units over five columns make cells 0.6 wide. The point is 0.3 from the left edge, half
    // a cell into column 0, and 60 of 40-unit rows down, in row 1.
    EXPECT_EQ(Of(play).ControlEndAt(300.0f - 1.2f, 200.0f - 40.0f), (std::array<int32_t, 2>{0, 0}));
    // More than 256 rows or columns are refused.
    EXPECT_FALSE(play.Set(u"m_nRows", kv3test::IntValue(257)));
    EXPECT_FALSE(play.Set(u"m_nCols", kv3test::IntValue(100000)));
    // A refused size must leave both the old counts and the cell array in place, here 5 rows and
    // 25 cells.
    EXPECT_EQ(Of(play).Rows(), 5);
    EXPECT_EQ(Of(play).m_Board.size(), 25u);
}

TEST(ExorbisPlay, TheEditorTogglesBallsAndTargets) {
    MiniGameDriver play = Board();
    Exorbis& board = Of(play);
    // Turning on a placing mode also turns on edit mode, and the two placing modes exclude each
    // other. Leaving edit mode ends the placing mode too.
    EXPECT_TRUE(play.Set(u"m_blSetBallMode", kv3test::BoolValue(true)));
    EXPECT_TRUE(board.m_blEditMode);
    ClickCell(play, 1, 1);
    EXPECT_TRUE(play.Set(u"m_blSetTargetMode", kv3test::BoolValue(true)));
    EXPECT_FALSE(board.m_blSetBallMode);
    ClickCell(play, 1, 1);
    // The second click on (3, 4) takes the target away again, whereas the two clicks on (1, 1)
    // were made in different modes and leave a ball and a target together.
    ClickCell(play, 3, 4);
    ClickCell(play, 3, 4);
    EXPECT_EQ(Picture(play), "...../.@.../...../...../.....");
    EXPECT_TRUE(play.Set(u"m_blEditMode", kv3test::BoolValue(false)));
    EXPECT_FALSE(board.m_blSetTargetMode);
    // Save Begin Matrix keeps this board for Init; a resize empties the board only.
    EXPECT_TRUE(play.Button(u"m_btnSaveBeginMatrix"));
    // Five is the count the board already has, yet setting it still empties the cells. The saved
    // begin matrix survives, which is what Init copies back.
    EXPECT_TRUE(play.Set(u"m_nCols", kv3test::IntValue(5)));
    EXPECT_EQ(Picture(play), "...../...../...../...../.....");
    EXPECT_TRUE(play.Button(u"m_btnInit"));
    EXPECT_EQ(Picture(play), "...../.@.../...../...../.....");
}

// 5 x 5, a horizontal bar of three from (2, 0), a ball at (2, 3), a target
// at (2, 4): a release over the bar's right end pushes the ball onto the
// target and completes the board when the move ends.
TEST(ExorbisPlay, PlayThroughAndSkip) {
    auto fresh = [] {
        MiniGameDriver play = Board();
        AddBar(play, true, 2, 0, 3);
        Lay(play, {".....", ".....", "...ox", ".....", "....."});
        return play;
    };
    MiniGameDriver play = fresh();
    // Cell (2, 2) is the bar's right end. The ball goes from column 3 to 4 at once, but completion
    // has to wait for the slide.
    ClickCell(play, 2, 2);
    EXPECT_TRUE(Of(play).m_blMoving);
    EXPECT_EQ(Picture(play), "...../...../....@/...../.....");
    EXPECT_EQ(play.CompletionBits(), 0u) << "not before the move ends";
    play.Step(0.5f, 2);
    EXPECT_EQ(play.CompletionBits(), 0u);
    play.Step(0.5f);
    EXPECT_EQ(play.CompletionBits(), 0xC1u);
    EXPECT_TRUE(Of(play).m_blSolved);
    // Completed: the mouse does nothing until Init.
    ClickCell(play, 2, 1);
    // The bar now starts at column 1, so the clicked cell (2, 1) is its left end. On a board still
    // in play the click would have moved it back to column 0.
    EXPECT_EQ(BarOf(play, 0).m_nCol, 1);

    MiniGameDriver skipped = fresh();
    EXPECT_TRUE(skipped.CommandText(u"skip_btn"));
    // The skip gives the same picture as the played win, since one ball and one target leave only
    // one solved arrangement.
    EXPECT_EQ(Picture(skipped), "...../...../....@/...../.....");
    EXPECT_EQ(skipped.CompletionBits(), 0xC1u);
}

}  // namespace
}  // namespace KV3::exorbistest
