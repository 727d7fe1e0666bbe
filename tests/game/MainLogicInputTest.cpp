// Closing, the full-screen command, activation, coordinates and the pause overlay.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <variant>

#include "game/MainLoop.h"
#include "platform/gfx/Command.h"
#include "gui/CGUIControl3.h"
#include "gui/CGUIWndHandler3.h"
#include "platform/gfx/Device.h"
#include "platform/os/Display.h"
#include "platform/os/MessageQueue.h"
#include "tests/game/GameTestSupport.h"

namespace {

using gametest::GameTest;

// Feeds window events to the application object on the null device: closing, activation, the
// full-screen command, lost devices and a modal loop. The outcome is read from its flags,
// settings, log, frame counter and the draws the device recorded. Tests with a table of cases
// start and quit a new application for each case, while the hooks and the per-user folder live on
// through the whole test, so what one case leaves there has to be reset by hand. The message queue
// and the virtual display outlive even the fixture, which is why it restores both.
class InputTest : public GameTest {
protected:
    // Leftover messages go first so that none reaches the next test. The display is put back last,
    // after the base class has quit the application that was running on it.
    void TearDown() override {
        plat::ClearMessageQueue();
        GameTest::TearDown();
        plat::SetVirtualDisplay(plat::VirtualDisplay{});
    }
    // An empty level is enough to count as play; no level file is read. Adopt takes over the new
    // object's reference, so the caller has nothing to release. The application must exist
    // already.
    void AddLevel() { logic->g_pLevel.Adopt(new KV3::CGLevel()); }
};

TEST_F(InputTest, CloseQuitsAtOnceWithoutALevelAndSavesFirstDuringPlay) {
    // The expected values follow two rules: a close quits unless a save is under way, and it saves
    // first when there is a level that is neither loading nor being saved.
    struct Case {
        const char* name;
        bool level;
        bool loading;
        bool saving;
        bool quits;
        int32_t saves;
    } cases[] = {
        {"no level", false, false, false, true, 0},
        {"no level, saving", false, false, true, false, 0},
        {"play", true, false, false, true, 1},
        {"play, saving", true, false, true, false, 0},
        {"a level loading", true, true, false, true, 0},
    };
    for (const Case& c : cases) {
        // Stops after StartupInit, so neither the activation nor the game start plays a part in
        // these cases.
        ASSERT_TRUE(Start(false));
        if (c.level) AddLevel();
        logic->g_bLoadingLevel = c.loading;
        logic->g_bSaving = c.saving;
        // The hooks are shared by all cases; without these resets the save made by "play" would be
        // counted again in the next case, and a pending quit would carry over.
        hooks.saves = 0;
        hooks.quitPending = false;
        logic->OnClose();
        EXPECT_EQ(logic->g_bExit, c.quits) << c.name;
        EXPECT_EQ(logic->g_bClosing, c.quits) << c.name;
        EXPECT_EQ(hooks.saves, c.saves) << c.name;
        logic->g_pLevel.Release();
        logic->Quit();
        logic.reset();
        // Messages a case has left queued must not reach the application of the next one.
        plat::ClearMessageQueue();
    }
    EXPECT_EQ(Count(Log(), "******************* WM_CLOSE *******************"), 1u);
}

// The save count is the witness: it stands at one after the first close and must not rise with the
// second.
TEST_F(InputTest, ASecondCloseDuringPlayIsIgnored) {
    ASSERT_TRUE(Start(false));
    AddLevel();
    logic->OnClose();
    ASSERT_EQ(hooks.saves, 1);
    logic->OnClose();
    EXPECT_EQ(hooks.saves, 1);
    EXPECT_TRUE(hooks.quitPending);
}

TEST_F(InputTest, FullScreenCommandSwitchesOnlyWhenNothingGuardsIt) {
    // Each case after "free" changes a single condition, so a failure names the guard that does
    // not hold.
    struct Case {
        const char* name;
        bool active;
        bool loading;
        bool saving;
        bool switching;
        bool blocked;
        bool switches;
    } cases[] = {
        {"free", true, false, false, false, false, true},
        {"inactive", false, false, false, false, false, false},
        {"loading", true, true, false, false, false, false},
        {"saving", true, false, true, false, false, false},
        {"switching", true, false, false, true, false, false},
        {"input blocked", true, false, false, false, true, false},
    };
    for (const Case& c : cases) {
        // The per-user folder is shared by the cases. Without this, the windowed mode stored by
        // "free" could be read by the next start, which is expected to be full screen.
        std::remove(user.Sub("settings.cfg").c_str());
        ASSERT_TRUE(Start());
        ASSERT_EQ(logic->g_pRenderer->GetSettings().blWindowed, 0) << "starts full screen";
        logic->OnActivate(c.active);
        logic->g_bLoadingLevel = c.loading;
        logic->g_bSaving = c.saving;
        logic->g_bSwitchingMode = c.switching;
        logic->g_bInputBlocked = c.blocked;
        logic->OnCommand(CMainLogic::kCmdToggleFullscreen);
        EXPECT_EQ(logic->g_pRenderer->GetSettings().blWindowed != 0, c.switches) << c.name;
        // The default of -1 shows that the key is absent: a refused command must leave the
        // settings unwritten, not store 0.
        EXPECT_EQ(logic->g_pSettings->GetInt(u"WindowedScreenMode", -1), c.switches ? 1 : -1) << c.name;
        // A completed switch has to clear the flag again, and a refused one has to leave it as the
        // case set it.
        EXPECT_EQ(logic->g_bSwitchingMode, c.switching) << c.name;
        logic->g_bInputBlocked = false;
        logic->Quit();
        logic.reset();
    }
}

TEST_F(InputTest, AltReturnIsTheFullScreenCommandButNotWhenHeld) {
    ASSERT_TRUE(Start());
    plat::Message key;
    key.kind = plat::MessageKind::KeyDown;
    key.key = plat::Key::Return;
    key.modifiers = plat::kModifierAlt;
    // The held key is tried first, while the game is still full screen. The same message without
    // the repeat mark then switches, which shows that the mark alone made the difference.
    key.repeat = true;
    plat::PostMessage(key);
    PumpMessages();
    EXPECT_EQ(logic->g_pRenderer->GetSettings().blWindowed, 0);
    key.repeat = false;
    plat::PostMessage(key);
    PumpMessages();
    EXPECT_EQ(logic->g_pRenderer->GetSettings().blWindowed, 1);
}

// Full screen on displays of five sizes shows the whole design (the GUI's
// units: the 1024 x 768 area from 0, the wide edges at -171 and 1195) in
// its own proportion, with bars where the display's proportion differs.
// A window size message leaves the GUI's screen rect alone, so a window
// centred in it (400 wide: from 312, middle 512) sits in the middle of the
// picture; the design's corners land at the picture's corners, and window
// pixels map back to the same design points.
TEST_F(InputTest, TheDesignFitsEveryDisplayAndPixelsMapBack) {
    // At 1024 x 768 the width limits the scale: 768 * 1024 / 1366 is about 575.7, shown as rows 96
    // to 671 with their middle at 383.5. At 2560 x 1080 the height limits it, and the picture
    // takes columns 319 to 2239 with their middle at 1279.
    struct Case {
        int32_t width, height;
        float left, top, right, bottom;  // the design's corners on the display
        float middleX, middleY;          // the middle of a centred window
    } cases[] = {
        {1024, 768, 0, 96, 1024, 671, 512, 383.5f},
        {1280, 720, 0, 0, 1280, 719, 640, 359.5f},
        {1366, 768, 0, 0, 1366, 768, 683, 384},
        {1920, 1080, 0, 0, 1920, 1079, 960, 539.5f},
        {2560, 1080, 319, 0, 2239, 1080, 1279, 540},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        plat::VirtualDisplay display;
        display.desktop = {c.width, c.height, 60, 32};
        display.workArea = {0, 0, c.width, c.height - 40};
        display.modes = {display.desktop};
        // Set before Start(), because the full-screen picture is fitted to the display found
        // there.
        plat::SetVirtualDisplay(display);
        ASSERT_TRUE(Start());
        logic->OnWindowSized();
        KV3::CGRect rect;
        logic->g_pGUIManager->CopyScreenRect(rect);
        EXPECT_EQ(rect.left, -171.0f);
        EXPECT_EQ(rect.top, 0.0f);
        EXPECT_EQ(rect.right, 1195.0f);
        EXPECT_EQ(rect.bottom, 768.0f);
        // With a rect 1366 wide this is -171 + (1366 - 400) * 0.5 = 312, and half the window's
        // width further on lies the middle, 512.
        const float windowLeft = rect.left + (rect.right - rect.left - 400.0f) * 0.5f;
        EXPECT_EQ(windowLeft, 312.0f);
        struct Point {
            float designX, designY, x, y;
        } points[] = {
            {-171, 0, c.left, c.top}, {1195, 768, c.right, c.bottom}, {windowLeft + 200.0f, 384, c.middleX, c.middleY}};
        // Two opposite corners and the middle fix both scale and offset. Each point is mapped both
        // ways, so the two conversions must also agree with each other, within half a unit.
        for (const Point& p : points) {
            const KV3::CGVector2 pixel = logic->DesignToWindow(p.designX, p.designY);
            EXPECT_NEAR(pixel.x, p.x, 0.5f) << p.designX;
            EXPECT_NEAR(pixel.y, p.y, 0.5f) << p.designY;
            const KV3::CGVector2 design = logic->WindowToDesign(p.x, p.y);
            EXPECT_NEAR(design.x, p.designX, 0.5f) << p.x;
            EXPECT_NEAR(design.y, p.designY, 0.5f) << p.y;
        }
        logic->Quit();
        logic.reset();
    }
}

// The colour of each draw's first vertex (position, then the colour word).
std::vector<uint32_t> DrawColours(const plat::gfx::Device& device) {
    std::vector<uint32_t> colours;
    for (const plat::gfx::Command& command : device.Record()) {
        const auto* draw = std::get_if<plat::gfx::cmd::Draw>(&command);
        // Other commands are passed over, as are draws with fewer than 16 bytes of vertices: 12
        // for the position and 4 for the colour.
        if (!draw || draw->vertices.size() < 16) continue;
        uint32_t colour = 0;
        // Copied rather than read through a cast pointer, since the vertex data is plain bytes.
        std::memcpy(&colour, draw->vertices.data() + 12, sizeof colour);
        colours.push_back(colour);
    }
    return colours;
}

TEST_F(InputTest, LosingTheWindowDrawsOneFrameWithThePauseShade) {
    ASSERT_TRUE(Start());
    plat::gfx::Device* device = logic->g_pRenderer->GetDevice();
    device->SetRecording(true);
    // Render() accounts for one frame and the loss of the window for the second, hence frames + 2
    // below. A repeated OnActivate(false) changes nothing and so adds none.
    const uint32_t frames = logic->g_pRenderer->GetFrameCounter();
    logic->Render();
    const std::vector<uint32_t> active = DrawColours(*device);
    EXPECT_EQ(std::count(active.begin(), active.end(), 0xB0000000u), 0);
    // Emptied so that the count of shade draws, black at alpha 0xB0, covers just the frame drawn
    // by the deactivation.
    device->ClearRecord();
    logic->OnActivate(false);
    EXPECT_EQ(logic->g_pRenderer->GetFrameCounter(), frames + 2);
    const std::vector<uint32_t> colours = DrawColours(*device);
    EXPECT_EQ(std::count(colours.begin(), colours.end(), 0xB0000000u), 1);
    logic->OnActivate(false);
    EXPECT_EQ(logic->g_pRenderer->GetFrameCounter(), frames + 2) << "no frame while it stays inactive";
}

TEST_F(InputTest, WhileInactiveTheLoopCountsTimeButNothingUpdates) {
    // Built by hand instead of through Start(), which would use the 0.02 s step of Options() and
    // activate the window.
    RunOptions options = Options();
    options.fixedFrameStep = 0.05;
    logic = std::make_unique<CMainLogic>(options);
    g_pMainLogic = logic.get();
    logic->SetHooks(&hooks);
    ASSERT_TRUE(logic->StartupInit(nullptr, window.get()));
    ASSERT_TRUE(logic->OnGameStart());
    // Messages queued during the start are handled here, before the test makes the window
    // inactive, and cannot change that later in the loop.
    PumpMessages();
    logic->OnActivate(false);
    const uint32_t frames = logic->g_pRenderer->GetFrameCounter();
    for (int i = 0; i < 100; ++i) RunLoopTurn(*logic);
    // 100 turns of 0.05 s make 5 s. The play time and the autosave countdown both move by that
    // much, although the state and the frame counter stand still.
    EXPECT_NEAR(logic->g_fTotalPlayTime, 5.0f, 0.01f);
    EXPECT_NEAR(logic->g_fAutosaveCountdown, 175.0f, 0.01f);
    EXPECT_EQ(logic->g_nState, 1);
    EXPECT_EQ(logic->g_pRenderer->GetFrameCounter(), frames);
    logic->OnActivate(true);
    for (int i = 0; i < 100; ++i) RunLoopTurn(*logic);
    // Exactly one frame for each of the 100 turns; becoming active draws none of its own.
    EXPECT_EQ(logic->g_pRenderer->GetFrameCounter(), frames + 100);
    EXPECT_NE(logic->g_nState, 1);
}

}  // namespace

