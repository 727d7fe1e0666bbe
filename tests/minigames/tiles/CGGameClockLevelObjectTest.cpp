// The clock game: the win test with its minute tolerance, dragging the
// hands by angle, picking a hand, the skip, records and properties.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "minigames/tiles/CGGameClockLevelObject.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/minigames/tiles/MechanismTestSupport.h"
#include "tests/support/RendererTest.h"

namespace KV3 {
namespace {

using eventtest::Narrow;
using eventtest::RecordBuilder;
using mechtest::Held;

// The bits a solved or skipped clock raises in m_nFlags. A new clock lists them in
// m_nAvailableFlags but has none set: 0x400000C7 holds all of 0xC1, while 0x40000006 shares no bit
// with it.
constexpr uint32_t kBits = 0xC1;
constexpr int32_t kLeft = 0x1;

Held<CGGameClockLevelObject> NewClock() { return Held<CGGameClockLevelObject>(new CGGameClockLevelObject()); }

TEST(CGGameClockLevelObjectTest, ANewClockShowsNoTimeAndWaitsForOneFive) {
    // 17 is the creation number, also the first int of a saved record, and differs from the 0x442
    // that GetClassID returns.
    Held<CGLevelObject> made(CGLevelObject::CreateByClassID(17));
    auto* clock = dynamic_cast<CGGameClockLevelObject*>(made.get());
    ASSERT_NE(clock, nullptr);
    EXPECT_EQ(clock->GetClassID(), 0x442);
    EXPECT_EQ(Narrow(clock->GetName()), "game_clock_");
    EXPECT_EQ(clock->m_nFlags, 0x40000006u);
    EXPECT_EQ(clock->m_nAvailableFlags, 0x400000C7u);
    EXPECT_EQ(clock->m_vPos, (CGVector3{100.0f, 100.0f, 100.0f}));
    EXPECT_EQ(clock->m_nTrueHour, 1);
    EXPECT_EQ(clock->m_nTrueMin, 5);
    EXPECT_EQ(clock->m_nTrueMinEpsilon, 2);
    EXPECT_EQ(clock->m_nDragMode, CGGameClockLevelObject::kIdle);
    EXPECT_TRUE(clock->CapturesMouse());
}

// The hour must match exactly and the minute by plain difference. With a true time of 1:05 and a
// tolerance of 2, 1:03 to 1:07 win and 1:08 fails. The distance does not run round the dial: 1:00
// against 1:59 counts as 59 minutes, and 12:58 against 12:00 as 58.
TEST(CGGameClockLevelObjectTest, TheMinuteMayMissByTheToleranceWithoutWrappingTheHour) {
    struct SCase {
        int32_t trueHour, trueMin, hour, minute;
        bool solved;
    };
    const SCase cases[] = {
        {1, 5, 1, 3, true},  {1, 5, 1, 5, true},   {1, 5, 1, 7, true}, {1, 5, 1, 8, false},
        {1, 5, 1, 2, false}, {1, 5, 2, 5, false},  {1, 59, 1, 0, false}, {1, 59, 1, 1, false},
        {1, 59, 1, 57, true}, {12, 0, 12, 58, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.hour) + ":" + std::to_string(c.minute));
        Held<CGGameClockLevelObject> clock = NewClock();
        clock->m_nTrueHour = c.trueHour;
        clock->m_nTrueMin = c.trueMin;
        // A direct field write runs no win test, so the true time and the hour must be in place
        // before the minute goes through SetProperty. Otherwise the test would judge the minute
        // against an old hour.
        clock->m_nCurHour = c.hour;
        // Setting the minute from the editor runs the win test.
        CEditParamValue value;
        value.SetInt(c.minute);
        ASSERT_TRUE(clock->SetProperty(u"m_nCurMin", value));
        // A win within the tolerance moves the shown minute onto the true one, so 1:03 ends as
        // 1:05.
        EXPECT_EQ(clock->m_nCurMin, c.solved ? c.trueMin : c.minute) << "a solved minute snaps";
        EXPECT_EQ(clock->m_nDragMode, c.solved ? CGGameClockLevelObject::kSolved : CGGameClockLevelObject::kIdle);
        EXPECT_EQ(clock->m_nFlags & kBits, c.solved ? kBits : 0u);
    }
}

// The expected values follow the clockwise angle from twelve, cut down to whole sectors of 30
// degrees for hours and 6 for minutes. The point (200, 101) lies at about 90.6 degrees, giving
// hour 3 or minute 15, while (200, 99) at about 89.4 still gives hour 2. Sector 0 reads as 12 for
// the hour hand but as 0 for the minute hand.
TEST(CGGameClockLevelObjectTest, DraggingAHandTakesTheSectorOfTheMouse) {
    struct SCase {
        int32_t mode;
        float x, y;
        int32_t value;
    };
    // The centre is (100, 100); screen y grows downward.
    const SCase cases[] = {
        {CGGameClockLevelObject::kDragHour, 200.0f, 101.0f, 3},
        {CGGameClockLevelObject::kDragHour, 99.0f, 200.0f, 6},
        {CGGameClockLevelObject::kDragHour, 0.0f, 99.0f, 9},
        {CGGameClockLevelObject::kDragHour, 101.0f, 0.0f, 12},
        {CGGameClockLevelObject::kDragHour, 200.0f, 99.0f, 2},
        {CGGameClockLevelObject::kDragMinute, 101.0f, 0.0f, 0},
        {CGGameClockLevelObject::kDragMinute, 200.0f, 101.0f, 15},
        {CGGameClockLevelObject::kDragMinute, 99.0f, 0.0f, 59},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        Held<CGGameClockLevelObject> clock = NewClock();
        // Hour 7 is reached by no row and is not the starting hour 4, so no drag here can land on
        // the true time and snap.
        clock->m_nTrueHour = 7;
        clock->m_nCurHour = 4;
        clock->m_nCurMin = 30;
        clock->m_nDragMode = c.mode;
        // The move without the button comes first, while the clock still shows 4:30, so a hand
        // turned by mistake would be seen at once.
        EXPECT_FALSE(clock->OnMouseMove(c.x, c.y, 0)) << "without the left button";
        EXPECT_EQ(clock->m_nCurHour, 4);
        EXPECT_EQ(clock->m_nCurMin, 30);
        // A move that turns a hand returns false too, so the result does not tell whether
        // something changed.
        EXPECT_FALSE(clock->OnMouseMove(c.x, c.y, kLeft));
        const int32_t shown = c.mode == CGGameClockLevelObject::kDragHour ? clock->m_nCurHour : clock->m_nCurMin;
        EXPECT_EQ(shown, c.value);
        // Hour rows have changed the hour by now, so it goes back to 4 before the idle check.
        clock->m_nDragMode = CGGameClockLevelObject::kIdle;
        clock->m_nCurHour = 4;
        EXPECT_FALSE(clock->OnMouseMove(c.x, c.y, kLeft));
        EXPECT_EQ(clock->m_nCurHour, 4) << "an idle clock turns nothing";
    }
}

// Negative tolerances become 0 and the others are taken modulo 60. So 60 turns into 0 and not 59,
// and 75 into 15.
TEST(CGGameClockLevelObjectTest, TheToleranceIsKeptWithinAnHour) {
    const int32_t cases[][2] = {{-5, 0}, {0, 0}, {2, 2}, {59, 59}, {60, 0}, {75, 15}};
    for (const auto& c : cases) {
        Held<CGGameClockLevelObject> clock = NewClock();
        CEditParamValue value;
        value.SetInt(c[0]);
        ASSERT_TRUE(clock->SetProperty(u"m_nTrueMinEpsilon", value));
        EXPECT_EQ(clock->m_nTrueMinEpsilon, c[1]) << c[0];
    }
}

// Command 13, the text "skip_btn" and an empty text all skip. Other commands and texts are still
// reported as processed, so the result cannot tell a skip from a message without effect; the shown
// time and the bits can.
TEST(CGGameClockLevelObjectTest, TheSkipShowsTheTrueTimeAndLocksTheClock) {
    struct SCase {
        const char* what;
        bool command;
        int32_t id;
        const char16_t* text;
        bool skips;
    };
    const SCase cases[] = {
        {"command 13", true, 13, nullptr, true}, {"command 12", true, 12, nullptr, false},
        {"skip_btn", false, 0, u"skip_btn", true}, {"empty text", false, 0, u"", true},
        {"other text", false, 0, u"start", false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        Held<CGGameClockLevelObject> clock = NewClock();
        clock->m_nTrueHour = 10;
        clock->m_nTrueMin = 40;
        const bool processed = c.command ? mechtest::SendCommand(*clock, c.id) : mechtest::SendText(*clock, c.text);
        EXPECT_TRUE(processed);
        // A new clock shows 0:00, which is what remains when the message does not skip.
        EXPECT_EQ(clock->m_nCurHour, c.skips ? 10 : 0);
        EXPECT_EQ(clock->m_nCurMin, c.skips ? 40 : 0);
        EXPECT_EQ(clock->m_nFlags & kBits, c.skips ? kBits : 0u);
        if (!c.skips) continue;
        EXPECT_FALSE(clock->OnMouseLBtnDown(100.0f, 100.0f, kLeft)) << "a solved clock takes no press";
        // Leaving must not put a solved clock back to idle, since its hands could then be dragged
        // again.
        EXPECT_FALSE(clock->OnMouseLeave(0.0f, 0.0f, 0));
        EXPECT_EQ(clock->m_nDragMode, CGGameClockLevelObject::kSolved);
    }
}

// The active rect is relative to m_vPos: 100 - 50 and 100 - 40 give the corner (50, 60), and the
// far corner is (150, 140). HitTest reports the position's own z of 100, while GetRect adds the
// rect's z of 1 and gives 101.
TEST(CGGameClockLevelObjectTest, HitsTheActiveRectAroundTheCentreEdgesIncluded) {
    Held<CGGameClockLevelObject> clock = NewClock();
    clock->m_rcActiveRect = {-50.0f, -40.0f, 50.0f, 40.0f, 1.0f};
    float z = -1.0f;
    EXPECT_TRUE(clock->HitTest(50.0f, 60.0f, &z));
    EXPECT_FLOAT_EQ(z, 100.0f);
    EXPECT_TRUE(clock->HitTest(150.0f, 140.0f, nullptr));
    EXPECT_FALSE(clock->HitTest(150.5f, 100.0f, nullptr));
    EXPECT_FALSE(clock->HitTest(100.0f, 59.5f, nullptr));
    CGRect rect;
    ASSERT_TRUE(clock->GetRect(rect, false));
    EXPECT_EQ(rect, (CGRect{50.0f, 60.0f, 150.0f, 140.0f, 101.0f}));
}

// Hands need a renderer: the null backend's.
class ClockHandsTest : public kv3test::RendererTest {
protected:
    // The base set-up must run before Create. A fatal failure here keeps the test body from
    // running, so the tests can use the renderer without checking it.
    void SetUp() override {
        RendererTest::SetUp();
        ASSERT_NE(Create(), nullptr);
    }

    // A clock at (100, 100) with a short wide hour hand (50 long) and a long
    // thin minute hand (80 long), both authored pointing up.
    Held<CGGameClockLevelObject> HandedClock() {
        Held<CGGameClockLevelObject> clock = NewClock();
        clock->SetName(u"tower");
        // Negative y is up, so both quads reach from the pivot at the origin towards twelve. They
        // overlap for the first 50 units, which lets a press fall on both hands at once.
        Held<CGExpSimpleGeometryR> hour = mechtest::Quad(renderer.get(), -4.0f, -50.0f, 4.0f, 0.0f);
        Held<CGExpSimpleGeometryR> minute = mechtest::Quad(renderer.get(), -1.0f, -80.0f, 1.0f, 0.0f);
        clock->m_pGeomArrowHour.Assign(hour.get());
        clock->m_pGeomArrowMin.Assign(minute.get());
        // The true time 6:30 is far from the shown 12:00, so pressing and releasing a hand without
        // moving it cannot solve the clock.
        clock->m_nTrueHour = 6;
        clock->m_nTrueMin = 30;
        clock->m_nCurHour = 12;
        clock->m_nCurMin = 0;
        clock->m_rcActiveRect = {-90.0f, -90.0f, 90.0f, 90.0f, 0.0f};
        return clock;
    }
};

// Distances from the centre decide the rows. A press 30 above lies on both hands and takes the
// hour hand; one 70 above is past the hour hand's 50 but within the minute hand's 80. At three
// o'clock the hour hand points right, so the press 30 to the right finds it.
TEST_F(ClockHandsTest, APressPicksTheHourHandFirstThenTheMinuteHand) {
    struct SCase {
        const char* what;
        int32_t hour;
        float x, y;
        int32_t mode;
    };
    const SCase cases[] = {
        {"both hands up, near the centre", 12, 100.0f, 70.0f, CGGameClockLevelObject::kDragHour},
        {"beyond the hour hand", 12, 100.0f, 30.0f, CGGameClockLevelObject::kDragMinute},
        {"no hand", 12, 130.0f, 130.0f, CGGameClockLevelObject::kIdle},
        {"hour hand at three", 3, 130.0f, 100.0f, CGGameClockLevelObject::kDragHour},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        Held<CGGameClockLevelObject> clock = HandedClock();
        clock->m_nCurHour = c.hour;
        // The press is taken even where it meets no hand; the drag mode alone tells whether one
        // was picked.
        EXPECT_TRUE(clock->OnMouseLBtnDown(c.x, c.y, kLeft));
        EXPECT_EQ(clock->m_nDragMode, c.mode);
        EXPECT_TRUE(clock->OnMouseLBtnUp(c.x, c.y, 0));
        EXPECT_EQ(clock->m_nDragMode, CGGameClockLevelObject::kIdle);
        clock->CleanUp();
    }
}

TEST_F(ClockHandsTest, DrawingTurnsTheHandsAndLeavesTheirOwnMatrices) {
    Held<CGGameClockLevelObject> clock = HandedClock();
    clock->m_fFadeScale = 0.5f;
    // A copy by value, taken before drawing, so that it cannot change along with the hand's
    // matrix.
    const CGMatrix own = clock->m_pGeomArrowHour->m_mtrxWorld;
    EXPECT_TRUE(clock->Render(nullptr)) << "nothing to draw without a renderer";
    ASSERT_TRUE(renderer->BeginScene());
    EXPECT_TRUE(clock->Render(renderer.get()));
    EXPECT_TRUE(renderer->EndScene());
    // Depth 0 means that what Render pushed on the world stack was popped again; a leftover matrix
    // would shift whatever is drawn next.
    EXPECT_EQ(renderer->GetWorldStack().GetDepth(), 0);
    for (int32_t r = 0; r < 4; ++r) {
        // The comparison is exact on purpose. If drawing left its rotation in the hand's own
        // matrix, the turns would add up from frame to frame.
        for (int32_t c = 0; c < 4; ++c) EXPECT_EQ(clock->m_pGeomArrowHour->m_mtrxWorld.m[r][c], own.m[r][c]);
    }
    clock->CleanUp();
}

TEST_F(ClockHandsTest, RecordsKeepTheHandsAndTheSavedStateStartsIdle) {
    Held<CGGameClockLevelObject> clock = HandedClock();
    // 4 differs from the default of 2, so a tolerance lost on the way through the record would
    // show.
    clock->m_nTrueMinEpsilon = 4;
    mechtest::ExpectRoundTrip(*clock, renderer.get());
    const std::vector<uint8_t> bytes = objtest::SaveBytes(*clock);
    Held<CGGameClockLevelObject> back = mechtest::ReadBack<CGGameClockLevelObject>(bytes, renderer.get());
    ASSERT_NE(back, nullptr);
    EXPECT_NE(back->m_pGeomArrowHour.Peek(), nullptr);
    EXPECT_NE(back->m_pGeomArrowMin.Peek(), nullptr);
    EXPECT_EQ(back->m_nTrueMinEpsilon, 4);
    EXPECT_EQ(back->m_rcActiveRect, clock->m_rcActiveRect);
    mechtest::ExpectCutRecordsRefused(bytes, renderer.get());

    // A clock saved showing the true time comes back idle, untested.
    clock->m_nCurHour = 6;
    clock->m_nCurMin = 30;
    const mechtest::SavedState saved = mechtest::SaveStateOf(*clock);
    Held<CGGameClockLevelObject> restored = mechtest::StateBack<CGGameClockLevelObject>(saved, renderer.get());
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->m_nCurHour, 6);
    EXPECT_EQ(restored->m_nDragMode, CGGameClockLevelObject::kIdle);
    EXPECT_EQ(restored->m_nFlags & kBits, 0u);
    EXPECT_NE(restored->m_pGeomArrowMin.Peek(), nullptr);
    // The last argument withholds the resource stream. The state still loads without it, but the
    // minute hand stays null.
    Held<CGGameClockLevelObject> bare = mechtest::StateBack<CGGameClockLevelObject>(saved, renderer.get(), false);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->m_pGeomArrowMin.Peek(), nullptr) << "the hands travel in the resource stream";
    mechtest::ExpectCutStatesRefused(saved.state);
    for (auto* each : {clock.get(), back.get(), restored.get(), bare.get()}) each->CleanUp();
}

