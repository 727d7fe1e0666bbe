// The screens on the application object: the menu states with the sample
// windows (first start, play), the message box of CMainLogic, and clicks
// during the menu's fade-in. Input comes as the player's own mouse and keys
// through the application, answered per active window.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>

#include "foundation/CStrLocTable.h"
#include "foundation/SearchFolders.h"
#include "game/MainLoop.h"
#include "game/profiles/CUserProfile.h"
#include "game/screens/CScreenHooks.h"
#include "gui/CGUIControl3.h"
#include "gui/CGUIFileImage3.h"
#include "gui/CGUIManager3.h"
#include "gui/CGUIWnd3.h"
#include "platform/os/FileSystem.h"
#include "platform/os/MessageQueue.h"
#include "tests/game/GameTestSupport.h"
#include "tests/support/Counted.h"
#include "tools/samplescreens/SampleScreens.h"

namespace {

using namespace KV3;
using kv3test::Counted;

constexpr uint32_t kLeftButton = 0x1;
constexpr uint32_t kKeyReturn = 0x0D;

// Answers the active window, once it has stopped growing, with the next
// action queued for it; notes every window that became active.
class Responder : public IInputSource {
public:
    using Action = std::function<void(CMainLogic&)>;

    // A run that waits for input nobody gives ends here.
    static constexpr int64_t kMaxFrames = 5000;

    void OnFrame(CMainLogic& logic) override {
        if (++frames == kMaxFrames) {
            ADD_FAILURE() << "no answer for the windows " << ::testing::PrintToString(seen);
            logic.RequestQuit();
        }
        if (during) during(logic);
        CGUIWnd3* active = logic.g_pGUIManager ? logic.g_pGUIManager->PeekActiveWindow() : nullptr;
        if (!active || active->m_nScaleState != 0 || active->m_nFadeState != 0 || logic.g_bFadeActive) return;
        std::string id = plat::Utf16ToUtf8(active->GetID());
        if (id == "wnd_msgbox" && active->GetChildText(u"stext_msgbox")) {
            id += " " + plat::Utf16ToUtf8(active->GetChildText(u"stext_msgbox"));
        }
        if (seen.empty() || seen.back() != id) seen.push_back(id);
        auto queue = actions.find(id.substr(0, id.find(' ')));
        if (queue == actions.end() || queue->second.empty()) return;
        Action action = std::move(queue->second.front());
        queue->second.pop_front();
        action(logic);
    }

    static void Click(CMainLogic& logic, const char16_t* path) {
        CGVector2 centre;
        ASSERT_TRUE(logic.g_pGUIManager->GetControlCenter(path, centre)) << plat::Utf16ToUtf8(path);
        const CGVector2 at = logic.DesignToWindow(centre.x, centre.y);
        const auto x = static_cast<int32_t>(at.x), y = static_cast<int32_t>(at.y);
        logic.OnMouseMove(x, y, 0);
        logic.OnMouseLBtnDown(x, y, kLeftButton);
        logic.OnMouseLBtnUp(x, y, 0);
    }
    // The name in the field (the test data have no font to type with), then
    // the Return key.
    static void EnterName(CMainLogic& logic, const char16_t* name) {
        Counted<CGUIWnd3> dialog(logic.g_pGUIManager->FindWindow(u"wnd_entername"));
        ASSERT_NE(dialog.get(), nullptr);
        dialog->SetChildText(u"edit_name", name);
        logic.OnKeyDown(kKeyReturn, 1, 0);
    }
    void On(const char* window, Action action) { actions[window].push_back(std::move(action)); }
    void Press(const char* window, const char16_t* path) {
        const std::u16string copy = path;
        On(window, [copy](CMainLogic& logic) { Click(logic, copy.c_str()); });
    }

