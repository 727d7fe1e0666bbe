// The border window: opening by difficulty and profile, the per-frame
// buttons, the button reactions with their nested screens and guards.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/CGRect.h"
#include "game/hud/CGUIWndGameBorder.h"
#include "gamegui/CGUITargetList3.h"
#include "gui/CGUIAnim3.h"
#include "gui/CGUICmdSender3.h"
#include "gui/CGUIFillButton3.h"
#include "gui/CGUIStatic3.h"
#include "platform/gfx/ImageDecoder.h"
#include "scene/CGLevelObject.h"
#include "scene/CGLogicVM.h"
#include "scene/CGUIMessageArray.h"
#include "scene/FrameFlags.h"
#include "tests/game/hud/HudTestSupport.h"

namespace {

using namespace KV3;
using hudtest::HudTest;
using hudtest::SPlayedLevel;

// Paths name a control from the window down, one id per level, parted by backslashes. The fill
// buttons lie directly in the container while their animations sit deeper, in containers of their
// own.
constexpr const char16_t* kSkipFill = u"wnd_border\\container_right\\fillbtn_skip";
constexpr const char16_t* kHintFill = u"wnd_border\\container_right\\fillbtn_hint";
constexpr const char16_t* kHintAnim = u"wnd_border\\container_right\\c_hint\\container_hint_fill\\anim_fill";
constexpr const char16_t* kSkipAnim = u"wnd_border\\container_right\\c_skip\\container_skip_fill\\anim_fill";
constexpr const char16_t* kMapOpen = u"wnd_border\\container_left\\container_map_open";
constexpr const char16_t* kMapClosed = u"wnd_border\\container_left\\container_map_closed";
constexpr const char16_t* kMapButton = u"wnd_border\\container_left\\container_map_open\\btn_map";
constexpr const char16_t* kHintButton = u"wnd_border\\container_right\\c_hint\\btn_hint";
constexpr const char16_t* kNewTarget = u"wnd_border\\container_left\\c_new_target";
constexpr const char16_t* kHouse = u"wnd_border\\container_right\\btn_house";
constexpr const char16_t* kEvidence = u"wnd_border\\container_left\\btn_evidence";

// Opens the real border window on a played level and talks to it through OnMessage. The hud and
// host members inherited from HudTest record what the border asks of the game, and the tests
// compare those records.
class Border : public HudTest {
protected:
    // The border window with two probes the forced-fill senders hide.
    CGUIWnd3* BorderWindow() override {
        // Each probe is a static control that starts visible. The matching forced-fill sender gets
        // one more message that hides it, so a test learns from the probe's visibility whether the
        // sender fired.
        CGUIWnd3* window = HudTest::BorderWindow();
        for (const char16_t* name : {u"hint", u"skip"}) {
            const std::u16string probe = std::u16string(u"probe_") + name;
            auto* control = new CGUIStatic3();
            control->SetID(probe.c_str());
            window->AddChild(control);
            // Drops the creator's own reference once the window has taken the control; the probe
            // is looked up through the window from then on.
            control->Release();
            const std::u16string sender = std::u16string(u"cmd_") + name + u"_forced_fill";
            Counted<CGUIControl3> found(window->FindChild(sender.c_str()));
            auto* message = new CGUIMessage3CPI();
            message->m_Msg.m_strCtrlID.Assign((u"wnd_border\\" + probe + u"\\").c_str());
            message->m_Msg.m_nMsgID = GUIMsg_Command;
            message->m_Msg.m_nSysCmdID = GUISysCmd_Hide;
            // The cast is unchecked, so the two sender ids must name command senders in the
            // window.
            static_cast<CGUICmdSender3*>(found.get())->PeekOnList()->Add(message);
            message->Release();
        }
        return window;
    }
    // The level and the border are put into hud before the border opens, so that they are already
    // in place when code called from Open asks hud for them.
    void Open(CUserProfile* = nullptr) {
        hud.level = scene.level.Peek();
        hud.border = &border;
        border.Open(scene.level.Peek(), gui.get());
        ASSERT_TRUE(border.IsOpen());
    }
    // Hands a command straight to the border, without the manager's queue, and returns its answer:
    // 1 when the border used the message, 0 when it lets the message go on. The id is the
    // control's bare name and not its path.
    int32_t Command(const char16_t* id, int32_t sysCmd = GUISysCmd_None) {
        CGUIMessage3 message;
        message.m_nMsgID = GUIMsg_Command;
        message.m_nSysCmdID = sysCmd;
        message.m_strCtrlID.Assign(id);
        return border.OnMessage(message);
    }
    // Gives null when the path is missing or names another kind of control.
    CGUIFillButton3* Fill(const char16_t* path) { return dynamic_cast<CGUIFillButton3*>(At(path)); }
    // Dereferences the cast at once, so the path must lead to an existing animation.
    float Speed(const char16_t* path) { return dynamic_cast<CGUIAnim3*>(At(path))->GetTimeFactor(); }
    // The top of the face of a fill sheet's normal picture (its top left
    // quadrant), as a share of the quadrant's height: the first row, down its
    // middle, nearly as bright as the brightest one there (the face, not its
    // darker rim or the glyph); -1 when the sheet cannot be read.
    static float FaceTop(const std::vector<uint8_t>& png) {
        plat::gfx::Image sheet;
        std::string error;
        if (!plat::gfx::DecodeImage(png.data(), png.size(), sheet, error) || sheet.height < 2) return -1.0f;
        // The sheet is two pictures high, so half its height is the height of one quadrant.
        const uint32_t side = sheet.height / 2;
        std::vector<uint32_t> light(side);
        for (uint32_t row = 0; row < side; ++row) {
            // A quarter of the sheet's width is the middle column of the left quadrant.
            const uint32_t pixel = sheet.pixels[row * sheet.width + sheet.width / 4];
            const uint32_t alpha = pixel >> 24;
            // Weighting the colour sum with alpha makes transparent pixels dark. The largest value
            // is 255 * 765 = 195075, so the tenfold used below still fits 32 bits.
            light[row] = alpha * (((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF));
        }
        const uint32_t brightest = *std::max_element(light.begin(), light.end());
        for (uint32_t row = 0; row < side; ++row) {
            // Nearly as bright means at least nine tenths, compared in whole numbers: with a
            // brightest value of 1000, 900 passes and 899 does not. The test for a brightest value
            // above 0 keeps a fully transparent column from matching at row 0.
            if (brightest > 0 && light[row] * 10 >= brightest * 9) return static_cast<float>(row) / side;
        }
        return -1.0f;
    }

    // Shortens the name for the tests below. BorderWindow above can use it as well, because member
    // function bodies are compiled once the class is complete.
    template <class T>
    using Counted = kv3test::Counted<T>;

    // Declared before the border, so it is destroyed after it and the level outlives the window
    // that was opened on it.
    SPlayedLevel scene;
    CGUIWndGameBorder border{hud};
};

// The frame's strips reach the design's edges: in GUI units, which start at
// the 1024 x 768 area, the 1366-wide design runs from -171 to 1195.
TEST_F(Border, TheFrameReachesTheDesignsEdges) {
    Open();
    struct Case {
        const char16_t* path;
        float left, top, right, bottom;
    } cases[] = {
        {u"wnd_border\\strip_left", -171, 0, -11, 668},
        {u"wnd_border\\strip_right", 1065, 0, 1195, 668},
        {u"wnd_border\\strip_bottom", -171, 668, 1195, 768},
    };
    for (const Case& c : cases) {
        CGUIControl3* strip = At(c.path);
        ASSERT_NE(strip, nullptr);
        CGRect rect;
        // The second argument asks for the position in window space, not relative to the parent,
        // which is what the expected edges are given in.
        ASSERT_TRUE(strip->GetRect(rect, true));
        EXPECT_EQ(rect.left, c.left);
        EXPECT_EQ(rect.top, c.top);
        EXPECT_EQ(rect.right, c.right);
        EXPECT_EQ(rect.bottom, c.bottom);
    }
}

TEST_F(Border, FillTimesAndAnimationSpeedsByDifficulty) {
    // One row per difficulty. Each speed is 1062.57 divided by the seconds it runs for: 1062.57 /
    // 55 is about 19.319 and 1062.57 / 120 about 8.855. Hard mode has no fill times, yet its
    // animations still get speeds, for 600 and 700 seconds.
    const struct {
        int32_t mode;
        float skip, hint;
        bool disabled;
        float hintSpeed, skipSpeed;
        float hintFor, skipFor;
    } cases[] = {
        {0, 60.0f, 55.0f, false, 19.319454f, 17.709499f, 55.0f, 60.0f},
        {1, 120.0f, 90.0f, false, 11.806333f, 8.8547497f, 90.0f, 120.0f},
        {2, 0.0f, 0.0f, true, 1.77095f, 1.5179571f, 600.0f, 700.0f},
    };
    CUserProfile* player = Player();
    for (const auto& c : cases) {
        // The mode has to be set before opening, because the fill times and speeds are chosen
        // while the window opens.
        player->m_nMode = c.mode;
        Open();
        if (!c.disabled) {
            EXPECT_FLOAT_EQ(Fill(kSkipFill)->m_fDelayTime, c.skip) << c.mode;
            EXPECT_FLOAT_EQ(Fill(kHintFill)->m_fDelayTime, c.hint) << c.mode;
            EXPECT_FLOAT_EQ(Fill(kSkipFill)->m_fFillElapsed, 0.0f);
        }
        // Two different reasons lead to the same state, so the update flags further down are what
        // tells a running fill from one that is switched off.
        EXPECT_EQ(Disabled(kSkipFill), true) << "empty fills and hard mode both start disabled";
        EXPECT_EQ(Disabled(kHintFill), true);
        EXPECT_FLOAT_EQ(Speed(kHintAnim), c.hintSpeed);
        EXPECT_FLOAT_EQ(Speed(kSkipAnim), c.skipSpeed);
        EXPECT_NEAR(c.hintSpeed * c.hintFor, 1062.57f, 0.01f);
        EXPECT_NEAR(c.skipSpeed * c.skipFor, 1062.57f, 0.01f);
        EXPECT_EQ(Updating(kSkipFill), !c.disabled) << "the fills run unless hard";
        EXPECT_EQ(Updating(u"wnd_border\\container_right\\c_hint"), !c.disabled);
        // Closed after each mode, so the next Open sets the buttons up again from the new
        // difficulty.
        border.Close();
    }
}

// A fill button that looks full takes a press: the charge rising over the
// disabled picture leaves the top of the picture's face uncovered for as
// long as the button still fills (and ignores presses), at each difficulty's
// fill time, for the sheets the game draws.
TEST_F(Border, AFillLooksFullOnlyOnceItTakesAPress) {
    std::string error;
    // The drawn sheets go into the test's data folder, and FaceTop later reads the same files back
    // from there.
    ASSERT_TRUE(kv3tools::SampleHud_WriteSheets(data.Path() + "/", error)) << error;
    const struct {
        const char16_t* path;
        const char* sheet;
    } fills[] = {{kHintFill, "hud_hint.png"}, {kSkipFill, "hud_skip.png"}};
    // Fine enough to come close to single frames: a fill of 55 seconds moves about 9 ms per step,
    // one of 120 seconds about 19 ms.
    constexpr int32_t kSteps = 6400;
    // Hard mode is left out, since its fills have no duration and stay disabled.
    for (const int32_t mode : {0, 1}) {
        Player(mode);
        Open();
        for (const auto& fill : fills) {
            CGUIFillButton3* button = Fill(fill.path);
            ASSERT_NE(button, nullptr);
            const float face = FaceTop(data.ReadBytes(fill.sheet));
            ASSERT_GT(face, 0.0f) << fill.sheet;
            const CGRect& rect = button->m_rcButtonRect;
            // Carries the share from the picture over to the button on screen. With a button from
            // 100 to 200 and a share of 0.1 the face would start at 110.
            const float faceTop = rect.top + face * (rect.bottom - rect.top);
            const float total = button->m_fDelayTime;
            int32_t readyAt = -1;
            for (int32_t step = 0; step <= kSteps && readyAt < 0; ++step) {
                button->SetFillProgress(total * static_cast<float>(step) / kSteps, total);
                // The disabled flag is what marks a button that still fills; the step at which it
                // clears is the moment the button starts to take presses.
                if (!(button->GetStateFlags() & GUICtrlState_Disabled)) {
                    readyAt = step;
                    break;
                }
                CGRect charge;
                float uv[4];
                ASSERT_TRUE(button->GetFillOverlay(charge, uv));
                // Screen coordinates grow downwards, so a charge whose top is still greater than
                // the face's top has not covered the face yet.
                ASSERT_GT(charge.top, faceTop) << fill.sheet << " mode " << mode << ": looks full at "
                                               << step * 100.0f / kSteps << "% of the fill, still filling";
            }
            // Also catches a button that did not become ready at all, as readyAt is then -1. The
            // bound is step 5760 of 6400.
            EXPECT_GT(readyAt, kSteps * 9 / 10) << fill.sheet << " mode " << mode << ": full only near the end";
        }
        border.Close();
    }
}

// The open map container needs a player, and then either the bonus chapter or a map that is
// already available.
TEST_F(Border, OpeningShowsTheGuideBindsTheListsAndPicksTheMapContainer) {
    const struct {
        bool player, bonus, available, open;
    } cases[] = {{false, false, false, false}, {true, false, false, false}, {true, true, false, true},
                 {true, false, true, true}};
    for (const auto& c : cases) {
        // Removes the player of the previous row, so the first case really opens without one.
        host.current.reset();
        if (c.player) {
            Player()->m_bBonusChapter = c.bonus;
            host.current->m_bMapAvailable = c.available;
        }
        Open();
        EXPECT_EQ(Visible(kMapOpen), c.open) << c.player << c.bonus << c.available;
        EXPECT_EQ(Visible(kMapClosed), !c.open);
        if (c.player) {
            // The bonus chapter row starts with the flag off and finds it on, so opening also
            // writes the decision back to the profile.
            EXPECT_EQ(host.current->m_bMapAvailable, c.open) << "stored as the map flag";
        }
        EXPECT_TRUE(Visible(u"wnd_border\\container_right\\btn_sg"));
        EXPECT_FALSE(Visible(u"wnd_border\\container_right\\static_SG"));
        // Both target lists need the level as their source, the one in the panel and the hidden
        // one directly under the window.
        for (const char16_t* path :
             {u"wnd_border\\container_left\\hidepanel_targets\\targetlist", u"wnd_border\\targetlist_hidden"}) {
            auto* list = dynamic_cast<CGUITargetList3*>(At(path));
            ASSERT_NE(list, nullptr);
            Counted<CGLevel> source(list->GetTargetSource());
            EXPECT_EQ(source.get(), scene.level.Peek());
        }
        border.Close();
    }
}

TEST_F(Border, AMissingWindowFileLeavesEveryOperationIdle) {
    // The file has to go before the border opens. The fixture's own Open is avoided here because
    // it demands success.
    ASSERT_TRUE(std::filesystem::remove(data.Path() + "/wnd_border.wnd"));
    hud.border = &border;
    Player();
    border.Open(scene.level.Peek(), gui.get());
    EXPECT_FALSE(border.IsOpen());
    EXPECT_FALSE(border.UpdateForFrame(scene.active.Peek()));
    EXPECT_FALSE(border.CanShowAchievement());
    // From here on the calls run without a window and must return without touching one, and
    // without leaving traces in the border, the host or the profile.
    border.ShowAchievement(0x1);
    border.ShowNewEvidence();
    border.ShowHintMessage(nullptr);
    EXPECT_FALSE(border.ShowTeleportHint(u"scene"));
    // -1 stands for no achievement on show, so the refused call did not note its bits.
    EXPECT_EQ(border.m_nShownAchievement, -1);
    EXPECT_TRUE(host.boxes.empty());
    EXPECT_FALSE(host.current->m_bEvidenceFlag2);
}

TEST_F(Border, UpdateForFrameEnablesButtonsByFlagsAndUserInterfaceLogic) {
    Open();
    // The map and hint buttons need both their frame flag and the user-interface logic. The
    // target, house and evidence controls follow the logic alone, which is why the last row still
    // enables them with no flags set.
    const struct {
        uint32_t flags;
        bool ui;
        bool map, hint;
    } cases[] = {
        {EGFrameFlags_ShowMapEnable | EGFrameFlags_ShowHintEnable, true, true, true},
        {EGFrameFlags_ShowMapEnable, true, true, false},
        {EGFrameFlags_ShowHintEnable, true, false, true},
        {EGFrameFlags_ShowMapEnable | EGFrameFlags_ShowHintEnable, false, false, false},
        {0, true, false, false},
    };
    for (const auto& c : cases) {
        scene.active->m_nFlags = c.flags;
        scene.level->PeekLogicVM()->SetUILogicEnabled(c.ui);
        EXPECT_TRUE(border.UpdateForFrame(scene.active.Peek()));
        EXPECT_EQ(!Disabled(kMapButton), c.map) << c.flags << c.ui;
        EXPECT_EQ(!Disabled(kHintButton), c.hint) << c.flags << c.ui;
        EXPECT_EQ(Updating(kNewTarget), c.ui);
        EXPECT_EQ(!Disabled(kHouse), c.ui);
        EXPECT_EQ(!Disabled(kEvidence), c.ui);
    }
    // A missing frame still counts as a handled update, so the result is true while the buttons go
    // dark.
    EXPECT_TRUE(border.UpdateForFrame(nullptr));
    EXPECT_TRUE(Disabled(kMapButton)) << "no frame: no user-interface logic";

    // With the house open the update gives up early and returns false. The map button keeps its
    // disabled state from the call before, although flag and logic would now allow it.
    border.m_bHouseOpen = true;
    scene.active->m_nFlags = EGFrameFlags_ShowMapEnable;
    scene.level->PeekLogicVM()->SetUILogicEnabled(true);
    EXPECT_FALSE(border.UpdateForFrame(scene.active.Peek()));
    EXPECT_TRUE(Disabled(kMapButton)) << "nothing while the house is open";
}

TEST_F(Border, AShownAchievementInASceneWithoutThemIsTakenBackAndQueuedAgain) {
    CUserProfile* player = Player();
    Open();
    // Bits 0 and 11 are earned and only bit 11, 0x800, is on show. Taking it back must leave 0x1
    // behind.
    player->m_nAchievements = 0x801;
    border.ShowAchievement(0x800);
    scene.active->m_nFlags = EGFrameFlags_ShowAchievement;
    border.UpdateForFrame(scene.active.Peek());
    EXPECT_TRUE(hud.queued.empty()) << "the scene shows achievements";
    // The same achievement is now in a scene without the flag: its panel is hidden, its bit is
    // cleared from the profile and it is queued anew with the usual four seconds. The bit must be
    // cleared because CAchievements refuses to queue an earned one.
    scene.active->m_nFlags = 0;
    border.UpdateForFrame(scene.active.Peek());
    ASSERT_EQ(hud.queued.size(), 1u);
    EXPECT_EQ(hud.queued[0].bits, 0x800u);
    EXPECT_FLOAT_EQ(hud.queued[0].delay, 4.0f);
    EXPECT_EQ(player->m_nAchievements, 0x1u);
    EXPECT_FALSE(Visible(u"wnd_border\\hidepanel_achievements"));
}

TEST_F(Border, EscapePostsTheMenuOnceAndThePauseRunsWithTheLevelStopped) {
    Player(1);
    Open();
    // These start at the opposite of what is expected, so the test also fails if the pause window
    // does not run its callback.
    bool activeDuring = true;
    uint32_t flagsDuring = 0;
    bool fillsDuring = true;
    // Runs inside the pause window's own loop, the one moment when the stopped state can be seen.
    host.Do(u"wnd_pause", [&](CGUIWnd3&) {
        activeDuring = scene.level->IsActive();
        flagsDuring = gui->GetFlags();
        fillsDuring = Updating(kSkipFill);
        EXPECT_TRUE(border.m_bNestedScreen);
        EXPECT_TRUE(g_bPauseMenuOpen);
    });
    // Prepared beforehand, because the pause loop ends only through a button and the test has no
    // control while it runs.
    host.Press(u"wnd_pause", u"btn_continue");
    CGUIMessage3 escape;
    escape.m_nMsgID = GUIMsg_KeyEsc;
    EXPECT_EQ(border.OnMessage(escape), 1);
    EXPECT_EQ(border.OnMessage(escape), 1) << "the guard holds the second";
    // Escape only posts the menu, so the pause opens while these frames are worked off, and not
    // within OnMessage.
    Frames(3);
    EXPECT_EQ(host.loops, 1) << "one pause menu";
    EXPECT_FALSE(activeDuring);
    EXPECT_FALSE(flagsDuring & CGUIManager3::kLevelUpdate);
    EXPECT_FALSE(fillsDuring);
    // Everything that was stopped for the pause has to run again afterwards, and the guards have
    // to be released, or the next Escape would be ignored.
    EXPECT_TRUE(scene.level->IsActive());
    EXPECT_TRUE(gui->GetFlags() & CGUIManager3::kLevelUpdate);
    EXPECT_TRUE(Updating(kSkipFill));
    EXPECT_FALSE(border.m_bNestedScreen);
    EXPECT_FALSE(border.m_bEscapeGuard);
    EXPECT_FALSE(g_bPauseMenuOpen);
    EXPECT_FALSE(host.HasNote("menu"));
}

TEST_F(Border, LeavingThroughThePauseSavesFadesKeepsBlackAndReturnsToTheMenu) {
    Player();
    Open();
    // Both answers are set up before the command, since the pause and the question run nested
    // inside it: exit first, then yes to the question.
    host.Press(u"wnd_pause", u"btn_exit");
    host.Press(u"wnd_msgbox", u"btn_yes");
    EXPECT_EQ(Command(u"btn_menu"), 1);
    ASSERT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(host.boxes[0], "msgQuitLevel|MsgBoxCap_Exit|6|2");
    std::vector<std::string> tail;
    // Keeps just the four notes whose order matters. The game is saved before the picture fades
    // out, and the black stays up until the menu takes over.
    for (const std::string& note : host.notes) {
        if (note == "save" || note == "fade 0" || note == "black" || note == "menu") tail.push_back(note);
    }
    EXPECT_EQ(tail, (std::vector<std::string>{"save", "fade 0", "black", "menu"}));
}

TEST_F(Border, TheMenuAndMapButtonsRespectTheirGuards) {
    Player();
    Open();
    // An open pause menu or journal holds back the pause but not the map, while an ending level or
    // a nested screen holds back both.
    const struct {
        const char* name;
        bool pauseGuard, journalGuard, ending, nested;
        bool pause, map;
    } cases[] = {
        {"free", false, false, false, false, true, true},
        {"pause menu open", true, false, false, false, false, true},
        {"journal open", false, true, false, false, false, true},
        {"level ending", false, false, true, false, false, false},
        {"nested screen", false, false, false, true, false, false},
    };
    for (const auto& c : cases) {
        g_bPauseMenuOpen = c.pauseGuard;
        g_bJournalOpen = c.journalGuard;
        hud.ending = c.ending;
        border.m_bNestedScreen = c.nested;
        host.loops = 0;
        host.notes.clear();
        // A press is prepared just for the rows where the pause opens, as no window would take it
        // otherwise and it could reach the next row.
        if (c.pause) host.Press(u"wnd_pause", u"btn_continue");
        EXPECT_EQ(Command(u"btn_menu"), 1);
        EXPECT_EQ(host.loops, c.pause ? 1 : 0) << c.name;
        EXPECT_EQ(Command(u"btn_map"), 1);
        EXPECT_EQ(host.HasNote("map"), c.map) << c.name;
        // The flag has to come back to what it was: a screen that ran clears its own mark, and a
        // refused press leaves a mark that was set by somebody else.
        EXPECT_EQ(border.m_bNestedScreen, c.nested) << c.name;
        EXPECT_EQ(g_bPauseMenuOpen, c.pauseGuard) << c.name;
    }
    // The two guards are globals and outlive the fixture, so they are reset for the tests that
    // follow.
    g_bPauseMenuOpen = g_bJournalOpen = false;
}

TEST_F(Border, TheMapRunsWithTheLevelInactiveAndTheHelpVariableSet) {
    CUserProfile* player = Player();
    Open();
    bool activeDuring = true;
    // Called while the map is up, to catch the level's state at that time; after the command it is
    // active again.
    hud.onNested = [&] { activeDuring = scene.level->IsActive(); };
    player->m_bBonusChapter = true;
    EXPECT_EQ(Command(u"btn_map"), 1);
    EXPECT_TRUE(host.HasNote("map bonus"));
    EXPECT_FALSE(activeDuring);
    EXPECT_TRUE(scene.level->IsActive());
    EXPECT_FALSE(border.m_bNestedScreen);
}

TEST_F(Border, SkipAndHintButtonsAndTheQuietCommands) {
    CUserProfile* player = Player();
    Open();
    // A system command sent to the fill button shares its id with a press, so the border has to
    // look at the command as well before it skips the game.
    EXPECT_EQ(Command(u"fillbtn_skip", GUISysCmd_DoFill), 0);
    EXPECT_FALSE(player->m_bGameSkipped) << "a system command is not a skip";
    EXPECT_EQ(Command(u"btn_skip"), 0) << "the button's own command goes on";
    EXPECT_TRUE(player->m_bGameSkipped);

    // Puts an object on the cursor. It is added to the active frame first, then attached with that
    // same frame.
    Counted<CGLevelObject> held(new CGLevelObject());
    held->SetName(u"key");
    scene.active->AddChild(held.get());
    ASSERT_TRUE(scene.level->PeekLogicVM()->AttachCursorObject(held.get(), scene.active.Peek()));
    ASSERT_TRUE(scene.level->HasCursorObject());
    // Asking for a hint first lets go of the object held on the cursor.
    EXPECT_EQ(Command(u"fillbtn_hint"), 1);
    EXPECT_FALSE(scene.level->HasCursorObject());

    EXPECT_EQ(Command(u"new_target"), 1);
    EXPECT_EQ(Command(u"new_evidence"), 1);
    EXPECT_EQ(Command(u"btn_unknown"), 0);
    border.m_nShownAchievement = 0x4;
    // Once the panel has finished hiding, the border forgets the achievement. Otherwise the next
    // update in a scene without achievements would take it back and queue it again.
    EXPECT_EQ(Command(u"hidepanel_achiev_hide"), 1);
    EXPECT_EQ(border.m_nShownAchievement, -1);
}

TEST_F(Border, TheHintAnimationsEndFiresTheVisibleForcedFillsOnce) {
    Open();
    CGUIMessage3 end;
    end.m_nMsgID = GUIMsg_Anim3DEndCycle;
    end.m_strCtrlID.Assign(u"anim_hint_exec");
    // The end of the animation is consumed either way, but without a given hint the forced fills
    // are left alone.
    EXPECT_EQ(border.OnMessage(end), 1);
    Frames(2);
    EXPECT_TRUE(Visible(u"wnd_border\\probe_hint")) << "no hint was given";

    // Hides the container of one button, so its sender must stay silent while the other one fires.
    At(u"wnd_border\\container_right\\c_skip")->SetVisibleFlag(false);
    border.m_bHintGiven = true;
    EXPECT_EQ(border.OnMessage(end), 1);
    Frames(3);
    EXPECT_FALSE(Visible(u"wnd_border\\probe_hint"));
    EXPECT_TRUE(Visible(u"wnd_border\\probe_skip")) << "its container is hidden";
    // Cleared with the first use, so a later end of the animation does not fill the buttons again.
    EXPECT_FALSE(border.m_bHintGiven);
}

TEST_F(Border, ExitSharesTheQuitFlagAndOtherButtonsNeedAPlayer) {
    // No player is set up here, which is the point of the second half.
    Open();
    EXPECT_EQ(Command(u"btn_exit"), 1);
    // The second press is still answered with 1, but the shared quit flag lets only one exit
    // through, as the count below shows.
    EXPECT_EQ(Command(u"btn_exit"), 1);
    size_t exits = 0;
    for (const std::string& note : host.notes) exits += note == "exit" ? 1 : 0;
    EXPECT_EQ(exits, 1u);

    At(u"wnd_border\\container_left\\psrect_book")->SetVisibleFlag(true);
    // These are consumed with no player present, yet no screen starts.
    for (const char16_t* id : {u"btn_house", u"btn_guide", u"btn_evidence", u"btn_book"}) EXPECT_EQ(Command(id), 1);
    EXPECT_FALSE(host.HasNote("house"));
    EXPECT_FALSE(host.HasNote("guide"));
    EXPECT_EQ(host.loops, 0);
    EXPECT_FALSE(Visible(u"wnd_border\\container_left\\psrect_book")) << "the journal's glow goes out first";
}

TEST_F(Border, TheHouseScreenRunsPausedAndItsMenuAnswerReturnsToTheMenu) {
    Player();
    Open();
    // The answer 11 sends the player to the menu instead of back to the level, so the music is set
    // but the picture does not fade in again.
    hud.houseAnswer = 11;
    EXPECT_EQ(Command(u"btn_house"), 1);
    EXPECT_TRUE(host.HasNote("house"));
    EXPECT_TRUE(host.HasNote("music Music\\level.xml"));
    EXPECT_TRUE(host.HasNote("menu"));
    EXPECT_FALSE(host.HasNote("fade 1")) << "no fade back to the level";
    EXPECT_FALSE(border.m_bHouseOpen);
    // Emptied so the checks below see the second visit alone.
    host.notes.clear();
    hud.houseAnswer = 0;
    Command(u"btn_house");
    EXPECT_TRUE(host.HasNote("fade 1"));
    EXPECT_FALSE(host.HasNote("menu"));
}

}  // namespace

namespace {

using namespace KV3;

TEST_F(Border, TheJournalButtonRunsTheJournalWithTheLevelPausedAndFillsFrozen) {
    Player();
    Open();
    hud.evidence = nullptr;
    // Makes the played level the manager's current one, so that the check after the journal can
    // tell whether it was put back.
    gui->SetLevel(scene.level.Peek());
    bool guardDuring = false;
    bool borderUpdating = true;
    // Looks at the guard and the border from inside the journal's loop; both start at the value
    // opposite to the expected one.
    host.Do(u"wnd_evidence", [&](CGUIWnd3&) {
        guardDuring = g_bJournalOpen;
        borderUpdating = Updating(u"wnd_border");
    });
    host.Press(u"wnd_evidence", u"btn_exit");
    EXPECT_EQ(Command(u"btn_evidence"), 1);
    EXPECT_EQ(host.loops, 1);
    EXPECT_TRUE(guardDuring);
    EXPECT_FALSE(borderUpdating) << "the border's fills freeze";
    EXPECT_TRUE(Updating(u"wnd_border"));
    EXPECT_FALSE(g_bJournalOpen);
    EXPECT_EQ(gui->PeekLevel(), scene.level.Peek()) << "the played level is the manager's again";
    std::vector<std::string> order;
    for (const std::string& note : host.notes) {
        // The other notes are left out, so the comparison pins the order of the fades and the save
        // and nothing else.
        if (note == "fade 0" || note == "fade 1" || note == "save") order.push_back(note);
    }
    // The journal fades in from black itself.
    EXPECT_EQ(order, (std::vector<std::string>{"fade 0", "fade 1", "fade 1", "save"}));
}

TEST_F(Border, TheMapButtonOfTheScriptShowsItAndStoresTheFlag) {
    CUserProfile* player = Player();
    Open();
    // Opening may already have written the profile, so the test counts from here.
    const int32_t writes = hud.profileWrites;
    border.ShowMapButton();
    EXPECT_TRUE(Visible(u"wnd_border\\container_left\\btn_map"));
    EXPECT_TRUE(player->m_bMapAvailable);
    EXPECT_EQ(hud.profileWrites, writes + 1);
    // Goes the other way: the containers change places and the flag in the profile is taken back
    // with them.
    border.SetMapOpen(false);
    EXPECT_FALSE(Visible(kMapOpen));
    EXPECT_TRUE(Visible(kMapClosed));
    EXPECT_FALSE(player->m_bMapAvailable);
}

// The map button a running level's message shows and the one a reopened
// border shows for a player whose map is available are both up once a game
// saved after the map came is loaded again: they stand at one place, so the
// player sees one map button whichever way it came.
TEST_F(Border, BothMapButtonsStandAtOnePlace) {
    // Set before opening, because Open reads the flag to choose between the open and the closed
    // map container.
    Player()->m_bMapAvailable = true;
    Open();
    border.ShowMapButton();
    constexpr const char16_t* kScriptMapButton = u"wnd_border\\container_left\\btn_map";
    ASSERT_TRUE(Visible(kMapOpen));
    ASSERT_TRUE(Visible(kScriptMapButton));
    CGRect opened, shown;
    // The two buttons have different parents, so their rectangles can be compared only in window
    // space.
    ASSERT_TRUE(At(kMapButton)->GetRect(opened, true));
    ASSERT_TRUE(At(kScriptMapButton)->GetRect(shown, true));
    EXPECT_FLOAT_EQ(opened.left, shown.left);
    EXPECT_FLOAT_EQ(opened.top, shown.top);
    EXPECT_FLOAT_EQ(opened.right, shown.right);
    EXPECT_FLOAT_EQ(opened.bottom, shown.bottom);
}

}  // namespace