// The tolerance was added in version 2 and sits after the shown minute, although the property list
// has it after the true minute. A reader that expected it in version 1 would take the next int for
// it and shift the fields behind.
TEST(CGGameClockLevelObjectTest, AVersionOneRecordKeepsTheDefaultTolerance) {
    for (int32_t version : {1, 2, 3}) {
        RecordBuilder b;
        b.Int(17);
        objtest::WriteCommonFields(b, 38);
        b.Int(version).Str(u"old").Vec({1.0f, 2.0f, 3.0f}).Int(3).Int(15).Int(4).Int(20);
        if (version >= 2) b.Int(7);
        b.Int(0).Int(0);
        b.Float(-1.0f).Float(-2.0f).Float(3.0f).Float(4.0f).Float(0.0f);
        Held<CGGameClockLevelObject> clock = mechtest::ReadBack<CGGameClockLevelObject>(b.Bytes());
        // The version 3 record has the same layout as version 2, so the number alone must cause
        // the refusal.
        if (version == 3) {
            EXPECT_EQ(clock, nullptr) << "a newer version is refused";
            continue;
        }
        ASSERT_NE(clock, nullptr) << version;
        EXPECT_EQ(clock->m_nTrueMinEpsilon, version == 1 ? 2 : 7);
        EXPECT_EQ(clock->m_nTrueHour, 3);
        EXPECT_EQ(clock->m_nCurMin, 20);
        EXPECT_EQ(clock->m_rcActiveRect, (CGRect{-1.0f, -2.0f, 3.0f, 4.0f, 0.0f}));
    }
}