    std::map<std::string, std::deque<Action>> actions;
    std::vector<std::string> seen;
    Action during;
    int64_t frames = 0;
};

// The screens' hooks, noting the achievements page the menu asks for.
class MenuHooks : public CScreenHooks {
public:
    using CScreenHooks::CScreenHooks;
    void RunAchievementsList() override { ++achievementsShown; }
    void BeginPlay() override {
        ++playsBegun;
        CScreenHooks::BeginPlay();
    }
    int achievementsShown = 0;
    int playsBegun = 0;
};

class MenuStates : public gametest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        std::string error;
        ASSERT_TRUE(kv3tools::SampleScreens_WriteData(exe.Path(), error)) << error;
        RunOptions options = Options();
        options.fixedFrameStep = 1.0 / 50.0;  // every loop turn is a frame
        logic = std::make_unique<CMainLogic>(options);
        g_pMainLogic = logic.get();
        screens = std::make_unique<MenuHooks>(*logic);
        logic->SetHooks(screens.get());
        ASSERT_TRUE(logic->StartupInit(nullptr, window.get()));
        logic->OnActivate(true);
        ASSERT_TRUE(logic->OnGameStart());
        // Past the logos: the menu states are entered directly.
        logic->CleanCurGameState();
        logic->g_bFadeActive = false;
        SetInputSource(&responder);
        // The no-sound notice, when the machine has no sound output.
        for (int i = 0; i < 4; ++i) responder.Press("wnd_msgbox", u"wnd_msgbox\\btn_ok");
    }
    void TearDown() override {
        SetInputSource(nullptr);
        if (logic && logic->g_pRenderer) logic->Quit();
        logic->SetHooks(nullptr);
        screens.reset();
        GameTest::TearDown();
    }
    // Runs turns of the main loop until the condition holds (at most n).
    bool RunUntil(const std::function<bool()>& done, int n) {
        for (int i = 0; i < n && !done(); ++i) RunLoopTurn(*logic);
        return done();
    }
    bool RunUntilState(int32_t state, int n) {
        return RunUntil([&] { return logic->g_nState == state; }, n);
    }
    bool RunUntilPlayer() {
        return RunUntil([&] { return screens->PeekProfile() != nullptr; }, 2000);
    }
    std::u16string Welcome() {
        Counted<CGUIControl3> text(logic->g_pGUIManager->FindControl(CGUIWndMain::kWelcomePath, nullptr));
        return text && text->GetText() ? text->GetText() : u"-";
    }

    std::unique_ptr<MenuHooks> screens;
    Responder responder;
};

TEST_F(MenuStates, FirstStartNamesAPlayerThenPlayStartsAfterTheDifficulty) {
    responder.On("wnd_entername", [](CMainLogic& l) { Responder::EnterName(l, u"Ann"); });
    logic->SetState(kStateMainMenuIntro);
    EXPECT_EQ(logic->g_nState, kStateMainMenu);
    ASSERT_TRUE(RunUntilPlayer()) << "the player list opened by itself ";
    EXPECT_EQ(std::u16string(screens->PeekProfile()->m_strName.GetText()), u"Ann");
    EXPECT_EQ(std::u16string(logic->g_pSettings->GetString(u"CurUserProfile")), u"Ann");
    EXPECT_EQ(Welcome(), u"Welcome, Ann!");
    for (const std::string& id : responder.seen) EXPECT_NE(id, "wnd_players") << "the list never showed";

    responder.Press("wnd_mode", u"wnd_mode\\btn_ok");
    responder.Press("wnd_mainmenu", u"wnd_mainmenu\\container_buttons\\btn_play");
    ASSERT_TRUE(RunUntilState(kStatePlayStarting, 2000));
    EXPECT_TRUE(logic->g_bStepPending);
    EXPECT_FALSE(screens->PeekProfile()->m_bAskMode);
    EXPECT_EQ(screens->PeekProfile()->m_nMode, 0);
    Counted<CGUIWnd3> menu(logic->g_pGUIManager->FindWindow(u"wnd_mainmenu"));
    EXPECT_EQ(menu.get(), nullptr) << "leaving the menu state closed the menu";
}

