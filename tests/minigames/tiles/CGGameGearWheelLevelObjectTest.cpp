// The gear train: meshing, snapping, the driver, the chain, layout, the
// mouse in play and in the editing modes, records and saved state.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "minigames/tiles/CGGameGearWheelLevelObject.h"
#include "scene/CGCmdEvent.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/minigames/tiles/GeometryGameTestSupport.h"
#include "tests/support/OwnRecordKit.h"

namespace KV3 {
namespace {

using geomgame::As;
using geomgame::Held;
using Game = CGGameGearWheelLevelObject;

class GearTest : public geomgame::GeometryGameTest {
protected:
    // A game at (100, 100) with the board's corner at (110, 120), module 10.
    Held<Game> Train() {
        // The position and the board's corner add up to 110 across and 120 down. The two sums
        // differ, so swapping x and y in a conversion would show. Module 10 makes the meshing
        // distance of two wheels five times the sum of their teeth.
        Held<Game> game(new Game());
        game->SetPosition({100.0f, 100.0f, 0.0f});
        game->m_rcGame = {10.0f, 20.0f, 410.0f, 420.0f, 0.0f};
        game->m_fModule = 10.0f;
        return game;
    }
    // Appends a wheel 20 wide centred on its point.
    CGGearWheel* AddWheel(Game& game, int32_t teeth, CGVector3 axis, bool drag, CGVector3 aside = {}) {
        // A fixed wheel rests on its axis and ignores the aside point, while a movable one starts
        // aside. The returned pointer is borrowed: the local holder is gone on return, and the
        // wheel lives on through the game's array.
        Held<CGGearWheel> wheel(new CGGearWheel());
        wheel->m_pGeometry.Assign(Quad(u"wheel", -10.0f, -10.0f, 10.0f, 10.0f).get());
        wheel->m_nTooth = teeth;
        wheel->m_vAxisPos = axis;
        wheel->m_vDefPos = drag ? aside : axis;
        wheel->m_vCurPos = wheel->m_vDefPos;
        wheel->m_blDrag = drag;
        game.m_arrWheels.Add(wheel.get());
        return wheel.get();
    }
    // A driver of 12 teeth fixed at (0, 0) and a movable 24-tooth wheel
    // that belongs at (180, 0) and lies aside at (0, 300).
    Held<Game> TwoWheels() {
        Held<Game> game = Train();
        AddWheel(*game, 12, {}, false);
        AddWheel(*game, 24, {180.0f, 0.0f, 0.0f}, true, {0.0f, 300.0f, 0.0f});
        // Reset makes one axis per wheel, in the order of the wheels, and seats the fixed ones.
        // Afterwards axis 0 holds wheel 0, and axis 1 is empty because its wheel lies aside.
        game->Reset();
        return game;
    }
    // A point of the parent's space over a board point.
    static float X(float board) { return board + 110.0f; }
    // Tests think in board points while the mouse methods take the parent's, so each press and
    // move goes through X and Y.
    static float Y(float board) { return board + 120.0f; }
    // A game of TwoWheels read back while its movable wheel was carried:
    // it still carries that wheel, and the drop that follows puts it on its
    // axis, completing the train.
    static void ExpectTheCarriedWheelDrops(const Held<CGLevelObject>& read) {
        Game* back = As<Game>(read);
        ASSERT_NE(back, nullptr);
        // The held wheel has to be the loaded game's own second wheel, found again by its place in
        // the list.
        ASSERT_EQ(back->PeekHeldWheel(), back->m_arrWheels.GetItems()[1]);
        // The move comes first because it is what carries the wheel; the press then drops it where
        // it is. A carried wheel is put down by a second press, not by a release.
        back->OnMouseMove(X(180.0f), Y(0.0f), 0);
        back->OnMouseLBtnDown(X(180.0f), Y(0.0f), 0);
        EXPECT_TRUE(back->m_blSolved);
    }
};

// Two wheels mesh when their distance is less than 2 away from (teeth + teeth) x module / 2. Here
// that is (12 + 24) x 10 / 2 = 180, so 178.5 and 181.9 pass while 178 and 182, exactly 2 off, do
// not.
TEST_F(GearTest, WheelsMeshWhenTheirDistanceIsWithinTheToleranceOfTheGearRule) {
    struct Case {
        float distance;
        bool meshes;
    };
    const Case cases[] = {{180.0f, true}, {178.5f, true}, {181.9f, true}, {182.0f, false}, {178.0f, false}};
    Held<Game> game = Train();
    CGGearWheel* a = AddWheel(*game, 12, {}, false);
    CGGearWheel* b = AddWheel(*game, 24, {}, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        // The factors 0.6 and 0.8 form a direction of length 1, so the wheels are exactly the
        // wanted distance apart on a slant: 180 gives (108, 144). A test along one axis would miss
        // a rule that forgot the other coordinate.
        b->m_vCurPos = {c.distance * 0.6f, c.distance * 0.8f, 0.0f};
        EXPECT_EQ(game->WheelsMesh(a, b), c.meshes);
    }
    EXPECT_FALSE(game->WheelsMesh(a, nullptr));
}

// The snap distance of 10 is compared for x and y separately and must not be reached. The point
// (9.9, 9.9) snaps to axis 0 although it is 14 away in a straight line, and although axis 1 is
// nearer. At (10, 0) axis 0 just fails and axis 1, 5 off each way, takes the wheel. Depth plays no
// part, as the 7 shows.
TEST_F(GearTest, ADroppedWheelSnapsToTheFirstFreeAxisWithinTheSnapDistance) {
    struct Case {
        CGVector3 at;
        int32_t axis;
    };
    // Axes at (0, 0) and (5, 5); the first is taken when the second is also near.
    const Case cases[] = {
        {{9.9f, 9.9f, 7.0f}, 0}, {{10.0f, 0.0f, 0.0f}, 1}, {{14.9f, 0.0f, 0.0f}, 1},
        {{15.0f, 5.0f, 0.0f}, -1}, {{0.0f, -10.0f, 0.0f}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.at.x) + ", " + std::to_string(c.at.y));
        Held<Game> game = Train();
        // These two wheels are movable and lie aside, so Reset leaves their axes free for the
        // third one to try.
        AddWheel(*game, 12, {}, true, {50.0f, 50.0f, 0.0f});
        AddWheel(*game, 12, {5.0f, 5.0f, 0.0f}, true, {60.0f, 60.0f, 0.0f});
        CGGearWheel* loose = AddWheel(*game, 12, {300.0f, 0.0f, 0.0f}, true, {90.0f, 90.0f, 0.0f});
        game->Reset();
        game->m_arrAxes.GetItems()[2].m_nWheel = 2;
        loose->m_vCurPos = c.at;
        // A hook links the two lists both ways: the wheel stores its axis, and the axis stores the
        // wheel's index, 2 here. The wheel is also moved exactly onto the axis, so its z of 7
        // becomes 0.
        EXPECT_EQ(game->TryHookWheel(*loose), c.axis >= 0);
        EXPECT_EQ(loose->m_nAxis, c.axis);
        // A refused wheel has axis -1, which must not be used as an index into the axes.
        if (c.axis < 0) continue;
        EXPECT_EQ(game->m_arrAxes.GetItems()[c.axis].m_nWheel, 2);
        EXPECT_EQ(loose->m_vCurPos, game->m_arrAxes.GetItems()[c.axis].m_vAxis);
    }
}

// A meshed wheel's angle is the driver's angle x driver teeth / own teeth, with the sign
// alternating along the chain. After a turn of 1.0 by the 12-tooth driver, 24 teeth give -0.5 and
// 6 teeth give 2.0. A wheel of 0 teeth gets 0 instead of a division by zero, and an unmeshed one
// keeps its 0.7.
TEST_F(GearTest, TheDriverTurnsTheMeshedChainAtTheGearRatio) {
    Held<Game> game = Train();
    struct Wheel {
        int32_t teeth;
        int32_t axis;
        bool meshed;
        float expected;
    };
    const Wheel wheels[] = {
        {12, 0, true, 1.0f}, {24, 1, true, -0.5f}, {6, 2, true, 2.0f}, {0, 3, true, 0.0f}, {24, 4, false, 0.7f},
    };
    for (const Wheel& w : wheels) {
        CGGearWheel* wheel = AddWheel(*game, w.teeth, {}, false);
        wheel->m_nAxis = w.axis;
        wheel->m_blMeshed = w.meshed;
        // Starting each wheel at 0.7 shows that the angle is replaced, not added to: the second
        // wheel ends at -0.5 and not at 0.2.
        wheel->m_fCurAngle = 0.7f;
    }
    // The driver is the exception, as its own angle does accumulate. From 0 a turn of 1.0 leaves
    // it at 1.0, the figure the other wheels follow.
    game->m_arrWheels.GetItems()[0]->m_fCurAngle = 0.0f;
    game->RotateDriver(1.0f);
    for (int32_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(game->m_arrWheels.GetItems()[i]->m_fCurAngle, wheels[i].expected);
    }
}

TEST_F(GearTest, PlayCarriesAMovableWheelOntoItsAxisAndCompletesTheChain) {
    Held<Game> game = TwoWheels();
    EXPECT_FALSE(game->m_blSolved);
    // The result says that a wheel lies under the mouse, not that one was picked up; PeekHeldWheel
    // tells the difference.
    EXPECT_TRUE(game->OnMouseLBtnDown(X(0.0f), Y(0.0f), 0)) << "a fixed wheel is found";
    EXPECT_EQ(game->PeekHeldWheel(), nullptr) << "but not taken";
    EXPECT_FALSE(game->OnMouseLBtnDown(X(200.0f), Y(200.0f), 0)) << "nothing there";

    CGGearWheel* wheel = game->m_arrWheels.GetItems()[1];
    EXPECT_TRUE(game->OnMouseLBtnDown(X(0.0f), Y(300.0f), 0));
    ASSERT_EQ(game->PeekHeldWheel(), wheel);
    // The press was on the wheel's centre, so the wheel follows with no offset. The point is 8 and
    // 5 away from the axis at (180, 0), inside the snap distance of 10 but clearly not on it.
    game->OnMouseMove(X(172.0f), Y(5.0f), 0);
    EXPECT_EQ(wheel->m_vCurPos, (CGVector3{172.0f, 5.0f, 0.0f})) << "the wheel follows the mouse";
    // The second press drops the wheel. Snapping to (180, 0) puts it exactly 180 from the driver,
    // so the two mesh, the chain is complete and the solved bits go up, in this one call.
    EXPECT_TRUE(game->OnMouseLBtnDown(X(172.0f), Y(5.0f), 0));
    EXPECT_EQ(game->PeekHeldWheel(), nullptr);
    EXPECT_EQ(wheel->m_nAxis, 1);
    EXPECT_EQ(wheel->m_vCurPos, (CGVector3{180.0f, 0.0f, 0.0f}));
    EXPECT_TRUE(game->m_blSolved);
    EXPECT_TRUE(wheel->m_blMeshed);
    EXPECT_EQ(game->m_nFlags & 0xC1u, 0xC1u);
    EXPECT_FALSE(game->CapturesMouse());
    // The point is right on the seated wheel, so it is the solved state that turns the press away,
    // not an empty spot.
    EXPECT_FALSE(game->OnMouseLBtnDown(X(180.0f), Y(0.0f), 0)) << "a complete train takes no press";
    // The driver turns one radian a second: half a second gives 0.5, and the wheel with twice the
    // teeth goes half as far the other way, -0.25.
    game->Update(1, 0.5f);
    EXPECT_FLOAT_EQ(game->m_arrWheels.GetItems()[0]->m_fCurAngle, 0.5f);
    EXPECT_FLOAT_EQ(wheel->m_fCurAngle, -0.25f) << "the wheels keep turning";
}

TEST_F(GearTest, LiftingFreesTheAxisAndAFailedDropOrLeavingGoesBackAside) {
    Held<Game> game = TwoWheels();
    CGGearWheel* wheel = game->m_arrWheels.GetItems()[1];
    game->OnMouseLBtnDown(X(0.0f), Y(300.0f), 0);
    game->OnMouseMove(X(180.0f), Y(0.0f), 0);
    game->OnMouseLBtnDown(X(180.0f), Y(0.0f), 0);
    ASSERT_TRUE(game->m_blSolved);

    // A second train whose wheel is lifted off its axis again.
    Held<Game> open = TwoWheels();
    CGGearWheel* lifted = open->m_arrWheels.GetItems()[1];
    open->OnMouseLBtnDown(X(0.0f), Y(300.0f), 0);
    open->OnMouseMove(X(180.0f), Y(0.0f), 0);
    open->OnMouseLBtnDown(X(180.0f), Y(0.0f), 0);
    // Cleared by hand, because a solved train takes no press and the wheel could not be lifted off
    // again.
    open->m_blSolved = false;
    // Lifting undoes both sides of the link, the axis's wheel and the wheel's axis, and takes the
    // wheel out of mesh. Leaving the axis marked as taken would stop any later drop there.
    open->OnMouseLBtnDown(X(180.0f), Y(0.0f), 0);
    EXPECT_EQ(open->PeekHeldWheel(), lifted);
    EXPECT_EQ(open->m_arrAxes.GetItems()[1].m_nWheel, -1) << "its axis is free";
    EXPECT_EQ(lifted->m_nAxis, -1);
    EXPECT_FALSE(lifted->m_blMeshed);
    EXPECT_FALSE(open->m_blSolved);
    open->OnMouseMove(X(300.0f), Y(300.0f), 0);
    // The drop point is 120 from the nearest axis in x and 300 in y, so nothing hooks and the
    // wheel returns to its default place at (0, 300), where the next press finds it.
    open->OnMouseLBtnDown(X(300.0f), Y(300.0f), 0);
    EXPECT_EQ(lifted->m_vCurPos, lifted->m_vDefPos) << "a drop far from any axis goes back aside";

    open->OnMouseLBtnDown(X(0.0f), Y(300.0f), 0);
    open->OnMouseMove(X(150.0f), Y(150.0f), 0);
    // Leaving with a wheel in hand puts it aside just like a failed drop, without trying to hook
    // it. The coordinates passed are (0, 0) and not where the wheel was, and the result is the
    // same.
    EXPECT_TRUE(open->OnMouseLeave(0.0f, 0.0f, 0));
    EXPECT_EQ(open->PeekHeldWheel(), nullptr);
    EXPECT_EQ(lifted->m_vCurPos, lifted->m_vDefPos);
    // The first game's wheel is still seated: handling the second train did not touch it.
    EXPECT_EQ(wheel->m_nAxis, 1);
}

TEST_F(GearTest, AnEmptyFirstAxisNeverCompletesAndSkipMeshesEverything) {
    Held<Game> game = Train();
    // The wheel of the first axis is movable and lies aside, so there is no driver for a chain to
    // start from. The seated 24-tooth wheel cannot complete the train alone.
    AddWheel(*game, 12, {}, true, {0.0f, 300.0f, 0.0f});
    AddWheel(*game, 24, {180.0f, 0.0f, 0.0f}, false);
    game->Reset();
    EXPECT_FALSE(game->m_blSolved);
    EXPECT_EQ(game->m_nFlags & 0xC1u, 0u);

    Held<CGCmdStringEvent> skip(new CGCmdStringEvent());
    skip->m_strCmdID.Assign(u"skip_btn");
    // The skip puts each wheel on its axis point and marks it meshed without filling in the axes.
    // After a skip, then, an axis holding -1 does not mean that its wheel is elsewhere.
    game->ExecuteEvent(skip.get());
    EXPECT_TRUE(game->m_blSolved);
    EXPECT_EQ(game->m_nFlags & 0xC1u, 0xC1u);
    for (CGGearWheel* wheel : game->m_arrWheels) {
        EXPECT_TRUE(wheel->m_blMeshed);
        EXPECT_EQ(wheel->m_vCurPos, wheel->m_vAxisPos);
    }
    EXPECT_EQ(game->m_arrAxes.GetItems()[0].m_nWheel, -1) << "the axes are not changed";
}

// The first wheel stays put and each next one is placed from its predecessor, at half the sum of
// their teeth times the module. From x = 5, 12 and 0 teeth give 60, hence 65; 0 and 24 give 120,
// hence 185. The y and z of the first wheel are passed along.
TEST_F(GearTest, RecalcPositionsLaysTheWheelsOutAsAMeshingChain) {
    Held<Game> game = Train();
    CGGearWheel* first = AddWheel(*game, 12, {5.0f, 6.0f, 1.0f}, false);
    CGGearWheel* second = AddWheel(*game, 0, {}, false);
    CGGearWheel* third = AddWheel(*game, 24, {}, false);
    game->RecalcPositions();
    EXPECT_EQ(second->m_vAxisPos, (CGVector3{65.0f, 6.0f, 1.0f})) << "0 teeth: prev teeth x module / 2";
    EXPECT_EQ(third->m_vCurPos, (CGVector3{185.0f, 6.0f, 1.0f}));
    // A wheel's current angle is the direction in which its successor is laid. A quarter turn
    // moves the second wheel from 60 to the right of the first to 60 further along y, at (5, 66).
    first->m_fCurAngle = Game::kPi / 2.0f;
    game->RecalcPositions();
    EXPECT_NEAR(second->m_vAxisPos.x, 5.0f, 1e-4f);
    EXPECT_NEAR(second->m_vAxisPos.y, 66.0f, 1e-4f);
}

TEST_F(GearTest, EditingModesMoveAndTurnThePickedWheel) {
    Held<Game> game = Train();
    AddWheel(*game, 12, {}, false);
    AddWheel(*game, 24, {}, true, {0.0f, 300.0f, 0.0f});
    CGGearWheel* last = AddWheel(*game, 12, {}, false);
    // Lays the axes at x = 0, 180 and 360, since each neighbouring pair has 36 teeth and so a
    // distance of 180.
    game->RecalcPositions();
    CEditParamValue mode;

    mode.SetInt(Game::kSetAxisPos);
    ASSERT_TRUE(game->SetProperty(u"m_nMode", mode));
    EXPECT_TRUE(game->OnMouseLBtnDown(X(0.0f), Y(0.0f), 0));
    // While editing, 50 units of mouse travel make one radian. Turning the first wheel in this
    // mode swings the chain around it, so the second axis moves to 180 x (cos 1, sin 1).
    game->OnMouseMove(X(50.0f), Y(0.0f), 0);
    game->OnMouseLBtnUp(X(50.0f), Y(0.0f), 0);
    EXPECT_EQ(game->PeekHeldWheel(), nullptr) << "editing is press, drag, release";
    EXPECT_FLOAT_EQ(game->m_arrWheels.GetItems()[0]->m_fCurAngle, 1.0f);
    EXPECT_FLOAT_EQ(game->m_arrWheels.GetItems()[0]->m_fDefAngle, 1.0f);
    EXPECT_NEAR(game->m_arrWheels.GetItems()[1]->m_vAxisPos.x, 180.0f * std::cos(1.0f), 1e-3f);
    EXPECT_NEAR(game->m_arrWheels.GetItems()[1]->m_vAxisPos.y, 180.0f * std::sin(1.0f), 1e-3f);

    mode.SetInt(Game::kSetDefaultAngle);
    ASSERT_TRUE(game->SetProperty(u"m_nMode", mode));
    // Read only now, because the turn above has shifted the axes further down the chain. The press
    // has to hit the wheel where it stands at present.
    const CGVector3 lastAxis = last->m_vAxisPos;
    game->OnMouseLBtnDown(X(lastAxis.x), Y(lastAxis.y), 0);
    // The step (-30, -40) is 50 long, hence one radian, and its negative x makes it a turn back.
    game->OnMouseMove(X(lastAxis.x - 30.0f), Y(lastAxis.y - 40.0f), 0);
    // The release point is far from the last move yet the angle stays -1, so a release just ends
    // the drag and adds no travel of its own.
    game->OnMouseLBtnUp(0.0f, 0.0f, 0);
    EXPECT_FLOAT_EQ(last->m_fDefAngle, -1.0f) << "a step to the left turns back";
    EXPECT_EQ(last->m_vAxisPos, lastAxis) << "only the picked wheel turns";

    mode.SetInt(Game::kSetDefaultPos);
    ASSERT_TRUE(game->SetProperty(u"m_nMode", mode));
    CGGearWheel* aside = game->m_arrWheels.GetItems()[1];
    game->OnMouseLBtnDown(X(0.0f), Y(300.0f), 0);
    // The wheel moves by the mouse's step of (10, 5). In this mode the default place and the
    // current one are changed together, so the wheel already rests where a failed drop will return
    // it.
    game->OnMouseMove(X(10.0f), Y(305.0f), 0);
    game->OnMouseLBtnUp(X(10.0f), Y(305.0f), 0);
    EXPECT_EQ(aside->m_vDefPos, (CGVector3{10.0f, 305.0f, 0.0f}));
    EXPECT_EQ(aside->m_vCurPos, aside->m_vDefPos);
    EXPECT_EQ(game->GetEnumCount(u"m_nMode"), 4);
    EXPECT_EQ(eventtest::Narrow(game->GetEnumNames(u"m_nMode")[0]), "Plaing");
}

TEST_F(GearTest, IndexesOutsideTheListsCountAsNone) {
    Held<Game> game = TwoWheels();
    // With two wheels and two axes the valid indices are 0 and 1. The list tries a negative
    // number, the first index past the end and one far beyond it.
    for (int32_t bad : {-5, 2, 99}) {
        SCOPED_TRACE(bad);
        game->m_arrAxes.GetItems()[0].m_nWheel = bad;
        game->m_arrWheels.GetItems()[1]->m_nAxis = bad;
        game->CheckChain();
        EXPECT_FALSE(game->m_blSolved) << "the first axis holds no wheel";
        // Gives a different frame number on each pass: 95, 102 and 199.
        game->Update(bad + 100, 0.1f);
        EXPECT_TRUE(game->Render(renderer.get()));
        // Taking a wheel normally frees its axis; here its stored axis is out of range, so there
        // is none to free. The leave that follows puts the wheel back at (0, 300) for the next
        // pass.
        EXPECT_TRUE(game->OnMouseLBtnDown(X(0.0f), Y(300.0f), 0));
        game->OnMouseLeave(0.0f, 0.0f, 0);
    }
}

TEST_F(GearTest, LevelRecordRoundTripsAndOlderRecordsKeepTheirGates) {
    Held<Game> game = TwoWheels();
    game->SetName(u"gears");
    game->m_rcAxis = {-2.0f, -2.0f, 2.0f, 2.0f, 0.0f};
    game->m_strAxisTexFilename.Assign(u"axis.png");
    // Turns the driver to 0.25, so the record holds an angle that a freshly made wheel would not
    // have. The driver turns although the train is not complete.
    game->Update(1, 0.25f);
    ExpectRecordHolds(*game);
    Held<CGLevelObject> read = FromRecord(objtest::SaveBytes(*game));
    Game* back = As<Game>(read);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->m_arrWheels.GetCount(), 2);
    ASSERT_EQ(back->m_arrAxes.GetCount(), 2);
    EXPECT_EQ(back->m_arrAxes.GetItems()[0].m_nWheel, 0);
    EXPECT_FLOAT_EQ(back->m_arrWheels.GetItems()[0]->m_fCurAngle, 0.25f);
    EXPECT_TRUE(back->m_arrWheels.GetItems()[0]->m_blMeshed);
    EXPECT_TRUE(back->m_arrWheels.GetItems()[1]->m_blDrag);

