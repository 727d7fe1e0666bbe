// The pause menu and the loading screens.
#include <gtest/gtest.h>

#include <filesystem>

#include "game/hud/CGUIWndLoading.h"
#include "game/hud/CGUIWndPause.h"
#include "gui/CGUIButton3.h"
#include "gui/CGUIProgressBar3.h"
#include "gui/CGUIRect3.h"
#include "gui/CGUIStaticText3.h"
#include "render/CGTextBlock.h"
#include "tests/game/hud/HudTestSupport.h"

namespace {

using namespace KV3;
using hudtest::HudTest;

// Runs the pause menu with scripted presses and feeds the loading screens with progress reports.
// Pause tests queue their input, call Run and read the outcome from m_nResult, which stays on the
// object until something changes it. Loading tests open a screen and then call the static
// OnProgress, which finds the open screen without being given it, so Open must come before the
// reports and Close ends the link. The frames drawn are counted in hud.
constexpr const char16_t* kPetButton = u"wnd_pause\\btn_spek_name";

// One pause object serves all runs of a test, so a test that expects the same result twice sets
// m_nResult back to 0 in between.
class Pause : public HudTest {
protected:
    CGUIWndPause pause{hud};
};

TEST_F(Pause, ThePetNameButtonWaitsForTheHouse) {
    // The button is disabled just for a player whose pet has no name yet; without a player it
    // stays enabled.
    const struct {
        bool player, named, disabled;
    } cases[] = {{false, false, false}, {true, false, true}, {true, true, false}};
    for (const auto& c : cases) {
        // Drops the player of the case before, so that the first case has none and the others
        // begin with a new one.
        host.current.reset();
        if (c.player) Player()->m_bPetNamed = c.named;
        bool disabled = false, shown = true;
        host.Do(u"wnd_pause", [&](CGUIWnd3&) {
            disabled = Disabled(kPetButton);
            shown = Visible(kPetButton);
        });
        host.Press(u"wnd_pause", u"btn_continue");
        pause.m_nResult = 0;
        pause.Run(gui.get());
        EXPECT_EQ(disabled, c.disabled) << c.player << c.named;
        // The sample has no pet's house: its menu never shows the button.
        EXPECT_FALSE(shown);
        EXPECT_EQ(pause.m_nResult, CGUIWndPause::kContinue);
    }
}

TEST_F(Pause, ExitAsksOnlyDuringLevelPlay) {
    // State 14 is level play, where leaving asks first; in state 10 the exit button leaves without
    // a question.
    const struct {
        int32_t state;
        const char16_t* answer;
        size_t boxes;
        int32_t result;
    } cases[] = {{14, u"btn_yes", 1, CGUIWndPause::kLeave},
                 {14, u"btn_no", 1, CGUIWndPause::kContinue},
                 {10, nullptr, 0, CGUIWndPause::kLeave}};
    // One dialog at a time: the question stands alone, and the menu comes
    // back after it only when the player stays.
    host.watched = {u"wnd_pause"};
    for (const auto& c : cases) {
        hud.state = c.state;
        host.boxes.clear();
        host.Press(u"wnd_pause", u"btn_exit");
        bool menuUnderQuestion = false;
        if (c.answer) {
            host.Do(u"wnd_msgbox", [&](CGUIWnd3&) {
                menuUnderQuestion = Visible(u"wnd_pause");
                // Forgets the frames from before the question, so that what is in seen afterwards
                // comes from the menu shown after the answer.
                host.seen.clear();
            });
            host.Press(u"wnd_msgbox", c.answer);
        }
        // After a "no" the menu is back and Run goes on, so it needs one more press to end.
        if (c.result == CGUIWndPause::kContinue) host.Press(u"wnd_pause", u"btn_continue");
        pause.Run(gui.get());
        EXPECT_EQ(host.boxes.size(), c.boxes) << c.state;
        if (c.boxes) {
            // The first 27 characters hold the text key (12), the bar and the caption key (14);
            // the fields after them are not compared.
            EXPECT_EQ(host.boxes[0].substr(0, 27), "msgQuitLevel|MsgBoxCap_Exit");
            EXPECT_FALSE(menuUnderQuestion) << "the menu under the question";
            // Tested both ways: frames of the menu must follow a "no" and must not follow a "yes".
            EXPECT_EQ(!host.seen.empty(), c.result == CGUIWndPause::kContinue) << "the menu after the answer";
        }
        // Neighbouring cases expect different results, so a value left from the run before would
        // fail here.
        EXPECT_EQ(pause.m_nResult, c.result) << c.state;
    }
}

// The panel ends as far under its last button as it starts over its
// caption: no empty band at the bottom.
TEST_F(Pause, ThePanelsMarginsAboveAndBelowAreEqual) {
    kv3test::Counted<CGUIWnd3> window(gui->LoadWindow(u"wnd_pause.wnd", 0));
    ASSERT_NE(window.get(), nullptr);
    // Counted drops its reference on return; the raw pointer stays usable because the window keeps
    // its children.
    const auto child = [&](const char16_t* id) {
        kv3test::Counted<CGUIControl3> control(window->FindChild(id));
        EXPECT_NE(control.get(), nullptr) << plat::Utf16ToUtf8(id);
        return control.get();
    };
    const auto* panel = dynamic_cast<CGUIRect3*>(child(u"panel"));
    const auto* caption = dynamic_cast<CGUIStaticText3*>(child(u"stext_caption"));
    auto* last = dynamic_cast<CGUIButton3*>(child(u"btn_exit"));
    ASSERT_TRUE(panel && caption && last);
    // An edge is a control's position plus the offset of its area. With the panel's edge at 100, a
    // caption at 130 whose text area starts at -10 has a margin of 120 - 100 = 20.
    const float top = caption->m_vPos.y + caption->m_rcTextArea.top - (panel->m_vPos.y + panel->m_rcArea.top);
    const float bottom = panel->m_vPos.y + panel->m_rcArea.bottom - (last->m_vPos.y + last->m_rcActiveArea.bottom);
    // Rules out two margins that are equal but zero or negative.
    EXPECT_GT(top, 0.0f);
    EXPECT_FLOAT_EQ(bottom, top);
    // The texts stand in the middle of their boxes: the boxes' margins are
    // the ones seen.
    EXPECT_TRUE(caption->m_dwTextBoxAlignParams & kTextBlockCenterY);
    kv3test::Counted<CGUIStaticText3> lastCaption(last->GetOrCreateStaticText());
    EXPECT_TRUE(lastCaption->m_dwTextBoxAlignParams & kTextBlockCenterY);
    gui->CloseWindow(window.get());
}

TEST_F(Pause, CloseWndEndsWithContinueAndEscapeScalesOut) {
    host.Key(u"wnd_pause", GUIMsg_CloseWnd);
    pause.Run(gui.get());
    EXPECT_EQ(pause.m_nResult, CGUIWndPause::kContinue);
    host.Key(u"wnd_pause", GUIMsg_KeyEsc);
    pause.m_nResult = 0;
    pause.Run(gui.get());
    EXPECT_EQ(pause.m_nResult, CGUIWndPause::kContinue);
    // One loop for each of the two runs: neither message opened a further window.
    EXPECT_EQ(host.loops, 2);
}

TEST_F(Pause, NamingThePetStoresTheNameWhateverTheAnswer) {
    CUserProfile* player = Player();
    // Needed for the press below, as the button is disabled while the pet has no name.
    player->m_bPetNamed = true;
    player->m_strPetName.Assign(u"Rex");
    // Only the difference counts, as making the player may already have written the profile.
    const int32_t writes = hud.profileWrites;
    host.Press(u"wnd_pause", u"btn_spek_name");
    host.EnterName(u"wnd_entername_spek", u"Bo Bo");
    bool shownAgain = false;
    // Queued after the name dialog, so it sees the menu once that dialog has closed.
    host.Do(u"wnd_pause", [&](CGUIWnd3& window) { shownAgain = window.GetGUIFlags() & GUICtrl_Visible; });
    host.Press(u"wnd_pause", u"btn_achievements");
    host.Press(u"wnd_pause", u"btn_continue");
    pause.Run(gui.get());
    EXPECT_EQ(std::u16string(player->m_strPetName.GetText()), u"Bo Bo");
    // Exactly one write in the whole run: naming the pet stores the profile, the achievements page
    // and "continue" add none.
    EXPECT_EQ(hud.profileWrites, writes + 1);
    EXPECT_TRUE(host.HasNote("achievements"));
    EXPECT_TRUE(shownAgain) << "the pause window is shown again after the dialog";
}

TEST_F(Pause, AMissingWindowRunsNoLoop) {
    ASSERT_TRUE(std::filesystem::remove(data.Path() + "/wnd_pause.wnd"));
    pause.Run(gui.get());
    EXPECT_EQ(host.loops, 0);
    // Without a window the result keeps the value it started with.
    EXPECT_EQ(pause.m_nResult, 0);
}

class Loading : public HudTest {};

TEST_F(Loading, TheBarFollowsAndFramesAreDrawnEveryTwentiethOfTheWay) {
    CGUIWndLoading loading(hud);
    loading.Open(gui.get());
    auto* bar = dynamic_cast<CGUIProgressBar3*>(At(u"wnd_loading\\progress_bar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->m_fCurFillPercent, 0.0f);
    // 1001 reports in steps of 0.001, far finer than the 0.05 between two drawn frames.
    for (int32_t i = 0; i <= 1000; ++i) {
        EXPECT_EQ(CGUIWndLoading::OnProgress(static_cast<float>(i) / 1000.0f, 0), 0);
    }
    EXPECT_FLOAT_EQ(bar->m_fCurFillPercent, 1.0f);
    // 1.0 / 0.05 gives 20 frames; the upper limit below leaves room for one more.
    EXPECT_GE(hud.frames, 20);
    EXPECT_LE(hud.frames, 21) << "many tiny reports draw a frame only every 0.05";
    loading.Close();
    const int32_t frames = hud.frames;
    // The function is static and may still be called after Close: it returns 0, which lets the
    // load continue, and draws nothing.
    EXPECT_EQ(CGUIWndLoading::OnProgress(0.5f, 0), 0) << "no screen: the load goes on";
    EXPECT_EQ(hud.frames, frames);
}

TEST_F(Loading, ClosingTheGameDuringALoadStopsIt) {
    CGUIWndLoading loading(hud);
    loading.Open(gui.get());
    EXPECT_EQ(CGUIWndLoading::OnProgress(0.1f, 0), 0);
    host.quitting = true;
    EXPECT_EQ(CGUIWndLoading::OnProgress(0.2f, 0), -1);
    const int32_t frames = hud.frames;
    // 0.7 further than the last report, which would be enough for a new frame if the game were not
    // quitting.
    EXPECT_EQ(CGUIWndLoading::OnProgress(0.9f, 0), -1);
    EXPECT_EQ(hud.frames, frames) << "nothing drawn once quitting";
}

TEST_F(Loading, AMissingWindowStillReportsAndTheHouseScreenHasItsOwnFile) {
    CGUIWndLoadingSpek house(hud);
    house.Open(gui.get());
    EXPECT_EQ(house.PeekControl(), nullptr) << "the test's folder has no house loading window";
    EXPECT_EQ(CGUIWndLoading::OnProgress(0.5f, 0), 0);
    // The frame is drawn and the load goes on although there is no window and so no bar to move.
    EXPECT_EQ(hud.frames, 1);
}

}  // namespace
