/*
 * Exercises the pet's house: its wishes, the happiness bar, the clock and the ways out. The
 * fixture lends a played level as the house and gives it the variables the screen works with. Most
 * tests go through Visit, which opens the window, runs a test's own code while it is open and
 * leaves by the exit button. What the visit did is then read from the profile, the level's
 * variables and the host's notes.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <limits>

#include "game/extras/CGUIWndHouse.h"
#include "gui/CGUIControl3.h"
#include "scene/CGCmdEvent.h"
#include "tests/game/extras/ExtrasTestSupport.h"

namespace extrastest {
namespace {

using KV3::CGUIWnd3;

class House : public ExtrasTest {
protected:
    void SetUp() override {
        ExtrasTest::SetUp();
        // The wishes' variables, the bath toys and the finish mark all start as false, so a true
        // found later was set by the test or by the screen.
        for (const CGUIWndHouse::Wish& wish : CGUIWndHouse::kWishTable) Variable(*level(), wish.variable, false);
        for (const char16_t* name : {u"var_mult_bath_boat", u"var_mult_bath_krug", u"var_mult_bath_mask",
                                     u"var_mult_bath_utka", u"var_action_finish"}) {
            Variable(*level(), name, false);
        }
        extras.house = level();
        hud.state = 10;
    }
    KV3::CGLevel* level() { return house.level.Peek(); }
    // Runs the house with the actions done inside it, then leaves by "btn_exit".
    int32_t Visit(const std::function<void(CGUIWndHouse&)>& inside = {}) {
        CGUIWndHouse screen(extras);
        // The action is queued before the exit press and so runs with the window open. It refers
        // to the screen and to the caller's function, and both live until Run returns.
        if (inside) host.Do(u"wnd_house", [&](CGUIWnd3&) { inside(screen); });
        host.Press(u"wnd_house", u"btn_exit");
        return screen.Run(gui.get());
    }
    // Hands the screen a string command in the form of an event. The counted reference holds the
    // event during the call and lets go of it on return.
    static void Command(CGUIWndHouse& screen, const char16_t* text) {
        KV3::CGCountedRef<KV3::CGCmdStringEvent> event;
        event.Adopt(new KV3::CGCmdStringEvent());
        event->m_strCmdID.Assign(text);
        screen.HandleEvent(event.Peek());
    }

    hudtest::SPlayedLevel house;
};

TEST_F(House, FirstVisitWantsToEatThenPlay) {
    CUserProfile* profile = Player();
    // A value other than 0, so the check below shows that the first visit resets the happiness
    // instead of keeping it.
    profile->m_fHappiness = 0.7f;
    EXPECT_EQ(Visit(), 0);
    EXPECT_EQ(profile->m_nHouseAction, 0);
    EXPECT_EQ(profile->m_fHappiness, 0.0f);
    EXPECT_EQ(profile->m_arrHouseList, std::vector<int32_t>{3});
    EXPECT_TRUE(level()->GetVariableValue(u"var_spec_eat"));
    EXPECT_TRUE(host.HasNote("save"));
    EXPECT_TRUE(host.HasNote("house released"));
    EXPECT_EQ(gui->PeekLevel(), nullptr);  // the caller's level again
}

TEST_F(House, HappinessOnReturn) {
    struct Case {
        float happiness, clock, expected;
    };
    // With a clock below 120 the happiness stays: 119 keeps 0.3. From 120 on, and with a draw of
    // 0.5, both 0.3 and 0.9 end at 0.35, so the old value is not simply added to, while a very low
    // 0.05 falls to 0.
    const Case cases[] = {{0.05f, 500.0f, 0.0f}, {0.3f, 119.0f, 0.3f}, {0.3f, 120.0f, 0.35f}, {0.9f, 900.0f, 0.35f}};
    extras.random = 0.5f;
    for (const Case& c : cases) {
        CUserProfile* profile = Player();
        profile->m_nHouseAction = 2;
        profile->m_fHappiness = c.happiness;
        profile->m_fHouseClock = c.clock;
        Visit();
        EXPECT_NEAR(profile->m_fHappiness, c.expected, 1e-5f) << c.happiness << " " << c.clock;
        EXPECT_EQ(profile->m_fHouseClock, 0.0f);
    }
}

TEST_F(House, ABathWithAllToysFillsHappiness) {
    CUserProfile* profile = Player();
    profile->m_nHouseAction = 1;
    profile->m_fHappiness = 0.3f;
    for (const char16_t* toy : {u"var_mult_bath_boat", u"var_mult_bath_krug", u"var_mult_bath_mask",
                                u"var_mult_bath_utka"}) {
        Variable(*level(), toy, true);
    }
    std::u16string clock, bar;
    bool fills = false;
    Visit([&](CGUIWndHouse& screen) {
        Command(screen, u"Spec_Action_START");
        // An update of zero seconds refreshes the texts without using up time, so the clock still
        // shows the bath's full 3:00.
        screen.OnUpdate(0.0f);
        clock = TextAt(u"wnd_house\\c_right\\tabctrl_fill_states\\stext_time");
        bar = TextAt(u"wnd_house\\c_right\\stext_progressbar");
        fills = Visible(u"wnd_house\\c_right\\tabctrl_fill_states");
    });
    EXPECT_EQ(profile->m_fHappiness, 1.0f);
    EXPECT_TRUE(profile->m_bActionRunning);
    EXPECT_EQ(clock, u"3:00");
    EXPECT_EQ(bar, u"100/100");
    EXPECT_TRUE(fills);
}

TEST_F(House, ClockTexts) {
    // Minutes are not padded and seconds take two digits: 609 is 10 times 60 plus 9, so "10:09". A
    // negative time shows as zero.
    const std::pair<int32_t, std::u16string> cases[] = {{65, u"1:05"}, {180, u"3:00"}, {0, u"0:00"},
                                                        {609, u"10:09"}, {-3, u"0:00"}};
    for (const auto& [seconds, text] : cases) EXPECT_EQ(CGUIWndHouse::ClockText(seconds), text) << seconds;
}

// A damaged profile may hold any float as the happiness and the wish's
// elapsed time: the bar's text and the clock show them saturated to the
// int32 range (not a number as 0), and the colour of a happiness that is not
// a number is that of 0.
TEST_F(House, DamagedProfileNumbersShowSaturated) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    // The bar shows the happiness times 100, and the clock the 60 seconds of wish 0 less the
    // elapsed time: 0.5 and 25 give "50/100" and "0:35". A hugely negative elapsed time leaves
    // 2147483647 seconds, which is 35791394 minutes and 7 seconds, and a huge positive one leaves
    // less than nothing, shown as "0:00".
    struct Case {
        float happiness, elapsed;
        const char16_t* bar;
        const char16_t* clock;
    } cases[] = {
        {1e30f, -1e30f, u"2147483647/100", u"35791394:07"},
        {FLT_MAX, -kInf, u"2147483647/100", u"35791394:07"},
        {kInf, 1e30f, u"2147483647/100", u"0:00"},
        {kNaN, kNaN, u"0/100", u"0:00"},
        {0.5f, 25.0f, u"50/100", u"0:35"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.happiness << " " << c.elapsed);
        CUserProfile* profile = Player();
        profile->m_nHouseAction = 0;
        profile->m_fHouseClock = 0.0f;
        std::u16string clock, bar;
        Visit([&](CGUIWndHouse& screen) {
            // Set with the window already open, because opening the house may itself change the
            // happiness and the wish.
            profile->m_fHappiness = c.happiness;
            profile->m_fActionTime = c.elapsed;
            screen.UpdateHappiness();
            screen.OnUpdate(0.0f);
            clock = TextAt(u"wnd_house\\c_right\\tabctrl_fill_states\\stext_time");
            bar = TextAt(u"wnd_house\\c_right\\stext_progressbar");
        });
        EXPECT_EQ(bar, c.bar);
        EXPECT_EQ(clock, c.clock);
    }
}

TEST_F(House, AWishPastItsTimeCompletesOnOpening) {
    CUserProfile* profile = Player();
    profile->m_nHouseAction = 0;
    profile->m_bActionRunning = true;
    // One second more than wish 0 lasts, so opening the window must finish it at once.
    profile->m_fActionTime = 61.0f;
    // With a single entry the next wish is certain whatever the draw. It is taken out, which
    // leaves the queue empty.
    profile->m_arrHouseList = {2};
    Visit();
    EXPECT_FALSE(profile->m_bActionRunning);
    EXPECT_EQ(profile->m_fActionTime, 0.0f);
    EXPECT_EQ(profile->m_nHouseAction, 2);
    EXPECT_TRUE(profile->m_arrHouseList.empty());
    EXPECT_TRUE(level()->GetVariableValue(u"var_action_finish"));
    EXPECT_TRUE(level()->GetVariableValue(u"var_spec_drink"));
}

TEST_F(House, NextWishDraws) {
    struct Case {
        std::vector<int32_t> queue;
        int32_t current;
        float r;
        int32_t wish;
        std::vector<int32_t> left;
    };
    // The rows fit an index of the draw times one less than the queue's size, cut to a whole
    // number: 0.5 times 4 gives entry 2, and 0.99 times 1 gives entry 0. The wish taken leaves the
    // queue and the others keep their order.
    const Case cases[] = {
        {{0, 1, 2, 3, 4}, 2, 0.5f, 3, {0, 1, 2, 4}},  // d = 2 is the current wish: the next entry
        {{}, 0, 0.0f, 1, {0, 2, 3, 4}},               // refilled; entry 0 is the current wish
        {{1, 4}, 4, 0.99f, 1, {4}},                   // the last entry is never drawn directly
        {{3, 0}, 0, 0.99f, 3, {0}},                   // next after the end: entry 0
        {{4}, 0, 0.3f, 4, {}},                        // the only entry
        {{9, 7, 2}, 1, 0.0f, 0, {7, 2}},              // numbers outside 0..4 give eat
        {{2, 7, 3}, 1, 0.5f, 2, {7, 3}},              // an entry outside 0..4: entry 0 instead
    };
    for (const Case& c : cases) {
        CUserProfile* profile = Player();
        profile->m_nHouseAction = c.current;
        extras.random = c.r;
        Visit([&](CGUIWndHouse& screen) {
            // Set again inside the visit, so that whatever opening the house does to the queue and
            // the current wish can't disturb the case.
            profile->m_arrHouseList = c.queue;
            profile->m_nHouseAction = c.current;
            screen.NextWish();
        });
        EXPECT_EQ(profile->m_nHouseAction, c.wish) << c.r;
        EXPECT_EQ(profile->m_arrHouseList, c.left) << c.r;
    }
}

TEST_F(House, WaitingWithoutAWishMakesThePetSad) {
    CUserProfile* profile = Player();
    profile->m_nHouseAction = 3;
    profile->m_fHappiness = 0.5f;
    float before = 0.0f, after = 0.0f;
    Visit([&](CGUIWndHouse& screen) {
        // Idle time adds up over the updates: 59 seconds change nothing, and the 2 that follow
        // pass the full minute and cost 0.002, from 0.5 to 0.498.
        screen.OnUpdate(59.0f);
        before = profile->m_fHappiness;
        screen.OnUpdate(2.0f);
        after = profile->m_fHappiness;
    });
    EXPECT_EQ(before, 0.5f);
    EXPECT_NEAR(after, 0.498f, 1e-4f);
}

TEST_F(House, LeavingThroughThePauseMenuSavesAndAnswers11) {
    Player()->m_nHouseAction = 0;
    // Not done through Visit, which leaves by the house's own exit button and keeps the screen,
    // and so its m_nResult, to itself.
    CGUIWndHouse screen(extras);
    host.Key(u"wnd_house", KV3::GUIMsg_KeyEsc);
    host.Press(u"wnd_pause", u"btn_exit");
    screen.Run(gui.get());
    EXPECT_EQ(screen.m_nResult, CGUIWndHouse::kToMainMenu);
    EXPECT_TRUE(host.HasNote("black"));
    // One loop for the house and one for the pause menu opened over it by the Esc key.
    EXPECT_EQ(host.loops, 2);
}

TEST_F(House, WithoutTheHouseLevelOrWindowNothingRuns) {
    Player();
    extras.house = nullptr;
    CGUIWndHouse screen(extras);
    EXPECT_EQ(screen.Run(gui.get()), 0);
    // The level is given back first, so the second 0 can only come from the missing window.
    extras.house = level();
    ASSERT_TRUE(plat::RemoveFile(data.Sub("wnd_house.wnd")));
    EXPECT_EQ(screen.Run(gui.get()), 0);
    EXPECT_EQ(host.loops, 0);
}

}  // namespace
}  // namespace extrastest