    // Version 2: two game rects (the second kept), one wheel entry absent,
    // one wheel whose switches carry bytes past their first, wheel states,
    // no axes, solved.
    Held<CGExpSimpleGeometryR> quad = Quad(u"wheel", -10.0f, -10.0f, 10.0f, 10.0f);
    eventtest::RecordBuilder b;
    Head(b, 27, 2).Str(u"old").Vec({});
    b.Float(1.0f).Float(1.0f).Float(1.0f).Float(1.0f).Float(0.0f).Float(10.0f);
    // This second rect is the one kept; the first, all ones, must be read past without staying in
    // effect.
    b.Float(2.0f).Float(3.0f).Float(4.0f).Float(5.0f).Float(0.0f);
    b.Float(0.0f).Float(0.0f).Float(0.0f).Float(0.0f).Float(0.0f).Str(u"").Float(10.0f).Float(2.0f).Str(u"");
    // Two wheel entries are announced. The word 0 marks the first as absent and 1 opens the
    // second, so the list ends up with one wheel and the later entry moves to index 0.
    b.Int(2).Int(0).Int(1);
    WriteGeometry(b, quad.get());
    // The last word here is the drag switch. 0x100 has a low byte of 0 and reads as false, where a
    // test of the whole word would say true. The meshed switch below, 0x101, has a low byte of 1
    // and reads as true.
    b.Int(12).Vec({1.0f, 2.0f, 0.0f}).Vec({3.0f, 4.0f, 0.0f}).Float(0.5f).Int(0x100);
    b.Float(0.75f).Int(0x101).Int(0).Vec({1.0f, 2.0f, 0.0f});
    b.Int(1);
    Held<CGLevelObject> old = FromRecord(b.Bytes());
    Game* two = As<Game>(old);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->m_rcGame.left, 2.0f) << "the second game rect wins";
    ASSERT_EQ(two->m_arrWheels.GetCount(), 1);
    const CGGearWheel& wheel = *two->m_arrWheels.GetItems()[0];
    EXPECT_FALSE(wheel.m_blDrag) << "only the first byte of the word holds the switch";
    EXPECT_TRUE(wheel.m_blMeshed);
    EXPECT_EQ(wheel.m_fCurAngle, 0.75f);
    EXPECT_EQ(two->m_arrAxes.GetCount(), 0) << "the axes come with the next Init";
    EXPECT_TRUE(two->m_blSolved);
    // Reset builds the axes this version does not store, one for the single wheel that was kept.
    two->Reset();
    EXPECT_EQ(two->m_arrAxes.GetCount(), 1);
}