// A double click on Play: its second press comes in the same frame as the
// first, or one frame later, before the difficulty dialog the first opens
// is up. The press acts once: one dialog (each dialog that comes up is
// answered once) and one start of play. A button that opens a dialog
// without leaving the menu (Options) acts once too, however long the menu
// stays.
TEST_F(MenuStates, ADoubleClickOnAMenuButtonOpensItsDialogOnce) {
    const struct {
        const char* what;
        const char16_t* player;
        const char16_t* button;
        const char16_t* dialog;
        int frameApart;
    } cases[] = {
        {"Play, in one frame", u"Ann", u"wnd_mainmenu\\container_buttons\\btn_play", u"wnd_mode", 0},
        {"Play, a frame apart", u"Bob", u"wnd_mainmenu\\container_buttons\\btn_play", u"wnd_mode", 1},
        {"Options, in one frame", u"Cid", u"wnd_mainmenu\\container_buttons\\btn_options", u"wnd_options", 0},
        {"Options, a frame apart", u"Dee", u"wnd_mainmenu\\container_buttons\\btn_options", u"wnd_options", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::u16string dialog = c.dialog;
        const bool play = dialog == u"wnd_mode";
        screens->SetCurrentPlayer(screens->GetProfiles().CreatePlayer(c.player));
        screens->playsBegun = 0;
        logic->SetState(kStateMainMenu);
        ASSERT_TRUE(RunUntil([&] { return !responder.seen.empty() && responder.seen.back() == "wnd_mainmenu"; }, 200));
        const std::u16string button = c.button;
        int64_t againAt = -1;
        responder.On("wnd_mainmenu", [&](CMainLogic& l) {
            Responder::Click(l, button.c_str());
            if (c.frameApart == 0) Responder::Click(l, button.c_str());
            againAt = responder.frames + c.frameApart;
        });
        // The dialog windows that open (each rise in their number), each
        // answered with its OK once it is up.
        size_t opened = 0;
        size_t open = 0;
        std::vector<CGUIWnd3*> answered;
        const std::u16string ok = dialog + u"\\btn_ok";
        responder.during = [&](CMainLogic& l) {
            if (c.frameApart > 0 && responder.frames == againAt) Responder::Click(l, button.c_str());
            CGUIManager3& gui = *l.g_pGUIManager.Peek();
            size_t now = 0;
            for (int32_t i = 0; i < gui.GetWindowCount(); ++i) {
                const Counted<CGUIWnd3> window(gui.GetWindow(i));
                now += dialog == window->GetID() ? 1 : 0;
            }
            if (now > open) opened += now - open;
            open = now;
            CGUIWnd3* active = gui.PeekActiveWindow();
            if (!active || dialog != active->GetID() || active->m_nScaleState != 0 || active->m_nFadeState != 0) return;
            for (CGUIWnd3* done : answered) {
                if (done == active) return;
            }
            answered.push_back(active);
            Responder::Click(l, ok.c_str());
        };
        RunUntil([] { return false; }, 400);
        responder.during = nullptr;
        EXPECT_EQ(opened, 1u) << "one dialog";
        EXPECT_EQ(answered.size(), 1u);
        EXPECT_EQ(screens->playsBegun, play ? 1 : 0) << "one start of play";
        EXPECT_EQ(logic->g_nState, play ? kStatePlayStarting : kStateMainMenu);
        responder.actions.clear();
        logic->CleanCurGameState();
        logic->g_nState = 0;
        logic->g_bStepPending = false;
    }
}

// A box that comes up by itself while a dialog runs (a scene's message
// box, the box telling that saving failed) keeps the presses made on the
// dialog. The menu's Options opens from the menu's queued message; a click
// on the dialog's cursor box is queued on the dialog, and the box comes up
// before the dialog takes it, opened by no press. Once the box is answered
// the dialog takes the click and stores the box's new state.
TEST_F(MenuStates, ABoxThatComesUpByItselfKeepsAPressOnTheOpenDialog) {
    screens->SetCurrentPlayer(screens->GetProfiles().CreatePlayer(u"Ann"));
    logic->SetState(kStateMainMenu);
    ASSERT_TRUE(RunUntil([&] { return !responder.seen.empty() && responder.seen.back() == "wnd_mainmenu"; }, 200));
    responder.Press("wnd_mainmenu", u"wnd_mainmenu\\container_buttons\\btn_options");
    bool checkedBefore = false;
    bool boxShown = false;
    responder.On("wnd_options", [&](CMainLogic& l) {
        Counted<CGUIControl3> box(l.g_pGUIManager->FindControl(u"wnd_options\\chkbox_cursor", nullptr));
        ASSERT_NE(box.get(), nullptr);
        checkedBefore = (box->GetStateFlags() & GUICtrlState_Checked) != 0;
        Responder::Click(l, u"wnd_options\\chkbox_cursor");
        boxShown = l.ShowMessageBox(u"msgSaveFailed", u"MsgBoxCap_warning", 1, 0x80000017u) == 1;
    });
    responder.Press("wnd_options", u"wnd_options\\btn_ok");
    ASSERT_TRUE(RunUntil([&] { return responder.actions["wnd_options"].empty() && responder.seen.back() == "wnd_mainmenu"; },
                         1000));
    EXPECT_TRUE(boxShown) << "the box came up and was answered";
    EXPECT_EQ(logic->g_pSettings->GetInt(u"CustomMouseCursor", -1), checkedBefore ? 0 : 1) << "the click was taken";
}

// The menu shows the game's name above its buttons, and its Achievements
// button opens the achievements page.
TEST_F(MenuStates, TheMenuShowsTheGamesNameAndItsAchievementsButtonOpensThePage) {
    screens->SetCurrentPlayer(screens->GetProfiles().CreatePlayer(u"Ann"));
    logic->SetState(kStateMainMenu);
    ASSERT_TRUE(RunUntil([&] { return !responder.seen.empty() && responder.seen.back() == "wnd_mainmenu"; }, 200));
    Counted<CGUIControl3> title(logic->g_pGUIManager->FindControl(u"wnd_mainmenu\\file_img_title", nullptr));
    auto* picture = dynamic_cast<CGUIFileImage3*>(title.get());
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->IsVisible());
    EXPECT_TRUE(picture->HasImage()) << "the game's name is drawn";
    CGVector2 name, play;
    ASSERT_TRUE(logic->g_pGUIManager->GetControlCenter(u"wnd_mainmenu\\file_img_title", name));
    ASSERT_TRUE(logic->g_pGUIManager->GetControlCenter(u"wnd_mainmenu\\container_buttons\\btn_play", play));
    EXPECT_LT(name.y, play.y) << "above the buttons";
    responder.Press("wnd_mainmenu", u"wnd_mainmenu\\container_buttons\\btn_achievements");
    EXPECT_TRUE(RunUntil([&] { return screens->achievementsShown == 1; }, 400));
}

