// The application with the game's hooks on the sample data: every sound the
// screens play by name has a file, the movie and
// intro screens run by PlayMovie and PlayIntroMovie, and the achievement
// queue advanced during level play and at the level's end.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "game/MainLoop.h"
#include "game/hud/CHudHooks.h"
#include "game/profiles/CUserProfile.h"
#include "gui/CGUIManager3.h"
#include "gui/CGUIWnd3.h"
#include "scene/CGLevelFrame.h"
#include "scene/FrameFlags.h"
#include "tests/game/GameTestSupport.h"
#include "tests/support/Counted.h"
#include "tools/samplehud/SampleHud.h"
#include "tools/samplescreens/SampleScreens.h"

namespace {

using namespace KV3;
using kv3test::Counted;

// A left click at the design point, as the player's mouse gives it.
void HudGameClickAt(CMainLogic& logic, CGVector2 point) {
    const CGVector2 at = logic.DesignToWindow(point.x, point.y);
    const auto x = static_cast<int32_t>(at.x), y = static_cast<int32_t>(at.y);
    logic.OnMouseMove(x, y, 0);
    logic.OnMouseLBtnDown(x, y, 0x1);
    logic.OnMouseLBtnUp(x, y, 0);
}

// A left click at the control's centre.
void HudGameClick(CMainLogic& logic, const char16_t* path) {
    CGVector2 centre;
    ASSERT_TRUE(logic.g_pGUIManager->GetControlCenter(path, centre));
    HudGameClickAt(logic, centre);
}

// The test's hand on the mouse: asked at every frame the loops run, the
// nested loops' included.
class HudGameInput : public IInputSource {
public:
    void OnFrame(CMainLogic& logic) override {
        ++frames;
        if (during) during(logic);
    }
    std::function<void(CMainLogic&)> during;
    int64_t frames = 0;
};

class HudGame : public gametest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        std::string error;
        ASSERT_TRUE(kv3tools::SampleScreens_WriteData(exe.Path(), error)) << error;
        ASSERT_TRUE(kv3tools::SampleHud_WriteData(exe.Path(), error)) << error;
        ASSERT_TRUE(kv3tools::SampleHud_WriteMovie(exe.Sub16("Common/data/m0.vs"), {0.2f}));
    }
    void TearDown() override {
        if (logic && logic->g_pRenderer) logic->Quit();
        if (logic) logic->SetHooks(nullptr);
        game.reset();
        GameTest::TearDown();
    }
    void StartGame() {
        RunOptions options = Options();
        options.fixedFrameStep = 0.02;
        logic = std::make_unique<CMainLogic>(options);
        g_pMainLogic = logic.get();
        game = std::make_unique<CHudHooks>(*logic);
        logic->SetHooks(game.get());
        ASSERT_TRUE(logic->StartupInit(nullptr, window.get()));
        logic->OnActivate(true);
        ASSERT_TRUE(logic->OnGameStart());
        // No message box about the missing sound device over the menu.
        logic->g_bNoSoundCard = false;
        game->SetCurrentPlayer(game->GetProfiles().CreatePlayer(u"Ann"));
        ASSERT_NE(game->PeekProfile(), nullptr);
    }
    // A played level built in code: the root and an active scene frame with
    // the given flags; the border window opened over it.
    void Play(uint32_t sceneFlags) {
        root.Adopt(new CGLevelFrame());
        root->SetName(u"root");
        scene.Adopt(new CGLevelFrame());
        scene->SetName(u"scene");
        scene->m_nFlags = sceneFlags;
        root->AddChildFrame(scene.Peek());
        logic->g_pLevel.Adopt(new CGLevel());
        logic->g_pLevel->SetRootFrame(root.Peek());
        logic->g_pLevel->CreateLogicVM(logic.get());
        logic->g_pLevel->SetActiveFrame(scene.Peek());
        logic->g_pGUIManager->SetLevel(logic->g_pLevel.Peek());
        logic->g_nState = kStateLevel;
        game->Border().Open(logic->g_pLevel.Peek(), logic->g_pGUIManager.Peek());
        ASSERT_TRUE(game->Border().IsOpen());
    }
    bool WindowOpen(const char16_t* id) {
        Counted<CGUIWnd3> window(logic->g_pGUIManager->FindWindow(id));
        return window && (window->GetGUIFlags() & GUICtrl_Visible);
    }
    CUserProfile& Player() { return *game->PeekProfile(); }

    std::unique_ptr<CHudHooks> game;
    CGCountedRef<CGLevelFrame> root;
    CGCountedRef<CGLevelFrame> scene;
};

