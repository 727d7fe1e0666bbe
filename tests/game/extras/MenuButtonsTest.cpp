// The buttons of the main menu and the options that open the extra
// screens: what each asks of the application, in order, with and without a
// player, and the bonus chapter started from the extras screen.
#include <gtest/gtest.h>

#include "game/screens/CGUIWndMain.h"
#include "game/screens/CGUIWndOptions.h"
#include "tests/game/screens/ScreenTestSupport.h"

namespace {

using namespace KV3;

// Each request to open a screen becomes a single note instead of a window. They share one list
// with the base host's notes on fading and starting play, which is how the tests can check the
// order of the steps.
class RecordingHost : public gametest::FakeHost {
public:
    void RunAboutScreen() override { notes.push_back("about"); }
    void RunGuideScreen() override { notes.push_back("guide"); }
    void RunAchievementsList() override { notes.push_back("achievements"); }
    void RunMoreGamesScreen() override { notes.push_back("more games"); }
    void RunStoryBookScreen() override { notes.push_back("story"); }
    // The note keeps the flag's value visible, and playBonus plays the part of the player's choice
    // to start the bonus chapter.
    bool RunExtrasScreen(bool justUnlocked) override {
        notes.push_back(justUnlocked ? "extras unlocked" : "extras");
        return playBonus;
    }
    bool playBonus = false;
};

class MenuButtons : public gametest::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        // The recording host takes over the fixture's manager and players.
        recording.gui = gui.get();
        recording.profiles.SetFolder(user.Path16());
    }
    RecordingHost recording;
    // Declared after recording because it is built with a reference to it. Members are made in
    // this order and destroyed in reverse, so the menu never outlives its host.
    CGUIWndMain menu{recording};

    // Clears the notes, posts the button's command and runs two frames so that the posted message
    // gets handled. What comes back is only what this one press caused.
    std::vector<std::string> PressRecorded(const char16_t* id) {
        recording.notes.clear();
        menu.PostToControl(id, GUIMsg_Command, GUISysCmd_None, nullptr, 0);
        for (int i = 0; i < 2; ++i) recording.Frame();
        return recording.notes;
    }
};

TEST_F(MenuButtons, EachButtonOpensItsScreen) {
    recording.SetCurrentPlayer(recording.profiles.CreatePlayer(u"Ann"));
    ASSERT_EQ(menu.Run(gui.get(), false, false), 1);
    using Notes = std::vector<std::string>;
    EXPECT_EQ(PressRecorded(u"btn_about"), (Notes{"fade 0", "about", "fade 1"}));
    EXPECT_EQ(PressRecorded(u"btn_strategy_guide"), (Notes{"guide"}));
    EXPECT_EQ(PressRecorded(u"btn_achievements"), (Notes{"fade 0", "achievements", "fade 1"}));
    // Unlike the about page, this screen is opened without fading out first, yet the menu still
    // fades in afterwards.
    EXPECT_EQ(PressRecorded(u"btn_more_games"), (Notes{"more games", "fade 1"}));
    EXPECT_EQ(PressRecorded(u"btn_story"), (Notes{"story"}));
    EXPECT_EQ(PressRecorded(u"btn_extras"), (Notes{"fade 0", "extras", "fade 1"}));
    // An unlocked bonus chapter is announced as new while m_bMenuFlag is unset, and with the flag
    // set the same press gives plain "extras". Because the host answers true, play begins in place
    // of the fade back to the menu.
    recording.current->m_bBonusUnlocked = true;
    recording.playBonus = true;
    EXPECT_EQ(PressRecorded(u"btn_extras"), (Notes{"fade 0", "extras unlocked", "begin play"}));
    EXPECT_TRUE(recording.current->m_bBonusChapter);
    recording.current->m_bMenuFlag = true;
    EXPECT_EQ(PressRecorded(u"btn_extras"), (Notes{"fade 0", "extras", "begin play"}));
}

TEST_F(MenuButtons, AchievementsExtrasAndTheStoryBookNeedAPlayer) {
    recording.SetCurrentPlayer(recording.profiles.CreatePlayer(u"Ann"));
    ASSERT_EQ(menu.Run(gui.get(), false, false), 1);
    // The player is dropped only after the menu has opened, so each button itself must notice that
    // there is none.
    recording.current.reset();
    for (const char16_t* id : {u"btn_achievements", u"btn_extras", u"btn_story"}) {
        recording.boxes.clear();
        // Queued before the button is pressed, because the warning box waits for its answer while
        // the press is being handled.
        recording.Press(u"wnd_msgbox", u"btn_ok");
        EXPECT_EQ(PressRecorded(id), std::vector<std::string>{}) << plat::Utf16ToUtf8(id);
        // Exactly one warning for each button, and no note at all: not even a fade may start
        // before the player is checked.
        EXPECT_EQ(recording.boxes, std::vector<std::string>{"UserMustExist|MsgBoxCap_warning|1|1"});
    }
    // The guide needs no player.
    EXPECT_EQ(PressRecorded(u"btn_strategy_guide"), std::vector<std::string>{"guide"});
}

TEST_F(MenuButtons, TheOptionsOpenTheAboutPage) {
    recording.Press(u"wnd_options", u"btn_about");
    // Ends the options' loop, so Run can return after the about page was asked for.
    recording.Press(u"wnd_options", u"btn_ok");
    CGUIWndOptions options(recording);
    options.Run(gui.get());
    EXPECT_TRUE(recording.HasNote("about"));
}

}  // namespace