TEST_F(GearTest, SavedStateWritesEachWheelInBothStreams) {
    Held<Game> game = TwoWheels();
    game->OnMouseLBtnDown(X(0.0f), Y(300.0f), 0);
    game->OnMouseMove(X(180.0f), Y(0.0f), 0);
    game->OnMouseLBtnDown(X(180.0f), Y(0.0f), 0);
    // Saved after the drop, so the state has to bring back the solved flag, the filled axis and
    // the wheel's place on it, along with its geometry.
    Held<CGLevelObject> read = FromState(*game);
    Game* back = As<Game>(read);
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->m_arrWheels.GetCount(), 2);
    EXPECT_TRUE(back->m_blSolved);
    EXPECT_EQ(back->m_arrAxes.GetItems()[1].m_nWheel, 1);
    EXPECT_EQ(back->m_arrWheels.GetItems()[1]->m_vCurPos, (CGVector3{180.0f, 0.0f, 0.0f}));
    EXPECT_NE(back->m_arrWheels.GetItems()[1]->m_pGeometry.Peek(), nullptr);

    const std::vector<uint8_t> bytes =
        testing_support::RecordBytes([&](CGFile& f) { return game->SaveState(&f, nullptr); });
    gamerecords::ExpectCutStatesRefused(bytes, renderer.get());
}

