// The rotating ball columns: kind and property block, track points, turns,
// glides and slides, the buttons' order, the win test, the vertical
// orientation, records and saved states, a scripted win and skip.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "foundation/CEditParamValue.h"
#include "foundation/CGMemFile.h"
#include "foundation/KindTable.h"
#include "minigames/boards/CGGameTwistrixLevelObject.h"
#include "render/CGExpSimpleGeometryR.h"
#include "scene/LevelObjectFlags.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/minigames/boards/TwistrixTestSupport.h"
#include "tests/scene/EventTestSupport.h"
#include "tests/support/MiniGameDriver.h"
#include "tests/support/MiniGameStateKit.h"
#include "tests/support/PuzzleGeometryKit.h"
#include "tests/support/RecordKit.h"
#include "tests/support/StateKit.h"

namespace KV3::twistrixtest {
namespace {

// Drives small boards through the puzzle's own calls and property setters, then compares ball
// kinds, cell offsets, flags and records. A board is written row by row, so the cell at (row,
// column) is m_arrCells[row * columns + column], and kind 0 is a gap. Hovering selects a cell, and
// a click on a button then acts on that selection. A turn changes the ball kinds at once and
// leaves an offset that later updates run down, and a win is found during an update, so the tests
// step the game between a move and the checks that depend on it.
constexpr int32_t kKind = Twistrix::kKind;

std::string Narrow(const char16_t* text) { return eventtest::Narrow(text); }

// Puts the listed buttons at (0, 0) and the others far away.
void Stack(Twistrix& game, std::initializer_list<int32_t> stacked) {
    // All buttons are moved away first, so that a click at (0, 0) can reach just the listed ones,
    // whatever an earlier call stacked there.
    for (auto& button : game.m_Buttons) button->m_vPos = {-1000.0f, -1000.0f, 0.0f};
    for (int32_t i : stacked) game.m_Buttons[i]->m_vPos = {0.0f, 0.0f, 0.0f};
}

// Pins the puzzle's outward contract: names, flags, property positions and the types a setter
// accepts. The expected counts and indexes depend on the whole property list, so adding or moving
// a property shifts them.
TEST(Twistrix, TheFactoryMakesThePuzzleWithItsPropertyBlock) {
    const auto* entry = CGLevelObject::Kinds().Find(kKind);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(Narrow(entry->name), "Game Twistrix");
    MiniGameDriver play(kKind);
    ASSERT_TRUE(play);
    EXPECT_EQ(Narrow(play->GetName()), "mg_twistrix_");
    EXPECT_EQ(play->m_nFlags, 0x60000006u);
    EXPECT_EQ(play->m_nAvailableFlags, 0x780000C7u);
    EXPECT_EQ(play->GetPropertyCount(), 66);
    EXPECT_EQ(Narrow(play->GetPropertyName(42)), "Game Twistrix");
    EXPECT_EQ(Narrow(play->GetPropertyName(54)), "m_nLastVisibleTile");
    EXPECT_EQ(Narrow(play->GetPropertyName(62)), "m_arrBallType");
    EXPECT_EQ(Narrow(play->GetPropertyName(65)), "__Game Twistrix");
    EXPECT_EQ(play->GetPropertyClassID(u"m_pGeomCenter"), 0x300);
    EXPECT_EQ(play->GetPropertyClassID(u"m_pBtnUp"), 0);
    EXPECT_TRUE(play.Set(u"m_strSndMoveFilename", kv3test::FileValue(u"move.ogg"))) << "taken though not listed";
    EXPECT_EQ(play->GetPropertyType(u"m_strSndMoveFilename"), 0);
    EXPECT_FALSE(play.Set(u"m_strSndMoveFilename", kv3test::IntValue(1)));
    // GetLength counts UTF-16 units, so doubling it gives bytes: 71 characters make 142.
    EXPECT_EQ(play.Get(u"m_strSndMoveFilename").m_strFilter.GetLength() * 2, 142);
    EXPECT_FALSE(play.Set(u"m_nRows", kv3test::IntValue(100000)));
    EXPECT_EQ(play.AddElement(u"m_arrBallType"), 0);
    CEditParamValue value;
    ASSERT_TRUE(play->GetArrayElement(u"m_arrBallType", 0, value));
    // The array hands out its entry as an object reference, so what is set through ball changes
    // the puzzle's own entry; the ID 7 set below is later read from m_arrBallType.
    kv3test::Counted<CEditParams> ball(value.GetObjectRef());
    EXPECT_EQ(ball->GetPropertyCount(), 5);
    EXPECT_EQ(ball->Clone(), nullptr);
    EXPECT_EQ(ball->GetPropertyClassID(u"m_pGeomOver"), 0x300);
    EXPECT_FALSE(ball->SetProperty(u"m_nID", kv3test::FloatValue(1.0f)));
    EXPECT_TRUE(ball->SetProperty(u"m_nID", kv3test::IntValue(7)));
    // Inserting puts a new entry before the index; past the end is refused.
    EXPECT_TRUE(play->InsertNewArrayElement(u"m_arrBallType", 0));
    // The array holds two entries by now, so index 3 lies beyond the end. The size check after it
    // shows that the refused call added nothing, and the ID 7 at index 1 shows that the older
    // entry moved up by one.
    EXPECT_FALSE(play->InsertNewArrayElement(u"m_arrBallType", 3));
    EXPECT_EQ(play->GetArraySize(u"m_arrBallType"), 2);
    EXPECT_EQ(Of(play).m_arrBallType.GetItems()[1]->m_nID, 7);
    EXPECT_EQ(Of(play).m_arrBallType.GetItems()[0]->m_nID, 0);
    testing_support::EditParamsConformanceOptions options;
    // These properties are left out of the set-and-read-back part of the shared check. The ball
    // entry further down is checked with no such exceptions.
    options.skipRoundTrip = {u"m_btnInit",  u"m_btnSkip", u"m_pBtnLeft",      u"m_pBtnRight",       u"m_pBtnUp",
                             u"m_pBtnDown", u"m_nRows",   u"m_pBtnRotateCW",  u"m_pBtnRotateCCW",   u"m_nCols"};
    options.unknownCaptionIsName = true;
    testing_support::ExpectEditParamsConformance(*play.get(), options);
    testing_support::EditParamsConformanceOptions plain;
    plain.unknownCaptionIsName = true;
    testing_support::ExpectEditParamsConformance(*ball, plain);
}

// Checks the curve a ball runs along: t = 0 is the first cell of the track and t = 1 the last
// visible one. In the horizontal orientation a track is a column, in the vertical one a row.
TEST(Twistrix, TrackPointsFollowTheBezierFormula) {
    MiniGameDriver play = Board(4, 3, {});
    Twistrix& game = Of(play);
    // tx = ty = 50, b = 25, hw = 150, hh = 200.
    struct Case {
        bool vertical;
        int32_t track;
        float t;
        CGVector2 expected;
    };
    // Quadratic Bezier with end points a and c and control point b. The formula is not clamped: at
    // t = 1.5 the weights are 0.25, -1.5 and 2.25, which takes column 0 from y = 50 at row 2 on to
    // y = 150, the place of row 3, with x bent out to -137.5.
    const auto bezier = [](CGVector2 a, CGVector2 b, CGVector2 c, float t) {
        const float u = 1.0f - t;
        return CGVector2{u * u * a.x + 2 * t * u * b.x + t * t * c.x, u * u * a.y + 2 * t * u * b.y + t * t * c.y};
    };
    const Case cases[] = {
        {false, 0, 0.0f, {-100.0f, -150.0f}},
        {false, 1, 1.0f, {0.0f, 50.0f}},
        {false, 2, 0.5f, bezier({100.0f, -150.0f}, {125.0f, -50.0f}, {100.0f, 50.0f}, 0.5f)},
        {false, 0, 1.5f, bezier({-100.0f, -150.0f}, {-75.0f, -50.0f}, {-100.0f, 50.0f}, 1.5f)},
        {true, 0, 0.0f, {-100.0f, -150.0f}},
        {true, 3, 0.25f, bezier({-100.0f, 150.0f}, {0.0f, 175.0f}, {100.0f, 150.0f}, 0.25f)},
    };
    for (const Case& c : cases) {
        // The same board serves both orientations, so TrackPoint has to read the flag on each call
        // and not rely on points worked out when the board was built.
        game.m_blVerticalOrientation = c.vertical;
        const CGVector2 p = game.TrackPoint(c.track, c.t);
        EXPECT_NEAR(p.x, c.expected.x, 1e-3f) << c.track << " " << c.t;
        EXPECT_NEAR(p.y, c.expected.y, 1e-3f) << c.track << " " << c.t;
    }
}

// An upward turn moves each ball one row up and the top one to the last row: 1 2 3 1 becomes 2 3 1
// 1, then 3 1 1 2, then 1 1 2 3, then 1 2 3 1 again. Row 3 lies below the last visible row 2 but
// takes part in the turn, so four rows need four turns.
TEST(Twistrix, FourTurnsUpReturnAColumnThroughItsHiddenRow) {
    MiniGameDriver play = Board(4, 1, {1, 2, 3, 1});
    Twistrix& game = Of(play);
    EXPECT_EQ(game.LastVisible(), 2);
    std::vector<std::vector<int32_t>> seen;
    for (int32_t i = 0; i < 4; ++i) {
        game.TurnColumn(0, true);
        // Read before stepping, because the kinds change inside TurnColumn; the ten updates after
        // it only let the glide run out before the next turn.
        seen.push_back(Balls(play));
        play.Step(0.1f, 10);
    }
    EXPECT_EQ(seen[0], (std::vector<int32_t>{2, 3, 1, 1}));
    EXPECT_EQ(seen[2], (std::vector<int32_t>{1, 1, 2, 3}));
    EXPECT_EQ(seen[3], (std::vector<int32_t>{1, 2, 3, 1}));
    // The last visible tile is clamped to the track: with two rows it is 1.
    MiniGameDriver two = Board(2, 1, {1, 2});
    EXPECT_EQ(Of(two).LastVisible(), 1);
    Of(two).TurnColumn(0, false);
    // A downward turn starts its balls at a negative offset. It is half a track here too, although
    // the clamped last visible row is 1.
    EXPECT_FLOAT_EQ(Of(two).m_arrCells[1].m_fScroll, -0.5f);
}

// Both animations are counted in updates: a glide offset of 0.5 falls by 0.05 per update, and a
// slide of 100 is covered in steps of 20.
TEST(Twistrix, VisibleBallsGlideOverTenUpdatesAndSlidesTakeFive) {
    MiniGameDriver play = Board(3, 2, {1, 0, 2, 3, 3, 1});
    Twistrix& game = Of(play);
    game.TurnColumn(0, true);
    // Column 0 of a two-column board sits at indexes 0, 2 and 4. A ball that has just moved up
    // starts half a track further on, at its old place, and glides back to offset 0.
    for (int32_t r = 0; r < 3; ++r) EXPECT_FLOAT_EQ(game.m_arrCells[r * 2].m_fScroll, 0.5f);
    for (int32_t i = 1; i <= 10; ++i) {
        play.Step(0.016f);
        const float left = game.m_arrCells[0].m_fScroll;
        EXPECT_NEAR(left, 0.5f - 0.05f * static_cast<float>(i), 1e-5f) << i;
    }
    // Compared exactly, unlike the steps above: repeated subtraction of 0.05 could leave a small
    // remainder, so the last update has to end on a true zero.
    EXPECT_EQ(game.m_arrCells[0].m_fScroll, 0.0f);
    const CGVector2 home = game.CellPoint(0, 0);
    EXPECT_NEAR(game.m_arrCells[0].m_vPos.y, home.y, 1e-3f);
    // Row 0 is now [2, 0]: the 2 slides right into the gap in five updates of 20 (0.4 tx).
    ASSERT_EQ(Balls(play)[0], 2);
    HoverAndClick(play, 0, 0, Twistrix::kRight);
    EXPECT_FLOAT_EQ(game.m_arrCells[0].m_fSlide, 100.0f);
    const float x0 = game.m_arrCells[0].m_vPos.x;
    for (int32_t i = 1; i <= 4; ++i) {
        play.Step(0.016f);
        EXPECT_FLOAT_EQ(game.m_arrCells[0].m_vPos.x, x0 + 20.0f * static_cast<float>(i));
        EXPECT_EQ(play->m_nFlags & Twistrix::kWantUI, 0u) << "no clicks while a ball slides";
    }
    play->SetFlags(EGLevObjFlags_AutoLogic, 0);  // a flag the scene logic sets meanwhile
    // The fifth update ends the slide: the ball now counts in column 1 and clicks are wanted
    // again. The flag set just before must survive, so ending a slide may only add its own bit and
    // must not put back flags remembered from the start.
    play.Step(0.016f);
    EXPECT_EQ(Balls(play)[0], 0);
    EXPECT_EQ(Balls(play)[1], 2);
    EXPECT_EQ(play->m_nFlags & (Twistrix::kWantUI | EGLevObjFlags_AutoLogic),
              Twistrix::kWantUI | EGLevObjFlags_AutoLogic);
}

// Several buttons can lie under one point, and a single click runs each of them in a fixed order,
// so later buttons see the board and selection the earlier ones left.
TEST(Twistrix, EveryClickingButtonActsInItsOrder) {
    MiniGameDriver play = Board(3, 2, {1, 2, 3, 1, 2, 3});
    Twistrix& game = Of(play);
    const CGVector2 at = game.CellPoint(1, 1);
    // All six under the point: clockwise and counter-clockwise cancel and
    // drop the selection, so the arrows after them find none.
    play.MoveTo(at.x, at.y);
    ASSERT_EQ(game.m_nSelCol, 1);
    Stack(game, {Twistrix::kRotateCW, Twistrix::kRotateCCW, Twistrix::kLeft, Twistrix::kRight, Twistrix::kUp,
                 Twistrix::kDown});
    play.Click(0.0f, 0.0f);
    EXPECT_EQ(Balls(play), (std::vector<int32_t>{1, 2, 3, 1, 2, 3}));
    EXPECT_EQ(game.m_nSelCol, -1);
    // Up alone turns the hovered column.
    play.Step(0.016f, 10);
    // The hover is repeated because the click above cleared the selection, and without one an
    // arrow has no column to turn. Column 1 then goes from 2, 1, 3 to 1, 3, 2.
    play.MoveTo(at.x, at.y);
    Stack(game, {Twistrix::kUp});
    play.Click(0.0f, 0.0f);
    EXPECT_EQ(Balls(play), (std::vector<int32_t>{1, 1, 3, 3, 2, 2}));
    EXPECT_EQ(game.m_nSelRow, -1);
    // Up then down: both act, down last (its glide offsets stay).
    MiniGameDriver both = Board(3, 2, {1, 2, 3, 1, 2, 3});
    Twistrix& other = Of(both);
    both.MoveTo(at.x, at.y);
    Stack(other, {Twistrix::kUp, Twistrix::kDown});
    both.Click(0.0f, 0.0f);
    EXPECT_EQ(Balls(both), (std::vector<int32_t>{1, 2, 3, 1, 2, 3}));
    EXPECT_FLOAT_EQ(other.m_arrCells[1].m_fScroll, -0.5f);
}

// The board is solved when the cells of each row are equal, with a gap compared like any other
// kind: rows 0 0 and 1 1 win, while 0 1 fails beside 1 1. Two rows of the same kind win as well.
TEST(Twistrix, AGapCountsAsABallInTheWinTest) {
    struct Case {
        std::vector<int32_t> kinds;
        bool solved;
    };
    const Case cases[] = {
        {{0, 0, 1, 1}, true},
        {{0, 1, 1, 1}, false},
        {{2, 2, 2, 2}, true},
    };
    for (const Case& c : cases) {
        MiniGameDriver play = Board(2, 2, c.kinds);
        // Completion is looked for in an update, so a board that starts out solved needs one step
        // before it reports it.
        play.Step(0.016f);
        EXPECT_EQ(play.Completed(), c.solved);
    }
}

TEST(Twistrix, TheVerticalOrientationMovesAtOnce) {
    MiniGameDriver play = Board(2, 3, {1, 2, 3, 0, 1, 1}, true);
    Twistrix& game = Of(play);
    // In this orientation the rows are the tracks: 1 2 3 becomes 2 3 1 and 0 1 1 becomes 1 1 0. No
    // offset is left behind, so the next click needs no updates in between.
    game.RotateAll(true);
    EXPECT_EQ(Balls(play), (std::vector<int32_t>{2, 3, 1, 1, 1, 0}));
    EXPECT_EQ(game.m_arrCells[0].m_fScroll, 0.0f);
    // Up from (1, 2) meets a ball above; down from (0, 2) meets the gap below.
    HoverAndClick(play, 1, 2, Twistrix::kUp);
    EXPECT_EQ(Balls(play), (std::vector<int32_t>{2, 3, 1, 1, 1, 0})) << "the cell above holds a ball";
    HoverAndClick(play, 0, 2, Twistrix::kDown);
    EXPECT_EQ(Balls(play), (std::vector<int32_t>{2, 3, 0, 1, 1, 1})) << "swapped at once";
}

// In edit mode a press writes the chosen kind to both m_nKind and m_nBall of the cell under the
// point; a press that hits no cell leaves the board alone.
TEST(Twistrix, EditClicksPaintTheBallUnderThePoint) {
    MiniGameDriver play = Board(3, 2, {1, 2, 3, 1, 2, 3});
    Twistrix& game = Of(play);
    play.Set(u"m_blEditMode", kv3test::BoolValue(true));
    play.Set(u"m_nEditElementIndex", kv3test::IntValue(3));
    const CGVector2 at = game.CellPoint(0, 1);
    play.PressAt(at.x, at.y);
    EXPECT_EQ(game.m_arrCells[1].m_nKind, 3);
    EXPECT_EQ(game.m_arrCells[1].m_nBall, 3);
    play.PressAt(1000.0f, 1000.0f);
    EXPECT_EQ(Balls(play), (std::vector<int32_t>{1, 3, 3, 1, 2, 3})) << "nothing under the point";
    EXPECT_FALSE(play->OnMouseLBtnUp(at.x, at.y, 0)) << "releases are ignored while editing";
}

TEST(Twistrix, PlayThroughAndSkip) {
    // Two columns by three rows: column 0 holds 1, 2, 3 and column 1 holds 3, 1, 2.
    MiniGameDriver play = Board(3, 2, {1, 3, 2, 1, 3, 2});
    play.NewGame(1);
    // Column 1 turns from 3, 1, 2 to 1, 2, 3 and so matches column 0. The kinds are right at once,
    // but the win waits for the tenth update, when the glide ends.
    HoverAndClick(play, 1, 1, Twistrix::kUp);
    EXPECT_EQ(Balls(play), (std::vector<int32_t>{1, 1, 2, 2, 3, 3}));
    play.Step(0.016f, 9);
    EXPECT_FALSE(play.Completed()) << "still gliding";
    play.Step(0.016f);
    EXPECT_TRUE(play.Completed());
    EXPECT_FALSE(play.MoveTo(0.0f, 0.0f)) << "input is ignored once solved";

    MiniGameDriver skipped = Board(3, 2, {1, 3, 2, 1, 3, 2});
    skipped.NewGame(1);
    EXPECT_TRUE(skipped.CommandText(u"Skip_Btn"));
    EXPECT_TRUE(skipped.Completed());
    EXPECT_EQ(Balls(skipped), (std::vector<int32_t>{1, 3, 2, 1, 3, 2})) << "skip leaves the balls";
    EXPECT_TRUE(skipped.CommandText(u"reset"));
    EXPECT_TRUE(skipped.Completed()) << "refused while solved";
    // The init button still works on a solved puzzle and clears its completion, whereas the
    // "reset" command above leaves it completed.
    EXPECT_TRUE(skipped.Button(u"m_btnInit"));
    EXPECT_EQ(skipped.CompletionBits(), 0u);
}

// Gives the record and state tests a board with more than default content: a geometry, a sound
// name, an edit colour and a turned column. The turn makes the rows 1 2, 2 3 and 3 1, so the board
// stays unsolved, and ten updates bring its offsets back to zero.
MiniGameDriver Designed() {
    MiniGameDriver play = Board(3, 2, {1, 3, 2, 1, 3, 2});
    kv3test::Counted<CGExpSimpleGeometryR> look = kv3test::QuadGeometry({-5.0f, -5.0f, 5.0f, 5.0f, 0.0f});
    play.Set(u"m_pGeomCenter", kv3test::ObjectValue(look.get()));
    play.Set(u"m_strSndMoveFilename", kv3test::FileValue(u"move.ogg"));
    CEditParamValue color;
    color.SetColor({0.5f, 0.25f, 1.0f, 1.0f});
    play.SetElement(u"m_arrBallType", 2, u"m_nEditColor", color);
    Of(play).TurnColumn(1, false);
    play.Step(0.016f, 10);
    return play;
}

TEST(TwistrixRecords, TheRecordRoundTripsAndEveryCutFails) {
    MiniGameDriver play = Designed();
    // Both values differ from what a freshly read puzzle holds, 2 and 0, so the checks below can
    // tell a value that was not stored from one that was.
    play.Set(u"m_nLastVisibleTile", kv3test::IntValue(1));
    play.Set(u"m_nEditElementIndex", kv3test::IntValue(2));
    const std::vector<uint8_t> bytes = play.Record();
    MiniGameDriver back = MiniGameDriver::FromRecord(bytes, kv3test::DevicelessRenderer());
    ASSERT_TRUE(back);
    EXPECT_EQ(back.Record(), bytes);
    EXPECT_EQ(Balls(back), Balls(play));
    EXPECT_EQ(Of(back).m_arrBallType.GetCount(), 4);
    EXPECT_EQ(Of(back).m_nLastVisibleTile, 2) << "in no record";
    EXPECT_EQ(Of(back).m_nEditElementIndex, 0) << "in no record";
    EXPECT_EQ(Of(back).m_arrCells[1].m_fScroll, 0.0f);
    // A shortened record counts as failed when CreateFromFile returns no object.
    testing_support::ExpectEveryTruncationFails(bytes, [](CGFile& file) {
        kv3test::Counted<CGLevelObject> object(CGLevelObject::CreateFromFile(&file, nullptr, nullptr, false));
        return static_cast<bool>(object);
    });
}

TEST(TwistrixRecords, TheStateGoesToTwoStreamsWithoutTheSolvedFlag) {
    MiniGameDriver play = Designed();
    play->m_nStatePos = 0;
    kv3test::ExpectGameStateChecks(play, kKind, kv3test::DevicelessRenderer());
    // A solved puzzle restores unsolved and completes again at the next update.
    MiniGameDriver solved = Board(2, 2, {1, 1, 2, 2});
    solved.Step(0.016f);
    ASSERT_TRUE(Of(solved).m_blSolved);
    const testing_support::StateBytes again = testing_support::StateRecordBytes(
        [&](CGFile& state, CGFile& second) { return solved->SaveState(&state, &second); });
    CGMemFile state(256, eventtest::kReadWrite);
    CGMemFile second(256, eventtest::kReadWrite);
    testing_support::RecordKitFill(state, again.first, again.first.size());
    testing_support::RecordKitFill(second, again.second, again.second.size());
    int32_t kind = 0;
    // The state stream begins with the four-byte kind, which has to be read off first because
    // LoadState carries on after it.
    state.Read(&kind, 4);
    MiniGameDriver copy(kKind);
    ASSERT_TRUE(copy->LoadState(&state, &second, kv3test::DevicelessRenderer(), nullptr, false));
    EXPECT_FALSE(Of(copy).m_blSolved);
    // The balls come back in their winning places, so one update is enough to find the win again.
    copy.Step(0.016f);
    EXPECT_TRUE(Of(copy).m_blSolved);
}

}  // namespace
}  // namespace KV3::twistrixtest