TEST_F(HudGame, EverySoundTheScreensPlayHasAFile) {
    std::string error;
    ASSERT_TRUE(kv3tools::GameData_WriteSounds(exe.Path(), error)) << error;
    Counted<CStrLocTable> sounds(new CStrLocTable());
    ASSERT_TRUE(CStrLocTable::Load(exe.Sub16("Common/audio/audio.loc").c_str(), sounds.get(), false));
    for (const char16_t* name : {u"button_click", u"volume", u"win_appear", u"open_book", u"close_book", u"map_click",
                                 u"map_appear", u"map_out", u"notebook_appear", u"notebook_close", u"hint_fail",
                                 u"hint_teleport", u"evidence_appeared", u"extars_content_unlock", u"snd_big_achiv"}) {
        const char16_t* file = sounds->GetString(name);
        ASSERT_NE(file, nullptr) << plat::Utf16ToUtf8(name);
        EXPECT_TRUE(exe.Exists("Common/audio/" + plat::Utf16ToUtf8(file))) << plat::Utf16ToUtf8(file);
    }
}

TEST_F(HudGame, PlayMovieRunsTheMovieScreenOverTheLevelAndM0EarnsAtTheEnd) {
    StartGame();
    Play(EGFrameFlags_ShowAchievement);
    logic->PlayMovie(logic->g_pGUIManager.Peek(), u"m0.vs", 1 | 2 | 4);
    EXPECT_FALSE(WindowOpen(u"wnd_movie")) << "closed after its loop";
    ASSERT_EQ(Player().m_arrAchievementQueue.size(), 1u);
    EXPECT_EQ(Player().m_arrAchievementQueue[0].m_nBits, 0x800);
    EXPECT_FLOAT_EQ(Player().m_arrAchievementQueue[0].m_fDelay, 4.0f);
    EXPECT_TRUE(logic->g_pLevel->IsInputEnabled());
    EXPECT_TRUE(logic->g_pGUIManager->GetFlags() & CGUIManager3::kLevelDraw);

    // While the border's movie flag is set (the movie's end clears it in
    // the level's messages) the queue does not move.
    ASSERT_TRUE(game->IsBorderMoviePlaying());
    logic->Update(5.0f);
    EXPECT_EQ(Player().m_nAchievements, 0u);
    game->SetBorderMoviePlaying(false);
    logic->Update(4.0f);
    EXPECT_EQ(Player().m_nAchievements, 0x800u);
    EXPECT_EQ(game->Border().m_nShownAchievement, 0x800);
}

TEST_F(HudGame, PlayIntroMovieShowsTheMenuBehindItAndNeverEarns) {
    StartGame();
    // The intro plays over the main menu, past the logos: their states do
    // not run on under it.
    logic->g_nState = kStateMainMenu;
    game->RunMainMenu(false, false);
    Counted<CGUIWnd3> menu(logic->g_pGUIManager->FindWindow(u"wnd_mainmenu"));
    ASSERT_NE(menu.get(), nullptr);
    menu->SetVisibleFlag(false);
    logic->PlayIntroMovie();
    EXPECT_TRUE(menu->GetGUIFlags() & GUICtrl_Visible);
    EXPECT_FALSE(WindowOpen(u"wnd_movie"));
    EXPECT_TRUE(Player().m_arrAchievementQueue.empty());
    game->CloseMainMenu();
}

