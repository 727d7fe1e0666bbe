// The player list and the name dialogs: the first start, refused names,
// duplicates ignoring case, the player limit, choosing and deleting, the
// Return key, and the pet-name dialog.
#include <gtest/gtest.h>

#include "game/screens/CGUIWndEnterName.h"
#include "game/screens/CGUIWndPlayers.h"
#include "gui/CGUIStrList3.h"
#include "tests/foundation/LogCapture.h"
#include "tests/game/screens/ScreenTestSupport.h"

namespace {

using gametest::ScreenTest;
using namespace KV3;
using kv3test::Counted;

// Plays whole visits to the player list and the name dialogs. Each test queues window steps on the
// host in the order the windows are expected to come up, then runs the screen, which uses them up;
// afterwards the test reads the profiles, the current player and the recorded message boxes. The
// host lives through the whole test, so a second run starts with the players, current profile and
// records the first one left.
class Players : public ScreenTest {
protected:
    // Call it after queueing the steps, since it returns when the list has closed. The two checks
    // catch a script that does not match the screen: too few steps leave the loop to be capped,
    // too many stay in the queue.
    void RunPlayers() {
        CGUIWndPlayers players(host);
        players.Run(gui.get());
        EXPECT_FALSE(host.HasNote("loop capped"));
        EXPECT_TRUE(host.steps.empty()) << "script left over";
    }
    // Asks the profiles to list the players again before reading them, and sorts the names so that
    // expectations do not depend on the order in which they are found.
    std::vector<std::u16string> Listed() {
        std::vector<std::u16string> names;
        host.profiles.ListPlayers();
        for (int32_t i = 0; i < host.profiles.GetPlayerCount(); ++i) {
            names.emplace_back(host.profiles.GetPlayer(i).m_strName.GetText());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    void SelectLine(const char16_t* name) {
        // The step runs later, inside RunPlayers, so it carries its own copy of the name and not
        // the caller's pointer.
        const std::u16string text = name;
        host.Do(u"wnd_players", [text](CGUIWnd3& w) {
            Counted<CGUIControl3> list(w.FindChild(u"strlist_players"));
            ASSERT_TRUE(static_cast<CGUIStrList3*>(list.get())->SelectString(text.c_str()));
        });
    }
};

TEST_F(Players, FirstStartAsksForANameAndNeverShowsTheList) {
    // Watched windows that come up are noted in seen, which must stay empty here. The trailing
    // space makes the first name a refused one, hence the notice to be confirmed before the second
    // try.
    host.watched = {u"wnd_players"};
    host.EnterName(u"wnd_entername", u"Ann ");  // refused: the dialog stays
    host.Press(u"wnd_msgbox", u"btn_ok");
    host.EnterName(u"wnd_entername", u"Ann");
    RunPlayers();
    EXPECT_TRUE(host.seen.empty()) << "the list was shown";
    ASSERT_NE(host.PeekProfile(), nullptr);
    EXPECT_EQ(std::u16string(host.PeekProfile()->m_strName.GetText()), u"Ann");
    EXPECT_EQ(Listed(), std::vector<std::u16string>{u"Ann"});
}

// Dismissed by No or by Escape, the first start's name dialog is not asked
// again: the list closes unseen and no player exists.
TEST_F(Players, FirstStartNameDialogDismissedEndsTheList) {
    for (const bool escape : {false, true}) {
        host.watched = {u"wnd_players"};
        // Both passes use the same host, so what the first pass saw must not count against the
        // second.
        host.seen.clear();
        if (escape) {
            host.Key(u"wnd_entername", GUIMsg_KeyEsc);
        } else {
            host.Press(u"wnd_entername", u"btn_no");
        }
        RunPlayers();
        EXPECT_TRUE(host.seen.empty()) << "the list was shown; escape " << escape;
        EXPECT_EQ(host.PeekProfile(), nullptr);
        EXPECT_TRUE(Listed().empty());
    }
}

TEST_F(Players, RefusedNamesKeepTheDialogOpen) {
    AddPlayer(u"Ann", true);
    struct Case {
        const char16_t* name;
        const char* message;
    };
    // Blanks alone count as an empty name, while a space between letters is a forbidden character.
    // The last name is one character outside the basic plane, stored as two surrogate units,
    // neither of them a letter or digit.
    const Case cases[] = {{u"", "guiname_msg_EmptyName"},
                          {u" \t ", "guiname_msg_EmptyName"},
                          {u"Ann Lee", "guiname_msg_NonAlphanumChars"},
                          {u"Ann!", "guiname_msg_NonAlphanumChars"},
                          {u"\xD83D\xDE00", "guiname_msg_NonAlphanumChars"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        host.boxes.clear();
        host.EnterName(u"wnd_entername", c.name);
        host.Press(u"wnd_msgbox", u"btn_ok");
        // The refusal leaves the dialog open, so the script needs this No to end the run.
        host.Press(u"wnd_entername", u"btn_no");
        CGUIWndEnterName dialog(host);
        // The return value tells that the dialog ran, not that a name was accepted; the answer
        // itself is in m_nResult.
        EXPECT_TRUE(dialog.Run(gui.get()));
        EXPECT_EQ(dialog.m_nResult, CGameScreen::kNo);
        ASSERT_EQ(host.boxes.size(), 1u);
        // A box is recorded as text, caption, mask and result: 1|1 is a box with OK alone,
        // answered by OK.
        EXPECT_EQ(host.boxes[0], std::string(c.message) + "|MsgBoxCap_warning|1|1");
        EXPECT_EQ(dialog.m_strName.CompareText(c.name), 0) << "the field was read";
    }
}

TEST_F(Players, NameLettersAndDigits) {
    struct Case {
        const char16_t* name;
        bool alphanumeric;
    };
    // Letters of other scripts pass: accented Latin, Cyrillic and Chinese. The underscore, the
    // no-break space (00A0) and half of a surrogate pair do not.
    const Case cases[] = {{u"Ann2", true},   {u"\u00C9lodie", true}, {u"\u0416\u0435\u043D\u044F", true},
                          {u"\u4E2D\u6587", true}, {u"a b", false},  {u"a_b", false},
                          {u"\xD83D", false},  {u"a\u00A0", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(CGUIWndEnterName::IsAlphanumericName(c.name), c.alphanumeric) << plat::Utf16ToUtf8(c.name);
    }
}

TEST_F(Players, DuplicateIgnoringCaseAsksAgain) {
    AddPlayer(u"Ann", true);
    host.Press(u"wnd_players", u"btn_new");
    // Differs from the existing Ann in case alone, so it passes the check for letters and digits
    // and is refused as a duplicate.
    host.EnterName(u"wnd_entername", u"ANN");
    host.Press(u"wnd_msgbox", u"btn_ok");
    host.EnterName(u"wnd_entername", u"Bob");  // the dialog came again
    RunPlayers();
    EXPECT_EQ(host.boxes.front(), "guiplayers_msg_DuplicatedName|MsgBoxCap_warning|1|1");
    EXPECT_EQ(Listed(), (std::vector<std::u16string>{u"Ann", u"Bob"}));
    EXPECT_EQ(std::u16string(host.PeekProfile()->m_strName.GetText()), u"Bob") << "the new player is current";
}

// One dialog at a time: the list steps aside while the name dialog and a
// refusal of the name are up, and comes back when the player gives up.
TEST_F(Players, TheListStepsAsideForTheNameDialogAndItsNotices) {
    AddPlayer(u"Ann", true);
    std::vector<bool> listShown;
    // Queues a step that notes whether the list is visible at the moment the given window is up.
    // The step writes to this test's locals by reference, so it has to be played before the test
    // ends.
    const auto look = [&](const char16_t* window) {
        host.Do(window, [&](CGUIWnd3&) {
            Counted<CGUIWnd3> list(gui->FindWindow(u"wnd_players"));
            // A list that is closed and one that is merely hidden both count as not shown.
            listShown.push_back(list && list->IsVisible());
        });
    };
    host.Press(u"wnd_players", u"btn_new");
    look(u"wnd_entername");
    host.EnterName(u"wnd_entername", u"ANN");
    look(u"wnd_msgbox");
    host.Press(u"wnd_msgbox", u"btn_ok");
    host.Press(u"wnd_entername", u"btn_no");
    look(u"wnd_players");
    host.Key(u"wnd_players", GUIMsg_KeyEsc);
    RunPlayers();
    // In the order of the looks: behind the name dialog, behind the duplicate notice, and after No
    // has brought the list back.
    EXPECT_EQ(listShown, (std::vector<bool>{false, false, true}));
}

TEST_F(Players, TooManyUsersAtTheListsMaximum) {
    // Three players fill the list of the window used here, so New leads to the notice and no name
    // dialog is scripted.
    for (const char16_t* name : {u"A", u"B", u"C"}) AddPlayer(name, false);
    host.Press(u"wnd_players", u"btn_new");
    host.Press(u"wnd_msgbox", u"btn_ok");
    host.Key(u"wnd_players", GUIMsg_KeyEsc);
    RunPlayers();
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0], "TooManyUsers|MsgBoxCap_warning|1|1");
}

TEST_F(Players, ChooseAndDelete) {
    AddPlayer(u"Ann", false);
    AddPlayer(u"Bob", true);
    SelectLine(u"Ann");
    host.Press(u"wnd_players", u"btn_ok");
    RunPlayers();
    EXPECT_EQ(std::u16string(host.PeekProfile()->m_strName.GetText()), u"Ann");
    EXPECT_EQ(std::u16string(host.settings->GetString(u"CurUserProfile")), u"Ann");

    // Deleting the current player leaves none current; answering No keeps it.
    SelectLine(u"Ann");
    // The first deletion is refused and the second confirmed within one run. Bob is still listed
    // afterwards, so the list stays open and needs the Escape.
    host.Press(u"wnd_players", u"btn_del");
    host.Press(u"wnd_msgbox", u"btn_no");
    SelectLine(u"Ann");
    host.Press(u"wnd_players", u"btn_del");
    host.Press(u"wnd_msgbox", u"btn_yes");
    host.Key(u"wnd_players", GUIMsg_KeyEsc);
    // Drops what the earlier run recorded, so the two boxes counted below are the two questions of
    // this run.
    host.boxes.clear();
    RunPlayers();
    ASSERT_EQ(host.boxes.size(), 2u) << ::testing::PrintToString(host.boxes);
    // Mask 6 offers Yes and No, and 4 is the No that kept Ann.
    EXPECT_EQ(host.boxes[0], "DelUserConfirmation \"Ann\"?|MsgBoxCap_delete|6|4");
    EXPECT_EQ(host.PeekProfile(), nullptr);
    EXPECT_EQ(Listed(), std::vector<std::u16string>{u"Bob"});

    // Deleting the last player asks for a new name.
    SelectLine(u"Bob");
    host.Press(u"wnd_players", u"btn_del");
    host.Press(u"wnd_msgbox", u"btn_yes");
    // With nobody left the name dialog follows by itself, without New being pressed, and accepting
    // a name ends the run, so no Escape is queued.
    host.EnterName(u"wnd_entername", u"Cy");
    RunPlayers();
    EXPECT_EQ(Listed(), std::vector<std::u16string>{u"Cy"});
    EXPECT_EQ(std::u16string(host.PeekProfile()->m_strName.GetText()), u"Cy");
}

TEST_F(Players, ACorruptPlayerIsReportedAndTheListStays) {
    CUserProfile* ann = AddPlayer(u"Ann", false);
    const std::string file = plat::Utf16ToUtf8(ann->m_strFileName.GetText());
    SelectLine(u"Ann");
    // The file is overwritten once the list is already up. Ann is therefore still there to be
    // selected, and the damage is met when OK loads her.
    host.Do(u"wnd_players", [&](CGUIWnd3&) { user.WriteBytes(file, {1, 2, 3}); });
    host.Press(u"wnd_players", u"btn_ok");
    host.Press(u"wnd_msgbox", u"btn_ok");
    host.Key(u"wnd_players", GUIMsg_KeyEsc);
    RunPlayers();
    ASSERT_FALSE(host.boxes.empty());
    EXPECT_EQ(host.boxes[0], "CorruptUserFile|MsgBoxCap_warning|1|1");
    EXPECT_EQ(host.PeekProfile(), nullptr);
}

TEST_F(Players, ReturnPostsYes) {
    // The text is put into the field one step before the key, because Return accepts what the
    // field holds at that moment.
    host.Do(u"wnd_entername", [](CGUIWnd3& w) { w.SetChildText(u"edit_name", u"Dee"); });
    host.Key(u"wnd_entername", GUIMsg_KeyReturn);
    CGUIWndEnterName dialog(host);
    dialog.Run(gui.get());
    EXPECT_EQ(dialog.m_nResult, CGameScreen::kYes);
    EXPECT_EQ(std::u16string(dialog.m_strName.GetText()), u"Dee");
}

TEST_F(Players, PetNameMayHoldSpacesAndKeepsThePresetUnlessAccepted) {
    // The space would be refused by the player's name dialog; here no message box is scripted
    // because none is expected.
    host.EnterName(u"wnd_entername_spek", u"Sir Rex");
    CGUIWndEnterNameSpek accepted(host);
    ASSERT_TRUE(accepted.Run(gui.get(), u"gui_entername_spek_default"));
    EXPECT_EQ(accepted.m_nResult, CGameScreen::kYes);
    EXPECT_EQ(std::u16string(accepted.m_strName.GetText()), u"Sir Rex");
    // Escape leaves m_strName at the text given to Run, so a caller can read the name whatever the
    // answer was.
    host.Key(u"wnd_entername_spek", GUIMsg_KeyEsc);
    CGUIWndEnterNameSpek escaped(host);
    escaped.Run(gui.get(), u"Old Name");
    EXPECT_EQ(escaped.m_nResult, CGameScreen::kEscape);
    EXPECT_EQ(std::u16string(escaped.m_strName.GetText()), u"Old Name");
}

TEST_F(Players, MissingWindowsRunNoLoop) {
    for (const char* file : {"wnd_players.wnd", "wnd_entername.wnd", "wnd_entername_spek.wnd"}) {
        ASSERT_TRUE(plat::RemoveFile(data.Sub(file)));
    }
    LogCapture log;
    RunPlayers();
    EXPECT_EQ(host.loops, 0);
    CGUIWndEnterNameSpek pet(host);
    EXPECT_FALSE(pet.Run(gui.get(), u"x"));
    EXPECT_EQ(host.loops, 0);
}

TEST_F(Players, NoNameDialogEndsTheFirstStartLoopWithALogLine) {
    // Unlike the test above, the list's own window can still be loaded. With no player and no way
    // to ask for a name, the screen must give up by itself, and the check for a capped loop in
    // RunPlayers would catch it asking for ever.
    ASSERT_TRUE(plat::RemoveFile(data.Sub("wnd_entername.wnd")));
    LogCapture log;
    RunPlayers();
    EXPECT_NE(log.Text().find("the name dialog did not open"), std::string::npos);
    EXPECT_TRUE(Listed().empty());
}

}  // namespace
