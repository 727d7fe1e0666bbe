// Playing the liquid pouring puzzle: choosing source and destination, the
// amount and pace of a pour, the win test, Skip, Init, and a play-through.
#include <gtest/gtest.h>

#include <vector>

#include "tests/minigames/tilegrids/PourTestSupport.h"

namespace KV3::pourtest {
namespace {

// What a sequence of clicks leaves: the roles and whether a pour started.
TEST(PourPlay, ChoosingBottles) {
    // Clicks are bottle indices, with -1 for a point beside the bottles. Roles are listed per
    // bottle: 0 none, 1 source, 2 destination.
    struct Case {
        const char* what;
        std::vector<BottleSpec> bottles;
        std::vector<int32_t> clicks;
        std::vector<int32_t> roles;
        bool pouring;
    };
    // The two tiny amounts end differently. Room of about 0.000005 makes the destination count as
    // full and the source stays chosen; a source holding 0.000001 passes as source, but the pour
    // is given up and both roles are cleared.
    const Case cases[] = {
        {"an empty bottle is no source", {{5, 0}, {5, 0}}, {0}, {0, 0}, false},
        {"a bottle holding liquid becomes the source", {{5, 1}, {5, 0}}, {0}, {1, 0}, false},
        {"a second click deselects the source", {{5, 1}, {5, 0}}, {0, 0}, {0, 0}, false},
        {"a full bottle is no destination", {{5, 1}, {5, 5}}, {0, 1}, {1, 0}, false},
        {"room below the smallest pour counts as full", {{5, 1}, {5, 4.999995f}}, {0, 1}, {1, 0}, false},
        {"a destination with room starts the pour", {{5, 1}, {5, 0}}, {0, 1}, {1, 2}, true},
        {"a pour below the smallest amount clears both roles", {{5, 0.000001f}, {5, 0}}, {0, 1}, {0, 0}, false},
        {"a click beside every bottle chooses nothing", {{5, 1}, {5, 0}}, {-1}, {0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MiniGameDriver play = Puzzle(c.bottles);
        for (int32_t i : c.clicks) {
            if (i < 0) {
                play.Click(250.0f, 400.0f);
            } else {
                ClickBottle(play, i);
            }
        }
        EXPECT_EQ(Roles(play), c.roles);
        // Nothing has been stepped yet: the second click alone starts the pour, and the volumes
        // move only with time.
        EXPECT_EQ(Of(play).IsAnyPouring(), c.pouring);
    }
}

TEST(PourPlay, APourMovesWhatFits) {
    struct Case {
        BottleSpec source;
        BottleSpec destination;
        std::vector<float> after;
    };
    // The amount is the smaller of the source's volume and the destination's room. In the second
    // case that is min(5, 5 - 3) = 2, leaving 3 and 5.
    const Case cases[] = {
        {{3, 3}, {5, 0}, {0, 3}},  // the source empties
        {{5, 5}, {5, 3}, {3, 5}},  // room 2: 2 move
        {{4, 2}, {4, 2}, {0, 4}},  // equal amounts: the source's volume
    };
    for (const Case& c : cases) {
        // Bottle 0 is the one the win test looks at; it stays out of these pours.
        MiniGameDriver play = Puzzle({{9, 0}, c.source, c.destination});
        ClickBottle(play, 1);
        ClickBottle(play, 2);
        // 40 steps of 0.1 s make 4 s, well past the 1.5 s that the largest pour, 3 units at speed
        // 2, needs.
        play.Step(0.1f, 40);
        // The comparison is exact: a finished pour has to land on the full amounts, without
        // rounding left over from the steps.
        EXPECT_EQ(Volumes(play), (std::vector<float>{0, c.after[0], c.after[1]}));
        EXPECT_EQ(Roles(play), (std::vector<int32_t>{0, 0, 0})) << "roles end with the pour";
    }
}

TEST(PourPlay, ThreeUnitsAtSpeedTwoTakeOneAndAHalfSeconds) {
    MiniGameDriver play = Puzzle({{9, 0}, {5, 3}, {5, 0}});
    ClickBottle(play, 1);
    ClickBottle(play, 2);
    // Five steps are 1.25 s, so 2.5 of the 3 units have moved and the pour is still running; the
    // sixth step below reaches 1.5 s and ends it.
    play.Step(0.25f, 5);
    EXPECT_TRUE(Of(play).IsAnyPouring());
    EXPECT_FLOAT_EQ(BottleOf(play, 2).m_fCurVolume, 2.5f);
    EXPECT_EQ(BottleOf(play, 1).m_nPourDir, Pour::kDraining);
    EXPECT_EQ(BottleOf(play, 2).m_nPourDir, Pour::kFilling);
    ClickBottle(play, 0);
    EXPECT_EQ(BottleOf(play, 0).m_nRole, 0) << "clicks are ignored while pouring";
    play.Step(0.25f);
    EXPECT_FALSE(Of(play).IsAnyPouring());
    EXPECT_EQ(Volumes(play), (std::vector<float>{0, 0, 3}));
}

TEST(PourPlay, TheWinTestRunsOnlyWhenNothingPours) {
    MiniGameDriver play = Puzzle({{5, 0}, {5, 3}}, 1.0f);
    ClickBottle(play, 1);
    ClickBottle(play, 0);
    // Half a second moves 1 unit, so the first bottle stands exactly on its target while 2 units
    // are still to come.
    play.Step(0.5f);
    EXPECT_FLOAT_EQ(BottleOf(play, 0).m_fCurVolume, 1.0f);
    EXPECT_FALSE(play.Completed()) << "the target volume passed during the pour";
    // The pour ends with 3 in the first bottle, past the target of 1, so the test that now runs
    // fails.
    play.Step(1.0f);
    EXPECT_FALSE(play.Completed());
    // An empty list never completes.
    MiniGameDriver empty = Puzzle({}, 0.0f);
    empty.Step(0.1f);
    EXPECT_FALSE(empty.Completed());
}

TEST(PourPlay, SkipSpreadsTheDifferenceOverTheOtherBottles) {
    struct Case {
        std::vector<BottleSpec> bottles;
        float target;
        std::vector<float> after;
    };
    // The first bottle is set to the target and the others are visited in list order, each taking
    // or giving as much as it can before the next.
    const Case cases[] = {
        {{{5, 5}, {2, 1}, {3, 0}}, 1.0f, {1, 2, 3}},  // 4 spare: 1 fills the second, 3 the third
        {{{5, 0}, {2, 1}, {3, 3}}, 3.0f, {3, 0, 1}},  // 3 missing: 1 from the second, 2 from the third
        {{{5, 2}, {2, 2}}, 2.0f, {2, 2}},             // nothing to spread
        {{{5, 5}, {1, 1}}, 0.0f, {0, 1}},             // no room: the rest is lost
    };
    for (const Case& c : cases) {
        MiniGameDriver play = Puzzle(c.bottles, c.target);
        play.Button(u"m_btnSkip");
        EXPECT_EQ(Volumes(play), c.after);
        // The puzzle is solved by the skip itself, with no step in between, even when no liquid
        // had to move.
        EXPECT_TRUE(Of(play).m_blSolved);
        EXPECT_EQ(play.CompletionBits(), 0xC1u);
    }
}

TEST(PourPlay, AHiddenTargetBottleStillWinsByVolume) {
    MiniGameDriver play = Puzzle({{5, 0}, {5, 2}}, 2.0f);
    play.CommandText(u"hide_target_bottle");
    EXPECT_FALSE(BottleOf(play, 0).m_blVisible);
    ClickBottle(play, 1);
    ClickBottle(play, 0);
    EXPECT_EQ(BottleOf(play, 0).m_nRole, Pour::kDestination) << "a hidden bottle answers clicks";
    // 2 units need 1 s, so the pour is over by the second step and the third leaves time to spare.
    play.Step(0.5f, 3);
    EXPECT_TRUE(play.Completed());
    // Moving to the second bottle would normally return the first to its normal look; once solved,
    // it keeps the pressed look its last click left.
    play.MoveTo(400.0f, 200.0f);
    ClickBottle(play, 1);
    EXPECT_EQ(BottleOf(play, 0).m_nDisplay, Pour::kPressed) << "input is ignored once solved";
    EXPECT_EQ(BottleOf(play, 1).m_nRole, Pour::kNoRole);
}

TEST(PourPlay, InitKeepsTheVolumesAndStopsPours) {
    MiniGameDriver play = Puzzle({{5, 0}, {5, 4}}, 2.0f);
    ClickBottle(play, 1);
    ClickBottle(play, 0);
    play.Step(0.25f);
    play.Button(u"m_btnInit");
    // A quarter second moved 0.5. Init neither finishes the pour nor puts that 0.5 back.
    EXPECT_EQ(Volumes(play), (std::vector<float>{0.5f, 3.5f}));
    EXPECT_EQ(Roles(play), (std::vector<int32_t>{0, 0}));
    EXPECT_FALSE(Of(play).IsAnyPouring());
    play.Button(u"m_btnSkip");
    ASSERT_TRUE(play.Completed());
    // Reset clears the completion but not the volumes: the first bottle keeps the 2 that the skip
    // gave it.
    play->Reset();
    EXPECT_EQ(play.CompletionBits(), 0u);
    EXPECT_FLOAT_EQ(BottleOf(play, 0).m_fCurVolume, 2.0f);
}

TEST(PourPlay, DisplayStatesFollowTheMouse) {
    MiniGameDriver play = Puzzle({{5, 1}, {5, 0}});
    play.MoveTo(300.0f, 200.0f, 0);
    EXPECT_EQ(BottleOf(play, 0).m_nDisplay, Pour::kOver);
    // One move updates both bottles: the one left behind goes back to normal and the one reached
    // shows the held button.
    play.MoveTo(400.0f, 200.0f, kv3test::kLeftButton);
    EXPECT_EQ(BottleOf(play, 0).m_nDisplay, Pour::kNormal);
    EXPECT_EQ(BottleOf(play, 1).m_nDisplay, Pour::kPressed);
    play.MoveTo(400.0f, 200.0f, kv3test::kLeftButton | kv3test::kCtrl);
    EXPECT_EQ(BottleOf(play, 1).m_nDisplay, Pour::kOver) << "only the left button alone presses";
    play.ReleaseAt(400.0f, 200.0f);
    EXPECT_EQ(BottleOf(play, 1).m_nDisplay, Pour::kOver);
    play.Leave(0.0f, 0.0f);
    EXPECT_EQ(BottleOf(play, 1).m_nDisplay, Pour::kNormal);
}

// Bottles (capacity 5, empty, the target bottle, target 2), (3, full),
// (1, empty): 1 into 2, then 1 into 0 completes when that pour ends.
TEST(PourPlay, PlayThroughAndSkip) {
    MiniGameDriver play = Puzzle({{5, 0}, {3, 3}, {1, 0}}, 2.0f);
    play.NewGame(1);
    ClickBottle(play, 1);
    ClickBottle(play, 2);
    // The third bottle has room for 1 only, so the second keeps 2, just what the target needs.
    play.Step(0.1f, 10);
    EXPECT_EQ(Volumes(play), (std::vector<float>{0, 2, 1}));
    ClickBottle(play, 1);
    ClickBottle(play, 0);
    // 2 units take 1 s. Nine steps move about 1.8, so the game is still open; two more, not one,
    // pass the end even if the 0.1 s steps add up slightly short.
    play.Step(0.1f, 9);
    EXPECT_FALSE(play.Completed());
    play.Step(0.1f, 2);
    EXPECT_EQ(Volumes(play), (std::vector<float>{2, 0, 1}));
    EXPECT_TRUE(play.Completed());

    MiniGameDriver skip = Puzzle({{5, 0}, {3, 3}, {1, 0}}, 2.0f);
    skip.NewGame(1);
    EXPECT_TRUE(skip.CommandText(u"skip_btn"));
    EXPECT_TRUE(skip.Completed());
    // The skip takes the missing 2 from the second bottle, leaving 1, and never needs the third.
    // The split differs from the played game, but only the first bottle counts for the win.
    EXPECT_EQ(Volumes(skip), (std::vector<float>{2, 1, 0}));
}

}  // namespace
}  // namespace KV3::pourtest