TEST_F(HudGame, TheQueueAdvancesOnlyInScenesThatShowAchievements) {
    StartGame();
    Play(0);
    ASSERT_TRUE(game->QueueAchievement(0x1, 4.0f));
    for (int i = 0; i < 10; ++i) logic->Update(1.0f);
    EXPECT_EQ(Player().m_nAchievements, 0u) << "the scene lacks ShowAchievement";
    scene->m_nFlags = EGFrameFlags_ShowAchievement;
    game->Border().m_bNestedScreen = true;
    logic->Update(5.0f);
    EXPECT_EQ(Player().m_nAchievements, 0u) << "not while a nested screen runs";
    game->Border().m_bNestedScreen = false;
    logic->Update(4.0f);
    EXPECT_EQ(Player().m_nAchievements, 0x1u);
    EXPECT_EQ(game->Border().m_nShownAchievement, 0x1);
}

TEST_F(HudGame, TheLevelEndShowsTheQueueOneByOneThenLeavesForTheMenu) {
    StartGame();
    Play(EGFrameFlags_ShowAchievement);
    ASSERT_TRUE(game->QueueAchievement(0x1, 4.0f));
    ASSERT_TRUE(game->QueueAchievement(0x2, 4.0f));
    logic->g_fLevelEndCountdown = 0.75f;
    std::vector<int32_t> shown;
    for (int i = 0; i < 2000 && logic->g_nState == kStateLevel; ++i) {
        logic->Update(0.05f);
        const int32_t id = game->Border().m_nShownAchievement;
        if (id != -1 && (shown.empty() || shown.back() != id)) shown.push_back(id);
    }
    EXPECT_EQ(shown, (std::vector<int32_t>{0x1, 0x2})) << "each shown in turn before the end";
    EXPECT_EQ(Player().m_nAchievements, 0x3u);
    EXPECT_TRUE(Player().m_arrAchievementQueue.empty());
    EXPECT_NE(logic->g_nState, kStateLevel) << "the level ended";
    EXPECT_EQ(logic->g_pLevel.Peek(), nullptr);
}

// The level ends while the last award is still up in the small panel; the
// next play opens in a scene without achievements: the award stays earned
// and is not queued to be announced again.
TEST_F(HudGame, AnAwardUpWhenTheLevelEndsIsNotAnnouncedInTheNextPlay) {
    StartGame();
    Play(EGFrameFlags_ShowAchievement);
    ASSERT_TRUE(game->QueueAchievement(0x1, 4.0f));
    logic->g_fLevelEndCountdown = 0.75f;
    for (int i = 0; i < 2000 && logic->g_nState == kStateLevel; ++i) logic->Update(0.05f);
    ASSERT_NE(logic->g_nState, kStateLevel);
    EXPECT_EQ(game->Border().m_nShownAchievement, -1) << "settled with the level";
    Play(0);
    EXPECT_TRUE(game->Border().UpdateForFrame(scene.Peek()));
    EXPECT_EQ(Player().m_nAchievements, 0x1u);
    EXPECT_TRUE(Player().m_arrAchievementQueue.empty());
    for (int i = 0; i < 10; ++i) logic->Update(1.0f);
    EXPECT_EQ(game->Border().m_nShownAchievement, -1) << "nothing announced";
}

TEST_F(HudGame, ALevelEndInASceneWithoutAchievementsEndsAfterABoundedWait) {
    StartGame();
    Play(0);
    ASSERT_TRUE(game->QueueAchievement(0x4, 4.0f));
    logic->g_fLevelEndCountdown = 0.75f;
    int updates = 0;
    while (updates < 1000 && logic->g_nState == kStateLevel) {
        logic->Update(0.05f);
        ++updates;
    }
    EXPECT_NE(logic->g_nState, kStateLevel) << "the level ended";
    EXPECT_GT(updates * 0.05f, 10.0f) << "it waited for a frame that could show the achievement";
    EXPECT_EQ(Player().m_nAchievements, 0x4u) << "earned silently at the end";
    EXPECT_EQ(game->Border().m_nShownAchievement, -1);
}