namespace {

using gametest::GameTest;

TEST_F(GameTest, ARendererThatCannotBeMadeEndsTheStart) {
    logic = std::make_unique<CMainLogic>(Options());
    g_pMainLogic = logic.get();
    // Without a window no renderer can be made. The renderer pointer stays empty, and the
    // fixture's TearDown then leaves out Quit().
    EXPECT_FALSE(logic->StartupInit(nullptr, nullptr));
    EXPECT_FALSE(logic->g_pRenderer);
    EXPECT_NE(Log().find("GERender_CreateGERenderer() failed!"), std::string::npos);
    // The player is told what failed and where the log says why.
    EXPECT_EQ(logic->ExitCode(), CMainLogic::kExitStartFailed);
    const std::string told = plat::Utf16ToUtf8(logic->StartFailure());
    EXPECT_NE(told.find("OpenGL"), std::string::npos) << told;
    EXPECT_NE(told.find("\"Harrowmere.log\" in " + user.Path()), std::string::npos) << told;
}

TEST_F(GameTest, AfterADeviceLossTheLogoIsDrawnAgain) {
    ASSERT_TRUE(Start());
    KV3::CGERenderer* renderer = logic->g_pRenderer.Peek();
    // A wait that returns at once and a clock that stays at 0 keep real time out of the recovery.
    renderer->SetTimeHooks({[](uint32_t) {}, [] { return 0u; }});
    plat::gfx::Device* device = renderer->GetDevice();
    device->SetRecording(true);
    logic->Render();
    const size_t drawsBefore = DrawColours(*device).size();
    // With no draws before the loss, the comparison of the two counts further down would hold even
    // for an empty picture.
    ASSERT_GT(drawsBefore, 0u);
    device->SimulateStatus(plat::gfx::Result::DeviceLost);
    // The device reports itself lost, then ready for a reset. The first Render() takes the
    // renderer through this, and its draws are cleared away so that the second one is compared
    // alone.
    device->ScheduleStatus({plat::gfx::Result::DeviceLost, plat::gfx::Result::DeviceNotReset});
    logic->Render();
    device->ClearRecord();
    logic->Render();
    EXPECT_EQ(DrawColours(*device).size(), drawsBefore);
    const std::string log = Log();
    const size_t freed = log.find("CMainLogic::OnFreeResources() ended;");
    ASSERT_NE(freed, std::string::npos);
    // The search begins at the line about freeing, so the resources must have been recreated after
    // they were freed.
    EXPECT_NE(log.find("CMainLogic::OnRecreateResources() ended;", freed), std::string::npos);
}

// Stands in for a player who closes the screen: on its 30th frame it sets the handler's open count
// to 0, which ends the modal loop. It keeps a reference, so the handler must outlive it.
class ModalSource : public IInputSource {
public:
    explicit ModalSource(KV3::CGUIWndHandler3& handler) : m_handler(handler) {}
    void OnFrame(CMainLogic&) override {
        if (++frames == 30) m_handler.m_nOpenCount = 0;
    }
    int frames = 0;

private:
    KV3::CGUIWndHandler3& m_handler;
};

TEST_F(GameTest, AModalLoopKeepsTheGameRunningUntilTheScreenCloses) {
    ASSERT_TRUE(Start());
    KV3::CGUIWndHandler3 handler;
    handler.m_nOpenCount = 1;
    ModalSource source(handler);
    SetInputSource(&source);
    const float playTime = logic->g_fTotalPlayTime;
    EXPECT_EQ(logic->RunModalLoop(&handler), 0);
    // The source is a local object, so it is unregistered before the test returns and its address
    // becomes invalid.
    SetInputSource(nullptr);
    // Exactly 30 means that the loop stopped right after the frame that closed the screen.
    EXPECT_EQ(source.frames, 30);
    // 30 frames of 0.02 s are 0.6 s, which is short of the 0.83 s fade, so the game must have run
    // on without leaving its first state.
    EXPECT_NEAR(logic->g_fTotalPlayTime - playTime, 30 * 0.02f, 0.1f);
    EXPECT_EQ(logic->g_nState, kStateLogo1FadeIn) << "the first logo fades in for 0.83 s";
}

}  // namespace
