// The options, language and difficulty dialogs: sliders with the silence
// threshold, their groups, keys and sounds; the check boxes against the
// renderer's settings, a refused switch to a window; the language preset
// and choice; the difficulty group and its answers.
#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <string>

#include "foundation/CGDiskFile.h"
#include "foundation/CGMemFile.h"
#include "foundation/CStrLocTable.h"
#include "game/screens/CGUIWndAdvancedMode.h"
#include "game/screens/CGUIWndEnterName.h"
#include "game/screens/CGUIWndLanguage.h"
#include "game/screens/CGUIWndOptions.h"
#include "gui/CGUICheckBox3.h"
#include "gui/CGUIRangeCtrl3.h"
#include "gui/CGUIStrList3.h"
#include "tests/game/screens/ScreenTestSupport.h"
#include "tests/support/OfflineSoundTest.h"

namespace {

using gametest::ScreenTest;
using namespace KV3;
using kv3test::Counted;

// A missing child gives 0, the same as a control with no flags set. A test for a clear flag
// therefore says nothing about whether the control exists.
uint32_t StateOf(CGUIWnd3& w, const char16_t* id) {
    Counted<CGUIControl3> child(w.FindChild(id));
    return child ? child->GetStateFlags() : 0;
}

// Keeps slider messages in a list of its own until RunOptions puts them on the host, so a test can
// queue them in any number and leave the closing OK to the helper.
class SettingsScreens : public ScreenTest {
protected:
    void Slide(const char16_t* id, float value, bool mouseUp) {
        // The slider's position travels in the integer flags of the message, as the bits of the
        // float: 0.5f is sent as 0x3F000000. A plain cast to an integer would turn it into 0.
        steps.push_back({u"wnd_options", id,
                         mouseUp ? GUIMsg_RangeCtrlChangePosMouseUp : GUIMsg_RangeCtrlChangePos,
                         std::bit_cast<int32_t>(value), {}});
    }
    void RunOptions() {
        // Steps that a test gave the host directly are already in its queue and so run before the
        // slider moves; the OK goes last and ends the loop.
        for (gametest::Step& step : steps) host.steps.push_back(step);
        steps.clear();
        host.Press(u"wnd_options", u"btn_ok");
        CGUIWndOptions options(host);
        options.Run(gui.get());
        // An empty queue proves that every step found its window. Without this a check inside an
        // action could be passed over unnoticed.
        EXPECT_TRUE(host.steps.empty());
        EXPECT_FALSE(host.HasNote("loop capped"));
    }
    // Languages "English" (english), "Deutsch" (german), "Other" (english).
    void ListLanguages() {
        const std::u16string xml =
            u"<LANGUAGES><LANG title=\"English\" folder=\"english\" default=\"1\"/>"
            u"<LANG title=\"Deutsch\" folder=\"german\"/><LANG title=\"Other\" folder=\"english\"/></LANGUAGES>";
        CGMemFile file(256, GENERIC_READ | GENERIC_WRITE);
        // The size is in bytes, two for each UTF-16 unit.
        file.Write(xml.data(), static_cast<uint32_t>(xml.size() * 2));
        // Writing left the position at the end, and Parse reads from where the file stands.
        file.Seek(0, FILE_BEGIN);
        ASSERT_TRUE(host.languages->Parse(&file));
        ASSERT_EQ(host.languages->GetCount(), 3);
    }