// A state saved while a wheel is carried loads still carrying it, so the
// drop that follows puts it on its axis; a state of version 1 (each word 1,
// nothing after the wheels) reads with no wheel carried.
TEST_F(GearTest, ASavedStateKeepsTheCarriedWheelAndVersionOneStillReads) {
    Held<Game> game = TwoWheels();
    game->OnMouseLBtnDown(X(0.0f), Y(300.0f), 0);
    game->OnMouseMove(X(172.0f), Y(5.0f), 0);
    Held<CGLevelObject> read = FromState(*game);
    ExpectTheCarriedWheelDrops(read);

    // The qualified call writes just the base class's part. Its length is where the game's own
    // part begins, and so where its version word lies.
    const std::vector<uint8_t> base =
        testing_support::RecordBytes([&](CGFile& f) { return game->CGLevelObject::SaveState(&f, nullptr); });
    std::vector<uint8_t> old =
        testing_support::RecordBytes([&](CGFile& f) { return game->SaveState(&f, nullptr); });
    // The carried wheel and the mouse point end the state; before them the
    // two wheels' 64-byte records, each opening with its version word.
    constexpr size_t kCarried = 4 + 12;
    constexpr size_t kWheel = 64;
    // Has to hold before the subtractions below: the sizes are unsigned and would wrap around on a
    // shorter state.
    ASSERT_GT(old.size(), base.size() + kCarried + 2 * kWheel);
    old.resize(old.size() - kCarried);
    // The three places are the game's own version word and the one opening each wheel's record,
    // counted back from the end after the cut. Checking the old value first proves that the
    // offsets still match the layout; a changed wheel record would fail here and not write into
    // some other field.
    for (const size_t at : {base.size(), old.size() - 2 * kWheel, old.size() - kWheel}) {
        ASSERT_EQ(old[at], Game::kStateVersion);
        old[at] = 1;
    }
    CGMemFile file(256, geomgame::kReadWrite);
    testing_support::RecordKitFill(file, old, old.size());
    Held<CGLevelObject> older(CGLevelObject::CreateFromStateFile(&file, nullptr, renderer.get(), nullptr, false));
    ASSERT_NE(As<Game>(older), nullptr);
    EXPECT_EQ(As<Game>(older)->PeekHeldWheel(), nullptr);
    // With no carried wheel in the state, the wheel stays where the saved position left it, at
    // (172, 5). It is neither put aside nor hooked, though it lies within reach of its axis.
    EXPECT_EQ(As<Game>(older)->m_arrWheels.GetItems()[1]->m_vCurPos, (CGVector3{172.0f, 5.0f, 0.0f}));
}

