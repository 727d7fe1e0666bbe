// The fish layer: its kind, the target count and the draws of Init and a
// launch, swimming out and going idle, the sine top-up, "feed" and
// "go_away", the mouse on a fish, drawing back to front, hits, records,
// saved state and properties.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "foundation/CEditParamValue.h"
#include "foundation/CGMemFile.h"
#include "foundation/KindTable.h"
#include "foundation/MathFunctions.h"
#include "objects/CGActiveRectLevelObject.h"
#include "objects/CGFishLayerLevelObject.h"
#include "objects/ObjectsKinds.h"
#include "platform/os/Random.h"
#include "scene/CGCmdEvent.h"
#include "scene/CGEvent.h"
#include "scene/LevelObjectClassIds.h"
#include "tests/foundation/EditParamsConformance.h"
#include "tests/scene/LevelObjectTestSupport.h"
#include "tests/scene/LogicVMTestSupport.h"
#include "tests/support/RecordKit.h"

namespace KV3 {
namespace {

using eventtest::Narrow;
using objtest::Held;
using objtest::NamedObject;
using objtest::SaveBytes;
using testing_support::ExpectEveryTruncationFails;
using testing_support::ExpectRecordRoundTrip;

// Runs the fish layer without a renderer. Most tests build a Pond, let Init pick a target count
// and move fish from the idle list to the swimming list, then overwrite the launched fish's random
// values with fixed ones before an update, command or mouse call. Where the draws themselves
// matter, the generator is seeded, read ahead and seeded again. Tests that save and load use
// active rects as fish, because a loaded child has to be made again from its class id.
constexpr float kPi = 3.14159265f;

// Cleans up a layer however the test ends, also when an ASSERT returns early. It does not own the
// object: declare it after the Held, so that it is destroyed first and the object is still there.
struct FishCleanUpOnExit {
    CGLevelObject* object;
    ~FishCleanUpOnExit() { object->CleanUp(); }
};

// A fish 20 wide and 10 high around its position, noting the times its
// updates get and its drawings.
class Fish : public NamedObject {
public:
    Fish(const char16_t* name, std::vector<std::string>* drawn) : NamedObject(name), m_pDrawn(drawn) {}
    bool GetRect(CGRect& out, bool) override {
        // The rect ignores scale and the world flag. At (100, 50) it spans 90 to 110 and 45 to 55,
        // the numbers behind the mouse and launch tests.
        out = {m_vPos.x - 10.0f, m_vPos.y - 5.0f, m_vPos.x + 10.0f, m_vPos.y + 5.0f, m_vPos.z};
        return true;
    }
    bool Update(int32_t, float seconds) override {
        // The time is noted as received, so a test can see by how much the layer scaled it.
        updates.push_back(seconds);
        return false;
    }
    bool Render(CGERenderer*) override {
        // The list may be null for a fish whose drawing nobody looks at.
        if (m_pDrawn) m_pDrawn->push_back(Narrow(GetName()));
        return true;
    }
    void ExecuteEvent(CGEvent* event) override {
        ++events;
        CGLevelObject::ExecuteEvent(event);
    }
    std::vector<float> updates;
    int32_t events = 0;

private:
    std::vector<std::string>* m_pDrawn;
};

// A layer over the water {0, 0, 400, 200} with `count` fish named a, b, c...
// Counts min..max; top-ups only when a test asks for them.
struct Pond {
    // With the default counts 3 and 4 the target is 3 whatever is drawn, because the maximum is
    // left out. Tests that need a fixed number of fish build on this.
    explicit Pond(int32_t count, int32_t minCount = 3, int32_t maxCount = 4) {
        layer->m_rcGame = {0.0f, 0.0f, 400.0f, 200.0f, 0.0f};
        layer->m_nMinFishCount = minCount;
        layer->m_nMaxFishCount = maxCount;
        layer->m_fUpdatePriod = 1e9f;
        for (int32_t i = 0; i < count; ++i) {
            const char16_t name[] = {static_cast<char16_t>(u'a' + i), 0};
            Held<Fish> fish(new Fish(name, &drawn));
            layer->AddChild(fish.get());
            // Plain pointers, valid after the local holder is gone because the layer keeps its
            // children until CleanUp.
            fishes.push_back(fish.get());
        }
    }
    ~Pond() { layer->CleanUp(); }
    // Unchecked cast: it holds because a Pond puts nothing but Fish into its layer.
    Fish* FishOf(const CGFishLayerLevelObject::CFish& record) { return static_cast<Fish*>(record.fish.Peek()); }
    int32_t Swimming() { return static_cast<int32_t>(layer->GetSwimming().size()); }
    int32_t Idle() { return static_cast<int32_t>(layer->GetIdle().size()); }

