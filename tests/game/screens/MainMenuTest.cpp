// The main menu: texts, volumes around the window's opening, the first
// start, the play button's paths (finished player, difficulty asked once,
// cancel, a choice), buttons that need a player, exit, the language
// button, the hosted level's command events and exact control ids.
#include <gtest/gtest.h>

#include "game/screens/CGUIWndMain.h"
#include "game/screens/SilencedSoundGroups.h"
#include "gui/CGUIStaticText3.h"
#include "platform/os/FileSystem.h"
#include "scene/CGCmdEvent.h"
#include "tests/game/screens/ScreenTestSupport.h"

namespace {

using gametest::Narrow;
using gametest::ScreenTest;
using namespace KV3;
using kv3test::Counted;

// Runs the main menu window against a test host that stands in for the application and answers its
// dialogs. A test first sets up players, settings and the scripted answers, then calls Run, and
// drives the open menu with posted commands and frames. Answers have to be queued before the call
// that opens their dialog, because they are used up while that call is under way. What happened is
// then read back from the host's message boxes and notes, the current profile and the control
// texts.
class MainMenu : public ScreenTest {
protected:
    // A missing control and a control without text both give "-", so a comparison fails with a
    // readable value and no string is built from a null pointer.
    std::u16string TextOf(const char16_t* path) {
        Counted<CGUIControl3> control(gui->FindControl(path, nullptr));
        return control && control->GetText() ? control->GetText() : u"-";
    }
    // The command is posted, not carried out on the spot; the two frames let the menu take it, so
    // a check right after this call sees its effect.
    void Command(const char16_t* id) {
        menu.PostToControl(id, GUIMsg_Command, GUISysCmd_None, nullptr, 0);
        Frames(2);
    }

    CGUIWndMain menu{host};
};

TEST_F(MainMenu, TextsAndTheFirstStartOpensThePlayerList) {
    host.Press(u"wnd_entername", u"btn_no");
    // Quitting is raised from inside the name dialog and lowered again further down, before Ann is
    // added.
    host.Do(u"wnd_entername", [this](CGUIWnd3&) { host.quitting = true; });
    ASSERT_EQ(menu.Run(gui.get(), false, false), 1);
    EXPECT_EQ(TextOf(u"wnd_mainmenu\\stext_version"), u"v.1.35");
    EXPECT_EQ(TextOf(CGUIWndMain::kWelcomePath), u"WELCOME_GUEST");
    EXPECT_TRUE(host.HasNote("timer"));
    // The player list is opened by a posted message, so its note is looked for only after a frame
    // has run.
    Frames(1);
    EXPECT_TRUE(host.HasNote("players")) << "btn_player was posted";
    host.quitting = false;
    AddPlayer(u"Ann", true);
    menu.UpdateTexts();
    EXPECT_EQ(TextOf(CGUIWndMain::kWelcomePath), u"Ann") << "a language without a greeting: the name";
    // The table entry is a pattern: "Welcome, %s!" with the player Ann gives "Welcome, Ann!".
    gui->PeekStringTable()->SetString(CGUIWndMain::kGreetingKey, u"Welcome, %s!");
    menu.UpdateTexts();
    EXPECT_EQ(TextOf(CGUIWndMain::kWelcomePath), u"Welcome, Ann!");
}

TEST_F(MainMenu, SavedPlayerIsLoadedAndAMissingOneIsReported) {
    AddPlayer(u"Ann", false);
    host.settings->SetString(u"CurUserProfile", u"Ann");
    menu.Run(gui.get(), false, false);
    ASSERT_NE(host.PeekProfile(), nullptr);
    EXPECT_TRUE(host.boxes.empty());
    menu.Close();
    // Drops the loaded Ann, so the second Run has to go by the settings, which now name a player
    // who was never added.
    host.current.reset();
    host.settings->SetString(u"CurUserProfile", u"Gone");
    host.Press(u"wnd_msgbox", u"btn_ok");
    menu.Run(gui.get(), false, false);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0], "CorruptUserFile|MsgBoxCap_warning|1|1");
}

