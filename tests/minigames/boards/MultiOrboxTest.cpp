// The sliding box board: selection and free sides, slides until a box, a
// wall or the edge stops them, the solution, the commands, the flat board,
// the records and the saved state (which keeps the board as played).
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "foundation/CGMemFile.h"
#include "foundation/KindTable.h"
#include "foundation/WaitBounds.h"
#include "minigames/boards/CGGameMultiOrboxLevelObject.h"
#include "render/CGExpSimpleGeometryR.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/minigames/boards/MultiOrboxTestSupport.h"
#include "tests/scene/EventTestSupport.h"
#include "tests/support/MiniGameDriver.h"
#include "tests/support/MiniGameStateKit.h"
#include "tests/support/PuzzleGeometryKit.h"
#include "tests/support/RecordKit.h"
#include "tests/support/StateKit.h"

namespace KV3::multiorboxtest {
namespace {

using eventtest::Narrow;

// Plays the sliding box board through mouse moves, presses and timed steps, then reads the
// object's fields to see what came of them. Board lays out the pieces and resets, Push selects a
// box and clicks the cell beside it, and Step carries the slide on cell by cell until something
// stops it. A box counts as home only where its slide ends, and the completion bits follow from
// that. The later tests cover the property block, the level record and the saved state, which must
// bring back the places reached in play.
TEST(MultiOrboxPlay, TheFourByFourExampleSlidesToTheEdgeAndCompletes) {
    MiniGameDriver play = Board({{0, 0, 3, 0, true}});
    Boxes& b = Of(play);
    Click(play, 0, 0);
    EXPECT_EQ(b.m_nState, Boxes::kSelected);
    // The box stands in the top-left corner, so left and up would leave the board and only the
    // other two sides are free.
    EXPECT_EQ(b.m_nFree, Boxes::kRight | Boxes::kDown);
    const CGVector2 right = At(1, 0);
    // Moving the mouse is enough to mark the side in m_nPointed; the press that follows starts the
    // slide.
    play.MoveTo(right.x, right.y);
    EXPECT_EQ(b.m_nPointed, Boxes::kRight);
    play.PressAt(right.x, right.y);
    EXPECT_EQ(b.m_nState, Boxes::kMoving);
    // The press has already begun the first step, so the count starts at 1. The box aims at
    // columns 1, 2 and 3 in turn, which shows as two changes of m_nToX and gives 3.
    int32_t steps = 1;
    // At most 40 frames of 0.25 s, or 10 s of play, so a slide that does not complete ends the
    // loop and fails the checks below.
    for (int32_t frame = 0; frame < 40 && b.m_nState != Boxes::kCompleted; ++frame) {
        const Box* box = b.m_arrElements.GetItems()[0];
        const int32_t to = box->m_nToX;
        play.Step(0.25f);
        if (box->m_nToX != to) ++steps;
    }
    EXPECT_EQ(steps, 3) << "three one-cell steps";
    EXPECT_EQ(Where(play, 0), (std::pair<float, float>{3.0f, 0.0f}));
    EXPECT_EQ(play.CompletionBits(), 0x1u);
}

// A slide across the 4 x 4 board (three steps) takes three moving times
// unless it would then outlast the longest delay: a slow, heavy slide of
// 3 s a cell plays as designed; a longer time, or one that is no number,
// takes the share of the longest delay that ends the slide within it; a
// time below 0 ends each step at once.
TEST(MultiOrboxPlay, ASlideAcrossTheBoardTakesItsMovingTimesWithinTheLongestDelay) {
    struct Case {
        float movingTime;
        float seconds;
    };
    // Three cells at 3 s take 9 s and at 19.5 s take 58.5 s, both within the longest delay. At 25
    // s they would need 75 s, which is beyond it, so the slide is held to the limit. A time below
    // 0 still costs one frame a cell: 3 x 0.25 = 0.75 s.
    const Case cases[] = {
        {3.0f, 9.0f},
        {19.5f, 58.5f},
        {25.0f, kWaitLongestDelay},
        {1e20f, kWaitLongestDelay},
        {std::numeric_limits<float>::infinity(), kWaitLongestDelay},
        {std::numeric_limits<float>::quiet_NaN(), kWaitLongestDelay},
        {-std::numeric_limits<float>::infinity(), 0.75f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.movingTime);
        MiniGameDriver play = Board({{0, 0, 3, 0, true}});
        play.Set(u"m_fMovingTime", kv3test::FloatValue(c.movingTime));
        Push(play, 0, 1, 0);
        float elapsed = 0.0f;
        // Twice the longest delay is the cut-off: a slide that is still moving by then leaves the
        // loop and fails the state check instead of hanging the test.
        while (Of(play).m_nState == Boxes::kMoving && elapsed < 2.0f * kWaitLongestDelay) {
            play.Step(0.25f);
            elapsed += 0.25f;
        }
        EXPECT_EQ(Of(play).m_nState, Boxes::kCompleted);
        // The end of a slide is seen only at a frame's end, so the time may be off by one frame of
        // 0.25 s.
        EXPECT_NEAR(elapsed, c.seconds, 0.25f);
    }
}

// Each case pushes box 0 to the right along row 0 and gives it 20 steps of 0.5 s to come to rest
// before its place, the completion bits and the state are compared.
TEST(MultiOrboxPlay, SlidesStopAtBoxesWallsAndEdges) {
    struct Case {
        const char* what;
        std::vector<Piece> pieces;
        std::pair<float, float> end;
        bool completes;
    };
    // The wall in column 2 holds the box in column 1. A target in column 1 is passed over, because
    // the slide runs on to the edge in column 3 and only the resting place counts. The second box
    // in column 3 stops the first in column 2, and as both then stand on their targets the board
    // completes.
    const Case cases[] = {
        {"a wall at (2, 0)", {{0, 0, 3, 0, true}, {2, 0, 0, 0, false}}, {1.0f, 0.0f}, false},
        {"past its target", {{0, 0, 1, 0, true}}, {3.0f, 0.0f}, false},
        {"a box on its target", {{0, 0, 2, 0, true}, {3, 0, 3, 0, true}}, {2.0f, 0.0f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MiniGameDriver play = Board(c.pieces);
        Push(play, 0, 1, 0);
        play.Step(0.5f, 20);
        EXPECT_EQ(Where(play, 0), c.end);
        EXPECT_EQ(play.CompletionBits(), c.completes ? 0x1u : 0u);
        EXPECT_EQ(Of(play).m_nState, c.completes ? Boxes::kCompleted : Boxes::kIdle);
    }
    // A box on its target cannot be selected; a box stopped short can be again.
    MiniGameDriver play = Board({{0, 0, 3, 0, true}, {2, 0, 0, 0, false}, {3, 3, 3, 3, true}});
    // This box starts on its target (3, 3), so the click leaves the board idle.
    Click(play, 3, 3);
    EXPECT_EQ(Of(play).m_nState, Boxes::kIdle);
    Push(play, 0, 1, 0);
    play.Step(0.5f, 20);
    // The wall stopped box 0 at (1, 0), short of its target (3, 0), so it can be picked up again
    // from there. m_nSelected holds its index in m_arrElements.
    Click(play, 1, 0);
    EXPECT_EQ(Of(play).m_nSelected, 0);
}

// The second click goes once to the selected box itself and once to the other box at (2, 2). Both
// only clear the selection to -1: the other box is not taken in the same click, and nothing
// slides.
TEST(MultiOrboxPlay, AClickOnAnyBoxWhileOneIsSelectedOnlyDeselects) {
    for (std::pair<float, float> at : {std::pair<float, float>{0, 0}, {2, 2}}) {
        MiniGameDriver play = Board({{0, 0, 3, 0, true}, {2, 2, 3, 3, true}});
        Click(play, 0, 0);
        Click(play, at.first, at.second);
        EXPECT_EQ(Of(play).m_nState, Boxes::kIdle);
        EXPECT_EQ(Of(play).m_nSelected, -1);
        EXPECT_EQ(Where(play, 0), (std::pair<float, float>{0.0f, 0.0f}));
    }
}

TEST(MultiOrboxPlay, AFlatBoardDrawsAtScaleOneAndMapsTheMouseDirectly) {
    MiniGameDriver play = Board({{0, 0, 3, 0, true}});
    Boxes& b = Of(play);
    // The result is the cell's centre measured from the board's centre, with the scale in z.
    // Column 2 gives -150 + 2 x 100 = 50 and row 1 gives -150 + 100 = -50.
    const CGVector3 p = b.Project(2.0f, 1.0f);
    EXPECT_EQ(p, (CGVector3{50.0f, -50.0f, 1.0f}));
    EXPECT_EQ(b.Unproject({12.0f, -7.0f}), (CGVector2{12.0f, -7.0f}));
    // Tilted, the scale shrinks away from the nearest row, and the mouse
    // over a neighbouring cell still points to that side.
    MiniGameDriver tilted = Board({{1, 1, 3, 3, true}});
    tilted.Set(u"m_fAngle", kv3test::FloatValue(0.5f));
    Boxes& t = Of(tilted);
    EXPECT_LT(t.Project(0.0f, 0.0f).z, 1.0f);
    const CGVector3 box = t.Project(1.0f, 1.0f);
    // Project works relative to the board's position, so (300, 200) is added to get the point the
    // mouse must hit.
    tilted.PressAt(300.0f + box.x, 200.0f + box.y);
    ASSERT_EQ(t.m_nState, Boxes::kSelected);
    struct Side {
        float col, row;
        uint32_t side;
    };
    // The neighbours' screen places come from Project itself, so this checks that the mouse
    // mapping undoes the tilt that the drawing applies. Rows grow downwards, hence row 2 is the
    // down side of the box in row 1.
    for (const Side& s : {Side{2, 1, Boxes::kRight}, Side{1, 2, Boxes::kDown}, Side{0, 1, Boxes::kLeft},
                          Side{1, 0, Boxes::kUp}}) {
        const CGVector3 p = t.Project(s.col, s.row);
        tilted.MoveTo(300.0f + p.x, 200.0f + p.y);
        EXPECT_EQ(t.m_nPointed, s.side) << s.col << ", " << s.row;
    }
}

TEST(MultiOrboxPlay, CommandTable) {
    struct Case {
        const char16_t* text;  // null: a command event of `id`
        int32_t id;
        bool skips;
        bool resets;
    };
    // Text is compared without regard to case but as a whole: "ReSet" resets while "reset_btn"
    // does nothing. An empty text skips like "skip_btn". The id matters only where the text is
    // null.
    const Case cases[] = {
        {u"skip_btn", 0, true, false}, {u"", 0, true, false},       {nullptr, 13, true, false},
        {u"ReSet", 0, false, true},    {u"reset_btn", 0, false, false}, {nullptr, 12, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        MiniGameDriver play = Board({{0, 0, 3, 3, true}});
        Push(play, 0, 1, 0);
        // The command must arrive while the box is between two cells, so that a skip or a reset
        // also has to end a motion under way.
        play.Step(0.5f);  // in the middle of a step
        // Commands that change nothing still return true, so the return value does not tell
        // whether the board acted.
        EXPECT_TRUE(c.text ? play.CommandText(c.text) : play.Command(c.id));
        Boxes& b = Of(play);
        if (c.skips) {
            EXPECT_EQ(Where(play, 0), (std::pair<float, float>{3.0f, 3.0f}));
            EXPECT_EQ(play.CompletionBits(), 0x1u);
        } else if (c.resets) {
            EXPECT_EQ(Where(play, 0), (std::pair<float, float>{0.0f, 0.0f}));
            EXPECT_EQ(b.m_nState, Boxes::kIdle);
            EXPECT_EQ(b.m_nSelected, -1) << "no selection after a reset";
            // A motion left running here would carry the box away from the cell it was just put
            // back on.
            EXPECT_FALSE(b.m_arrElements.GetItems()[0]->IsMoving());
        } else {
            EXPECT_EQ(b.m_nState, Boxes::kMoving);
        }
    }
    // Init after a skip restores the layout and keeps the completion bits.
    MiniGameDriver play = Board({{0, 0, 3, 3, true}});
    play.Command(13);
    play.Button(u"m_btnInit");
    EXPECT_EQ(Where(play, 0), (std::pair<float, float>{0.0f, 0.0f}));
    EXPECT_EQ(play.CompletionBits(), 0x1u);
}

// Checks the class the factory gives for the kind, then the property sheets at three levels: the
// board, one element of its array and that element's look.
TEST(MultiOrboxKinds, FactoryAndPropertyBlock) {
    const auto* entry = CGLevelObject::Kinds().Find(kKind);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(Narrow(entry->name), "Game Multi Orbox");
    MiniGameDriver play(kKind);
    EXPECT_EQ(play->GetClassID(), 0x476);
    EXPECT_EQ(Narrow(play->GetName()), "mg_multiorbox");
    // The first 42 properties come before the board's own 16, so its block is read from index 42
    // on. It opens with a group name and closes with the same name after two underscores.
    ASSERT_EQ(play->GetPropertyCount(), 42 + 16);
    const char* names[] = {"MultiOrbox Level Object", "m_vPos", "m_rcGame", "m_nRowsCnt", "m_nColsCnt",
                           "m_arrElements", "m_fAngle", "m_fDepth", "m_fMovingTime", "m_pArrowNormal",
                           "m_pArrowOver", "m_strMovingSnd", "m_blEditMode", "m_btnInit", "m_btnSkip",
                           "__MultiOrbox Level Object"};
    for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(Narrow(play->GetPropertyName(42 + i)), names[i]);
    EXPECT_EQ(play->GetPropertyClassID(u"m_pArrowOver"), 0x300);
    testing_support::EditParamsConformanceOptions options;
    // The two buttons run an action when pressed, so they are kept out of the test that sets a
    // value and reads it back.
    options.skipRoundTrip = {u"m_btnInit", u"m_btnSkip"};
    options.unknownCaptionIsName = true;
    testing_support::ExpectEditParamsConformance(*play.get(), options);
    play.AddElement(u"m_arrElements");
    CEditParamValue value;
    ASSERT_TRUE(play->GetArrayElement(u"m_arrElements", 0, value));
    kv3test::Counted<CEditParams> box(value.GetObjectRef());
    EXPECT_EQ(box->GetPropertyCount(), 6);
    testing_support::EditParamsConformanceOptions plain;
    plain.unknownCaptionIsName = true;
    testing_support::ExpectEditParamsConformance(*box, plain);
    // Turning the flag on makes the look at once, so m_pStatic can be read straight after. Board
    // in the test support relies on the same order.
    EXPECT_TRUE(box->SetProperty(u"m_blUseStatic", kv3test::BoolValue(true)));
    ASSERT_TRUE(box->GetProperty(u"m_pStatic", value));
    kv3test::Counted<CEditParams> look(value.GetObjectRef());
    ASSERT_TRUE(look);
    EXPECT_EQ(look->GetPropertyCount(), 6);
    EXPECT_EQ(look->GetPropertyClassID(u"m_pAnimationInTrueState"), 0x102);
    testing_support::ExpectEditParamsConformance(*look, plain);
}

TEST(MultiOrboxRecords, RecordAndStateRoundTripsCutsAndRestart) {
    MiniGameDriver play = Board({{0, 0, 3, 0, true}, {2, 1, 0, 0, false}});
    play->SetName(u"b");
    play.Set(u"m_strMovingSnd", kv3test::StringValue(u"slide.ogg"));
    // A look set on an element whose flag was off: the flag follows.
    kv3test::Counted<Boxes::CMultiOrboxStatic> look(Boxes::CMultiOrboxStatic::Make());
    Box* wall = Of(play).m_arrElements.GetItems()[1];
    EXPECT_TRUE(wall->SetProperty(u"m_pStatic", kv3test::ObjectValue(look.get())));
    EXPECT_TRUE(wall->m_blUseStatic);
    const std::vector<uint8_t> bytes = play.Record();
    MiniGameDriver back = MiniGameDriver::FromRecord(bytes, kv3test::DevicelessRenderer());
    ASSERT_TRUE(back);
    // Comparing the bytes of a second record catches a field that is read but not written back the
    // same, without naming each field.
    EXPECT_EQ(back.Record(), bytes);
    EXPECT_TRUE(Of(back).m_arrElements.GetItems()[1]->m_pStatic);
    EXPECT_EQ(Narrow(Of(back).m_strMovingSnd.GetText()), "slide.ogg");
    // The reader must give no object for a record cut short at whatever length; Counted releases
    // one that was made after all.
    testing_support::ExpectEveryTruncationFails(bytes, [](CGFile& file) {
        kv3test::Counted<CGLevelObject> object(CGLevelObject::CreateFromFile(&file, nullptr, nullptr, false));
        return static_cast<bool>(object);
    });
    // The wall stands in row 1, so row 0 is clear and the box reaches column 3 before the state is
    // saved.
    Push(play, 0, 1, 0);
    play.Step(0.5f, 10);
    play->m_nStatePos = 0;
    const testing_support::StateBytes saved =
        kv3test::ExpectGameStateChecks(play, kKind, kv3test::DevicelessRenderer());
    MiniGameDriver copy = kv3test::GameFromState(saved, kKind, kv3test::DevicelessRenderer());
    ASSERT_TRUE(copy);
    // The box began in column 0, so column 3 can only come from the saved state and not from the
    // layout being set up again.
    EXPECT_EQ(Where(copy, 0), (std::pair<float, float>{3.0f, 0.0f})) << "a restored board stands as played";
    EXPECT_TRUE(Of(copy).m_arrElements.GetItems()[0]->m_pStatic);
}

}  // namespace
}  // namespace KV3::multiorboxtest