TEST(CGGameClockLevelObjectTest, PropertiesListTheClockBlock) {
    Held<CGGameClockLevelObject> clock = NewClock();
    const char* names[] = {"GameClock Level Object", "m_vPos", "m_pGeomArrowHour", "m_pGeomArrowMin",
                           "m_nTrueHour", "m_nTrueMin", "m_nTrueMinEpsilon", "m_nCurHour", "m_nCurMin",
                           "m_rcActiveRect", "__GameClock Level Object"};
    ASSERT_EQ(clock->GetPropertyCount(), 53);
    // The clock's own block starts at index 42, after the inherited properties, and its 11
    // entries, opening and closing markers included, make up the 53.
    for (int32_t i = 0; i < 11; ++i) EXPECT_EQ(Narrow(clock->GetPropertyName(42 + i)), names[i]);
    EXPECT_EQ(Narrow(clock->GetPropertyCaption(u"m_pGeomArrowMin")), "Min arrow");
    testing_support::EditParamsConformanceOptions options;
    options.unknownCaptionIsName = true;
    testing_support::ExpectEditParamsConformance(*clock, options);
    clock->CleanUp();
    EXPECT_EQ(clock->m_vPos, CGVector3{});
    // 0x400000C7 without the bits of 0xC1 leaves 0x40000006.
    EXPECT_EQ(clock->m_nAvailableFlags, 0x40000006u) << "the clean-up takes the completion bits away";
}

}  // namespace
}  // namespace KV3
