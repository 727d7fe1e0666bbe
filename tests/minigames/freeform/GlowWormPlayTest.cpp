// The glow-worm feeding sequence played: the step-by-step example of two
// groups eaten in order, a wrong order and the recall that follows, the
// example of a whole group, group -1, the skip, clicks outside play, edit
// mode and example delays of 0.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "minigames/freeform/CGGameGlowWormLevelObject.h"
#include "scene/CGEventArray.h"
#include "tests/minigames/freeform/GlowWormTestSupport.h"
#include "tests/support/MiniGameDriver.h"
#include "tests/support/PuzzleFrameKit.h"
#include "tests/support/PuzzleGeometryKit.h"

namespace KV3::glowwormtest {
namespace {

// Plays rounds of the feeding puzzle through commands, clicks and time steps, then checks the
// states it reaches. Worms takes a list of group numbers, and an entry's index there is the
// creature index used in clicks and expectations. The usual path runs from the start command
// through an example to kPlay, where a click on a creature enters kEating. The judged eat leads
// back to kPlay, to kCompleted, or through kRecall and kFlyOut to another example. Lit, Alive and
// the event counters reduce the puzzle's condition to plain values, and some tests write fields or
// states directly to set up a situation.
std::vector<int32_t> Lit(MiniGameDriver& play) {
    std::vector<int32_t> lit;
    for (int32_t i = 0; i < Of(play).m_arrElements.GetCount(); ++i) {
        if (Of(play).IsLit(i)) lit.push_back(i);
    }
    return lit;
}

// Reads the creatures in array order, so position i of the result answers for creature i and a
// whole group's fate can be compared in one expectation.
std::vector<bool> Alive(MiniGameDriver& play) {
    std::vector<bool> alive;
    for (const Creature* c : Of(play).m_arrElements) alive.push_back(c->IsAlive());
    return alive;
}

// A frame counting the three event arrays of the puzzle.
struct Counting {
    kv3test::PuzzleFrame scene;
    explicit Counting(MiniGameDriver& play) {
        scene.Hold(play.get());
        for (const char16_t* name : {u"dead", u"group", u"start"}) scene.AddCounter(name);
        // Each firing adds 1, so a counter reads as the number of times its event ran. The tests
        // build this before sending start, so events from the very first example on are counted.
        Of(play).m_pOnGlowWormDead->Add(kv3test::PuzzleFrame::CounterEvent(u"dead", 1).get());
        Of(play).m_pOnChangeGroup->Add(kv3test::PuzzleFrame::CounterEvent(u"group", 1).get());
        Of(play).m_pOnStartEating->Add(kv3test::PuzzleFrame::CounterEvent(u"start", 1).get());
    }
};

// The step-by-step example of group 0 after "start": nothing lit for one
// delay, then index 0, then 0 and 1; play after the third delay.
void PlayFirstExample(MiniGameDriver& play) {
    // A failed ASSERT returns from this helper alone and the calling test carries on, so a refused
    // start also shows up as later failures there.
    ASSERT_TRUE(play.CommandText(u"START"));
    // One entry per half second: nothing at 0.5 and 1.0 s, index 0 at 1.5 and 2.0 s, both at 2.5
    // s. The sixth step, at 3.0 s, ends the third delay of one second and opens play.
    const std::vector<std::vector<int32_t>> lit = {{}, {}, {0}, {0}, {0, 1}};
    for (size_t i = 0; i < lit.size(); ++i) {
        play.Step(0.5f);
        EXPECT_EQ(Lit(play), lit[i]) << "after " << 0.5 * (i + 1) << " s";
        EXPECT_EQ(Of(play).m_nState, GlowWorm::kStepExample);
    }
    play.Step(0.5f);
    EXPECT_EQ(Of(play).m_nState, GlowWorm::kPlay);
}

TEST(GlowWormPlay, TwoGroupsEatenInTheExamplesOrderComplete) {
    MiniGameDriver play = Worms({0, 0, 1});
    Counting count(play);
    PlayFirstExample(play);
    ClickCreature(play, 0);
    // No time has passed since the click, so the eating state, the dying creature and the start
    // event must all come from the click itself.
    EXPECT_EQ(Of(play).m_nState, GlowWorm::kEating);
    EXPECT_EQ(CreatureAt(play, 0).m_nState, Creature::kDying);
    EXPECT_EQ(count.scene.Counter(u"start"), 1);
    StepUntil(play, GlowWorm::kPlay);
    EXPECT_EQ(count.scene.Counter(u"dead"), 1);
    // The extra parentheses keep the preprocessor from splitting the braced list at its commas
    // into several macro arguments.
    EXPECT_EQ(Alive(play), (std::vector<bool>{false, true, true}));
    ClickCreature(play, 1);
    StepUntil(play, GlowWorm::kRecall);
    // Creature 1 was the last of group 0, so the group number has already moved on when the recall
    // begins, and the change event has fired once.
    EXPECT_EQ(Of(play).m_nGroup, 1);
    EXPECT_EQ(count.scene.Counter(u"group"), 1);
    EXPECT_EQ(count.scene.Counter(u"dead"), 2);
    // Everyone flies home (the eaten ones wait there), then out again.
    EXPECT_EQ(CreatureAt(play, 2).m_nState, Creature::kFlyingHome);
    EXPECT_EQ(CreatureAt(play, 0).m_nState, Creature::kAtHome);
    StepUntil(play, GlowWorm::kFlyOut);
    StepUntil(play, GlowWorm::kStepExample);
    EXPECT_EQ(Alive(play), (std::vector<bool>{true, true, true})) << "recalled";
    play.Step(0.5f);
    EXPECT_EQ(Lit(play), (std::vector<int32_t>{}));
    // This makes 1.5 s in the example, past the first delay, so the first creature of group 1
    // lights up, as index 0 did for group 0.
    play.Step(1.0f);
    EXPECT_EQ(Lit(play), (std::vector<int32_t>{2}));
    StepUntil(play, GlowWorm::kPlay);
    EXPECT_EQ(play.CompletionBits(), 0u);
    ClickCreature(play, 2);
    StepUntil(play, GlowWorm::kCompleted);
    EXPECT_EQ(play.CompletionBits(), 0x1u) << "only AutoLogic is available";
    // Finishing the last group completes the puzzle without a further change of group, so this
    // stays at 1 while the deaths reach 3.
    EXPECT_EQ(count.scene.Counter(u"group"), 1);
    EXPECT_EQ(count.scene.Counter(u"dead"), 3);
}

TEST(GlowWormPlay, AWrongOrderRecallsAndRepeatsTheExample) {
    MiniGameDriver play = Worms({0, 0, 1});
    Counting count(play);
    PlayFirstExample(play);
    // Creature 1 belongs to the current group but index 0 is expected first. The eat still runs to
    // its end and counts as a death, and the order is judged afterwards.
    ClickCreature(play, 1);
    StepUntil(play, GlowWorm::kRecall);
    EXPECT_EQ(count.scene.Counter(u"dead"), 1) << "a creature of the current group died";
    EXPECT_EQ(CreatureAt(play, 1).m_nState, Creature::kAtHome);
    EXPECT_EQ(CreatureAt(play, 0).m_nState, Creature::kFlyingHome);
    StepUntil(play, GlowWorm::kFlyOut);
    EXPECT_EQ(CreatureAt(play, 1).m_nState, Creature::kFlyingOut);
    StepUntil(play, GlowWorm::kStepExample);
    // The mistake keeps the group and puts the expected index back to its first creature, so the
    // player must eat both again, including the one already eaten.
    EXPECT_EQ(Of(play).m_nGroup, 0);
    EXPECT_EQ(Of(play).m_nExpected, 0);
    EXPECT_EQ(count.scene.Counter(u"group"), 0);
    StepUntil(play, GlowWorm::kPlay);
    ClickCreature(play, 0);
    StepUntil(play, GlowWorm::kPlay);
    ClickCreature(play, 1);
    StepUntil(play, GlowWorm::kRecall);
    EXPECT_EQ(Of(play).m_nGroup, 1);
}

TEST(GlowWormPlay, RecallBringsBackEatenGroupsOnlyWhenSet) {
    for (bool recall : {true, false}) {
        SCOPED_TRACE(recall);
        // The second argument picks the step-by-step example or, as here, the whole-group one. The
        // third says whether creatures of finished groups come back after a recall.
        MiniGameDriver play = Worms({0, 1, -1}, false, recall);
        Counting count(play);
        ASSERT_TRUE(play.CommandText(u"start"));
        StepUntil(play, GlowWorm::kPlay);
        // Group -1 is a wrong eat (no death of the current group); it flies
        // out again whatever the setting.
        ClickCreature(play, 2);
        StepUntil(play, GlowWorm::kRecall);
        EXPECT_EQ(count.scene.Counter(u"dead"), 0);
        StepUntil(play, GlowWorm::kPlay);
        EXPECT_EQ(Alive(play), (std::vector<bool>{true, true, true}));
        ClickCreature(play, 0);
        StepUntil(play, GlowWorm::kRecall);
        StepUntil(play, GlowWorm::kPlay);
        // Eating creature 0 finishes group 0, so from here it belongs to an earlier group and its
        // return depends on the setting. The other two are still wanted or were not eaten this
        // time, so they are alive either way.
        EXPECT_EQ(Alive(play), (std::vector<bool>{recall, true, true}));
        EXPECT_EQ(CreatureAt(play, 0).m_nState, recall ? Creature::kAtPlace : Creature::kEaten);
        EXPECT_EQ(count.scene.Counter(u"dead"), 1);
        EXPECT_EQ(count.scene.Counter(u"group"), 1);
    }
}

TEST(GlowWormPlay, TheWholeGroupExampleTakesAnyOrderAndRefusesOtherGroups) {
    struct Case {
        std::vector<int32_t> clicks;
        int32_t recalls;  // wrong eats
        bool completes;
    };
    const Case cases[] = {
        {{1, 0, 2}, 0, true},   // group 0 in either order, then group 1
        {{0, 1, 2}, 0, true},
        {{2}, 1, false},        // group 1 while group 0 plays
        {{3}, 1, false},        // group -1 is never right
        {{0, 1}, 0, false},     // group 1 still to eat
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        MiniGameDriver play = Worms({0, 0, 1, -1}, false);
        ASSERT_TRUE(play.CommandText(u"start"));
        play.Step(0.5f);
        EXPECT_EQ(Lit(play), (std::vector<int32_t>{0, 1}));
        StepUntil(play, GlowWorm::kPlay);
        int32_t recalls = 0;
        for (int32_t index : c.clicks) {
            ClickCreature(play, index);
            EXPECT_EQ(Of(play).m_nState, GlowWorm::kEating);
            // The cap of 200 steps of 0.05 s, 10 s in all, keeps a stuck eat from hanging the
            // test. The loop stops at whichever state follows, since that differs between cases.
            for (int32_t i = 0; i < 200 && Of(play).m_nState == GlowWorm::kEating; ++i) play.Step(0.05f);
            // Finishing group 0 also enters kRecall, but with the group already at 1, so the group
            // check separates a wrong eat from progress. For clicks 1, 0, 2 the second eat recalls
            // with group 1 and adds nothing; for click 2 alone the group is still 0 and one is
            // counted.
            if (Of(play).m_nState == GlowWorm::kRecall && Of(play).m_nGroup == 0) ++recalls;
            // A completed puzzle does not go back to kPlay, so waiting for that state below would
            // fail.
            if (Of(play).m_nState == GlowWorm::kCompleted) break;
            StepUntil(play, GlowWorm::kPlay);
        }
        EXPECT_EQ(recalls, c.recalls);
        EXPECT_EQ(play.Completed(), c.completes);
    }
}

TEST(GlowWormPlay, GroupMinusOneIsNeverRequiredNorSkipped) {
    MiniGameDriver play = Worms({-1, 0}, true);
    ASSERT_TRUE(play.CommandText(u"start"));
    StepUntil(play, GlowWorm::kPlay);
    // Index 0 has group -1 and is passed over, so the first creature to eat is index 1.
    EXPECT_EQ(Of(play).m_nExpected, 1);
    ClickCreature(play, 1);
    StepUntil(play, GlowWorm::kCompleted);
    EXPECT_EQ(Alive(play), (std::vector<bool>{true, false}));
    // The skip, from an unsolved start and from the middle of an eat.
    for (bool eating : {false, true}) {
        MiniGameDriver skipped = Worms({0, -1, 1, 1});
        ASSERT_TRUE(skipped.CommandText(u"start"));
        if (eating) {
            StepUntil(skipped, GlowWorm::kPlay);
            ClickCreature(skipped, 0);
        }
        EXPECT_TRUE(skipped.CommandText(u"skip_btn"));
        EXPECT_EQ(Of(skipped).m_nState, GlowWorm::kCompleted);
        EXPECT_EQ(skipped.CompletionBits(), 0x1u);
        // The skip leaves the creatures of groups 0 and 1 eaten, even the one caught halfway, and
        // spares the one of group -1.
        EXPECT_EQ(Alive(skipped), (std::vector<bool>{false, true, false, false}));
        EXPECT_EQ(CreatureAt(skipped, 1).m_nState, Creature::kAtPlace);
        // Later updates must not restart an eat or a flight that the skip cut short.
        skipped.Step(1.0f, 3);
        EXPECT_EQ(Of(skipped).m_nState, GlowWorm::kCompleted);
    }
}

TEST(GlowWormPlay, ClicksOutsidePlayDoNothing) {
    MiniGameDriver play = Worms({0, 0, 1});
    // Takes the state before and after two clicks with no time step between, so any difference
    // comes from the clicks. Creature 0 would be a right eat during play and creature 2 a wrong
    // one, which covers both outcomes.
    auto expectIgnored = [&](const char* when) {
        SCOPED_TRACE(when);
        const int32_t state = Of(play).m_nState;
        const std::vector<bool> alive = Alive(play);
        std::vector<int32_t> states;
        for (const Creature* c : Of(play).m_arrElements) states.push_back(c->m_nState);
        ClickCreature(play, 0);
        ClickCreature(play, 2);
        EXPECT_EQ(Of(play).m_nState, state);
        EXPECT_EQ(Alive(play), alive);
        std::vector<int32_t> after;
        for (const Creature* c : Of(play).m_arrElements) after.push_back(c->m_nState);
        EXPECT_EQ(after, states);
    };
    expectIgnored("idle before start");
    ASSERT_TRUE(play.CommandText(u"start"));
    play.Step(1.5f);
    expectIgnored("during the example");
    StepUntil(play, GlowWorm::kPlay);
    // A click just beyond the radius (15) is no eat, one just inside is.
    const CGVector2 place = CreatureAt(play, 0).m_v2PlacePos;
    // At a distance of exactly 15 the click misses, so the radius itself is outside the hit area.
    // Positions are relative to the puzzle's origin, hence the added offsets.
    play.Click(kOriginX + place.x + 15.0f, kOriginY + place.y);
    EXPECT_EQ(Of(play).m_nState, GlowWorm::kPlay);
    play.MoveTo(kOriginX + place.x + 14.0f, kOriginY + place.y);
    EXPECT_EQ(Of(play).m_nHover, 0);
    // During play the creature under the pointer is the lit one, while in the example the lighting
    // follows the sequence.
    EXPECT_EQ(Lit(play), (std::vector<int32_t>{0}));
    play.Leave(0.0f, 0.0f);
    EXPECT_EQ(Of(play).m_nHover, -1);
    play.Click(kOriginX + place.x + 14.0f, kOriginY + place.y);
    EXPECT_EQ(Of(play).m_nState, GlowWorm::kEating);
    // m_nEaten is the index of the creature being eaten, not a count, so 0 here means creature 0
    // and -1 stands for none.
    EXPECT_EQ(Of(play).m_nEaten, 0);
    play.Step(0.05f);
    ClickCreature(play, 1);
    EXPECT_EQ(Of(play).m_nEaten, 0) << "clicks during the eating";
    EXPECT_EQ(CreatureAt(play, 1).m_nState, Creature::kAtPlace);
    // The reset arrives in the middle of an eat and must drop it for a recall at once.
    ASSERT_TRUE(play.CommandText(u"Reset"));
    EXPECT_EQ(Of(play).m_nState, GlowWorm::kRecall);
    play.Step(0.05f);
    expectIgnored("during the recall");
    StepUntil(play, GlowWorm::kFlyOut);
    expectIgnored("while flying out");
}

TEST(GlowWormPlay, ExampleDelaysOfZeroOrLessEndTheExampleAtTheNextUpdate) {
    for (bool stepExample : {true, false}) {
        for (float delay : {0.0f, -1.0f}) {
            SCOPED_TRACE(testing::Message() << stepExample << " " << delay);
            MiniGameDriver play = Worms({0, 0, 1}, stepExample);
            play.Set(u"m_fExampleDelay", kv3test::FloatValue(delay));
            ASSERT_TRUE(play.CommandText(u"start"));
            // One short update must end the whole example, even the step-by-step one that would
            // otherwise wait three delays for this group.
            play.Step(0.05f);
            EXPECT_EQ(Of(play).m_nState, GlowWorm::kPlay);
            ClickCreature(play, 0);
            StepUntil(play, GlowWorm::kPlay);
            EXPECT_EQ(Alive(play), (std::vector<bool>{false, true, true}));
        }
    }
}

TEST(GlowWormPlay, FlightsMoveFromHomeToPlace) {
    MiniGameDriver play = Worms({0});
    ASSERT_TRUE(play.CommandText(u"reset"));
    Creature& c = CreatureAt(play, 0);
    EXPECT_EQ(c.m_nState, Creature::kFlyingHome);
    play.Step(0.25f);
    play.Step(0.25f);
    // The position follows the time passed before each update.
    EXPECT_FLOAT_EQ(c.m_vPosition.y, 75.0f);
    StepUntil(play, GlowWorm::kFlyOut);
    EXPECT_FLOAT_EQ(c.m_vPosition.y, 300.0f);
    EXPECT_EQ(c.m_nState, Creature::kFlyingOut);
    StepUntil(play, GlowWorm::kStepExample);
    EXPECT_FLOAT_EQ(c.m_vPosition.y, 0.0f);
    EXPECT_EQ(c.m_nState, Creature::kAtPlace);
}

TEST(GlowWormPlay, EditModeAddsCreaturesAndSetsHomes) {
    MiniGameDriver play = Worms({0});
    EXPECT_TRUE(play.Set(u"m_blEditMode", kv3test::BoolValue(true)));
    EXPECT_EQ(Of(play).m_nState, GlowWorm::kEditing);
    EXPECT_TRUE(play.Get(u"m_blEditMode").m_blValue);
    // A press on creature 0 adds a creature there; the release moves 0's home.
    play.PressAt(kOriginX - 100.0f, kOriginY);
    play.ReleaseAt(kOriginX + 40.0f, kOriginY + 50.0f);
    ASSERT_EQ(Of(play).m_arrElements.GetCount(), 2);
    EXPECT_FLOAT_EQ(CreatureAt(play, 1).m_v2PlacePos.x, -100.0f);
    // The release is stored relative to the puzzle's origin, so the offsets 40 and 50 come back
    // unchanged.
    EXPECT_FLOAT_EQ(CreatureAt(play, 0).m_v2InitialPos.x, 40.0f);
    EXPECT_FLOAT_EQ(CreatureAt(play, 0).m_v2InitialPos.y, 50.0f);
    // A press on nothing adds one; its release sets no home.
    play.PressAt(kOriginX + 200.0f, kOriginY + 10.0f);
    play.ReleaseAt(kOriginX, kOriginY);
    ASSERT_EQ(Of(play).m_arrElements.GetCount(), 3);
    EXPECT_FLOAT_EQ(CreatureAt(play, 2).m_v2PlacePos.y, 10.0f);
    EXPECT_FLOAT_EQ(CreatureAt(play, 2).m_v2InitialPos.x, 0.0f);
    // The second release had no pressed creature to act on, so the home set by the first drag must
    // survive.
    EXPECT_FLOAT_EQ(CreatureAt(play, 0).m_v2InitialPos.x, 40.0f);
    EXPECT_TRUE(play->Render(kv3test::DevicelessRenderer()));
    EXPECT_TRUE(play.Set(u"m_blEditMode", kv3test::BoolValue(false)));
    EXPECT_EQ(Of(play).m_nState, GlowWorm::kIdle);
    EXPECT_FALSE(play.Get(u"m_blEditMode").m_blValue);
}

// The two states no command enters, driven directly: flying home leads to
// flying out and the example; the shuffle keeps the current group and later
// at their places, brings earlier ones out only with the recall set, and
// ends in the example after its delay.
TEST(GlowWormPlay, FlyingHomeAndTheShuffleEndInTheExample) {
    MiniGameDriver home = Worms({0, 1});
    Of(home).SetState(GlowWorm::kFlyHome);
    EXPECT_EQ(CreatureAt(home, 0).m_nState, Creature::kFlyingHome);
    StepUntil(home, GlowWorm::kFlyOut);
    StepUntil(home, GlowWorm::kStepExample);
    for (bool recall : {true, false}) {
        SCOPED_TRACE(recall);
        MiniGameDriver shuffle = Worms({0, 1, 2}, false, recall);
        // The group has to be set before the state, because entering the shuffle sorts the
        // creatures at once into earlier groups and the rest.
        Of(shuffle).m_nGroup = 1;
        Of(shuffle).SetState(GlowWorm::kShuffle);
        EXPECT_EQ(CreatureAt(shuffle, 0).m_nState, recall ? Creature::kFlyingOut : Creature::kEaten);
        EXPECT_EQ(CreatureAt(shuffle, 1).m_nState, Creature::kAtPlace);
        EXPECT_EQ(CreatureAt(shuffle, 2).m_nState, Creature::kAtPlace);
        EXPECT_TRUE(shuffle->Render(kv3test::DevicelessRenderer()));
        // The delay is 1 s: the first half second leaves the shuffle running and the second ends
        // it, with group 1 lit straight away.
        shuffle.Step(0.5f);
        EXPECT_EQ(Of(shuffle).m_nState, GlowWorm::kShuffle);
        shuffle.Step(0.5f);
        EXPECT_EQ(Of(shuffle).m_nState, GlowWorm::kExample);
        EXPECT_EQ(Lit(shuffle), (std::vector<int32_t>{1}));
    }
}

TEST(GlowWormPlay, TheRectangleAndHitsAreAboutTheRectanglesCentre) {
    MiniGameDriver play(GlowWorm::kKind);
    play.Set(u"m_vPos", kv3test::VectorValue({10.0f, 20.0f, 0.5f}));
    play.Set(u"m_rcGame", kv3test::RectValue({-30.0f, -40.0f, 50.0f, 60.0f, 2.0f}));
    CGRect rect;
    ASSERT_TRUE(play->GetRect(rect, false));
    // The rectangle's centre is (10, 10) and the position (10, 20), which add up to the shift of
    // (20, 30): left -30 + 20 = -10, bottom 60 + 30 = 90.
    EXPECT_EQ(rect, (CGRect{-10.0f, -10.0f, 70.0f, 90.0f, 2.0f})) << "moved by (20, 30), z the rectangle's";
    float z = 0.0f;
    EXPECT_TRUE(play->HitTest(70.0f, 90.0f, &z)) << "edges included";
    EXPECT_EQ(z, 0.5f) << "the position's depth";
    EXPECT_TRUE(play->HitTest(-10.0f, -10.0f, &z));
    // Each miss leaves the rectangle on one axis while the other coordinate stays inside, so both
    // axes are tested separately.
    EXPECT_FALSE(play->HitTest(70.5f, 0.0f, &z));
    EXPECT_FALSE(play->HitTest(0.0f, -10.5f, &z));
    EXPECT_EQ(play->GetZ(), 0.5f);
}

// A record of the sequence under way brings its play within what play
// carries on: the index the next eat must take at the int range's end
// (judging raises it), an eaten index off the array, a flight's timer and a
// creature's wobble clock at the float range's end each load, the bounded
// value in place, and the puzzle plays on and writes a record that loads.
TEST(GlowWormPlay, ARecordsPlayIsBoundedToWhatPlayCarries) {
    struct Case {
        const char* name;
        std::function<void(GlowWorm&)> damage;
        std::function<bool(GlowWorm&)> bounded;
    };
    // Each case pairs a damaging write with the check expected right after loading. With three
    // creatures the expected index comes down to 3, one past the last, and the eaten index 7
    // becomes -1, no creature.
    const Case cases[] = {
        {"expected index", [](GlowWorm& g) { g.m_nExpected = INT32_MAX; },
         [](GlowWorm& g) { return g.m_nExpected == g.m_arrElements.GetCount(); }},
        {"eaten index", [](GlowWorm& g) { g.m_nEaten = 7; }, [](GlowWorm& g) { return g.m_nEaten == -1; }},
        {"flight timer",
         [](GlowWorm& g) {
             g.m_arrElements.GetItems()[0]->SetState(Creature::kFlyingOut);
             // Written after the state change, so whatever that does to the timer, FLT_MAX is the
             // value recorded. Loading brings it down to 1, the length of a flight.
             g.m_arrElements.GetItems()[0]->m_fTimer = FLT_MAX;
         },
         [](GlowWorm& g) { return g.m_arrElements.GetItems()[0]->m_fTimer == 1.0f; }},
        {"wobble clock", [](GlowWorm& g) { g.m_arrElements.GetItems()[1]->m_fLife = FLT_MAX; },
         [](GlowWorm& g) { return std::isfinite(g.m_arrElements.GetItems()[1]->Wobble().x); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MiniGameDriver play = Worms({0, 0, 1});
        PlayFirstExample(play);
        c.damage(Of(play));
        // The record is taken from the damaged puzzle in kPlay, and the bounds are checked on the
        // loaded copy before any update could change the values.
        MiniGameDriver game = MiniGameDriver::FromRecord(play.Record(), kv3test::DevicelessRenderer());
        ASSERT_TRUE(game);
        EXPECT_TRUE(c.bounded(Of(game)));
        // Whether a click counts as a right eat differs between cases, so nothing is asked of the
        // outcome. The 2 s of updates after each click let bad values spread into the positions,
        // which must stay finite.
        for (int32_t creature : {0, 1}) {
            ClickCreature(game, creature);
            game.Step(0.05f, 40);
        }
        for (const Creature* creature : Of(game).m_arrElements) {
            EXPECT_TRUE(std::isfinite(creature->m_vPosition.x) && std::isfinite(creature->m_vPosition.y));
        }
        EXPECT_TRUE(MiniGameDriver::FromRecord(game.Record(), kv3test::DevicelessRenderer()))
            << "the record it wrote was refused";
    }
}

}  // namespace
}  // namespace KV3::glowwormtest