TEST_F(MainMenu, VolumesAreRestoredAfterTheWindowAlsoWhenItFails) {
    const float volumes[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    // The order matters: the second pass deletes the window file, and nothing puts it back.
    for (const bool missing : {false, true}) {
        SCOPED_TRACE(missing);
        if (missing) { ASSERT_TRUE(plat::RemoveFile(data.Sub("wnd_mainmenu.wnd"))); }
        // Groups count from 1 and the array from 0, so group 3 gets volumes[2], 0.75. Four
        // different values show up a mix-up between groups.
        for (int32_t g = 1; g <= 4; ++g) sound->SetGroupVolume(g, volumes[g - 1]);
        AddPlayer(u"Ann", true);
        EXPECT_EQ(menu.Run(gui.get(), false, false), missing ? 0 : 1);
        for (int32_t g = 1; g <= 4; ++g) EXPECT_FLOAT_EQ(sound->GetGroupVolume(g), volumes[g - 1]) << g;
        // Also called after a Run that returned 0, so Close has to cope with a window that never
        // opened.
        menu.Close();
    }
}

TEST_F(MainMenu, GroupsAreSilentWhileSilencedAndRestoredOnce) {
    for (int32_t g = 1; g <= 4; ++g) sound->SetGroupVolume(g, 0.2f * static_cast<float>(g));
    {
        SilencedSoundGroups silence(sound);
        for (int32_t g = 1; g <= 4; ++g) EXPECT_FLOAT_EQ(sound->GetGroupVolume(g), 0.0f) << g;
        silence.Restore();
        for (int32_t g = 1; g <= 4; ++g) EXPECT_FLOAT_EQ(sound->GetGroupVolume(g), 0.2f * static_cast<float>(g));
        // Changed after Restore and before the scope ends: a second restore in the destructor
        // would put group 1 back to 0.2.
        sound->SetGroupVolume(1, 0.9f);
    }
    EXPECT_FLOAT_EQ(sound->GetGroupVolume(1), 0.9f) << "restored once only";
    // Without a sound object, construction and destruction must simply get through; there is
    // nothing to compare.
    SilencedSoundGroups nothing(nullptr);
}

TEST_F(MainMenu, NoSoundCardNoticeOnce) {
    AddPlayer(u"Ann", true);
    host.noSoundCard = true;
    host.Press(u"wnd_msgbox", u"btn_ok");
    menu.Run(gui.get(), false, false);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0], "guimsg_NoSoundCard|MsgBoxCap_warning|1|1");
    EXPECT_FALSE(host.noSoundCard);
}

// The player the settings name is greeted already under the notice.
TEST_F(MainMenu, TheNoSoundNoticeShowsOverTheSavedPlayersGreeting) {
    AddPlayer(u"Ann", false);
    host.settings->SetString(u"CurUserProfile", u"Ann");
    host.noSoundCard = true;
    std::u16string greeting;
    // The text is captured while the notice is up, since reading it after Run would not tell which
    // came first. This step is queued before the press that closes the box.
    host.Do(u"wnd_msgbox", [&](CGUIWnd3&) { greeting = TextOf(CGUIWndMain::kWelcomePath); });
    host.Press(u"wnd_msgbox", u"btn_ok");
    menu.Run(gui.get(), false, false);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(greeting, u"Ann");
}

TEST_F(MainMenu, PlayPaths) {
    struct Case {
        const char* name;
        bool finished;
        bool askMode;
        std::vector<gametest::Step> script;
        // The expected m_nMode afterwards. Each case starts at 1, so 1 means untouched, 0 is the
        // dialog's OK without another choice, and 2 is hard.
        int32_t mode;
        bool begins;
        bool asksAfter;
    };
    const Case cases[] = {
        {"finished, answered No", true, false, {{u"wnd_msgbox", u"btn_no", GUIMsg_Command, 0, {}}}, 1, false, false},
        {"finished, answered Yes, then casual",
         true,
         false,
         {{u"wnd_msgbox", u"btn_yes", GUIMsg_Command, 0, {}}, {u"wnd_mode", u"btn_ok", GUIMsg_Command, 0, {}}},
         0,
         true,
         false},
        {"new player cancels", false, true, {{u"wnd_mode", u"btn_cancel", GUIMsg_Command, 0, {}}}, 1, false, true},
        {"new player escapes", false, true, {{u"wnd_mode", u"", GUIMsg_KeyEsc, 0, {}}}, 1, false, true},
        {"new player chooses hard",
         false,
         true,
         {{u"wnd_mode", u"chkbox_hard", GUIMsg_Command, 0,
           [](CGUIWnd3& w) { w.ModifyChildStateFlags(u"chkbox_hard", GUICtrlState_Checked, 0); }},
          {u"wnd_mode", u"btn_ok", GUIMsg_Command, 0, {}}},
         2,
         true,
         false},
        {"known player plays at once", false, false, {}, 1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Notes pile up on the host; an earlier case's "begin play" would otherwise count for this
        // one.
        host.notes.clear();
        host.boxes.clear();
        // The first letter of the case name picks the player, so a new case whose name starts with
        // 'f' runs as Fin.
        CUserProfile* p = AddPlayer(c.name[0] == 'f' ? u"Fin" : u"New", true);
        p->m_bMainFinished = c.finished;
        p->m_bAskMode = c.askMode;
        p->m_nMode = 1;
        // Step 7 and the bonus flag are set so that a reset can be seen: Yes on a finished game
        // takes the step to 0, while the known player starts play and keeps 7.
        p->m_nMainStep = 7;
        p->m_bBonusChapter = true;
        for (const gametest::Step& step : c.script) host.steps.push_back(step);
        menu.Run(gui.get(), false, false);
        Command(u"btn_play");
        // An empty queue proves that each scripted dialog really came up.
        EXPECT_TRUE(host.steps.empty());
        EXPECT_EQ(host.HasNote("begin play"), c.begins);
        EXPECT_EQ(host.HasNote("fade 0"), c.begins);
        EXPECT_EQ(p->m_nMode, c.mode);
        EXPECT_EQ(p->m_bAskMode, c.asksAfter);
        EXPECT_EQ(p->m_bBonusChapter, !c.begins) << "cleared when play starts";
        EXPECT_EQ(p->m_nMainStep, c.finished && c.begins ? 0 : 7) << "reset only after Yes";
        EXPECT_FALSE(host.HasNote("loop capped"));
        menu.Close();
        // Several cases use the same name, so the player is removed before the next one adds it
        // again.
        host.profiles.DeletePlayer(p->m_strName.GetText());
    }
}

TEST_F(MainMenu, ButtonsThatNeedAPlayerAndExit) {
    // The first start's name dialog dismissed: the menu runs without a player.
    host.Press(u"wnd_entername", u"btn_no");
    menu.Run(gui.get(), false, false);
    Frames(1);
    host.Press(u"wnd_msgbox", u"btn_ok");
    Command(u"btn_story");
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0], "UserMustExist|MsgBoxCap_warning|1|1");
    host.Press(u"wnd_msgbox", u"btn_no");
    Command(u"btn_exit");
    EXPECT_FALSE(host.HasNote("quit"));
    host.Press(u"wnd_msgbox", u"btn_yes");
    Command(u"btn_exit");
    // The last field follows the button pressed: 2 for Yes here, 4 for No in the level event test.
    // The refused exit left a box too, hence back().
    EXPECT_EQ(host.boxes.back(), "msgExitQuestion|MsgBoxCap_Exit|6|2");
    EXPECT_TRUE(host.HasNote("quit"));
}