    Held<CGFishLayerLevelObject> layer{new CGFishLayerLevelObject()};
    std::vector<Fish*> fishes;
    std::vector<std::string> drawn;
};

Held<CGCmdStringEvent> FishCommand(const char16_t* text) {
    Held<CGCmdStringEvent> command(static_cast<CGCmdStringEvent*>(CGEvent::CreateByKind(EGLEID_CmdStringEvent)));
    command->m_strCmdID.Assign(text);
    return command;
}

TEST(CGFishLayerLevelObjectTest, TheKindIsMadeByItsIdAndCannotBeDuplicated) {
    // Creation by class id and the kind table lookup below both need the kinds registered first.
    Objects_RegisterKinds();
    Held<CGLevelObject> made(CGLevelObject::CreateByClassID(EGLevObjCLSID_FishLayer));
    auto* layer = dynamic_cast<CGFishLayerLevelObject*>(made.get());
    ASSERT_NE(layer, nullptr);
    FishCleanUpOnExit cleanup{layer};
    EXPECT_EQ(layer->GetClassID(), 0x455);
    // Two different ids: 0x455 is the class id given to CreateByClassID, and 30 is the key of the
    // kind table.
    EXPECT_EQ(layer->GetCLSID(), 30);
    const auto* entry = CGLevelObject::Kinds().Find(30);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(Narrow(entry->name), "Fish Layer");
    EXPECT_EQ(entry->classId, 0x455);
    EXPECT_EQ(Narrow(layer->GetName()), "fish_layer_");
    EXPECT_EQ(layer->m_nFlags, 0x60000006u);
    EXPECT_EQ(layer->m_nAvailableFlags, 0x60000006u);
    EXPECT_EQ(layer->Duplicate(), nullptr);
}

// The target count runs from the minimum up to one below the maximum.
TEST(CGFishLayerLevelObjectTest, InitDrawsTheTargetCountAndLaunchesItWithinTheChildren) {
    struct SCase {
        // The last two columns bound the fish in the water, not the target. With 2 children and
        // counts 3 to 4 the target is 3, but only 2 can swim; a negative target launches none.
        int32_t children, minCount, maxCount, lowest, highest;
    };
    constexpr int32_t kLow = std::numeric_limits<int32_t>::min();
    constexpr int32_t kHigh = std::numeric_limits<int32_t>::max();
    // Stored bounds at the ends of the range draw without overflowing.
    for (const SCase& c : {SCase{5, 3, 4, 3, 3}, SCase{6, 1, 4, 1, 3}, SCase{2, 3, 4, 2, 2}, SCase{0, 3, 4, 0, 0},
                           SCase{3, kLow, 4, 0, 3}, SCase{3, kLow, kHigh, 0, 3}, SCase{3, -1, kHigh, 0, 3}}) {
        SCOPED_TRACE(std::to_string(c.minCount) + ".." + std::to_string(c.maxCount));
        Pond pond(c.children, c.minCount, c.maxCount);
        // The same pond is initialised twenty times, so Init also has to take back the fish still
        // swimming from the round before.
        for (uint32_t seed = 1; seed <= 20; ++seed) {
            plat::Random::Seed(seed);
            pond.layer->Init();
            EXPECT_GE(pond.layer->GetTargetCount(), c.minCount);
            EXPECT_LT(pond.layer->GetTargetCount(), c.maxCount);
            EXPECT_GE(pond.Swimming(), c.lowest);
            EXPECT_LE(pond.Swimming(), c.highest);
            // Each fish is in exactly one of the two lists; a lost or doubled fish would change
            // the sum.
            EXPECT_EQ(pond.Swimming() + pond.Idle(), c.children);
        }
    }
}

// The generator's draws in order: target count, pick index, side, y, z,
// speed, acceleration.
TEST(CGFishLayerLevelObjectTest, InitAndALaunchDrawInTheirOrder) {
    bool sides[2] = {false, false};
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // Counts 1 and 2 give a target of 1 for any draw, so one launch follows and the seven
        // draws cover all of Init.
        Pond pond(3, 1, 2);
        plat::Random::Seed(seed);
        float r[7];
        for (float& draw : r) draw = Math_Random01();
        // Seeding again makes Init see the very numbers read ahead. One draw added, dropped or
        // moved in the layer shifts those after it and fails here.
        plat::Random::Seed(seed);
        pond.layer->Init();
        ASSERT_EQ(pond.Swimming(), 1);
        const CGFishLayerLevelObject::CFish& record = pond.layer->GetSwimming()[0];
        Fish* fish = pond.FishOf(record);
        // The draw is scaled by the number of idle fish and cut: 0.5 gives 1.5 and so the fish at
        // index 1.
        EXPECT_EQ(fish, pond.fishes[static_cast<size_t>(r[1] * 3.0f)]) << "the pick";
        const bool fromLeft = r[2] > 0.5f;
        sides[fromLeft] = true;
        // A start just out of sight: half the width, 10, plus 10 units beyond the edges at 0 and
        // 400.
        EXPECT_FLOAT_EQ(fish->m_vPos.x, fromLeft ? -20.0f : 420.0f);
        // A fish swimming right is mirrored, so scale and direction have opposite signs.
        EXPECT_FLOAT_EQ(fish->m_vScale.x, fromLeft ? -1.0f : 1.0f);
        EXPECT_FLOAT_EQ(record.direction.x, fromLeft ? 1.0f : -1.0f);
        // Half the height is kept free at the top and bottom: from 5 to 195 in water 200 high.
        EXPECT_FLOAT_EQ(fish->m_vPos.y, 5.0f + 190.0f * r[3]);
        EXPECT_FLOAT_EQ(fish->m_vPos.z, r[4]);
        // Speeds run from 15 up to 95. The span of 80, like the 5 of the acceleration below, comes
        // back in what "go_away" adds.
        EXPECT_FLOAT_EQ(record.speed, r[5] * 80.0f + 15.0f);
        EXPECT_FLOAT_EQ(record.accel, r[6] * 5.0f);
        EXPECT_EQ(record.minY, 5.0f);
        EXPECT_EQ(record.maxY, 195.0f);
    }
    EXPECT_TRUE(sides[0] && sides[1]) << "the seeds start fish on both sides";
}

// A fish crossing from the left, faster by its acceleration each step, its
// animation run at speed / 140; gone 10 units plus half its width beyond
// the right edge, it waits idle.
TEST(CGFishLayerLevelObjectTest, AFishSwimsAcrossAndWaitsIdle) {
    Pond pond(1, 1, 2);
    pond.layer->Init();
    // A reference into the swimming list. It ends when the fish goes idle, so the checks after the
    // loop use the fish pointer instead.
    CGFishLayerLevelObject::CFish& record = pond.layer->GetSwimming()[0];
    Fish* fish = pond.FishOf(record);
    fish->m_vPos = {-20.0f, 100.0f, 0.5f};
    record.direction = {1.0f, 0.0f, 0.0f};
    record.speed = 70.0f;
    record.accel = 10.0f;
    pond.layer->Update(1, 1.0f);
    // The move uses the speed from before the step: -20 + 70 x 1 = 50. Only then does the speed
    // grow to 80, and the animation check below uses that new value.
    EXPECT_FLOAT_EQ(fish->m_vPos.x, 50.0f);
    EXPECT_FLOAT_EQ(record.speed, 80.0f);
    ASSERT_EQ(fish->updates.size(), 1u);
    EXPECT_FLOAT_EQ(fish->updates[0], 80.0f / 140.0f);
    // The frame limit keeps a fish that never leaves from hanging the test.
    int32_t frame = 2;
    while (pond.Swimming() == 1 && frame < 100) pond.layer->Update(frame++, 1.0f);
    EXPECT_EQ(pond.Idle(), 1);
    // From 50 the fish goes to 130, 220, 320 and 430, and is past 420 in the fifth update.
    EXPECT_GT(fish->m_vPos.x, 420.0f);
    EXPECT_LT(fish->m_vPos.x, 420.0f + 90.0f + 1.0f) << "it left in its last step";

    // Speed one is the divisor of the animation time, 140 above. At 0 the extra update is skipped,
    // so nothing is divided by zero.
    pond.layer->m_fFishSpeedOne = 0.0f;
    pond.layer->Init();
    fish->updates.clear();
    pond.layer->Update(frame, 0.1f);
    EXPECT_TRUE(fish->updates.empty()) << "speed one 0: no extra update";
}

// The top-up wants trunc((sin(phase) + 0.9) x target) fish in the water;
// a phase that is not a number wants none.
TEST(CGFishLayerLevelObjectTest, TheTopUpFollowsTheSineOfThePhase) {
    struct SCase {
        // With a target of 3: phase 0 gives 0.9 x 3 = 2.7, so 2; pi / 2 gives 1.9 x 3 = 5.7, so 5,
        // all the fish there are; 1.5 pi gives -0.3, so none.
        float phase;
        int32_t swimming;
    };
    for (const SCase& c : {SCase{0.0f, 2}, SCase{1.5f * kPi, 0}, SCase{0.5f * kPi, 5}, SCase{kPi, 2},
                           SCase{std::nanf(""), 0}}) {
        SCOPED_TRACE("phase " + std::to_string(c.phase));
        Pond pond(5);
        // Fast enough to cross from -20 to beyond 420 in one update of a second, which empties the
        // water before the top-up is tested.
        pond.layer->m_fFishMinSpeed = 1000.0f;
        // The phase stands still, so the value set below is the one the top-up uses.
        pond.layer->m_fTimeFactor = 0.0f;
        pond.layer->Init();
        ASSERT_EQ(pond.layer->GetTargetCount(), 3);
        pond.layer->Update(1, 1.0f);
        ASSERT_EQ(pond.Swimming(), 0) << "all swam out";
        // Lowered after the first update, so that one could not top up. The second step is far
        // shorter than 0.5 s, so the second already passed has to count toward the period.
        pond.layer->m_fUpdatePriod = 0.5f;
        pond.layer->SetPhase(c.phase);
        // At a speed of 1000 a new fish moves about 0.1 units in this step, so none can leave
        // before it is counted.
        pond.layer->Update(2, 0.0001f);
        EXPECT_EQ(pond.Swimming(), c.swimming);
    }
}

// A record's counts at the int32 end give that target, and at a phase of
// pi / 2 the top-up wants 1.9 times it: more fish than an int32 holds,
// which launches every idle fish.
TEST(CGFishLayerLevelObjectTest, ATopUpBeyondTheInt32RangeFromARecordLaunchesEveryIdleFish) {
    Objects_RegisterKinds();
    Held<CGFishLayerLevelObject> layer(new CGFishLayerLevelObject());
    FishCleanUpOnExit cleanup{layer.get()};
    layer->m_rcGame = {0.0f, 0.0f, 400.0f, 200.0f, 0.0f};
    // Equal counts leave no range to draw from, so the target is the minimum itself.
    layer->m_nMinFishCount = layer->m_nMaxFishCount = INT32_MAX;
    layer->m_fFishMinSpeed = 1000.0f;
    // A quarter of pi per second brings the phase to pi / 2 after the two updates of one second.
    layer->m_fTimeFactor = 0.25f * kPi;
    // The first update, at 1 s, falls short of the period; the second, at 2 s, passes it and tops
    // up.
    layer->m_fUpdatePriod = 1.5f;
    for (const char16_t* name : {u"carp", u"pike", u"perch"}) {
        Held<CGActiveRectLevelObject> fish(new CGActiveRectLevelObject());
        fish->SetName(name);
        fish->m_rcActiveRect = {-4.0f, -2.0f, 4.0f, 2.0f, 0.0f};
        layer->AddChild(fish.get());
    }
    Held<CGLevelObject> read(objtest::ObjectFromBytes(SaveBytes(*layer)));
    auto* back = dynamic_cast<CGFishLayerLevelObject*>(read.get());
    ASSERT_NE(back, nullptr);
    FishCleanUpOnExit readCleanup{back};
    // Float cannot hold this number and rounds it to 2147483648, so the target must not pass
    // through float unguarded.
    ASSERT_EQ(back->GetTargetCount(), INT32_MAX);
    back->Update(1, 1.0f);
    ASSERT_EQ(back->GetSwimming().size(), 0u) << "all swam out before the first top-up";
    back->Update(2, 1.0f);
    EXPECT_EQ(back->GetSwimming().size(), 3u);
}

TEST(CGFishLayerLevelObjectTest, APhaseTurnDrawsANewTargetCount) {
    Pond pond(6, 1, 6);
    pond.layer->m_fTimeFactor = 1.0f;
    plat::Random::Seed(3);
    pond.layer->Init();
    plat::Random::Seed(11);
    // The span 6 - 1 = 5 times the draw, plus the minimum, then cut: a draw of 0.5 gives 3.5 and
    // so 3.
    const auto expected = static_cast<int32_t>(Math_Random01() * 5.0f + 1.0f);
    // Seeded once more, because reading the expected value used up the draw the layer is to make.
    plat::Random::Seed(11);
    pond.layer->SetPhase(6.2f);
    pond.layer->Update(1, 0.1f);
    // The phase goes from 6.2 to 6.3 and has a full turn taken off, leaving about 0.017. It is not
    // simply set to 0, which would lose the overshoot.
    EXPECT_NEAR(pond.layer->GetPhase(), 6.3f - 6.2831855f, 1e-5f);
    EXPECT_EQ(pond.layer->GetTargetCount(), expected);
}

// "feed" (or an empty text) launches as many as swim, within the idle fish.
TEST(CGFishLayerLevelObjectTest, FeedDoublesTheSwarmWithinTheIdleFish) {
    struct SCase {
        int32_t children;
        const char16_t* text;
        int32_t swimmingAfter;
    };
    for (const SCase& c : {SCase{3, u"feed", 3}, SCase{4, u"feed", 4}, SCase{6, u"feed", 4}, SCase{4, u"", 4},
                           SCase{4, u"Feed", 2}, SCase{4, u"hungry", 2}}) {
        SCOPED_TRACE(Narrow(c.text));
        // Two fish swim at first and the rest are idle. With 6 children 2 more are launched; with
        // 3 only one is left to launch.
        Pond pond(c.children, 2, 3);
        pond.layer->Init();
        ASSERT_EQ(pond.Swimming(), 2);
        Held<CGCmdStringEvent> command = FishCommand(c.text);
        pond.layer->ExecuteEvent(command.get());
        EXPECT_EQ(pond.Swimming(), c.swimmingAfter);
        // The command counts as processed even when its text is unknown. "Feed" is unknown too,
        // since the case of the letters matters.
        EXPECT_TRUE(command->IsProcessed());
    }
}

// "go_away" turns fish heading toward x = 400 and speeds up every fish.
TEST(CGFishLayerLevelObjectTest, GoAwayTurnsFishHeadingTowardTheLineAndSpeedsAllUp) {
    struct SCase {
        // The line itself belongs to the right side: at exactly 400 a fish heading left is turned,
        // as it is at 500. Fish already heading away keep their direction.
        float x, direction, directionAfter;
    };
    for (const SCase& c : {SCase{300.0f, 1.0f, -1.0f}, SCase{500.0f, 1.0f, 1.0f}, SCase{500.0f, -1.0f, 1.0f},
                           SCase{400.0f, -1.0f, 1.0f}, SCase{300.0f, -1.0f, -1.0f}}) {
        SCOPED_TRACE(std::to_string(c.x) + " heading " + std::to_string(c.direction));
        Pond pond(1, 1, 2);
        pond.layer->Init();
        CGFishLayerLevelObject::CFish& record = pond.layer->GetSwimming()[0];
        pond.FishOf(record)->m_vPos.x = c.x;
        // Noted before the command, because the launch chose the side and with it the facing at
        // random.
        const float scale = pond.FishOf(record)->m_vScale.x;
        record.direction.x = c.direction;
        record.speed = 1.0f;
        record.accel = 2.0f;
        pond.layer->ExecuteEvent(FishCommand(u"go_away").get());
        EXPECT_EQ(record.direction.x, c.directionAfter);
        EXPECT_EQ(pond.FishOf(record)->m_vScale.x, scale) << "the facing stays";
        // 1 + 7 x 80 = 561. The 80 is the span between the lowest and highest launch speed, and
        // the 5 in the next check that of the acceleration.
        EXPECT_FLOAT_EQ(record.speed, 1.0f + 7.0f * 80.0f);
        EXPECT_FLOAT_EQ(record.accel, 2.0f + 12.0f * 5.0f);
    }
}

// Other events stop at the layer, processed or not: no fish gets them.
TEST(CGFishLayerLevelObjectTest, OtherEventsReachTheLayerAlone) {
    Pond pond(2);
    for (int32_t kind : {EGLEID_CmdEvent, EGLEID_SoundEvent, EGLEID_LogicEvent}) {
        Held<CGEvent> event(CGEvent::CreateByKind(kind));
        pond.layer->ExecuteEvent(event.get());
    }
    // A null event has to be accepted and, like the others, reach no fish.
    pond.layer->ExecuteEvent(nullptr);
    EXPECT_EQ(pond.fishes[0]->events + pond.fishes[1]->events, 0);
}

TEST(CGFishLayerLevelObjectTest, TheMouseSpeedsUpAndAPressTurnsTheNearestFish) {
    Pond pond(2, 2, 3);
    pond.layer->Init();
    // Not a copy, so the values set here are the ones the layer works with. The indices stay good
    // as long as no launch sorts the list.
    std::vector<CGFishLayerLevelObject::CFish>& swimming = pond.layer->GetSwimming();
    ASSERT_EQ(swimming.size(), 2u);
    // Both at (100, 50): the nearer (z 0.2) wins; the other is at z 0.7.
    for (size_t i = 0; i < 2; ++i) {
        pond.FishOf(swimming[i])->m_vPos = {100.0f, 50.0f, i == 0 ? 0.7f : 0.2f};
        pond.FishOf(swimming[i])->m_vScale = {1.0f, 1.0f, 1.0f};
        swimming[i].direction = {-1.0f, 0.0f, 0.0f};
        swimming[i].speed = 20.0f;
        swimming[i].accel = 1.0f;
    }
    EXPECT_TRUE(pond.layer->OnMouseMove(110.0f, 55.0f, 0)) << "the rect's corner counts";
    // A move over a fish adds 15 to its speed and 5 to its acceleration, and does not turn it.
    EXPECT_FLOAT_EQ(swimming[1].speed, 35.0f);
    EXPECT_FLOAT_EQ(swimming[1].accel, 6.0f);
    // The fish behind, at the same place, is left alone: one fish answers the mouse at a time.
    EXPECT_FLOAT_EQ(swimming[0].speed, 20.0f);
    EXPECT_FALSE(pond.layer->OnMouseMove(111.0f, 50.0f, 0));

    EXPECT_TRUE(pond.layer->OnMouseLBtnDown(95.0f, 50.0f, 0));
    EXPECT_EQ(swimming[1].direction.x, 1.0f);
    // The press turns the facing along with the direction, unlike "go_away", which leaves the
    // facing as it was.
    EXPECT_EQ(pond.FishOf(swimming[1])->m_vScale.x, -1.0f);
    EXPECT_EQ(swimming[0].direction.x, -1.0f);
    EXPECT_TRUE(pond.layer->CapturesMouse()) << "the press was taken";
    // Asking clears the answer, so a caller has to keep the result and not ask twice about the
    // same press.
    EXPECT_FALSE(pond.layer->CapturesMouse()) << "once";
    EXPECT_FALSE(pond.layer->OnMouseLBtnDown(300.0f, 50.0f, 0));
    EXPECT_FALSE(pond.layer->CapturesMouse()) << "a press beside the fish";
}

// Through the logic machine: a press that turns a fish is taken by the
// layer, so a layer that could be dragged stays put; a press on open water
// picks the layer up.
TEST(CGFishLayerLevelObjectTest, TheLogicMachineLearnsThatAPressOnAFishWasTaken) {
    vmtest::Rig rig;
    Pond pond(1, 1, 2);
    pond.layer->m_nAvailableFlags |= EGLevObjFlags_DragAndDrop;
    // The flag has to be both available and set, otherwise the second press could not pick the
    // layer up and the first check would prove nothing.
    pond.layer->m_nFlags |= EGLevObjFlags_DragAndDrop;
    rig.hall->AddChild(pond.layer.get());
    rig.Activate(rig.hall.get());
    // Init builds the swimming list anew, so it comes before the reference into that list is
    // taken.
    pond.layer->Init();
    CGFishLayerLevelObject::CFish& record = pond.layer->GetSwimming()[0];
    pond.FishOf(record)->m_vPos = {100.0f, 50.0f, 0.5f};
    const float heading = record.direction.x;
    rig.vm->OnMouseLBtnDown(100.0f, 50.0f, 0);
    EXPECT_EQ(record.direction.x, -heading);
    EXPECT_FALSE(rig.vm->HasCursorObject());
    rig.vm->OnMouseLBtnDown(300.0f, 150.0f, 0);
    EXPECT_EQ(rig.vm->PeekCursorObject(), pond.layer.get());
    // Taken off the cursor before the pond cleans the layer up.
    rig.vm->DetachCursorObject();
}

// Back to front (larger z first), hidden fish too, idle fish never.
TEST(CGFishLayerLevelObjectTest, RendersTheSwimmingFishBackToFront) {
    Pond pond(5);
    plat::Random::Seed(5);
    pond.layer->Init();
    ASSERT_EQ(pond.Swimming(), 3);
    const float depths[] = {0.3f, 0.9f, 0.5f};
    std::vector<CGFishLayerLevelObject::CFish>& swimming = pond.layer->GetSwimming();
    for (size_t i = 0; i < 3; ++i) pond.FishOf(swimming[i])->m_vPos.z = depths[i];
    // The names are read before the launch, because sorting changes which fish stands at which
    // index.
    const std::string back = Narrow(swimming[1].fish->GetName());
    const std::string middle = Narrow(swimming[2].fish->GetName());
    const std::string front = Narrow(swimming[0].fish->GetName());
    // Clears all flags of the front fish, among them the visible one. It is still expected in the
    // drawing.
    pond.FishOf(swimming[0])->m_nFlags = 0;
    // A launch sorts the water.
    pond.layer->LaunchFish(0);
    EXPECT_TRUE(pond.layer->Render(nullptr));
    EXPECT_EQ(pond.drawn, (std::vector<std::string>{back, middle, front}));
}

TEST(CGFishLayerLevelObjectTest, HitsRectAndDepthFollowTheWaterAndPosition) {
    Pond pond(0);
    // Moved by (5, 5) the water covers 15 to 115 and 25 to 75, and its depth 0.25 adds to the
    // position's 2 to give 2.25.
    pond.layer->m_rcGame = {10.0f, 20.0f, 110.0f, 70.0f, 0.25f};
    pond.layer->SetPosition({5.0f, 5.0f, 2.0f});
    struct SCase {
        float x, y;
        bool hit;
    };
    for (const SCase& c : {SCase{15.0f, 25.0f, true}, SCase{115.0f, 75.0f, true}, SCase{14.9f, 50.0f, false},
                           SCase{50.0f, 75.1f, false}}) {
        float z = -1.0f;
        EXPECT_EQ(pond.layer->HitTest(c.x, c.y, &z), c.hit) << c.x << "," << c.y;
        // The depth is written on a miss as well, and it is the position's 2 without the water's
        // 0.25.
        EXPECT_EQ(z, 2.0f);
    }
    CGRect r;
    ASSERT_TRUE(pond.layer->GetRect(r, false));
    EXPECT_EQ(r, (CGRect{15.0f, 25.0f, 115.0f, 75.0f, 2.25f}));
    EXPECT_FLOAT_EQ(pond.layer->GetZ(), 2.25f);
}

// A layer with two active rects as fish, away from the defaults.
Held<CGFishLayerLevelObject> RecordLayer() {
    Held<CGFishLayerLevelObject> layer(new CGFishLayerLevelObject());
    layer->SetName(u"pond");
    layer->m_rcGame = {1.0f, 2.0f, 300.0f, 150.0f, 0.5f};
    // No fish launched after a read, so the fish keep their saved places.
    layer->m_nMinFishCount = 0;
    layer->m_nMaxFishCount = 1;
    // Each setting has a value of its own, so two fields swapped in saving or loading would be
    // noticed.
    layer->m_fFishMinSpeed = 11.0f;
    layer->m_fFishMaxSpeed = 12.0f;
    layer->m_fFishMinAccel = 13.0f;
    layer->m_fFishMaxAccel = 14.0f;
    layer->m_fFishSpeedOne = 15.0f;
    layer->m_fTimeFactor = 16.0f;
    layer->m_fUpdatePriod = 17.0f;
    layer->m_fScaleFactor = 18.0f;
    for (const char16_t* name : {u"carp", u"pike"}) {
        Held<CGActiveRectLevelObject> fish(new CGActiveRectLevelObject());
        fish->SetName(name);
        fish->m_rcActiveRect = {-4.0f, -2.0f, 4.0f, 2.0f, 0.0f};
        layer->AddChild(fish.get());
    }
    return layer;
}

TEST(CGFishLayerLevelObjectTest, RecordRoundTripsRebuildsTheSwarmAndEveryCutFails) {
    Objects_RegisterKinds();
    Held<CGFishLayerLevelObject> layer = RecordLayer();
    FishCleanUpOnExit cleanup{layer.get()};
    ExpectRecordRoundTrip([&](CGFile& f) { return layer->Save(&f); },
                          [&](CGFile& in, CGFile& out) {
                              // No renderer is needed to load, as the fish are plain active rects.
                              Held<CGLevelObject> read(CGLevelObject::CreateFromFile(&in, nullptr, nullptr, false));
                              if (!read) return false;
                              const bool saved = read->Save(&out);
                              read->CleanUp();
                              return saved;
                          });
    const std::vector<uint8_t> bytes = SaveBytes(*layer);
    ExpectEveryTruncationFails(bytes, [&](CGFile& file) {
        Held<CGLevelObject> read(CGLevelObject::CreateFromFile(&file, nullptr, nullptr, false));
        if (read) read->CleanUp();
        return read != nullptr;
    });
    // Own part: version 1, rect, two counts, eight floats.
    EXPECT_EQ(bytes[bytes.size() - 64], 1);
    Held<CGLevelObject> read(objtest::ObjectFromBytes(bytes));
    auto* back = dynamic_cast<CGFishLayerLevelObject*>(read.get());
    ASSERT_NE(back, nullptr);
    FishCleanUpOnExit readCleanup{back};
    EXPECT_EQ(back->m_rcGame, layer->m_rcGame);
    EXPECT_EQ(back->m_fScaleFactor, 18.0f);
    // Counts 0 and 1 give a target of 0, so both fish are idle after the load.
    EXPECT_EQ(back->GetIdle().size(), 2u) << "the swarm is rebuilt after a load";
    // Now the target is 2, so loading alone, with no call of Init here, has to put both fish in
    // the water.
    layer->m_nMinFishCount = 2;
    layer->m_nMaxFishCount = 3;
    Held<CGLevelObject> swarm(objtest::ObjectFromBytes(SaveBytes(*layer)));
    ASSERT_NE(swarm, nullptr);
    EXPECT_EQ(static_cast<CGFishLayerLevelObject*>(swarm.get())->GetSwimming().size(), 2u);
    swarm->CleanUp();

    // The version word is not tested.
    std::vector<uint8_t> later = bytes;
    later[later.size() - 64] = 9;
    Held<CGLevelObject> nine(objtest::ObjectFromBytes(later));
    ASSERT_NE(nine, nullptr);
    nine->CleanUp();
}

// A fish count past the bytes left fails before anything is made.
TEST(CGFishLayerLevelObjectTest, AHugeFishCountFails) {
    Held<CGFishLayerLevelObject> layer(new CGFishLayerLevelObject());
    std::vector<uint8_t> bytes = SaveBytes(*layer);
    // The layer's own part takes 64 bytes: version 4, rect 20, counts 8, floats 32. The fish count
    // is the 4 bytes before it.
    const size_t count = bytes.size() - 64 - 4;
    // Makes sure the offset is right: a layer without fish has 0 there. If the record's layout
    // changes, this fails first.
    ASSERT_EQ(bytes[count], 0);
    // Low byte first this is 0x7FFFFFFF, the largest int32, so it is a huge count and not a
    // negative one.
    for (size_t i = 0; i < 4; ++i) bytes[count + i] = i == 3 ? 0x7F : 0xFF;
    EXPECT_EQ(objtest::ObjectFromBytes(bytes), nullptr);
}

TEST(CGFishLayerLevelObjectTest, StateKeepsTheSettingsAndRebuildsTheSwarmWithTheSecondStream) {
    Objects_RegisterKinds();
    Held<CGFishLayerLevelObject> layer = RecordLayer();
    FishCleanUpOnExit cleanup{layer.get()};
    for (bool withSecond : {true, false}) {
        SCOPED_TRACE(withSecond ? "two streams" : "first stream only");
        CGMemFile state(256, eventtest::kReadWrite);
        CGMemFile second(256, eventtest::kReadWrite);
        ASSERT_TRUE(layer->SaveState(&state, withSecond ? &second : nullptr));
        // Saving leaves both streams at their end, so they go back to the start before reading.
        state.Seek(0, FILE_BEGIN);
        second.Seek(0, FILE_BEGIN);
        Held<CGLevelObject> read(
            CGLevelObject::CreateFromStateFile(&state, withSecond ? &second : nullptr, nullptr, nullptr, false));
        auto* back = dynamic_cast<CGFishLayerLevelObject*>(read.get());
        ASSERT_NE(back, nullptr);
        FishCleanUpOnExit readCleanup{back};
        EXPECT_EQ(back->m_rcGame, layer->m_rcGame);
        EXPECT_EQ(back->m_nMaxFishCount, 1);
        EXPECT_EQ(back->m_fUpdatePriod, 17.0f);
        EXPECT_EQ(back->GetChildCount(), 2);
        // The two children come back either way. Without the second stream they are in neither
        // list, since the swarm is not rebuilt.
        EXPECT_EQ(back->GetSwimming().size() + back->GetIdle().size(), withSecond ? 2u : 0u);
        // The reader has to use up exactly what was written, or whatever follows in the stream
        // would be read from the wrong place.
        EXPECT_EQ(state.Tell(), state.GetSize(false));
        if (withSecond) {
            EXPECT_EQ(second.Tell(), second.GetSize(false));
        }
    }
}

TEST(CGFishLayerLevelObjectTest, PropertiesFollowTheContainersAndInitRebuilds) {
    Pond pond(4);
    Held<CGContainerLevelObject> container(new CGContainerLevelObject());
    // The layer adds 14 entries after those of the container, so its first one sits at the
    // container's count.
    EXPECT_EQ(pond.layer->GetPropertyCount(), container->GetPropertyCount() + 14);
    EXPECT_EQ(Narrow(pond.layer->GetPropertyName(container->GetPropertyCount())), "Fish Layer Level Object");
    EXPECT_EQ(Narrow(pond.layer->GetPropertyCaption(u"m_fUpdatePriod")), "Update Priod");
    EXPECT_EQ(pond.Swimming(), 0);
    CEditParamValue value;
    ASSERT_TRUE(pond.layer->GetProperty(u"m_btnInit", value));
    EXPECT_TRUE(value.m_blValue);
    value.SetBool(true);
    EXPECT_TRUE(pond.layer->SetProperty(u"m_btnInit", value));
    // Setting the button runs Init: none of the 4 fish swam before, and afterwards the target of 3
    // do.
    EXPECT_EQ(pond.Swimming(), 3);
    // A float offered for an int32 count is refused and the count stays as it was, not rounded or
    // set to 2.
    value.SetFloat(2.0f);
    EXPECT_FALSE(pond.layer->SetProperty(u"m_nMinFishCount", value)) << "a value of the wrong type";
    EXPECT_EQ(pond.layer->m_nMinFishCount, 3);
    testing_support::EditParamsConformanceOptions options;
    options.unknownCaptionIsName = true;
    // Left out because setting it starts Init instead of storing a value that could be read back.
    options.skipRoundTrip = {u"m_btnInit"};
    testing_support::ExpectEditParamsConformance(*pond.layer, options);
}

}  // namespace
}  // namespace KV3