TEST_F(MenuStates, MessageBoxOfTheApplicationAnswersEvenDuringAFade) {
    responder.actions["wnd_msgbox"].clear();
    responder.Press("wnd_msgbox", u"wnd_msgbox\\btn_yes");
    logic->g_bInputEnabled = false;
    EXPECT_EQ(logic->ShowMessageBox(u"msgExitQuestion", u"MsgBoxCap_Exit", 6, 0x80000007u), 2);
    EXPECT_TRUE(logic->g_bInputEnabled);
    ASSERT_TRUE(plat::RemoveFile(exe.Sub("Common/data/wnd_msgbox.wnd")));
    EXPECT_EQ(logic->ShowMessageBox(u"msgExitQuestion", u"MsgBoxCap_Exit", 6, 0x80000007u), 0);
}

// Without its main menu the game cannot go on: a menu window that is
// missing or does not read ends the game with a line in the log, where it
// used to leave a black screen after the logos.
TEST_F(MenuStates, AMainMenuThatCannotOpenEndsTheGame) {
    const struct {
        const char* name;
        bool damaged;
    } cases[] = {{"missing", false}, {"damaged", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.damaged) {
            exe.WriteBytes("Common/data/wnd_mainmenu.wnd", {0x01, 0x02, 0x03});
        } else {
            ASSERT_TRUE(plat::RemoveFile(exe.Sub("Common/data/wnd_mainmenu.wnd")));
        }
        const size_t before = Count(Log(), "the main menu \"wnd_mainmenu.wnd\" cannot be opened; the game ends");
        logic->g_bExit = false;
        logic->g_nState = kStateNone;
        logic->SetState(kStateMainMenuIntro);
        EXPECT_TRUE(logic->g_bExit);
        EXPECT_EQ(Count(Log(), "the main menu \"wnd_mainmenu.wnd\" cannot be opened; the game ends") - before, 1u);
    }
    plat::ClearMessageQueue();
}

TEST_F(MenuStates, ClicksDuringTheFadeInAreIgnored) {
    responder.On("wnd_entername", [](CMainLogic& l) { Responder::EnterName(l, u"Ann"); });
    logic->SetState(kStateMainMenu);
    ASSERT_TRUE(RunUntilPlayer());
    screens->CloseMainMenu();
    int32_t fadeClicks = 0;
    responder.during = [&fadeClicks](CMainLogic& l) {
        if (!l.g_bFadeActive) return;
        ++fadeClicks;
        Responder::Click(l, u"wnd_mainmenu\\container_buttons\\btn_exit");
    };
    responder.seen.clear();
    logic->SetState(kStateMainMenuFadeIn);
    responder.during = nullptr;
    EXPECT_GT(fadeClicks, 5);
    for (int i = 0; i < 30; ++i) RunLoopTurn(*logic);
    for (const std::string& id : responder.seen) EXPECT_EQ(id.find("wnd_msgbox"), std::string::npos) << id;
    EXPECT_FALSE(logic->g_bExit);
    // The same click after the fade asks the exit question.
    responder.actions["wnd_msgbox"].clear();
    responder.Press("wnd_msgbox", u"wnd_msgbox\\btn_no");
    responder.Press("wnd_mainmenu", u"wnd_mainmenu\\container_buttons\\btn_exit");
    ASSERT_TRUE(RunUntil([&] { return responder.actions["wnd_msgbox"].empty(); }, 500));
    bool asked = false;
    for (const std::string& id : responder.seen) asked = asked || id == "wnd_msgbox Do you really want to quit?";
    EXPECT_TRUE(asked) << ::testing::PrintToString(responder.seen);
}

}  // namespace