TEST_F(HudGame, TheLevelEndFlushEarnsWhatIsLeftSilently) {
    StartGame();
    Play(EGFrameFlags_ShowAchievement);
    ASSERT_TRUE(game->QueueAchievement(0x10, 4.0f));
    game->EarnQueuedAchievements();
    EXPECT_EQ(Player().m_nAchievements, 0x10u);
    EXPECT_EQ(game->Border().m_nShownAchievement, -1) << "nothing is shown";
    EXPECT_FALSE(game->HasQueuedAchievements());
}

// The pause menu's Options double-clicked, its presses 0.12 s apart: the
// first opens the options; the second, at the same point, lands on their
// "Full screen" row (the point lies on the button and on the row beneath it
// once the options are up). A double click is one act: one dialog, and the
// screen mode as it was. A click at the same point 0.6 s after the double
// click switches the mode.
TEST_F(HudGame, ADoubleClickOnThePauseMenusOptionsLeavesTheScreenMode) {
    StartGame();
    Play(0);
    CGUIManager3& gui = *logic->g_pGUIManager.Peek();
    const auto windowed = [&] { return logic->g_pRenderer->GetSettings().blWindowed != 0; };
    const bool before = windowed();
    bool afterDoubleClick = !before;
    bool afterClick = before;
    size_t open = 0;
    size_t opened = 0;
    int64_t firstAt = -1;
    bool continued = false;
    CGVector2 point;
    HudGameInput input;
    input.during = [&](CMainLogic& l) {
        size_t now = 0;
        for (int32_t i = 0; i < gui.GetWindowCount(); ++i) {
            const Counted<CGUIWnd3> window(gui.GetWindow(i));
            now += std::u16string(window->GetID()) == u"wnd_options" ? 1 : 0;
        }
        if (now > open) opened += now - open;
        open = now;
        if (input.frames == 1) HudGameClick(l, u"wnd_border\\btn_menu");
        CGUIWnd3* active = gui.PeekActiveWindow();
        const std::u16string id = active ? active->GetID() : u"";
        const bool settled = active && active->m_nScaleState == 0 && active->m_nFadeState == 0;
        if (firstAt < 0) {
            if (id != u"wnd_pause" || !settled) return;
            ASSERT_TRUE(gui.GetControlCenter(u"wnd_pause\\btn_options", point));
            point.y += 12.0f;
            firstAt = input.frames;
            HudGameClickAt(l, point);
            return;
        }
        // Frames of 0.02 s.
        const int64_t since = input.frames - firstAt;
        if (since == 6) HudGameClickAt(l, point);
        if (since == 36) {
            afterDoubleClick = windowed();
            HudGameClickAt(l, point);
        }
        if (since == 60) {
            afterClick = windowed();
            HudGameClick(l, u"wnd_options\\btn_ok");
        }
        if (since > 60 && !continued && id == u"wnd_pause" && settled) {
            HudGameClick(l, u"wnd_pause\\btn_continue");
            continued = true;
        }
    };
    SetInputSource(&input);
    for (int i = 0; i < 1000 && !(continued && !WindowOpen(u"wnd_pause")); ++i) RunLoopTurn(*logic);
    SetInputSource(nullptr);
    EXPECT_TRUE(continued && !WindowOpen(u"wnd_pause")) << "the pause menu closed";
    EXPECT_EQ(opened, 1u) << "one dialog";
    EXPECT_EQ(afterDoubleClick, before) << "the second press changed the screen mode";
    EXPECT_NE(afterClick, before) << "a click on the row after the double-click time switches the mode";
}

}  // namespace
