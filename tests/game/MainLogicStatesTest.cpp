// The state machine through the logos to the main menu, on a fixed step.
#include <gtest/gtest.h>

#include <cstdio>
#include <utility>
#include <vector>

#include "render/CGERPostEffect.h"
#include "render/CGERenderer.h"
#include "tests/game/GameTestSupport.h"

namespace {

using gametest::GameTest;

// A fixed step of 50 updates per second makes the measured times the same on every run.
constexpr float kStep = 0.02f;

// Each state entered and the time at which the update entered it.
struct Visit {
    int32_t state;
    float time;
};

class StatesTest : public GameTest {
protected:
    // Looks at the state after each update, so one entered and left within a single update would
    // not be listed. The limit of 2000 frames is 40 s of game time. If it is reached, the list
    // lacks the menu and the caller's comparison fails.
    std::vector<Visit> RunUntilMenu(int32_t maxFrames = 2000) {
        std::vector<Visit> visits{{logic->g_nState, 0.0f}};
        float time = 0.0f;
        for (int32_t frame = 0; frame < maxFrames && logic->g_nState != kStateMainMenu; ++frame) {
            logic->Update(kStep);
            time += kStep;
            if (logic->g_nState != visits.back().state) visits.push_back({logic->g_nState, time});
        }
        return visits;
    }

    static std::vector<int32_t> States(const std::vector<Visit>& visits) {
        std::vector<int32_t> states;
        for (const Visit& visit : visits) states.push_back(visit.state);
        return states;
    }
};

TEST_F(StatesTest, WithoutInputTheLogosLeadToTheMenuWithTheIntro) {
    ASSERT_TRUE(Start());
    const std::vector<Visit> visits = RunUntilMenu();
    EXPECT_EQ(States(visits), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 10}));
    // The loop below reads up to visits[6], so a shorter list has to stop the test first.
    ASSERT_EQ(visits.size(), 9u);
    // A fade from black takes 1 / 1.2 s, one to black 0.5 s, each finishing
    // one update after its end value; the pictures stay 3 s.
    const float durations[] = {1.0f / 1.2f, 3.0f, 0.5f, 1.0f / 1.2f, 3.0f, 0.5f};
    for (int i = 0; i < 6; ++i) {
        const float spent = visits[i + 1].time - visits[i].time;
        EXPECT_GE(spent, durations[i] - 0.001f) << "state " << visits[i].state;
        // For a fade from black, 1 / 1.2 s is about 0.833 s, so 0.84 s or 42 steps passes and
        // anything above about 0.893 s fails.
        EXPECT_LE(spent, durations[i] + 3 * kStep) << "state " << visits[i].state;
    }
    EXPECT_EQ(hooks.Screens(), (std::vector<std::string>{"menu intro"}));
    EXPECT_FALSE(logic->g_bFadeActive);
}

// Without the first picture its two fades, 1 and 3, drop out and the start begins in state 2.
// Without the second, 4 and 6 drop out. States 2 and 5 remain even with no picture to show.
TEST_F(StatesTest, MissingPicturesSkipTheirStates) {
    struct Case {
        std::vector<const char*> removed;
        std::vector<int32_t> states;
    } cases[] = {
        {{"logo_1.png"}, {2, 4, 5, 6, 7, 8, 10}},
        {{"logo_2.png"}, {1, 2, 3, 5, 7, 8, 10}},
        {{"logo_1.png", "logo_2.png"}, {2, 5, 7, 8, 10}},
    };
    for (const Case& c : cases) {
        for (const char* name : c.removed) ASSERT_EQ(std::remove(exe.Sub(name).c_str()), 0);
        ASSERT_TRUE(Start());
        EXPECT_EQ(States(RunUntilMenu()), c.states);
        logic->Quit();
        logic.reset();
        std::string error;
        // Puts the removed pictures back, since the next row expects to start from the full set.
        ASSERT_TRUE(kv3tools::GameData_WritePictures(exe.Path(), gametest::kDejaVuFolder, error)) << error;
    }
}

TEST_F(StatesTest, AClickOnTheFirstLogoGoesToTheSecondAndTheVideoTestRunsOnce) {
    // Clicked in state 1 the test runs with the click; in state 2 it ran on
    // entering the state.
    for (int32_t clickState : {1, 2}) {
        ASSERT_TRUE(Start());
        while (logic->g_nState < clickState) logic->Update(kStep);
        logic->OnMouseLBtnDown(10, 10, 1);
        // The click itself changes the state, without an Update, and passes over the fade-out in
        // state 3.
        EXPECT_EQ(logic->g_nState, 4) << "clicked in state " << clickState;
        EXPECT_TRUE(logic->g_bVideoTested);
        EXPECT_EQ(States(RunUntilMenu()), (std::vector<int32_t>{4, 5, 6, 7, 8, 10}));
        logic->Quit();
        logic.reset();
    }
    EXPECT_EQ(Count(Log(), "cannot open \"Intro.ogv\""), 2u) << "once per start";
}

TEST_F(StatesTest, ClicksWhileInactiveAreIgnored) {
    ASSERT_TRUE(Start());
    logic->OnActivate(false);
    logic->OnMouseLBtnDown(10, 10, 1);
    EXPECT_EQ(logic->g_nState, 1);
    EXPECT_FALSE(logic->g_bVideoTested);
}

// The state number stays at 1 and no logo texture is held: the first picture is gone and the
// second was not loaded.
TEST_F(StatesTest, LeavingAStateWhileExitingEntersNoOther) {
    ASSERT_TRUE(Start());
    logic->g_bExit = true;
    logic->SetState(kStateLogo2FadeIn);
    EXPECT_EQ(logic->g_nState, 1);
    EXPECT_FALSE(logic->g_pLogoTexture);
}

}  // namespace
