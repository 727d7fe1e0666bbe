// The lever: clicks and commands stepping its states with the completion
// test and the events, drawing and hitting through the current state,
// duplicates, the level record at each version, the state record's two
// geometries, the saved state in two streams and the properties.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "minigames/tiles/CGLeverLevelObject.h"
#include "render/CGERenderer.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/minigames/tiles/MechanismTestSupport.h"
#include "tests/support/RendererTest.h"

namespace KV3 {
namespace {

using eventtest::Narrow;
using eventtest::RecordBuilder;
using mechtest::Held;
using mechtest::RoutedEvents;
using objtest::FakeFrame;
using Texts = std::vector<std::string>;

// The tests compare the masked flags with either zero or this whole value, so a lever that set or
// cleared just some of the three bits would fail both ways.
constexpr uint32_t kLeverBits = 0xC1;

// A lever of three states whose events are "s0", "s1", "s2", default
// events "d", true state 2, with the completion bits available, in a frame.
struct LeverRig {
    // Members are destroyed in reverse order, so the lever goes first and the frame it was given
    // outlives it.
    Held<FakeFrame> frame{new FakeFrame(u"Hall")};
    Held<CGLeverLevelObject> lever{new CGLeverLevelObject()};

    // At most three states can be asked for, because the names array below has three entries; zero
    // builds a lever with nothing but the default events.
    explicit LeverRig(int32_t states = 3) {
        lever->SetFrame(frame.get());
        // Completion shows in m_nFlags just where the available flags allow it, so without this
        // line Bits() would stay zero even in the true state.
        lever->m_nAvailableFlags |= kLeverBits;
        lever->m_nTrueStateID = 2;
        const char16_t* names[] = {u"s0", u"s1", u"s2"};
        for (int32_t i = 0; i < states; ++i) {
            auto* state = new CGLeverState();
            mechtest::AddMarkers(state->m_arrEvents, {names[i]});
            lever->m_arrLeverStates.Add(state);
            // The array keeps its own reference, so the creator's reference is dropped here;
            // without this the state would outlive the lever.
            state->Release();
        }
        mechtest::AddMarkers(lever->m_arrDefaultEvents, {u"d"});
    }
    // This body runs before the members are destroyed, so the states and events are emptied while
    // the lever and its frame still exist.
    ~LeverRig() { lever->CleanUp(); }
    uint32_t Bits() const { return lever->m_nFlags & kLeverBits; }
};

TEST(CGLeverLevelObjectTest, ANewLeverIsNamedLeverWithoutCompletionBits) {
    // The factory takes the number 15, the same one that opens a lever's record, while GetClassID
    // answers 0x440. The two numberings are separate and must not be swapped.
    Held<CGLevelObject> made(CGLevelObject::CreateByClassID(15));
    auto* lever = dynamic_cast<CGLeverLevelObject*>(made.get());
    ASSERT_NE(lever, nullptr);
    EXPECT_EQ(lever->GetClassID(), 0x440);
    EXPECT_EQ(Narrow(lever->GetName()), "lever_");
    // The low byte 0x06 shares no bit with 0xC1, so a new lever is neither complete nor able to
    // show completion until the available flags are widened.
    EXPECT_EQ(lever->m_nFlags, 0x60000206u);
    EXPECT_EQ(lever->m_nAvailableFlags, 0x60000206u);
    EXPECT_EQ(lever->m_nTrueStateID, -1);
    EXPECT_TRUE(lever->m_blAlwaysSendDefaultEvents);
    EXPECT_TRUE(lever->CapturesMouse());
}

TEST(CGLeverLevelObjectTest, TwoClicksReachTheTrueStateAndTheThirdLeavesIt) {
    mechtest::RoutedEvents_Scope routed;
    LeverRig rig;
    // With true state 2, the clicks step 0 to 1, 1 to 2 and 2 back to 0, so the bits are set after
    // the second click and cleared again by the third.
    const uint32_t expected[] = {0, kLeverBits, 0};
    for (int32_t click = 0; click < 3; ++click) {
        EXPECT_TRUE(rig.lever->OnMouseLBtnDown(0.0f, 0.0f, 0));
        EXPECT_EQ(rig.lever->m_nCurrentState, (click + 1) % 3);
        EXPECT_EQ(rig.Bits(), expected[click]) << "click " << click + 1;
    }
    // The events belong to the state stepped into, not the one left, which is why "s1" comes first
    // and "s0" last. The default events follow each state's own.
    EXPECT_EQ(RoutedEvents(), (Texts{"s1", "d", "s2", "d", "s0", "d"}));

    // Without the bits in the available flags the true state shows nothing.
    LeverRig plain;
    // This assignment replaces the mask the rig widened. The two clicks still move the lever from
    // 0 to 2; what is missing is the visible sign of completion.
    plain.lever->m_nAvailableFlags = CGLeverLevelObject::kFlags;
    plain.lever->Click();
    plain.lever->Click();
    EXPECT_EQ(plain.lever->m_nCurrentState, 2);
    EXPECT_EQ(plain.Bits(), 0u);
}

TEST(CGLeverLevelObjectTest, CommandsStepSetOrTestTheState) {
    // One command sent to a fresh three-state rig: the state and bits it starts with, then the
    // state, bits and events expected, and whether the lever reports the text as handled.
    struct SCase {
        int32_t from;
        bool bitsBefore;
        const char16_t* text;
        int32_t to;
        bool bitsAfter;
        Texts events;
        bool processed;
    };
    // Four behaviours show in the table. The "_with_events" steps and "set_true_state" run the
    // completion test and fire events. The "_with_check" steps, "set_true_state_without_events"
    // and plain numbers run the test silently. Plain "next_state" and "prev_state" do neither, so
    // old bits survive: from 2 with the bits set, "next_state" reaches 0 and keeps them. A number
    // outside 0 to 2, or a text that is no command, is refused and changes nothing.
    const SCase cases[] = {
        {0, true, u"next_state_with_events", 1, false, {"s1", "d"}, true},
        {0, false, u"prev_state_with_events", 2, true, {"s2", "d"}, true},
        {0, true, u"next_state", 1, true, {}, true},
        {1, true, u"prev_state", 0, true, {}, true},
        {2, true, u"next_state", 0, true, {}, true},
        {0, false, u"set_true_state", 2, true, {"s2", "d"}, true},
        {0, false, u"set_true_state_without_events", 2, true, {}, true},
        {1, false, u"next_state_with_check", 2, true, {}, true},
        {0, false, u"prev_state_with_check", 2, true, {}, true},
        {1, true, u"next_state_with_check", 2, true, {}, true},
        {0, true, u"1", 1, false, {}, true},
        {0, false, u" 2", 2, true, {}, true},
        {0, true, u"7", 0, true, {}, false},
        {0, true, u"-1", 0, true, {}, false},
        {0, true, u"x", 0, true, {}, false},
        // An empty text is equal to the first command of the table.
        {0, true, u"", 1, false, {"s1", "d"}, true},
        // States compare unsigned: the lowest state steps back past the top.
        {INT32_MIN, true, u"prev_state", INT32_MAX, true, {}, true},
        {-1, true, u"next_state", 0, true, {}, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(Narrow(c.text) + " from " + std::to_string(c.from));
        // A new scope for each case keeps the events of one command out of the list compared for
        // the next.
        mechtest::RoutedEvents_Scope routed;
        LeverRig rig;
        // The field is written directly, which lets a case start from a state no step would
        // choose. INT32_MIN read as unsigned is 0x80000000, not zero, so a step back gives
        // 0x7FFFFFFF instead of wrapping to the last state, 2.
        rig.lever->m_nCurrentState = c.from;
        // Starting with the bits set shows whether a command clears them or leaves them alone;
        // starting without them shows whether it sets them.
        if (c.bitsBefore) rig.lever->m_nFlags |= kLeverBits;
        EXPECT_EQ(mechtest::SendText(*rig.lever, c.text), c.processed);
        EXPECT_EQ(rig.lever->m_nCurrentState, c.to);
        EXPECT_EQ(rig.Bits(), c.bitsAfter ? kLeverBits : 0u);
        EXPECT_EQ(RoutedEvents(), c.events);
    }
}

TEST(CGLeverLevelObjectTest, TheTrueStateMinusOneLeavesNoStateUntilTheNextStep) {
    mechtest::RoutedEvents_Scope routed;
    LeverRig rig;
    // The value -1 means that no state is the true one. The bits are set beforehand so that a
    // completion test, had it run, would be seen to clear them.
    rig.lever->m_nTrueStateID = -1;
    rig.lever->m_nFlags |= kLeverBits;
    EXPECT_TRUE(mechtest::SendText(*rig.lever, u"set_true_state"));
    // The command copies the true state number as it is, without a range check, so the current
    // state becomes -1 and code that looks up the state must accept null.
    EXPECT_EQ(rig.lever->m_nCurrentState, -1);
    EXPECT_EQ(rig.lever->StateAt(-1), nullptr);
    EXPECT_EQ(rig.Bits(), kLeverBits) << "no completion test without a true state";
    EXPECT_EQ(RoutedEvents(), (Texts{"d"})) << "only the default events fire";
    EXPECT_TRUE(mechtest::SendText(*rig.lever, u"next_state"));
    // Stepping forward from -1 lands on 0, so the lever recovers by itself and needs no reset.
    EXPECT_EQ(rig.lever->m_nCurrentState, 0);
}

TEST(CGLeverLevelObjectTest, DefaultEventsFollowTheStateEventsOnlyWhenAskedOrWhenTheStateHasNone) {
    mechtest::RoutedEvents_Scope routed;
    LeverRig rig;
    rig.lever->m_blAlwaysSendDefaultEvents = false;
    // State 2 loses its events while state 1 keeps "s1", so the two clicks cover both sides of the
    // rule: the first finds state events and sends no default, the second finds none and falls
    // back to "d".
    rig.lever->m_arrLeverStates.GetItems()[2]->m_arrEvents.RemoveAll();
    rig.lever->Click();
    rig.lever->Click();
    EXPECT_EQ(RoutedEvents(), (Texts{"s1", "d"}));

    // A lever without states keeps state 0 and fires only the defaults.
    RoutedEvents().clear();
    // With no states there is nothing to wrap around, yet the click must still be handled and must
    // leave the index at 0. The hit test fails because there is no geometry to ask.
    LeverRig empty(0);
    EXPECT_TRUE(empty.lever->OnMouseLBtnDown(0.0f, 0.0f, 0));
    EXPECT_EQ(empty.lever->m_nCurrentState, 0);
    EXPECT_EQ(RoutedEvents(), (Texts{"d"}));
    EXPECT_FALSE(empty.lever->HitTest(0.0f, 0.0f, nullptr));
}

TEST(CGLeverLevelObjectTest, CleanUpEmptiesTheStatesAndKeepsScaleAngleTrueStateAndFlags) {
    LeverRig rig;
    rig.lever->m_vPos = {1.0f, 2.0f, 3.0f};
    rig.lever->m_vScale = {2.0f, 2.0f, 2.0f};
    rig.lever->m_fAngleZ = 0.5f;
    rig.lever->m_nCurrentState = 2;
    rig.lever->m_blMouseOver = true;
    const uint32_t flags = rig.lever->m_nFlags;
    const uint32_t available = rig.lever->m_nAvailableFlags;
    // The rig's destructor calls CleanUp again after this, so a second call on an already emptied
    // lever has to work.
    rig.lever->CleanUp();
    EXPECT_EQ(rig.lever->m_arrLeverStates.GetCount(), 0);
    EXPECT_EQ(rig.lever->m_arrDefaultEvents.GetCount(), 0);
    EXPECT_EQ(rig.lever->m_vPos, CGVector3{});
    EXPECT_EQ(rig.lever->m_nCurrentState, 0);
    EXPECT_FALSE(rig.lever->m_blMouseOver);
    EXPECT_EQ(rig.lever->m_vScale, (CGVector3{2.0f, 2.0f, 2.0f}));
    EXPECT_FLOAT_EQ(rig.lever->m_fAngleZ, 0.5f);
    // What CleanUp leaves behind matters to anyone who reuses the object: the old true state, 2,
    // would still be in force for a new set of states.
    EXPECT_EQ(rig.lever->m_nTrueStateID, 2);
    EXPECT_EQ(rig.lever->m_nFlags, flags);
    EXPECT_EQ(rig.lever->m_nAvailableFlags, available);
}

TEST(CGLeverLevelObjectTest, EventsRunOnlyWithAFrameAndARouter) {
    LeverRig rig;
    // The scope that supplies the router is created on the next line, so the order of these
    // statements is part of the test: this call has a frame but nowhere to send the events.
    EXPECT_FALSE(rig.lever->RunEvents(rig.lever->m_arrDefaultEvents)) << "no router";
    mechtest::RoutedEvents_Scope routed;
    EXPECT_TRUE(rig.lever->RunEvents(rig.lever->m_arrDefaultEvents));
    Held<CGLeverLevelObject> lone(new CGLeverLevelObject());
    EXPECT_FALSE(lone->RunEvents(rig.lever->m_arrDefaultEvents)) << "no frame";
    // A single "d" stands for three calls, so the two that returned false delivered nothing.
    EXPECT_EQ(RoutedEvents(), (Texts{"d"}));
}

// Geometries need a renderer: the null backend's.
class LeverDrawTest : public kv3test::RendererTest {
protected:
    void SetUp() override {
        RendererTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on to use a
        // renderer that could not be created.
        ASSERT_NE(Create(), nullptr);
    }

    // A lever at (100, 50) of two states: state 0 has only a normal quad
    // (0, 0)-(10, 10), state 1 a normal and an over quad.
    Held<CGLeverLevelObject> TwoStateLever() {
        Held<CGLeverLevelObject> lever(new CGLeverLevelObject());
        lever->SetName(u"gate");
        lever->m_vPos = {100.0f, 50.0f, 2.0f};
        lever->m_nTrueStateID = 1;
        for (int32_t i = 0; i < 2; ++i) {
            auto* state = new CGLeverState();
            Held<CGExpSimpleGeometryR> norm = mechtest::Quad(renderer.get(), 0.0f, 0.0f, 10.0f, 10.0f);
            // Slot 0 is what Geometry(false) answers and slot 1 what Geometry(true) answers. The
            // state must keep its own reference, since the local holder lets go at the end of this
            // pass of the loop.
            state->m_Geometries[0].Assign(norm.get());
            if (i == 1) {
                Held<CGExpSimpleGeometryR> over = mechtest::Quad(renderer.get(), 0.0f, 0.0f, 20.0f, 20.0f);
                state->m_Geometries[1].Assign(over.get());
            }
            // A state's position is an offset from the lever's, so state 0 is placed at x 100 and
            // state 1 at x 105.
            state->m_vPos = {5.0f * static_cast<float>(i), 0.0f, 0.0f};
            mechtest::AddMarkers(state->m_arrEvents, {i == 0 ? u"s0" : u"s1"});
            lever->m_arrLeverStates.Add(state);
            state->Release();
        }
        mechtest::AddMarkers(lever->m_arrDefaultEvents, {u"d"});
        return lever;
    }

    // The lever's answer to one frame's Render: whether it had a geometry
    // to hand to the renderer.
    bool DrawsSomething(CGLeverLevelObject& lever) {
        EXPECT_TRUE(renderer->BeginScene());
        const bool drawn = lever.Render(renderer.get());
        EXPECT_TRUE(renderer->EndScene());
        // Render has to leave the world stack balanced even when it answers false; a matrix left
        // behind would displace whatever is drawn next.
        EXPECT_EQ(renderer->GetWorldStack().GetDepth(), 0) << "the world matrix is popped";
        return drawn;
    }
};

TEST_F(LeverDrawTest, AHoveredStateWithoutAnOverGeometryIsInvisibleButStillHit) {
    Held<CGLeverLevelObject> lever = TwoStateLever();
    EXPECT_TRUE(DrawsSomething(*lever));
    // The point lies inside state 0's quad, which covers (100, 50) to (110, 60) in the scene. The
    // move turns on hovering, and with it the choice of the over slot, which is empty here.
    EXPECT_TRUE(lever->OnMouseMove(105.0f, 55.0f, 0));
    EXPECT_FALSE(DrawsSomething(*lever)) << "no fallback to the normal geometry";
    float z = -1.0f;
    // Hit testing tries both slots whatever the hover state is. If it followed the drawing, the
    // lever would stop being hit as soon as the mouse came over it.
    EXPECT_TRUE(lever->HitTest(105.0f, 55.0f, &z));
    EXPECT_FLOAT_EQ(z, 2.0f);
    EXPECT_FALSE(lever->HitTest(115.0f, 55.0f, nullptr));
    EXPECT_TRUE(lever->OnMouseLeave(0.0f, 0.0f, 0));
    EXPECT_TRUE(DrawsSomething(*lever));

    // State 1 sits 5 further right, and its larger over quad hits even
    // when the lever is not hovered.
    lever->m_nCurrentState = 1;
    // From the origin (105, 50) the over quad reaches (125, 70), so this point is inside it but
    // outside the normal quad, which ends at (115, 60). The next point, x 103, would hit state 0
    // but is left of state 1.
    EXPECT_TRUE(lever->HitTest(124.0f, 69.0f, nullptr));
    EXPECT_FALSE(lever->HitTest(103.0f, 55.0f, nullptr));
    lever->m_nCurrentState = -1;
    EXPECT_FALSE(DrawsSomething(*lever));
    EXPECT_FALSE(lever->HitTest(105.0f, 55.0f, nullptr));

    CGRect bounds;
    // The current state is still -1, so the bounds do not depend on it. State 0 gives the left
    // edge 100; state 1's over quad gives the right edge 105 + 20 = 125 and the bottom 50 + 20 =
    // 70.
    EXPECT_TRUE(lever->GetRect(bounds, false));
    EXPECT_EQ(bounds, (CGRect{100.0f, 50.0f, 125.0f, 70.0f, 0.0f})) << "every state's geometries";
    lever->CleanUp();
}

TEST_F(LeverDrawTest, ThePositionFollowsTheShownGeometrysOrigin) {
    Held<CGLeverLevelObject> lever = TwoStateLever();
    // A translation inside the geometry separates the two positions: GetPosition adds it to
    // m_vPos, as in 100 + 4 = 104, while GetPositionRaw answers m_vPos alone.
    lever->m_arrLeverStates.GetItems()[0]->Geometry(false)->m_mtrxWorld.SetTranslation(4.0f, 6.0f, 0.5f);
    EXPECT_EQ(lever->GetPosition(), (CGVector3{104.0f, 56.0f, 2.5f}));
    EXPECT_EQ(lever->GetPositionRaw(), (CGVector3{100.0f, 50.0f, 2.0f}));
    lever->SetPosition({10.0f, 20.0f, 30.0f});
    EXPECT_EQ(lever->GetPosition(), (CGVector3{10.0f, 20.0f, 30.0f})) << "the requested point";
    // SetPosition subtracts the geometry's origin so that GetPosition gives back the requested
    // point: 10 - 4 = 6, 20 - 6 = 14 and 30 - 0.5 = 29.5.
    EXPECT_EQ(lever->m_vPos, (CGVector3{6.0f, 14.0f, 29.5f}));
    // Hovering switches the shown geometry to the empty over slot, so there is no origin to add
    // and the position falls back to m_vPos.
    lever->m_blMouseOver = true;
    EXPECT_EQ(lever->GetPosition(), lever->m_vPos) << "no over geometry in state 0";
    lever->SetPositionRaw({1.0f, 1.0f, 1.0f});
    EXPECT_EQ(lever->m_vPos, (CGVector3{1.0f, 1.0f, 1.0f}));
    lever->CleanUp();
}

TEST_F(LeverDrawTest, ADuplicateSharesTheGeometriesAndClonesTheEvents) {
    Held<CGLeverLevelObject> lever = TwoStateLever();
    // Both this and the next value differ from a new lever's defaults, so a field the duplicate
    // forgot to copy would show.
    lever->m_nCurrentState = 1;
    lever->m_blAlwaysSendDefaultEvents = false;
    Held<CGLevelObject> made(lever->Duplicate());
    auto* copy = dynamic_cast<CGLeverLevelObject*>(made.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Narrow(copy->GetName()), "gate_clone");
    EXPECT_EQ(copy->m_nTrueStateID, 1);
    EXPECT_EQ(copy->m_nCurrentState, 1);
    EXPECT_FALSE(copy->m_blAlwaysSendDefaultEvents);
    EXPECT_EQ(copy->m_vPos, lever->m_vPos);
    ASSERT_EQ(copy->m_arrLeverStates.GetCount(), 2);
    for (int32_t i = 0; i < 2; ++i) {
        CGLeverState* mine = lever->m_arrLeverStates.GetItems()[i];
        CGLeverState* theirs = copy->m_arrLeverStates.GetItems()[i];
        EXPECT_NE(mine, theirs);
        // Pointers are compared, not contents: the geometry is shared between the two levers,
        // whereas the state that holds it is a separate object. For state 0 the over slots are
        // equal because both are null.
        EXPECT_EQ(theirs->Geometry(false), mine->Geometry(false));
        EXPECT_EQ(theirs->Geometry(true), mine->Geometry(true));
        EXPECT_EQ(theirs->m_vPos, mine->m_vPos);
        ASSERT_EQ(theirs->m_arrEvents.GetCount(), 1);
        // Different pointers mean that editing an event of the copy leaves the original's event as
        // it was.
        EXPECT_NE(theirs->m_arrEvents.GetItems()[0], mine->m_arrEvents.GetItems()[0]);
    }
    ASSERT_EQ(copy->m_arrDefaultEvents.GetCount(), 1);
    EXPECT_NE(copy->m_arrDefaultEvents.GetItems()[0], lever->m_arrDefaultEvents.GetItems()[0]);
    copy->CleanUp();
    lever->CleanUp();
}

TEST_F(LeverDrawTest, TheRecordRoundTripsWithItsStatesAndRefusesEveryCut) {
    Held<CGLeverLevelObject> lever = TwoStateLever();
    // These settings all differ from the defaults, so a field dropped while saving or loading
    // cannot pass unnoticed.
    lever->m_vScale = {2.0f, 3.0f, 1.0f};
    lever->m_fAngleZ = 0.5f;
    lever->m_nCurrentState = 1;
    lever->m_blAlwaysSendDefaultEvents = false;
    mechtest::ExpectRoundTrip(*lever, renderer.get());
    const std::vector<uint8_t> bytes = objtest::SaveBytes(*lever);
    Held<CGLeverLevelObject> back = mechtest::ReadBack<CGLeverLevelObject>(bytes, renderer.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Narrow(back->GetName()), "gate");
    EXPECT_EQ(back->m_vScale, lever->m_vScale);
    EXPECT_FLOAT_EQ(back->m_fAngleZ, 0.5f);
    EXPECT_EQ(back->m_nTrueStateID, 1);
    EXPECT_EQ(back->m_nCurrentState, 1);
    EXPECT_FALSE(back->m_blAlwaysSendDefaultEvents);
    ASSERT_EQ(back->m_arrLeverStates.GetCount(), 2);
    EXPECT_NE(back->m_arrLeverStates.GetItems()[1]->Geometry(true), nullptr);
    // An absent geometry must come back as absent. Filling the slot with the normal geometry would
    // make state 0 visible while hovered.
    EXPECT_EQ(back->m_arrLeverStates.GetItems()[0]->Geometry(true), nullptr);
    EXPECT_EQ(back->m_arrLeverStates.GetItems()[1]->m_vPos, (CGVector3{5.0f, 0.0f, 0.0f}));
    mechtest::ExpectCutRecordsRefused(bytes, renderer.get());
    back->CleanUp();
    lever->CleanUp();
}

TEST_F(LeverDrawTest, TheSavedStateKeepsGeometriesInTheResourceStream) {
    Held<CGLeverLevelObject> lever = TwoStateLever();
    lever->m_nCurrentState = 1;
    const mechtest::SavedState saved = mechtest::SaveStateOf(*lever);
    Held<CGLeverLevelObject> back = mechtest::StateBack<CGLeverLevelObject>(saved, renderer.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_nCurrentState, 1);
    ASSERT_EQ(back->m_arrLeverStates.GetCount(), 2);
    EXPECT_NE(back->m_arrLeverStates.GetItems()[1]->Geometry(false), nullptr);
    EXPECT_EQ(back->m_arrLeverStates.GetItems()[1]->m_arrEvents.GetCount(), 1);
    // Saving the restored lever gives the same bytes in the second stream, so nothing is lost or
    // added by one trip.
    EXPECT_EQ(mechtest::SaveStateOf(*back).second, saved.second) << "the same geometries again";

    // The last argument leaves out the resource stream. Loading must then still succeed and give
    // both states, just without their geometries.
    Held<CGLeverLevelObject> bare = mechtest::StateBack<CGLeverLevelObject>(saved, renderer.get(), false);
    ASSERT_NE(bare, nullptr);
    ASSERT_EQ(bare->m_arrLeverStates.GetCount(), 2);
    EXPECT_EQ(bare->m_arrLeverStates.GetItems()[1]->Geometry(false), nullptr) << "no resource stream";
    mechtest::ExpectCutStatesRefused(saved.state);
    for (auto* each : {lever.get(), back.get(), bare.get()}) each->CleanUp();
}

// A lever record of the version, written field by field: name "old",
// position (1, 2, 3), the states and events `body` writes, then the fields
// the version holds.
template <class Body>
std::vector<uint8_t> OldLever(int32_t version, Body&& body) {
    RecordBuilder b;
    b.Int(15);
    objtest::WriteCommonFields(b, 38);
    b.Int(version).Str(u"old").Vec({1.0f, 2.0f, 3.0f});
    // Scale and angle stand before the states, not at the end with the other later fields, so a
    // reader has to check the version in the middle of the record.
    if (version >= 2) b.Vec({2.0f, 2.0f, 2.0f}).Float(0.25f);
    body(b);
    if (version >= 3) b.Int(1);
    if (version >= 4) b.Int(0);
    if (version >= 5) b.Int(0);
    return b.Bytes();
}

// The first zero is the number of states, the second the number of default events; a body has to
// write both for the fields after it to line up.
void NoStates(RecordBuilder& b) { b.Int(0).Int(0); }

TEST(CGLeverLevelObjectTest, OlderRecordsKeepTheLaterDefaults) {
    for (int32_t version = 1; version <= 5; ++version) {
        SCOPED_TRACE("version " + std::to_string(version));
        Held<CGLeverLevelObject> lever = mechtest::ReadBack<CGLeverLevelObject>(OldLever(version, NoStates));
        ASSERT_NE(lever, nullptr);
        EXPECT_EQ(Narrow(lever->GetName()), "old");
        EXPECT_EQ(lever->m_vPos, (CGVector3{1.0f, 2.0f, 3.0f}));
        // A version 1 record holds no scale, so the lever must keep the neutral scale of 1 it was
        // created with.
        const CGVector3 scale = version >= 2 ? CGVector3{2.0f, 2.0f, 2.0f} : CGVector3{1.0f, 1.0f, 1.0f};
        EXPECT_EQ(lever->m_vScale, scale);
        EXPECT_EQ(lever->m_nTrueStateID, version >= 3 ? 1 : -1);
        EXPECT_EQ(lever->m_blAlwaysSendDefaultEvents, version < 5);
    }
    // Apart from the version number these bytes equal the version 5 record, so the number alone
    // causes the refusal.
    EXPECT_EQ(mechtest::ReadBack<CGLeverLevelObject>(OldLever(6, NoStates)), nullptr) << "a newer version";
}

// One state record of version 2 with `geometries` absent geometry slots,
// no events and a placement.
void StateWithSlots(RecordBuilder& b, int32_t geometries) {
    // The last number is the count of geometry slots, and the loop writes just as many, so the
    // record is well formed for any count and a refusal can only come from the count itself.
    b.Int(1).Int(1).Int(2).Int(geometries);
    for (int32_t i = 0; i < geometries; ++i) b.Int(0);
    b.Int(0).Vec({1.0f, 0.0f, 0.0f}).Vec({1.0f, 1.0f, 1.0f}).Float(0.0f);
    // This zero ends the body with an empty list of default events.
    b.Int(0);
}

TEST(CGLeverLevelObjectTest, StatesHoldExactlyTwoGeometriesAndEventsOfKnownKinds) {
    for (int32_t slots : {0, 1, 2, 3}) {
        SCOPED_TRACE(std::to_string(slots) + " geometries");
        Held<CGLeverLevelObject> lever =
            mechtest::ReadBack<CGLeverLevelObject>(OldLever(5, [&](RecordBuilder& b) { StateWithSlots(b, slots); }));
        // Too few slots are refused as well as too many, while two empty slots are fine: a state
        // may lack its geometries but not the places for them.
        EXPECT_EQ(lever != nullptr, slots == 2);
        if (lever) {
            EXPECT_EQ(lever->m_arrLeverStates.GetCount(), 1);
        }
    }
    // A default event of an unknown kind refuses the record.
    auto unknownEvent = [](RecordBuilder& b) { b.Int(0).Int(1).Int(1).Int(99); };
    EXPECT_EQ(mechtest::ReadBack<CGLeverLevelObject>(OldLever(5, unknownEvent)), nullptr);
    // Huge counts are refused before anything grows.
    auto hugeStates = [](RecordBuilder& b) { b.Int(0x7FFFFFFF).Int(0); };
    EXPECT_EQ(mechtest::ReadBack<CGLeverLevelObject>(OldLever(5, hugeStates)), nullptr);
}

TEST(CGLeverLevelObjectTest, PropertiesListTheLeverBlockAfterTheCommonOnes) {
    LeverRig rig;
    const char* names[] = {"Lever Level Object", "m_vPos", "m_vScale", "m_fAngleZ", "m_arrLeverStates",
                           "m_blAlwaysSendDefaultEvents", "m_arrDefaultEvents", "m_nTrueStateID",
                           "m_nNumStates[ReadOnly]", "btnHelp", "__Lever Level Object"};
    ASSERT_EQ(rig.lever->GetPropertyCount(), 53);
    // The lever's block starts at index 42, after the common properties, and its 11 entries end at
    // 52, which accounts for the total of 53.
    for (int32_t i = 0; i < 11; ++i) EXPECT_EQ(Narrow(rig.lever->GetPropertyName(42 + i)), names[i]);
    CEditParamValue value;
    ASSERT_TRUE(rig.lever->GetProperty(u"m_nNumStates[ReadOnly]", value));
    EXPECT_EQ(value.m_nValue, 3);
    EXPECT_FALSE(rig.lever->SetProperty(u"m_nNumStates[ReadOnly]", value));
    ASSERT_TRUE(rig.lever->GetProperty(u"btnHelp", value));
    EXPECT_EQ(Narrow(value.m_strValue.GetText()), "CGLeverLevelObject::btnHelp");
    value.SetFloat(90.0f);
    ASSERT_TRUE(rig.lever->SetProperty(u"m_fAngleZ", value));
    EXPECT_NEAR(rig.lever->m_fAngleZ, 1.5707963f, 1e-6f) << "degrees in, radians kept";
    EXPECT_EQ(rig.lever->GetArraySize(u"m_arrLeverStates"), 3);
    // The answer is the index of the new element, equal to the count before the call.
    EXPECT_EQ(rig.lever->AddNewArrayElement(u"m_arrLeverStates"), 3);
    EXPECT_EQ(rig.lever->GetArrayElementKindCount(u"m_arrDefaultEvents"), 27);
    EXPECT_TRUE(rig.lever->AddArrayElementOfKind(u"m_arrDefaultEvents", 4));
    // Kinds are chosen by an index from 0 to 26, so 27 is one past the end. The size below is 2,
    // the rig's "d" and the one accepted event, so the refused call added nothing.
    EXPECT_FALSE(rig.lever->AddArrayElementOfKind(u"m_arrDefaultEvents", 27));
    EXPECT_EQ(rig.lever->GetArraySize(u"m_arrDefaultEvents"), 2);
    testing_support::EditParamsConformanceOptions options;
    options.unknownCaptionIsName = true;
    testing_support::ExpectEditParamsConformance(*rig.lever, options);
    CGLeverState* state = rig.lever->m_arrLeverStates.GetItems()[0];
    EXPECT_EQ(state->GetPropertyCount(), 8);
    testing_support::ExpectEditParamsConformance(*state);
}

}  // namespace
}  // namespace KV3