    std::vector<gametest::Step> steps;
};

TEST_F(SettingsScreens, SlidersSetGroupsAndKeysWithSilenceAtTheLeftEnd) {
    struct Case {
        const char16_t* slider;
        float value;
        int32_t group;
        const char16_t* key;
        float expected;
    };
    const Case cases[] = {{u"range_music", 0.6f, 1, u"SoundMusic", 0.6f},
                          {u"range_sound", 0.0155f, 2, u"SoundFX", 0.0f},
                          {u"range_sound", 0.0156f, 2, u"SoundFX", 0.0156f},
                          {u"range_voices", 0.01f, 4, u"SoundVoice", 0.0f},
                          {u"range_voices", 1.0f, 4, u"SoundVoice", 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(plat::Utf16ToUtf8(c.slider) + " " + std::to_string(c.value));
        // The host lives through all the cases, so the count is compared with its value before
        // this one: one visit to the dialog, one save.
        const int32_t saves = host.saves;
        Slide(c.slider, c.value, false);
        RunOptions();
        EXPECT_FLOAT_EQ(sound->GetGroupVolume(c.group), c.expected);
        // The default of -1 is no possible volume, so a key that was never written cannot pass for
        // silence.
        EXPECT_FLOAT_EQ(host.settings->GetFloat(c.key, -1.0f), c.expected);
        EXPECT_EQ(host.saves, saves + 1);
    }
    EXPECT_FLOAT_EQ(sound->GetGroupVolume(3), 1.0f) << "the ambient group is no slider's";
}

// Three different volumes are used, so a slider tied to the wrong group would show up.
TEST_F(SettingsScreens, SlidersShowTheVolumesWhenOpened) {
    sound->SetGroupVolume(1, 0.25f);
    sound->SetGroupVolume(2, 0.5f);
    sound->SetGroupVolume(4, 0.75f);
    // The positions are read in a step, while the window is open; the control's type is known from
    // the sample window, hence the plain cast.
    host.Do(u"wnd_options", [](CGUIWnd3& w) {
        for (const auto& [id, position] : {std::pair{u"range_music", 0.25f}, {u"range_sound", 0.5f},
                                           {u"range_voices", 0.75f}}) {
            Counted<CGUIControl3> child(w.FindChild(id));
            EXPECT_FLOAT_EQ(static_cast<CGUIRangeCtrl3*>(child.get())->GetPosition(), position);
        }
    });
    RunOptions();
}

// A sample is heard when the mouse button is let go, not while the slider moves. The sound slider
// plays "volume", the voice slider "volume_voice", and the music slider neither.
TEST_F(SettingsScreens, MouseUpPlaysTheSampleSounds) {
    CStrLocTable table;
    for (const std::string name : {"volume", "volume_voice"}) {
        data.WriteBytes(name + ".wav", kv3test::EncodeSound({{44100, 0.5f}}));
        // The table maps each sound name to its wave file, for example "volume" to "volume.wav".
        table.SetString(kv3test::U16(name).c_str(), kv3test::U16(name + ".wav").c_str());
    }
    {
        // The block ends the file object's life before LoadSoundTable opens the same file.
        CGDiskFile file;
        ASSERT_TRUE(file.Create(data.Sub16("audio.loc").c_str(), GENERIC_WRITE));
        ASSERT_TRUE(table.Write(&file));
    }
    ASSERT_TRUE(sound->LoadSoundTable());
    struct Case {
        const char16_t* slider;
        bool mouseUp;
        bool sample, voice;
    };
    for (const Case& c : {Case{u"range_sound", false, false, false}, Case{u"range_sound", true, true, false},
                          Case{u"range_voices", true, false, true}, Case{u"range_music", true, false, false}}) {
        SCOPED_TRACE(plat::Utf16ToUtf8(c.slider) + (c.mouseUp ? " up" : " moved"));
        // Silences what the case before left playing; otherwise "volume" from the second case
        // could still be heard in the third, which expects it to be off.
        sound->StopSound(nullptr);
        Slide(c.slider, 0.5f, c.mouseUp);
        RunOptions();
        EXPECT_EQ(sound->IsSoundPlaying(u"volume"), c.sample);
        EXPECT_EQ(sound->IsSoundPlaying(u"volume_voice"), c.voice);
    }
}

TEST_F(SettingsScreens, BoxesFollowTheRendererAndWideNeedsAWideDisplay) {
    // The test display is 1920 x 1080: not wider than 16:9.
    host.Do(u"wnd_options", [this](CGUIWnd3& w) {
        // The boxes are compared with the renderer's own settings instead of fixed values, so the
        // test holds whichever mode the renderer starts in. The full-screen box is the reverse of
        // the windowed flag.
        const CGERDeviceSettings& s = renderer->GetSettings();
        EXPECT_EQ((StateOf(w, u"chkbox_fullscr") & GUICtrlState_Checked) != 0, s.blWindowed == 0);
        EXPECT_NE(StateOf(w, u"chkbox_widescr") & GUICtrlState_Disabled, 0u);
        EXPECT_EQ((StateOf(w, u"chkbox_cursor") & GUICtrlState_Checked) != 0, s.blCustomCursor != 0);
    });
    RunOptions();
}

// A display wider than 16:9: the wide-screen box can be changed.
class WideDisplayOptions : public SettingsScreens {
protected:
    // 2560 / 1080 is about 2.37, above 16:9 at about 1.78. The display has to be changed in this
    // hook, since the renderer is created right after it.
    void BeforeRenderer() override { SetDisplay(2560, 1080, plat::ScreenRect{0, 0, 2560, 1040}); }
};

TEST_F(WideDisplayOptions, TheWideBoxIsEnabled) {
    // Makes sure the renderer did take the display as wide, so that the check of the box rests on
    // the right condition.
    ASSERT_EQ(renderer->GetSettings().blWideDisplay, 1);
    host.Do(u"wnd_options", [](CGUIWnd3& w) { EXPECT_EQ(StateOf(w, u"chkbox_widescr") & GUICtrlState_Disabled, 0u); });
    RunOptions();
}

// The player unchecks full screen while a window would not fit. The message box must come up over
// the open dialog, the box must be checked again, and neither the renderer nor the setting may
// change.
TEST_F(SettingsScreens, RefusedSwitchShowsLowResErrorOverTheOptions) {
    ASSERT_TRUE(renderer->SwitchToFullscreen());
    host.settings->SetInt(u"WindowedScreenMode", 0);
    host.windowedFits = false;
    host.Do(u"wnd_options", [](CGUIWnd3& w) {
        // The last two arguments are the flags to set and the flags to clear. The box is unchecked
        // first and the command is then posted by hand, with 0 as its flags for the unchecked
        // state.
        w.ModifyChildStateFlags(u"chkbox_fullscr", 0, GUICtrlState_Checked);
        w.PostMessage(u"chkbox_fullscr", GUIMsg_Command, 0, nullptr, 0);
    });
    // The order of the script matters: while the message box is active, the options window gets no
    // steps, so the box has to be answered before the next look at the options.
    host.Press(u"wnd_msgbox", u"btn_ok");
    host.Do(u"wnd_options", [](CGUIWnd3& w) {
        EXPECT_NE(StateOf(w, u"chkbox_fullscr") & GUICtrlState_Checked, 0u) << "checked again";
    });
    host.Press(u"wnd_options", u"btn_ok");
    CGUIWndOptions options(host);
    options.Run(gui.get());
    ASSERT_EQ(host.boxes.size(), 1u);
    // Text, caption, buttons and answer, joined by "|". Exactly one box came up, with the OK
    // button only.
    EXPECT_EQ(host.boxes[0], "msgLowResError|MsgBoxCap_warning|1|1");
    EXPECT_EQ(renderer->GetSettings().blWindowed, 0);
    EXPECT_EQ(host.settings->GetInt(u"WindowedScreenMode", -1), 0);
    // A switch that is allowed stores the renderer's own flag.
    host.windowedFits = true;
    // The same command with the host now allowing a window. The stored value is compared with the
    // renderer's flag, because the setting must record the mode really in use.
    host.Do(u"wnd_options", [](CGUIWnd3& w) { w.PostMessage(u"chkbox_fullscr", GUIMsg_Command, 0, nullptr, 0); });
    host.Press(u"wnd_options", u"btn_ok");
    CGUIWndOptions again(host);
    again.Run(gui.get());
    EXPECT_EQ(host.settings->GetInt(u"WindowedScreenMode", -1), renderer->GetSettings().blWindowed);
}

// The messages are posted straight to the window with the checked flag, without a click on the
// boxes. That is why the wide-screen setting is stored here although its box is disabled on this
// display.
TEST_F(SettingsScreens, WideAndCursorBoxesStoreTheirSettings) {
    host.Do(u"wnd_options", [](CGUIWnd3& w) {
        w.PostMessage(u"chkbox_widescr", GUIMsg_Command, 0, nullptr, static_cast<int32_t>(GUICtrlState_Checked));
        w.PostMessage(u"chkbox_cursor", GUIMsg_Command, 0, nullptr, static_cast<int32_t>(GUICtrlState_Checked));
    });
    RunOptions();
    EXPECT_EQ(host.settings->GetInt(u"WideScreenCorrection", -1), 1);
    EXPECT_EQ(host.settings->GetInt(u"CustomMouseCursor", -1), 1);
    EXPECT_TRUE(host.HasNote("cursor on"));
    EXPECT_EQ(renderer->GetSettings().blWideScreenCorrection, 1);
}

// The folder set before the run picks the row. "english" belongs to rows 0 and 2 and the later one
// is selected; "german" is row 1; an empty folder also leads to row 2; "french" is in no row and
// falls to row 0, so OK replaces it with "english".
TEST_F(SettingsScreens, LanguagePresetEscapeAndChoice) {
    ListLanguages();
    struct Case {
        const char16_t* preset;
        int32_t selected;
        bool escape;
        const char16_t* folder;
    };
    const Case cases[] = {{u"english", 2, true, u"english"},
                          {u"german", 1, false, u"german"},
                          {u"", 2, false, u"english"},
                          {u"french", 0, false, u"english"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(plat::Utf16ToUtf8(c.preset));
        host.Do(u"wnd_language", [&c](CGUIWnd3& w) {
            Counted<CGUIControl3> list(w.FindChild(u"strlist_lang"));
            EXPECT_EQ(static_cast<CGUIStrList3*>(list.get())->GetSelection(), c.selected);
        });
        if (c.escape) {
            host.Key(u"wnd_language", GUIMsg_KeyEsc);
        } else {
            host.Press(u"wnd_language", u"btn_ok");
        }
        // A new dialog for each case, so the folder comes from the preset and not from the choice
        // made before.
        CGUIWndLanguage language(host);
        language.m_strFolder.Assign(c.preset);
        language.Run(gui.get());
        EXPECT_EQ(std::u16string(language.m_strFolder.GetText()), c.folder);
        EXPECT_TRUE(host.steps.empty());
    }
}

TEST_F(SettingsScreens, DifficultyStartsCasualAndTheLastCheckedBoxWins) {
    // Without a current player the OK button gives no answer, as the last test shows.
    AddPlayer(u"Ann", true);
    struct Case {
        const char* name;
        std::vector<const char16_t*> check;
        const char16_t* press;
        int32_t result;
        int32_t mode;
    };
    // Casual, advanced and hard are modes 0, 1 and 2. OK gives result 1, Cancel 0 and Escape
    // leaves -1. With Cancel the mode stays 0 even though the hard box had been checked.
    const Case cases[] = {{"casual", {}, u"btn_ok", 1, 0},
                          {"advanced and hard", {u"chkbox_advanced", u"chkbox_hard"}, u"btn_ok", 1, 2},
                          {"advanced", {u"chkbox_advanced"}, u"btn_ok", 1, 1},
                          {"cancel", {u"chkbox_hard"}, u"btn_cancel", 0, 0},
                          {"escape", {}, nullptr, -1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.Do(u"wnd_mode", [&c](CGUIWnd3& w) {
            EXPECT_NE(StateOf(w, u"chkbox_casual") & GUICtrlState_Checked, 0u) << "casual at the start";
            EXPECT_EQ(StateOf(w, u"chkbox_hard") & GUICtrlState_Checked, 0u);
            // Setting the flags directly bypasses the group's own unchecking, so casual stays
            // checked beside the others. With advanced and hard both on, hard decides: mode 2.
            for (const char16_t* id : c.check) w.ModifyChildStateFlags(id, GUICtrlState_Checked, 0);
        });
        if (c.press) {
            host.Press(u"wnd_mode", c.press);
        } else {
            host.Key(u"wnd_mode", GUIMsg_KeyEsc);
        }
        CGUIWndAdvancedMode mode(host);
        mode.Run(gui.get());
        EXPECT_EQ(mode.m_nResult, c.result);
        EXPECT_EQ(mode.m_nMode, c.mode);
        EXPECT_TRUE(host.steps.empty());
    }
}

// SetChecked makes the box report its change to the window, and the window then unchecks the rest
// of the group. This takes queued messages, so the result is looked at some frames later.
TEST_F(SettingsScreens, ClickingABoxOfTheGroupUnchecksTheOthers) {
    AddPlayer(u"Ann", true);
    host.Do(u"wnd_mode", [](CGUIWnd3& w) {
        Counted<CGUIControl3> hard(w.FindChild(u"chkbox_hard"));
        static_cast<CGUICheckBox3*>(hard.get())->SetChecked(true);
    });
    host.Wait(u"wnd_mode", 4);  // the window delivers one queued message a frame
    host.Do(u"wnd_mode", [](CGUIWnd3& w) {
        EXPECT_EQ(StateOf(w, u"chkbox_casual") & GUICtrlState_Checked, 0u);
        EXPECT_NE(StateOf(w, u"chkbox_hard") & GUICtrlState_Checked, 0u);
    });
    host.Press(u"wnd_mode", u"btn_ok");
    CGUIWndAdvancedMode mode(host);
    mode.Run(gui.get());
    EXPECT_EQ(mode.m_nMode, 2);
}

TEST_F(SettingsScreens, MissingWindowsRunNoLoopAndKeepTheAnswers) {
    ListLanguages();
    AddPlayer(u"Ann", true);
    // The files go after SetUp has written them but before a dialog opens, so each dialog fails to
    // load its window.
    for (const char* file : {"wnd_options.wnd", "wnd_language.wnd", "wnd_mode.wnd"}) {
        ASSERT_TRUE(plat::RemoveFile(data.Sub(file)));
    }
    CGUIWndOptions options(host);
    EXPECT_EQ(options.Run(gui.get()), 0);
    CGUIWndLanguage language(host);
    // The preset must come back untouched, which lets a caller use the folder without asking
    // whether the dialog was shown.
    language.m_strFolder.Assign(u"german");
    language.Run(gui.get());
    EXPECT_EQ(std::u16string(language.m_strFolder.GetText()), u"german");
    CGUIWndAdvancedMode mode(host);
    mode.Run(gui.get());
    EXPECT_EQ(mode.m_nResult, -1);
    // A loop entered for a window that never opened would be counted here.
    EXPECT_EQ(host.loops, 0);
}

// The Enter key, pressed on the keyboard while a dialog is up, answers as
// the dialog's OK (or Yes) button does, focused field or not.
TEST_F(SettingsScreens, EnterIsOkInEveryDialog) {
    ListLanguages();
    // Bob exists but is not current, so the answer "Bob" in the players case can come only from
    // the row selected there.
    AddPlayer(u"Bob", false);
    AddPlayer(u"Ann", true);
    const auto enter = [this](const char16_t* window) {
        // The key goes in through the manager, like real keyboard input, and not as a message to
        // the window. So the path through the focused control is tested too.
        host.Do(window, [this](CGUIWnd3&) { gui->OnKeyDown(13, 1, 0x1C0001); });
    };
    struct Case {
        const char* name;
        const char16_t* window;
        // Opens the dialog and turns its answer into text, so that dialogs with different kinds of
        // results share one table. It is called only in the loop below, after the key has been
        // queued.
        std::function<std::string()> run;
        std::string answer;
    };
    const Case cases[] = {
        {"notice", u"wnd_msgbox",
         [&] { return std::to_string(host.ShowMessageBox(u"text", u"caption", CGameScreen::kOk, 0x80000007u)); },
         "1"},
        {"question", u"wnd_msgbox",
         [&] {
             const int32_t yesNo = CGameScreen::kYes | CGameScreen::kNo;
             // Enter must choose Yes, whose answer is 2; the notice with its single OK answers 1.
             return std::to_string(host.ShowMessageBox(u"text", u"caption", yesNo, 0x80000007u));
         },
         "2"},
        {"difficulty", u"wnd_mode",
         [&] {
             CGUIWndAdvancedMode mode(host);
             mode.Run(gui.get());
             return std::to_string(mode.m_nResult);
         },
         "1"},
        {"language", u"wnd_language",
         [&] {
             CGUIWndLanguage language(host);
             language.Run(gui.get());
             return gametest::Narrow(language.m_strFolder.GetText());
         },
         "english"},
        {"options", u"wnd_options",
         [&] {
             CGUIWndOptions options(host);
             options.Run(gui.get());
             // This dialog has no answer to compare, so closing before the frame cap stands for
             // success.
             return std::string(host.HasNote("loop capped") ? "still open" : "closed");
         },
         "closed"},
        {"players", u"wnd_players",
         [&] {
             // Put at the front because the Enter step is already in the queue, and the row must
             // be selected before the key is pressed.
             host.steps.push_front({u"wnd_players", u"", 0, 0, [](CGUIWnd3& w) {
                                        Counted<CGUIControl3> list(w.FindChild(u"strlist_players"));
                                        static_cast<CGUIStrList3*>(list.get())->SelectString(u"Bob");
                                    }});
             CGUIWndPlayers players(host);
             players.Run(gui.get());
             return gametest::Narrow(host.PeekProfile()->m_strName.GetText());
         },
         "Bob"},
        {"name", u"wnd_entername",
         [&] {
             // Again ahead of the Enter step, so the name is in the field when the dialog closes.
             // The expected "2 Cy" is the Yes answer followed by that name.
             host.steps.push_front({u"wnd_entername", u"", 0, 0,
                                    [](CGUIWnd3& w) { w.SetChildText(u"edit_name", u"Cy"); }});
             CGUIWndEnterName name(host);
             name.Run(gui.get());
             return std::to_string(name.m_nResult) + " " + gametest::Narrow(name.m_strName.GetText());
         },
         "2 Cy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A step left behind by a failed case would otherwise block the script of the next one.
        host.steps.clear();
        enter(c.window);
        EXPECT_EQ(c.run(), c.answer);
        EXPECT_TRUE(host.steps.empty());
    }
}

// With no current player OK must not close the dialog. The step after it, addressed to the same
// window, can run only while that window is still up; it then ends the loop by quitting, and the
// result is still -1.
TEST_F(SettingsScreens, DifficultyDoesNothingWithoutAPlayer) {
    host.Press(u"wnd_mode", u"btn_ok");
    host.Do(u"wnd_mode", [this](CGUIWnd3&) { host.quitting = true; });
    CGUIWndAdvancedMode mode(host);
    mode.Run(gui.get());
    EXPECT_EQ(mode.m_nResult, -1);
}

}  // namespace
