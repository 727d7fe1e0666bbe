// The ball rotation puzzle played: the hexagon's layout, rings and
// rotations, the mouse in play and in edit mode, the glide, the win test,
// a scripted win and the skip path.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/minigames/tilegrids/RottaBallsTestSupport.h"

namespace KV3::ballstest {
namespace {

// Plays the puzzle through a MiniGameDriver and reads the puzzle object behind it with Of(play),
// so the effect of an input is checked against the stored places. A board that must start unsolved
// is built in a fixed order: turn rings with Rotate, press m_btnSaveInit to store that
// arrangement, then call NewGame to start from it. Colour indices change at once when a ring
// turns, while the drawn positions follow over later Step calls, so the tests check the two
// separately.
TEST(RottaBallsPlay, TheMiddleRowCountIsOddAtLeastFiveAndAtMost255) {
    struct Case {
        int32_t set;
        bool taken;
        int32_t n;
    };
    // The cases share one driver and run in order. The two refused values expect 9 because the
    // case before them set 9. Taken values may still be adjusted: 4 goes up to 5, 6 to 7, and -5
    // to the minimum of 5.
    const Case cases[] = {{2, true, 5},      {4, true, 5},        {6, true, 7},       {-5, true, 5},
                          {9, true, 9},      {256, false, 9},     {100000, false, 9}, {255, true, 255}};
    MiniGameDriver play(kKind);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        EXPECT_EQ(play.Set(u"m_nCenterRowBallsCount", kv3test::IntValue(c.set)), c.taken);
        EXPECT_EQ(Of(play).GetCenterRowCount(), c.n);
        EXPECT_EQ(play.Get(u"m_nCenterRowBallsCount").m_nValue, c.n);
        EXPECT_EQ(Of(play).m_arrSlots.size(), static_cast<size_t>(c.n) * c.n) << "set runs Init";
    }
}

TEST(RottaBallsPlay, TheHexagonsPlacesRingsAndShiftedRows) {
    struct Case {
        int32_t n;
        int32_t places;
        int32_t rotatable;
        std::vector<int32_t> rowLengths;
        int32_t shiftedParity;  // the parity of the shifted rows
    };
    // A place can turn when its whole ring lies on the board, which leaves the hexagon without its
    // outer edge: 19 - 12 = 7 for N = 5 and 37 - 18 = 19 for N = 7. The middle row is not shifted,
    // so the shifted parity is the opposite of the middle index: row 2 gives 1, row 3 gives 0.
    const Case cases[] = {{5, 19, 7, {3, 4, 5, 4, 3}, 1}, {7, 37, 19, {4, 5, 6, 7, 6, 5, 4}, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        MiniGameDriver play = Puzzle(3, c.n);
        Balls& balls = Of(play);
        int32_t places = 0;
        int32_t rotatable = 0;
        for (int32_t row = 0; row < c.n; ++row) {
            EXPECT_EQ(balls.IsShiftedRow(row), row % 2 == c.shiftedParity) << row;
            int32_t length = 0;
            for (int32_t column = 0; column < c.n; ++column) {
                const Balls::CBallSlot& slot = balls.m_arrSlots[balls.PlaceIndex(row, column)];
                // The slots form a full N x N square, and places outside the hexagon stay in the
                // array with this flag off. Row lengths must therefore be counted by flag.
                if (!slot.m_blOnBoard) continue;
                ++length;
                rotatable += balls.IsRotatable(row, column) ? 1 : 0;
            }
            EXPECT_EQ(length, c.rowLengths[row]) << row;
            places += length;
        }
        EXPECT_EQ(places, c.places);
        EXPECT_EQ(rotatable, c.rotatable);
    }
    // N = 5, radius 32, margin 8: pitch 72, the middle row 352 wide with its
    // balls from -144 to 144, rows 72 x 0.8660254 apart; row 1 starts half a
    // pitch to the right.
    MiniGameDriver play = Puzzle();
    Balls& balls = Of(play);
    // The height is taken as the width times 0.8660254, and the top row's centres lie one radius
    // below the upper edge: 32 - 152.42 = -120.42. The middle row then comes out at about 4.29,
    // not at zero.
    const float y0 = 32.0f - (352.0f * 0.8660254f) / 2.0f;
    // Row 0 holds three balls and starts at column 1, because column 0 is off the board: -144 + 72
    // = -72.
    const Balls::CBallSlot& first = balls.m_arrSlots[balls.PlaceIndex(0, 1)];
    EXPECT_FLOAT_EQ(first.m_vHome.x, -72.0f);
    EXPECT_FLOAT_EQ(first.m_vHome.y, y0);
    const Balls::CBallSlot& middle = balls.m_arrSlots[balls.PlaceIndex(2, 0)];
    EXPECT_FLOAT_EQ(middle.m_vHome.x, -144.0f);
    EXPECT_NEAR(middle.m_vHome.y, y0 + 2.0f * 72.0f * 0.8660254f, 1e-3f);
    EXPECT_FLOAT_EQ(balls.m_arrSlots[balls.PlaceIndex(2, 4)].m_vHome.x, 144.0f);
    const Balls::CBallSlot& shifted = balls.m_arrSlots[balls.PlaceIndex(1, 0)];
    EXPECT_FLOAT_EQ(shifted.m_vHome.x, -108.0f);
    // The ring of the centre: left, upper left, upper right, right, lower right, lower left.
    const std::array<int32_t, 6> ring = balls.Ring(2, 2);
    // Row 2 is not shifted, so its neighbours above and below are in columns c - 1 and c. Around a
    // shifted row they are in columns c and c + 1.
    const std::array<int32_t, 6> expected = {balls.PlaceIndex(2, 1), balls.PlaceIndex(1, 1), balls.PlaceIndex(1, 2),
                                             balls.PlaceIndex(2, 3), balls.PlaceIndex(3, 2), balls.PlaceIndex(3, 1)};
    EXPECT_EQ(ring, expected);
    EXPECT_FALSE(balls.IsRotatable(0, 1)) << "an edge place";
    EXPECT_FALSE(balls.Rotate(0, 1));
}

TEST(RottaBallsPlay, ARotationTurnsTheRingClockwiseAndSixRestore) {
    MiniGameDriver play = Puzzle();
    ColourBoard(play);
    Balls& balls = Of(play);
    // Row 1 is shifted, so this covers the other column rule for neighbours than the ring of (2,
    // 2).
    const std::array<int32_t, 6> ring = balls.Ring(1, 2);
    std::vector<int32_t> before;
    for (int32_t index : ring) before.push_back(balls.m_arrSlots[index].m_nCurrent);
    const std::vector<int32_t> board = Current(play);
    ASSERT_TRUE(balls.Rotate(1, 2));
    for (int32_t k = 0; k < 6; ++k) {
        const Balls::CBallSlot& slot = balls.m_arrSlots[ring[k]];
        // k + 5 modulo 6 is the previous ring position without a negative index: place 0 (left)
        // receives the ball of place 5 (lower left), which is one step clockwise.
        EXPECT_EQ(slot.m_nCurrent, before[(k + 5) % 6]) << "each ball moves one step on";
        EXPECT_TRUE(slot.m_blMoving);
        EXPECT_EQ(slot.m_vMoveStart, balls.m_arrSlots[ring[(k + 5) % 6]].m_vHome);
    }
    // With the turn above this makes six. No Step comes between them, so a ring must accept a new
    // turn while its balls are still moving.
    for (int32_t i = 0; i < 5; ++i) balls.Rotate(1, 2);
    EXPECT_EQ(Current(play), board);
}

TEST(RottaBallsPlay, BallsGlideFromTheGivingPlaceAtTheRotationSpeed) {
    MiniGameDriver play = Puzzle();
    Balls& balls = Of(play);
    ASSERT_TRUE(balls.Rotate(2, 2));
    // This is a reference, so the checks after each Step read the live slot.
    const Balls::CBallSlot& slot = balls.m_arrSlots[balls.Ring(2, 2)[0]];
    const CGVector2 from = slot.m_vMoveStart;
    play.Step(0.2f);  // 0.35 of the way at 1.75 per second
    EXPECT_NEAR(slot.m_fProgress, 0.35f, 1e-5f);
    EXPECT_NEAR(slot.m_vDrawn.x, 0.65f * from.x + 0.35f * slot.m_vHome.x, 1e-3f);
    EXPECT_NEAR(slot.m_vDrawn.y, 0.65f * from.y + 0.35f * slot.m_vHome.y, 1e-3f);
    EXPECT_TRUE(slot.m_blMoving);
    // Another 0.875 is added to 0.35, which would give 1.225. Progress must stop at 1 and the ball
    // must land exactly on its home.
    play.Step(0.5f);
    EXPECT_FLOAT_EQ(slot.m_fProgress, 1.0f);
    EXPECT_FALSE(slot.m_blMoving);
    EXPECT_EQ(slot.m_vDrawn, slot.m_vHome);
}

TEST(RottaBallsPlay, TheMouseMarksPressesAndRotatesTheSelectedBall) {
    MiniGameDriver play = Puzzle();
    ColourBoard(play);
    Balls& balls = Of(play);
    auto display = [&](int32_t row, int32_t column) {
        return balls.m_arrSlots[balls.PlaceIndex(row, column)].m_nDisplay;
    };

    // Hover: the ring Over, the ball Over Rotate; an edge ball marks nothing.
    const CGVector2 centre = PointOf(play, 2, 2);
    play.MoveTo(centre.x, centre.y);
    EXPECT_EQ(display(2, 2), Balls::kOverRotate);
    EXPECT_EQ(display(2, 1), Balls::kOver);
    EXPECT_EQ(display(3, 2), Balls::kOver);
    const CGVector2 edge = PointOf(play, 0, 1);
    // Moving onto an edge ball must also clear the marks left by the ring hovered before.
    play.MoveTo(edge.x, edge.y);
    EXPECT_EQ(display(2, 2), Balls::kNormal);
    EXPECT_EQ(display(0, 1), Balls::kNormal);
    play.MoveTo(centre.x, centre.y);
    play.Leave(0.0f, 0.0f);
    for (const Balls::CBallSlot& slot : balls.m_arrSlots) EXPECT_EQ(slot.m_nDisplay, Balls::kNormal);

    // Press on (2, 2), drag with the button onto (1, 2), release: (1, 2) turns.
    std::vector<int32_t> expected;
    {
        // A second board turned directly through Rotate gives the expected arrangement,
        // independent of the mouse path under test.
        MiniGameDriver copy = Puzzle();
        ColourBoard(copy);
        Of(copy).Rotate(1, 2);
        expected = Current(copy);
    }
    const CGVector2 upper = PointOf(play, 1, 2);
    EXPECT_TRUE(play.PressAt(centre.x, centre.y).taken);
    EXPECT_EQ(display(2, 2), Balls::kPress);
    EXPECT_EQ(balls.m_nSelRow, 2);
    // The selection follows the pointer while the button is held, so the ball that turns is the
    // one selected at release, not the one first pressed.
    play.MoveTo(upper.x, upper.y, kv3test::kLeftButton);
    EXPECT_EQ(balls.m_nSelRow, 1);
    EXPECT_EQ(display(1, 2), Balls::kPress);
    EXPECT_TRUE(play.ReleaseAt(upper.x, upper.y));
    EXPECT_EQ(Current(play), expected);
    EXPECT_EQ(display(1, 2), Balls::kOverRotate);
    EXPECT_EQ(balls.m_nSelRow, -1);

    // Press on (2, 2), drag off every rotatable ball, release: nothing turns.
    const std::vector<int32_t> board = Current(play);
    play.PressAt(centre.x, centre.y);
    // The extra Ctrl bit must not keep this move from counting as a drag. If the selection stayed
    // on (2, 2), the release would turn that ring.
    play.MoveTo(edge.x, edge.y, kv3test::kLeftButton | kv3test::kCtrl);
    EXPECT_FALSE(play.ReleaseAt(edge.x, edge.y));
    play.MoveTo(0.0f, 0.0f, kv3test::kLeftButton);
    EXPECT_FALSE(play.ReleaseAt(0.0f, 0.0f));
    EXPECT_EQ(Current(play), board);
    // A press on nothing is not taken; the release then rotates nothing.
    EXPECT_FALSE(play.PressAt(0.0f, 0.0f).taken);
    EXPECT_FALSE(play.ReleaseAt(centre.x, centre.y));
}

TEST(RottaBallsPlay, TheWinTestRunsAsTheRotationStarts) {
    MiniGameDriver play = Puzzle();
    ColourBoard(play);
    Balls& balls = Of(play);
    // Five clockwise turns equal one counter-clockwise turn, so the board is exactly one clockwise
    // turn from solved.
    for (int32_t i = 0; i < 5; ++i) balls.Rotate(2, 2);
    // NewGame brings back the stored initial arrangement, so without this step the five turns
    // would be lost.
    ASSERT_TRUE(play.Button(u"m_btnSaveInit"));
    play.NewGame(1);
    ASSERT_FALSE(balls.IsSolvedArrangement());
    Turn(play, 2, 2);
    EXPECT_TRUE(play.Completed()) << "before any glide";
    EXPECT_TRUE(balls.m_blSolved);
    EXPECT_TRUE(balls.m_arrSlots[balls.Ring(2, 2)[0]].m_blMoving);
    // Completing the puzzle also removes the hover marks, although the pointer has not left the
    // ball.
    for (const Balls::CBallSlot& slot : balls.m_arrSlots) EXPECT_EQ(slot.m_nDisplay, Balls::kNormal);
    // Solved: play input is ignored.
    const std::vector<int32_t> board = Current(play);
    EXPECT_FALSE(play.PressAt(PointOf(play, 2, 2).x, PointOf(play, 2, 2).y).taken);
    Turn(play, 1, 2);
    EXPECT_EQ(Current(play), board);
}

TEST(RottaBallsPlay, ScriptedWinFromTwoTurnsAway) {
    MiniGameDriver play = Puzzle();
    ColourBoard(play);
    Balls& balls = Of(play);
    const std::vector<int32_t> solved = Current(play);
    // Counter-clockwise around (1, 2), then around (2, 2).
    for (int32_t i = 0; i < 5; ++i) balls.Rotate(1, 2);
    for (int32_t i = 0; i < 5; ++i) balls.Rotate(2, 2);
    ASSERT_TRUE(play.Button(u"m_btnSaveInit"));
    play.NewGame(1);
    ASSERT_NE(Current(play), solved);
    // The rings of (1, 2) and (2, 2) share places (1, 1) and (2, 3) and contain each other's
    // centre, so the order of turns matters. The last setup turn has to be undone first.
    Turn(play, 2, 2);
    EXPECT_EQ(play.CompletionBits(), 0u);
    Turn(play, 1, 2);
    EXPECT_EQ(Current(play), solved);
    EXPECT_EQ(play.CompletionBits(), 0xC1u);
    // At 1.75 per second a glide takes about 0.57 seconds. The balls must still reach home after
    // the puzzle has completed.
    play.Step(1.0f);
    for (const Balls::CBallSlot& slot : balls.m_arrSlots) EXPECT_EQ(slot.m_vDrawn, slot.m_vHome);
}

TEST(RottaBallsPlay, SkipCompletesAFreshBoardWithTheSolvedArrangement) {
    MiniGameDriver play = Puzzle();
    ColourBoard(play);
    Balls& balls = Of(play);
    const std::vector<int32_t> solved = Current(play);
    balls.Rotate(2, 2);
    ASSERT_TRUE(play.Button(u"m_btnSaveInit"));
    play.NewGame(1);
    EXPECT_TRUE(play.CommandText(u"skip_btn"));
    EXPECT_EQ(Current(play), solved);
    EXPECT_EQ(play.CompletionBits(), 0xC1u);
    // m_btnSkip re-applies the solved arrangement even when solved.
    Balls::CBallSlot& centre = balls.m_arrSlots[balls.PlaceIndex(2, 2)];
    // Gives the centre a different colour within 0 to 2, for example 2 becomes 0, while the solved
    // flag stays set. The board and the flag now disagree, which separates the command from the
    // button below.
    centre.m_nCurrent = (centre.m_nSolved + 1) % 3;
    EXPECT_TRUE(play.CommandText(u"skip_btn"));
    EXPECT_NE(Current(play), solved) << "the command waits for an unsolved board";
    EXPECT_TRUE(play.Button(u"m_btnSkip"));
    EXPECT_EQ(Current(play), solved);
    // Reset starts again and clears the completion.
    play.NewGame(1);
    EXPECT_EQ(play.CompletionBits(), 0u);
    EXPECT_FALSE(balls.m_blSolved);
    // Without places there is nothing to arrange, and skip completes all
    // the same.
    MiniGameDriver empty(kKind);
    // No row count was set on this driver, so its slot array was not built.
    empty.Command(13);
    EXPECT_EQ(empty.CompletionBits(), 0xC1u);
}

TEST(RottaBallsPlay, RandomInitModeKeepsTheArrangementOnTheBoard) {
    MiniGameDriver play = Puzzle();
    ColourBoard(play);
    Balls& balls = Of(play);
    balls.Rotate(2, 2);
    const std::vector<int32_t> turned = Current(play);
    play.NewGame(1);
    EXPECT_NE(Current(play), turned) << "the stored initial arrangement comes back";
    // The same turn from the same initial arrangement gives `turned` again, so that copy also
    // serves for the second check. With the mode on, NewGame itself changes nothing on the board.
    balls.Rotate(2, 2);
    play.Set(u"m_blRandomInitMode", kv3test::BoolValue(true));
    play.NewGame(1);
    EXPECT_EQ(Current(play), turned);
}

TEST(RottaBallsPlay, EditModeHoversAndCyclesColours) {
    MiniGameDriver play = Puzzle(3);
    Balls& balls = Of(play);
    play.Set(u"m_blEditMode", kv3test::BoolValue(true));
    const CGVector2 corner = PointOf(play, 0, 0);  // off the hexagon, edited all the same
    play.MoveTo(corner.x, corner.y);
    const int32_t place = balls.PlaceIndex(0, 0);
    ASSERT_FALSE(balls.m_arrSlots[place].m_blOnBoard);
    EXPECT_EQ(balls.m_arrSlots[place].m_nDisplay, Balls::kOver);
    // With three colours each click adds one and wraps: 0 to 1, 2, back to 0, then 1.
    for (int32_t expected : {1, 2, 0, 1}) {
        play.Click(corner.x, corner.y);
        EXPECT_EQ(balls.m_arrSlots[place].m_nCurrent, expected);
    }
    // Adding one to the largest int32_t would overflow, so the index has to be brought into range
    // before it is increased.
    balls.m_arrSlots[place].m_nCurrent = 2147483647;  // as a record may hold it
    play.Click(corner.x, corner.y);
    EXPECT_EQ(balls.m_arrSlots[place].m_nCurrent, 0);
    // Setting the edit mode clears the solved flag.
    balls.m_blSolved = true;
    play.Set(u"m_blEditMode", kv3test::BoolValue(false));
    EXPECT_FALSE(balls.m_blSolved);

    MiniGameDriver bare = Puzzle(0);
    Balls& plain = Of(bare);
    bare.Set(u"m_blEditMode", kv3test::BoolValue(true));
    const CGVector2 at = PointOf(bare, 2, 2);
    // There is no colour count to wrap by here, and a modulo by zero must not happen. Starting
    // from 4 makes the change to 0 visible.
    plain.m_arrSlots[plain.PlaceIndex(2, 2)].m_nCurrent = 4;
    bare.Click(at.x, at.y);
    EXPECT_EQ(plain.m_arrSlots[plain.PlaceIndex(2, 2)].m_nCurrent, 0) << "an empty palette sets 0";
}

TEST(RottaBallsPlay, RadiusAndMarginLayTheBoardOutAgain) {
    MiniGameDriver play = Puzzle();
    Balls& balls = Of(play);
    play.Set(u"m_fBallRadius", kv3test::FloatValue(10.0f));
    play.Set(u"m_fBallsMargin", kv3test::FloatValue(0.0f));
    // Radius 10 and margin 0 give a pitch of 20, so five balls run from -40 to 40. Setting the
    // properties is enough; no new game is needed to move the homes.
    EXPECT_FLOAT_EQ(balls.m_arrSlots[balls.PlaceIndex(2, 0)].m_vHome.x, -40.0f);
    EXPECT_FLOAT_EQ(balls.m_arrSlots[balls.PlaceIndex(2, 4)].m_vHome.x, 40.0f);
}

}  // namespace
}  // namespace KV3::ballstest