// A level record written while a wheel is carried (version 4) loads still
// carrying it, so the drop that follows puts it on its axis; with no wheel
// in hand the record keeps version 3, byte for byte as before.
TEST_F(GearTest, ALevelRecordKeepsTheCarriedWheel) {
    Held<Game> game = TwoWheels();
    game->SetName(u"gears");
    // Taken before the press, as the baseline: the carrying record must be longer by exactly the
    // wheel's word and the mouse point, 16 bytes.
    const std::vector<uint8_t> resting = objtest::SaveBytes(*game);
    EXPECT_EQ(kv3test::OwnRecordVersion(resting, u"gears"), Game::kRecordVersion);
    game->OnMouseLBtnDown(X(0.0f), Y(300.0f), 0);
    game->OnMouseMove(X(172.0f), Y(5.0f), 0);
    const std::vector<uint8_t> carrying = objtest::SaveBytes(*game);
    EXPECT_EQ(kv3test::OwnRecordVersion(carrying, u"gears"), Game::kCarryRecordVersion);
    EXPECT_EQ(carrying.size(), resting.size() + 4 + 12);
    Held<CGLevelObject> read = FromRecord(carrying);
    ExpectTheCarriedWheelDrops(read);
}

TEST_F(GearTest, PropertiesKeepTheRules) {
    Held<Game> game = TwoWheels();
    testing_support::EditParamsConformanceOptions options;
    options.unknownCaptionIsName = true;
    ExpectEditParamsConformance(*game, options);
    ExpectEditParamsConformance(*game->m_arrWheels.GetItems()[0]);
    // The first 42 properties come before this class's own block, just as in the ball game; the
    // gear train adds 15.
    EXPECT_EQ(game->GetPropertyCount(), 42 + 15);
    EXPECT_EQ(game->GetPropertyType(u"m_nMode"), nEPT_Enum);
    EXPECT_EQ(eventtest::Narrow(game->GetPropertyCaption(u"m_btnSkip")), "Skip Game");
    EXPECT_EQ(eventtest::Narrow(game->m_arrWheels.GetItems()[0]->GetPropertyCaption(u"m_nTooth")),
              "Amount of Tooth");
    // Returns the index of the new wheel, which is last in the list. It has 0 teeth, and the wheel
    // before it stands at x = 180 with angle 0, so the new one lands 120 further along x with y
    // unchanged.
    const int32_t added = game->AddNewArrayElement(u"m_arrWheels");
    EXPECT_EQ(added, 2);
    EXPECT_EQ(game->m_arrWheels.GetItems()[2]->m_vAxisPos, (CGVector3{300.0f, 0.0f, 0.0f}))
        << "a new wheel joins the chain: 24 teeth x 10 / 2 past the last";
}

}  // namespace
}  // namespace KV3