// Play without a player asks for a name (the player list asks at once
// while there is nobody): dismissed, nothing starts and nothing scolds;
// given, the new player goes on to the difficulty and the game.
TEST_F(MainMenu, PlayWithoutAPlayerAsksForTheName) {
    host.Press(u"wnd_entername", u"btn_no");
    menu.Run(gui.get(), false, false);
    Frames(1);
    bool asked = false;
    // Queued ahead of the dismissal, to prove that Play itself brings the name dialog up again
    // after the first start's was closed.
    host.Do(u"wnd_entername", [&](CGUIWnd3&) { asked = true; });
    host.Press(u"wnd_entername", u"btn_no");
    Command(u"btn_play");
    EXPECT_TRUE(asked) << "the name dialog";
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_FALSE(host.HasNote("begin play"));
    host.EnterName(u"wnd_entername", u"Ann");
    host.Press(u"wnd_mode", u"btn_ok");
    Command(u"btn_play");
    ASSERT_NE(host.PeekProfile(), nullptr);
    EXPECT_EQ(Narrow(host.PeekProfile()->m_strName.GetText()), "Ann");
    EXPECT_FALSE(host.PeekProfile()->m_bAskMode) << "the difficulty was chosen";
    EXPECT_TRUE(host.HasNote("begin play"));
    EXPECT_TRUE(host.boxes.empty());
}

TEST_F(MainMenu, LanguageButtonAppliesTheChoiceOrKeepsTheLanguage) {
    AddPlayer(u"Ann", true);
    menu.Run(gui.get(), false, false);
    host.Key(u"wnd_language", GUIMsg_KeyEsc);
    Command(u"btn_language");
    EXPECT_TRUE(host.HasNote("language english")) << "Escape keeps the folder";
    // No language list entry under the selection: an empty name keeps it too.
    host.Press(u"wnd_language", u"btn_ok");
    Command(u"btn_language");
    // Escape's note is still in the list, so the last note is compared; a different language noted
    // after it would fail.
    EXPECT_EQ(host.notes.back(), "language english");
}

TEST_F(MainMenu, LevelCommandEventsPressButtonsAndIdsCompareExactly) {
    AddPlayer(u"Ann", true);
    menu.Run(gui.get(), false, false);
    IUserHandler& handler = menu;
    // Wrong case and a trailing space: the event still counts as processed, but no button is
    // pressed and no exit box appears.
    for (const char16_t* id : {u"BTN_EXIT", u"btn_exit "}) {
        Counted<CGCmdStringEvent> event(new CGCmdStringEvent());
        event->m_strCmdID.Assign(id);
        handler.HandleEvent(event.get());
        EXPECT_TRUE(event->IsProcessed());
        Frames(2);
        EXPECT_TRUE(host.boxes.empty()) << plat::Utf16ToUtf8(id);
    }
    Counted<CGCmdStringEvent> exit(new CGCmdStringEvent());
    exit->m_strCmdID.Assign(u"btn_exit");
    host.Press(u"wnd_msgbox", u"btn_no");
    handler.HandleEvent(exit.get());
    Frames(2);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0], "msgExitQuestion|MsgBoxCap_Exit|6|4");
    // A plain command event carries no control id and has to stay unprocessed.
    Counted<CGCmdEvent> other(new CGCmdEvent());
    handler.HandleEvent(other.get());
    EXPECT_FALSE(other->IsProcessed()) << "only command-string events";
}

}  // namespace
