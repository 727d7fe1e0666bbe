// The polygon-levers puzzle: kind and properties, the layout, toggles and
// dependents, skip, edit mode, commands, records, the saved state and a game
// played through.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "foundation/KindTable.h"
#include "minigames/freeform/CGGamePolygonLeversLevelObject.h"
#include "render/CGExpSimpleGeometryR.h"
#include "scene/LevelObjectFlags.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/minigames/freeform/PolygonLeversTestSupport.h"
#include "tests/scene/EventTestSupport.h"
#include "tests/scene/LevelObjectTestSupport.h"
#include "tests/support/MiniGameDriver.h"
#include "tests/support/MiniGameStateKit.h"
#include "tests/support/PuzzleGeometryKit.h"
#include "tests/support/RecordKit.h"
#include "tests/support/StateKit.h"

namespace KV3::leverstest {
namespace {

// A fresh puzzle has five levers whose state is out while their initial state is in; the two agree
// once the initial states are applied, which Board does through Reset. Adding to the lever array
// returns -1, because its length comes from the side count, and a refused side count of -1 leaves
// the five levers' count as it was.
TEST(PolygonLevers, TheFactoryMakesThePuzzleWithItsDefaultsAndRows) {
    const auto* entry = CGLevelObject::Kinds().Find(kKind);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(eventtest::Narrow(entry->name), "Game Polygon Levers");
    MiniGameDriver play(kKind);
    Levers& levers = Of(play);
    EXPECT_EQ(play->GetClassID(), 0x474);
    EXPECT_EQ(eventtest::Narrow(play->GetName()), "mg_polygonelevers_");
    EXPECT_EQ(play->m_nAvailableFlags, 0x60000007u);
    ASSERT_EQ(levers.m_arrElements.GetCount(), 5);
    EXPECT_EQ(LeverOf(play, 0).m_nState, Lever::kOut);
    EXPECT_EQ(LeverOf(play, 0).m_nInitState, Lever::kIn);
    EXPECT_EQ(levers.m_nGameState, Levers::kUnstarted);
    EXPECT_FALSE(play->CapturesMouse());
    EXPECT_EQ(play->GetPropertyCount(), 42 + 21);
    EXPECT_EQ(play->AddNewArrayElement(u"m_arrElements"), -1) << "the lever array follows the side count";
    testing_support::EditParamsConformanceOptions options;
    // A button runs an action and a new side count changes the lever array, so these are not plain
    // values that can be set and read back.
    options.skipRoundTrip = {u"m_btnInit", u"m_btnSkip", u"m_btnSaveInitState", u"m_nSideCount"};
    options.unknownCaptionIsName = true;
    testing_support::ExpectEditParamsConformance(*play.get(), options);
    Lever& lever = LeverOf(play, 0);
    // Unlike the lever array, a lever's list of dependents can grow by hand: the add returns 0,
    // the index of the new element, and the set then stores 3 at that index.
    EXPECT_EQ(lever.AddNewArrayElement(u"m_arrDependents"), 0);
    EXPECT_TRUE(lever.SetArrayElement(u"m_arrDependents", 0, kv3test::IntValue(3)));
    EXPECT_EQ(lever.m_arrDependents, std::vector<int32_t>{3});
    testing_support::EditParamsConformanceOptions elements;
    elements.unknownCaptionIsName = true;
    testing_support::ExpectEditParamsConformance(lever, elements);
    EXPECT_FALSE(play.Set(u"m_nSideCount", kv3test::IntValue(-1)));
    EXPECT_EQ(levers.m_nSideCount, 5);
}

// Side i stands at the angle i * 120 degrees, with x = -100 * sin and y = 100 * cos. Side 1 gives
// (-86.6, -50) and side 2 gives (86.6, -50), so the sides run towards negative x first.
TEST(PolygonLevers, ThreeSidesStandAtZeroOneTwentyAndTwoFortyDegrees) {
    MiniGameDriver play = Board(3);
    const float s = 100.0f * std::sin(2.0f * 3.1415927f / 3.0f);
    const CGVector2 inner[3] = {{0.0f, 100.0f}, {-s, -50.0f}, {s, -50.0f}};
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(LeverOf(play, i).m_vInner.x, inner[i].x, 1e-3f) << i;
        EXPECT_NEAR(LeverOf(play, i).m_vInner.y, inner[i].y, 1e-3f) << i;
        // The outer point lies on the same ray at one and a half times the distance: y is 150 for
        // side 0 and -75 for the other two.
        EXPECT_NEAR(LeverOf(play, i).m_vOuter.y, inner[i].y * 1.5f, 1e-3f) << i;
    }
}

// A click moves the lever and each valid dependent once. A lever that lists itself must not be
// toggled a second time, which would send it straight back, and indexes outside the board, such as
// 9 and -1 with four levers, are passed over.
TEST(PolygonLevers, ClicksToggleTheLeverAndItsDependentsOnce) {
    struct Case {
        const char* what;
        std::vector<int32_t> dependents;
        std::vector<int32_t> states;
    };
    const Case cases[] = {
        {"alone", {}, {Lever::kMovingOut, Lever::kIn, Lever::kIn, Lever::kIn}},
        {"itself", {0}, {Lever::kMovingOut, Lever::kIn, Lever::kIn, Lever::kIn}},
        {"two and outside", {2, 9, -1}, {Lever::kMovingOut, Lever::kIn, Lever::kMovingOut, Lever::kIn}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Lever 3 starts out so that the board is not solved. With all four in, the first step
        // would complete the game before the click.
        MiniGameDriver play = Board(4, {false, false, false, true});
        LeverOf(play, 0).m_arrDependents = c.dependents;
        play.Step(0.1f);  // not all in: nothing happens
        ClickLever(play, 0);
        for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(LeverOf(play, i).m_nState, c.states[i]) << i;
        EXPECT_EQ(Of(play).m_nGameState, Levers::kMoving);
        // The game state is shared by the whole board, so lever 1 is refused although it is at
        // rest itself.
        ClickLever(play, 1);
        EXPECT_EQ(LeverOf(play, 1).m_nState, Lever::kIn) << "no click while levers move";
        // After 0.5 s the lever is still on its way; the next step brings the total to 1.1 s, past
        // the moving time, and it stands out.
        play.Step(0.5f);
        EXPECT_EQ(LeverOf(play, 0).m_nState, Lever::kMovingOut);
        play.Step(0.6f);
        EXPECT_EQ(LeverOf(play, 0).m_nState, Lever::kOut);
        // One more update lets the board see that its levers have stopped and take clicks again.
        play.Step(0.1f);
        EXPECT_EQ(Of(play).m_nGameState, Levers::kWaiting);
    }
}

// Levers 0 and 2 start out, and lever 2 depends on lever 0, so a single click brings both in and
// solves the board. The second half reaches the same end through the skip command.
TEST(PolygonLevers, PlayedThroughAndSkipped) {
    MiniGameDriver play = Board(3, {true, false, true});
    LeverOf(play, 0).m_arrDependents = {2};
    ClickLever(play, 0);
    // These steps cover the whole movement, yet completion is still unset: the solved test comes
    // in the update after the levers arrive, which the next step supplies.
    play.Step(0.5f, 2);
    EXPECT_EQ(Completion(play), 0u);
    play.Step(0.1f);
    EXPECT_EQ(Of(play).m_nGameState, Levers::kDone);
    EXPECT_EQ(Completion(play), 0x01u) << "AutoLogic alone";

    MiniGameDriver skipped = Board(3, {true, false, true});
    EXPECT_TRUE(skipped.Command(13));
    // The skip sends the levers that are out on their normal way in, so completion has to wait for
    // the movement as it does after a click.
    EXPECT_EQ(LeverOf(skipped, 0).m_nState, Lever::kMovingIn);
    skipped.Step(0.6f);
    EXPECT_EQ(Completion(skipped), 0u) << "the skip is animated";
    skipped.Step(0.6f, 2);
    EXPECT_EQ(Completion(skipped), 0x01u);
}

TEST(PolygonLevers, EditModeZeroSidesAndZeroMovingTime) {
    MiniGameDriver edit = Board(3, {true});
    edit.Set(u"m_blEditMode", kv3test::BoolValue(true));
    // Lever 0 is the one lever out, so this click makes a solved board. Edit mode holds back
    // completion until it is switched off and one more update has run.
    ClickLever(edit, 0);
    edit.Step(2.0f, 3);
    EXPECT_EQ(LeverOf(edit, 0).m_nState, Lever::kIn);
    EXPECT_EQ(Completion(edit), 0u) << "edit mode blocks completion";
    edit.Set(u"m_blEditMode", kv3test::BoolValue(false));
    EXPECT_EQ(Of(edit).m_nGameState, Levers::kWaiting);
    edit.Step(0.1f);
    EXPECT_EQ(Completion(edit), 0x01u);

    // With no lever to be out, the test for all levers in holds for an empty board.
    MiniGameDriver none = Board(0);
    none.Step(0.1f);
    EXPECT_EQ(Completion(none), 0x01u) << "no levers: solved at the first update";

    // A moving time of zero or less must end the movement within one short step. The position is
    // compared exactly, so the lever has to land on its inner point itself, without a rounding
    // error or a NaN.
    for (float time : {0.0f, -2.0f}) {
        MiniGameDriver quick = Board(3, {true});
        quick.Set(u"m_fMovingTime", kv3test::FloatValue(time));
        ClickLever(quick, 0);
        quick.Step(0.01f);
        EXPECT_EQ(LeverOf(quick, 0).m_nState, Lever::kIn) << time;
        EXPECT_EQ(LeverOf(quick, 0).m_vCurrent, LeverOf(quick, 0).m_vInner);
    }
}

TEST(PolygonLevers, CommandsResetStartAndSaveTheInitialStates) {
    MiniGameDriver play = Board(3, {true});
    // Lever 0 is out from the start and stays so, which keeps the board unsolved through the whole
    // test.
    ClickLever(play, 1);
    play.Step(2.0f);
    ASSERT_EQ(LeverOf(play, 1).m_nState, Lever::kOut);
    EXPECT_TRUE(play.CommandText(u"Reset"));
    EXPECT_EQ(LeverOf(play, 1).m_nState, Lever::kIn);
    // Reset sets the levers at once but leaves the game in the moving state. It takes the next
    // update to return to waiting, and the click on lever 2 below needs that.
    EXPECT_EQ(Of(play).m_nGameState, Levers::kMoving);
    play.Step(0.1f);
    EXPECT_EQ(Of(play).m_nGameState, Levers::kWaiting);
    ClickLever(play, 2);
    EXPECT_TRUE(play.Button(u"m_btnSaveInitState"));
    // Saving copies the state as it is at that moment, even halfway through a movement. The test
    // then writes the resting state by hand, so that START has a lever at rest to restore.
    EXPECT_EQ(LeverOf(play, 2).m_nInitState, Lever::kMovingOut);
    LeverOf(play, 2).m_nInitState = Lever::kOut;
    EXPECT_TRUE(play.CommandText(u"START"));
    EXPECT_EQ(LeverOf(play, 2).m_nState, Lever::kOut);
    // START goes directly to waiting, without the extra update that Reset needed.
    EXPECT_EQ(Of(play).m_nGameState, Levers::kWaiting);
}

// Levers 0 and 2 are out, so the board is unsolved, and lever 1 carries a list of dependents.
// Together with the strings and the angle this gives the record and state tests content of several
// types to carry.
MiniGameDriver Designed() {
    MiniGameDriver play = Board(4, {true, false, true});
    LeverOf(play, 1).m_arrDependents = {0, 3};
    play.Set(u"m_strTexEdgeFilename", kv3test::FileValue(u"band.png"));
    play.Set(u"m_strSndMovingID", kv3test::StringValue(u"slide"));
    play.Set(u"m_fAngle", kv3test::FloatValue(30.0f));
    return play;
}

TEST(PolygonLevers, TheRecordRoundTripsAndRefusesMoreLeversThanSides) {
    MiniGameDriver play = Designed();
    const std::vector<uint8_t> bytes = play.Record();
    MiniGameDriver back = MiniGameDriver::FromRecord(bytes, kv3test::DevicelessRenderer());
    ASSERT_TRUE(back);
    // Writing the loaded game again must give the same bytes, which also covers fields that are
    // not compared one by one.
    EXPECT_EQ(back.Record(), bytes);
    EXPECT_EQ(LeverOf(back, 1).m_arrDependents, (std::vector<int32_t>{0, 3}));
    EXPECT_EQ(LeverOf(back, 2).m_nState, Lever::kOut) << "Init restores the initial states";
    EXPECT_EQ(Of(back).m_nGameState, Levers::kWaiting);
    testing_support::ExpectEveryTruncationFails(bytes, [](CGFile& file) {
        kv3test::Counted<CGLevelObject> object(CGLevelObject::CreateFromFile(&file, nullptr, nullptr, false));
        return static_cast<bool>(object);
    });
    // Writes a record field by field with the side count and the lever count chosen separately, so
    // that they can disagree. The order of the writes is the file format: a field added or moved
    // there must be changed here too.
    auto record = [](int32_t sides, int32_t levers) {
        RecordBuilder b;
        b.Int(kKind);
        objtest::WriteCommonFields(b, CGLevelObject::kRecordVersion);
        b.Int(2).Vec({0.0f, 0.0f, 0.0f}).Float(-1.0f).Float(-1.0f).Float(1.0f).Float(1.0f).Float(0.0f);
        b.Str(u"levers").Float(0.0f).Int(sides).Int(levers);
        for (int32_t i = 0; i < levers; ++i)
            b.Int(1).Int(1).Int(3).Int(1).Int(2);  // present, version, out, one dependent: 2
        b.Float(10.0f).Float(20.0f).Float(1.0f).Str(u"").Float(1.0f).Float(1.0f).Float(1.0f).Float(1.0f).Float(2.0f);
        b.Int(0).Int(0).Int(0).Str(u"");
        return b.Bytes();
    };
    // The dependent 2 lies outside a board of two sides, whose indexes are 0 and 1, and the record
    // still loads.
    EXPECT_TRUE(MiniGameDriver::FromRecord(record(2, 2)));
    EXPECT_TRUE(MiniGameDriver::FromRecord(record(3, 1))) << "missing levers stay as made";
    EXPECT_FALSE(MiniGameDriver::FromRecord(record(1, 2))) << "more levers than sides";
    EXPECT_FALSE(MiniGameDriver::FromRecord(record(-1, 0)));
    // A side count makes a lever for each side: 256 at most, so a count
    // read does not make a load's work grow past what a polygon can show.
    EXPECT_TRUE(MiniGameDriver::FromRecord(record(256, 0)));
    EXPECT_FALSE(MiniGameDriver::FromRecord(record(257, 0)));
    EXPECT_FALSE(MiniGameDriver::FromRecord(record(65536, 0)));
}

TEST(PolygonLevers, TheStateGoesToTwoStreams) {
    // The board is at rest and unsolved here, with levers both in and out.
    MiniGameDriver play = Designed();
    play->m_nStatePos = 0;
    kv3test::ExpectGameStateChecks(play, kKind, kv3test::DevicelessRenderer());
}

}  // namespace
}  // namespace KV3::leverstest
