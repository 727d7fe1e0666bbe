// The turn-and-drop matrix played: the quarter turns, settling, the fall,
// the group search, the solution test, the mouse, the commands and a
// scripted win with its skip path.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "tests/minigames/boards/RotateMatchTestSupport.h"

namespace KV3::matchtest {
namespace {

// Drives the turning matrix both by direct calls and by clicks with timed steps, and compares
// pictures of its cells. A picture joins the rows with slashes, with a dot for an empty cell, #
// for a blocked one, o for a loose tile and F for a fixed one. A click starts a turn, the turn's
// end moves the cells and settles them, the fall closes the offsets, and the next update fixes
// groups and tests for the solution. Each phase takes at least one update, so the number and
// length of the steps in these tests matter.
TEST(RotateMatchPlay, QuarterTurnIndexMaps) {
    for (int32_t n : {1, 2, 3, 4, 5}) {
        for (bool clockwise : {false, true}) {
            SCOPED_TRACE(testing::Message() << n << (clockwise ? " clockwise" : " counter-clockwise"));
            MiniGameDriver play(kKind);
            play.Set(u"m_nMatrixSize", kv3test::IntValue(n));
            Match& m = Of(play);
            // Each cell labelled by its index in its offset; initial kinds mark the places.
            for (int32_t i = 0; i < n * n; ++i) {
                // The label i is put into fields that travel with a tile and into the initial
                // kind, which must stay. The largest matrix here has 25 cells, so i fits a byte.
                m.m_Cells[i].dx = static_cast<float>(i);
                m.m_Cells[i].visit = static_cast<uint8_t>(i);
                m.m_Cells[i].initial = static_cast<uint8_t>(i);
            }
            ASSERT_TRUE(m.TurnCells(clockwise));
            for (int32_t r = 0; r < n; ++r) {
                for (int32_t c = 0; c < n; ++c) {
                    // This gives the index a cell's content came from. With n = 3, clockwise, the
                    // top-right cell (0, 2) gets index (3 - 1 - 2) x 3 + 0 = 0, the old top-left.
                    // Counter-clockwise that tile lands at the bottom left: (2, 0) gets 0 x 3 + (3
                    // - 1 - 2) = 0.
                    const int32_t from = clockwise ? (n - 1 - c) * n + r : c * n + (n - 1 - r);
                    const Match::SCell& cell = m.m_Cells[m.Cell(r, c)];
                    EXPECT_EQ(cell.dx, static_cast<float>(from)) << r << ", " << c;
                    EXPECT_EQ(cell.visit, from);
                    EXPECT_EQ(cell.initial, r * n + c) << "initial kinds stay with their places";
                }
            }
        }
    }
}

TEST(RotateMatchPlay, AGroupOfFourLooseTilesBecomesFixed) {
    struct Case {
        const char* what;
        std::vector<const char*> rows;
        std::string after;
    };
    // Four tiles joined by their sides are needed, so the row of three and the diagonal stay
    // loose. In the fifth case three loose tiles touch two fixed ones; counted together they would
    // be five, but only tiles of one kind join. The U makes sure the search also goes back up a
    // column.
    const Case cases[] = {
        {"an L of four", {"o...", "o...", "oo..", "...."}, "F.../F.../FF../...."},
        {"three in a row", {"....", "ooo.", "....", "...."}, "..../ooo./..../...."},
        {"diagonal neighbours", {"o...", ".o..", "..o.", "...o"}, "o.../.o../..o./...o"},
        {"a U reaching back up", {"o.o.", "o.o.", "ooo.", "...."}, "F.F./F.F./FFF./...."},
        {"fixed tiles do not join", {"oF..", "oF..", "o...", "...."}, "oF../oF../o.../...."},
        {"two groups", {"oooo", "....", "oo..", "oo.."}, "FFFF/..../FF../FF.."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MiniGameDriver play = Matrix({c.rows[0], c.rows[1], c.rows[2], c.rows[3]});
        Of(play).FixGroups();
        EXPECT_EQ(Picture(play), c.after);
        // The state moves on to kSettled whether or not a group was fixed.
        EXPECT_EQ(Of(play).m_nState, Match::kSettled);
        // A mark left behind would hide its cell from the next search, as in the three FindGroup
        // calls below that run on one matrix.
        for (const Match::SCell& cell : Of(play).m_Cells) EXPECT_EQ(cell.visit, 0) << "marks cleared after the search";
    }
    MiniGameDriver play = Matrix({"o.o.", "o.o.", "ooo.", "...."});
    EXPECT_EQ(Of(play).FindGroup(0, 0).size(), 7u);
    EXPECT_EQ(Of(play).FindGroup(0, 1).size(), 2u) << "empty cells group by their own kind";
    // The empty cells outside the U are the four of the bottom row and three in the last column,
    // which also makes 7.
    EXPECT_EQ(Of(play).FindGroup(3, 0).size(), 7u);
}

// Settling gives each tile its final cell at once and stores how far above it the tile is still
// drawn. In column 0 the tile drops two rows, so its offset is minus two tiles; in column 2 both
// tiles drop one row. The blocked cell stays where it is.
TEST(RotateMatchPlay, SettlingKeepsTheDrawingPlace) {
    MiniGameDriver play = Matrix({"o#o", "..o", "..."});
    Match& m = Of(play);
    m.Settle();
    EXPECT_EQ(Picture(play), ".#./..o/o.o");
    EXPECT_FLOAT_EQ(m.m_Cells[m.Cell(2, 0)].dy, -2.0f * kTile);
    EXPECT_FLOAT_EQ(m.m_Cells[m.Cell(1, 2)].dy, -kTile);
    EXPECT_FLOAT_EQ(m.m_Cells[m.Cell(2, 2)].dy, -kTile);
}

TEST(RotateMatchPlay, TheFallUsesTheSpeedBeforeItsIncrease) {
    // Clockwise, the top-left tile goes to the top-right corner and falls
    // three rows (120) with an acceleration of 1000.
    MiniGameDriver play = Matrix({"o...", "....", "....", "...."});
    play.Set(u"m_fDropAccel", kv3test::FloatValue(1000.0f));
    Match& m = Of(play);
    TurnClick(play, 1);
    EXPECT_EQ(m.m_nState, Match::kTurnRight);
    // The step lasts the whole default turn time of 0.8 s. It ends the turn and settles the tile
    // but does not move it yet, so the offset is still the full -120.
    play.Step(0.8f);
    EXPECT_EQ(m.m_nState, Match::kFalling);
    EXPECT_EQ(Picture(play), "..../..../..../...o");
    const Match::SCell& tile = m.m_Cells[m.Cell(3, 3)];
    EXPECT_FLOAT_EQ(tile.dy, -120.0f);
    // Each pair is the offset and the speed after one step of 0.1 s. The first step moves by 0 and
    // raises the speed to 100; the second moves 100 x 0.1 = 10, giving -110, and raises the speed
    // to 200.
    const float steps[][2] = {{-120.0f, 100.0f}, {-110.0f, 200.0f}, {-90.0f, 300.0f}, {-60.0f, 400.0f},
                              {-20.0f, 500.0f}};
    for (const auto& s : steps) {
        play.Step(0.1f);
        EXPECT_FLOAT_EQ(tile.dy, s[0]);
        EXPECT_FLOAT_EQ(m.m_fFallSpeed, s[1]);
        EXPECT_EQ(m.m_nState, Match::kFalling);
    }
    // At speed 500 this step would move 50 while only 20 are left, so the offset has to be held at
    // 0.
    play.Step(0.1f);
    EXPECT_FLOAT_EQ(tile.dy, 0.0f) << "a landing tile stops at its cell exactly";
    EXPECT_EQ(m.m_nState, Match::kSettled);
    play.Step(0.1f);
    EXPECT_EQ(m.m_nState, Match::kIdle) << "one loose tile stays loose";
}

TEST(RotateMatchPlay, TheAngleMovesBySinglePrecisionQuarterTurns) {
    // The loose tile keeps the matrix from being solved, so it returns to kIdle and can be turned
    // again.
    MiniGameDriver play = Matrix({"F..", "...", "o.."});
    Match& m = Of(play);
    TurnClick(play, 1);
    play.Step(1.0f);
    // This is the float nearest to a quarter turn, compared bit by bit. The step of 1 s runs past
    // the 0.8 s turn, and the extra 0.2 s must not show in the angle.
    const float quarter = 1.5707963705062866f;
    EXPECT_EQ(std::memcmp(&m.m_fAngle, &quarter, sizeof quarter), 0);
    play.Step(0.1f, 20);
    ASSERT_EQ(m.m_nState, Match::kIdle);
    TurnClick(play, -1);
    play.Step(1.0f);
    // Adding and taking away the same float ends at exactly 0, so turns back and forth do not
    // build up an error.
    EXPECT_EQ(m.m_fAngle, 0.0f);
    play.Step(0.1f, 20);
    TurnClick(play, -1);
    play.Step(0.4f);
    EXPECT_EQ(m.m_fAngle, 0.0f) << "the angle changes when a turn ends";
    play.Step(0.4f);
    EXPECT_EQ(m.m_fAngle, -quarter);
}

TEST(RotateMatchPlay, AMatrixWithoutLooseTilesIsSolvedAfterTheNextTurn) {
    MiniGameDriver play = Matrix({"F..", ".F.", "..#"});
    Match& m = Of(play);
    // Idle updates do not run the solution test, even though no loose tile is left.
    play.Step(0.1f, 3);
    EXPECT_EQ(m.m_nState, Match::kIdle) << "not before a turn";
    TurnClick(play, -1);
    play.Step(0.8f);
    EXPECT_EQ(m.m_nState, Match::kFalling);
    // The end of the turn, the end of the fall and the fixing of groups each need an update of
    // their own, so even with nothing to drop the solution comes two short steps after the turn.
    play.Step(0.01f);
    EXPECT_EQ(m.m_nState, Match::kSettled) << "nothing falls: groups are fixed in the next frame";
    EXPECT_EQ(play.CompletionBits(), 0u);
    play.Step(0.01f);
    EXPECT_EQ(m.m_nState, Match::kSolved);
    EXPECT_EQ(play.CompletionBits(), 0xC1u);
    EXPECT_TRUE(m.m_blSolved);
}

TEST(RotateMatchPlay, TheMouse) {
    MiniGameDriver play = Matrix({"o..", "...", "..."});
    Match& m = Of(play);
    // The board's centre is at x = 300 and belongs to the right half. The height does not matter
    // here: y = 0 lies well above the matrix, and the side is still chosen.
    play.MoveTo(299.0f, 0.0f);
    EXPECT_EQ(m.m_nHover, -1);
    play.MoveTo(300.0f, 0.0f);
    EXPECT_EQ(m.m_nHover, 1);
    play.Leave(300.0f, 0.0f);
    EXPECT_EQ(m.m_nHover, 0);
    // Clicks during a turn or a fall do nothing.
    TurnClick(play, -1);
    TurnClick(play, 1);
    EXPECT_EQ(m.m_nState, Match::kTurnLeft);
    // While a turn runs the hover reads 0, although the mouse is in the right half.
    play.MoveTo(350.0f, 0.0f);
    EXPECT_EQ(m.m_nHover, 0);
    play.Step(0.8f);
    TurnClick(play, 1);
    EXPECT_EQ(m.m_nState, Match::kFalling);
    // Edit mode: presses advance a cell's kind; releases turn nothing.
    MiniGameDriver edit = Matrix({"...", "...", "..."});
    edit.Set(u"m_blEditMode", kv3test::BoolValue(true));
    for (const char* picture : {"#../.../...", "F../.../...", "o../.../...", ".../.../..."}) {
        // Three tiles of 40 reach 60 from the centre, so 59 up and to the left is just inside the
        // top-left cell. Its kind goes from empty to blocked, fixed, loose and back to empty.
        edit.Click(300.0f - 59.0f, 200.0f - 59.0f);
        EXPECT_EQ(Picture(edit), picture);
        EXPECT_EQ(Of(edit).m_nState, Match::kIdle);
    }
}

TEST(RotateMatchPlay, CommandTable) {
    struct Case {
        const char16_t* text;  // null: a command event of `id`
        int32_t id;
        bool solved;
        bool skipped;
        bool reset;
    };
    const Case cases[] = {
        {u"skip_btn", 0, false, true, false},  {u"BTN_SKIP", 0, false, true, false},
        {u"", 0, false, true, false},          {u"Reset", 0, false, false, true},
        {u"btn_RESET", 0, false, false, true}, {u"reset_btn", 0, false, false, false},
        {nullptr, 13, false, true, false},     {nullptr, 14, false, false, false},
        {u"skip_btn", 0, true, false, false},  {u"reset", 0, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        MiniGameDriver play = Matrix({"...", "...", "ooo"});
        Match& m = Of(play);
        // This cell is empty in both the initial and the solved layout, so a skip or a reset shows
        // by clearing it, and a command without effect shows by leaving it.
        m.m_Cells[0].kind = Match::kBlocked;  // away from both layouts
        // For the solved rows the picture is taken after the skip. A reset that wrongly ran would
        // turn FFF back into ooo.
        if (c.solved) m.Skip();
        const std::string before = Picture(play);
        EXPECT_TRUE(c.text ? play.CommandText(c.text) : play.Command(c.id));
        if (c.skipped) {
            EXPECT_EQ(Picture(play), ".../.../FFF");
            EXPECT_EQ(m.m_nState, Match::kSolved);
            EXPECT_EQ(play.CompletionBits(), 0xC1u);
        } else if (c.reset) {
            EXPECT_EQ(Picture(play), ".../.../ooo");
            EXPECT_EQ(m.m_nState, Match::kIdle);
        } else {
            EXPECT_EQ(Picture(play), before);
        }
    }
    // The Init action and the Reset slot run Init even when solved.
    MiniGameDriver play = Matrix({"...", "...", "ooo"});
    Of(play).Skip();
    EXPECT_TRUE(play.Button(u"m_btnInit"));
    EXPECT_EQ(Of(play).m_nState, Match::kIdle);
    // Init takes the completion bits back here, whereas the sliding box board keeps them after its
    // Init.
    EXPECT_EQ(play.CompletionBits(), 0u);
}

TEST(RotateMatchPlay, ShortMatricesAndZeroTurnTimes) {
    // A matrix of n x n - 1 cells does not turn.
    MiniGameDriver play = Matrix({"o..", "...", "..."});
    Match& m = Of(play);
    // Nine cells are expected for size 3 and eight are left, so the quarter turn has no source for
    // one place and must be refused.
    m.m_Cells.pop_back();
    EXPECT_FALSE(m.TurnCells(true));
    TurnClick(play, 1);
    EXPECT_EQ(m.m_nState, Match::kIdle);
    // A turn time of 0 or less ends the turn at the next update; drawing
    // before it stays finite.
    for (float time : {0.0f, -1.0f}) {
        MiniGameDriver zero = Matrix({"o..", "...", "..."});
        zero.Set(u"m_fRotateTime", kv3test::FloatValue(time));
        TurnClick(zero, 1);
        EXPECT_EQ(Of(zero).m_nState, Match::kTurnRight);
        // A step of no length is enough, since the time already spent is not below a turn time of
        // 0 or less.
        zero.Step(0.0f);
        EXPECT_EQ(Of(zero).m_nState, Match::kFalling);
    }
    // Sizes below 0 or above 256 are refused.
    EXPECT_FALSE(play.Set(u"m_nMatrixSize", kv3test::IntValue(-1)));
    EXPECT_FALSE(play.Set(u"m_nMatrixSize", kv3test::IntValue(257)));
    EXPECT_EQ(m.MatrixSize(), 3);
    // Size 0 is accepted and leaves no cells at all.
    EXPECT_TRUE(play.Set(u"m_nMatrixSize", kv3test::IntValue(0)));
    EXPECT_TRUE(m.m_Cells.empty());
}

// 4 x 4 with four loose tiles in the bottom row: a clockwise turn stands
// them up in column 0, nothing falls, the line of four is fixed.
TEST(RotateMatchPlay, PlayThroughAndSkip) {
    MiniGameDriver play = Matrix({"....", "....", "....", "oooo"});
    TurnClick(play, 1);
    // Eight steps of 0.1 s make up the turn of 0.8 s; the two steps after it end the empty fall
    // and fix the line.
    play.Step(0.1f, 8);
    EXPECT_EQ(Picture(play), "o.../o.../o.../o...");
    play.Step(0.1f, 2);
    EXPECT_EQ(Picture(play), "F.../F.../F.../F...");
    EXPECT_EQ(Of(play).m_nState, Match::kSolved);
    EXPECT_EQ(play.CompletionBits(), 0xC1u);

    MiniGameDriver skipped = Matrix({"....", "....", "....", "oooo"});
    EXPECT_TRUE(skipped.CommandText(u"skip_btn"));
    EXPECT_EQ(Picture(skipped), "..../..../..../FFFF");
    // A skip raises the same bits as a win by play.
    EXPECT_EQ(skipped.CompletionBits(), 0xC1u);
}

}  // namespace
}  // namespace KV3::matchtest