namespace {

using namespace KV3;

TEST_F(MenuStates, ThePlayerIsStoredInTheSettingsFileAndLoadedAtTheNextStart) {
    screens->SetCurrentPlayer(screens->GetProfiles().CreatePlayer(u"Ann"));
    CStrLocTable saved;
    ASSERT_TRUE(KV3::Dir_SetCurrent(user.Path16().c_str(), false));
    ASSERT_TRUE(CStrLocTable::Load(u"settings.cfg", &saved, false));
    EXPECT_EQ(std::u16string(saved.GetString(u"CurUserProfile")), u"Ann");
    screens->ReleaseProfile();
    EXPECT_FALSE(screens->ChoosePlayer(false)) << "found: not corrupt";
    ASSERT_NE(screens->PeekProfile(), nullptr);
    EXPECT_EQ(std::u16string(screens->PeekProfile()->m_strName.GetText()), u"Ann");
    screens->SetCurrentPlayer(nullptr);
    ASSERT_TRUE(CStrLocTable::Load(u"settings.cfg", &saved, false));
    const char16_t* nobody = saved.GetString(u"CurUserProfile");
    EXPECT_TRUE(!nobody || !*nobody) << "no player current";
    logic->g_pSettings->SetString(u"CurUserProfile", u"Gone");
    EXPECT_TRUE(screens->ChoosePlayer(false)) << "a name whose file is gone is corrupt";
    EXPECT_EQ(screens->PeekProfile(), nullptr);
}

TEST_F(MenuStates, StoryProgressIsStoredInTheProfileFile) {
    CGBookProgress progress;
    progress.m_arrUnlocked = {0, 2};
    progress.m_nChapter = 1;
    progress.m_nPage = 3;
    EXPECT_FALSE(screens->StoreStoryProgress(progress)) << "no player";
    screens->SetCurrentPlayer(screens->GetProfiles().CreatePlayer(u"Ann"));
    ASSERT_TRUE(screens->StoreStoryProgress(progress));
    bool corrupt = false;
    std::unique_ptr<CUserProfile> read = screens->GetProfiles().LoadPlayer(u"Ann", corrupt);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->m_bookProgress.m_arrUnlocked, (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(read->m_bookProgress.m_nPage, 3);
}

TEST_F(MenuStates, ProfileClocksByState) {
    screens->SetCurrentPlayer(screens->GetProfiles().CreatePlayer(u"Ann"));
    CUserProfile& p = *screens->PeekProfile();
    p.m_nHouseAction = 2;
    p.m_bActionRunning = true;
    struct Case {
        int32_t state;
        float play, movie, level, task, house, action;
    };
    const Case cases[] = {{kStateMainMenu, 0.5f, 0, 0, 0, 0, 0.5f},
                          {kStateMovieStep, 0.5f, 0.5f, 0, 0, 0, 0.5f},
                          {kStateLevel, 0.5f, 0, 0.5f, 0.5f, 0.5f, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        const CUserProfile before = p;
        screens->AdvanceProfileClocks(0.5f, c.state);
        EXPECT_FLOAT_EQ(p.m_fPlayTime - before.m_fPlayTime, c.play);
        EXPECT_FLOAT_EQ(p.m_fMovieTime - before.m_fMovieTime, c.movie);
        EXPECT_FLOAT_EQ(p.m_fLevelTime - before.m_fLevelTime, c.level);
        EXPECT_FLOAT_EQ(p.m_fTaskTime - before.m_fTaskTime, c.task);
        EXPECT_FLOAT_EQ(p.m_fHouseClock - before.m_fHouseClock, c.house);
        EXPECT_FLOAT_EQ(p.m_fActionTime - before.m_fActionTime, c.action);
    }
    p.m_nHouseAction = -1;
    screens->AdvanceProfileClocks(0.5f, kStateLevel);
    EXPECT_FLOAT_EQ(p.m_fActionTime, 1.5f) << "no action set: its clock stops";
}

}  // namespace
