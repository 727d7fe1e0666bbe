/*
 * Starts a renderer on a virtual display with chosen driver options and a fake callback, then
 * checks what initialization settled on: mode, window placement, game size, formats, viewport and
 * log text. The tests change the display, options or callback before Create(), because those
 * choices are made while the renderer initializes and are then read back through its getters, the
 * window and the device. Failure paths are told apart by counting exact log lines. The later tests
 * cover what follows a successful start: viewport changes, the counted system font, folder changes
 * and clean-up. The last one checks the static format tables and needs no renderer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <variant>
#include <vector>

#include "platform/os/MessageQueue.h"
#include "render/CGERenderer.h"
#include "tests/render/RendererTestSupport.h"

namespace KV3 {
namespace {

using kv3test::RendererTest;
using plat::gfx::Format;
using plat::gfx::Result;

// Adds nothing to the shared fixture; the separate type gives these tests their own suite name,
// which a test filter can select.
class RendererInitTest : public RendererTest {};

// One object is initialized three times with a bad argument, and after these failures it must hold
// neither a driver nor a callback, so a refused call leaves nothing half set.
TEST_F(RendererInitTest, NullCallbackOrNonWindowFailsWithoutMakingTheDriver) {
    CGERenderer* made = new CGERenderer();
    made->SetDriverOptions(options);
    EXPECT_EQ(made->Initialize(nullptr, nullptr, window.get()), Result::InvalidArg);
    EXPECT_EQ(made->GetDriver(), nullptr);
    EXPECT_EQ(made->Initialize(callback.get(), nullptr, nullptr), Result::InvalidArg);
    // Creating and destroying a window yields a pointer that is not null but no longer names a
    // live window. Initialize must refuse it with the same result as a null window.
    auto gone = plat::Window::Create({u"gone", 100, 100, plat::kStyleOverlappedWindow, nullptr});
    plat::Window* stale = gone.get();
    gone.reset();
    EXPECT_EQ(made->Initialize(callback.get(), nullptr, stale), Result::InvalidArg);
    EXPECT_EQ(made->GetDriver(), nullptr);
    EXPECT_EQ(made->GetCallback(), nullptr);
    made->Release();

    const std::string text = log.Text();
    EXPECT_EQ(kv3test::CountOf(text, "CGERenderer::Initialize() ->> pointer to IGERenderCallback is NULL...\n\r\n"),
              1);
    // Two, because the null window and the destroyed one end in the same message. The null
    // callback is reported by the other line and does not reach this one.
    EXPECT_EQ(kv3test::CountOf(text, "CGERenderer::Initialize() ->> IsWindow(h_wnd) returned false...\n\r\n"), 2);
    EXPECT_EQ(callback->deviceInits, 0);

    // The factory reports failure as a null pointer instead of a result code. It is called after
    // the log text was copied, so whatever it logs cannot disturb the counts above.
    EXPECT_EQ(GERender_CreateGERenderer(nullptr, nullptr, window.get(), options), nullptr);
}

// Checks the settings as the callback is handed them, before it has changed any. A callback that
// leaves a field alone gets the value listed here, so changing a default changes the behaviour of
// such callbacks.
TEST_F(RendererInitTest, CallbackReceivesTheRendererDefaults) {
    ASSERT_TRUE(Create());
    const CGERDeviceSettings& d = callback->defaultsSeen;
    EXPECT_EQ(d.dwWindowStyle, plat::kStyleOverlappedWindow);
    EXPECT_EQ(d.dwFullScreenWindowStyle, 0x90080000u);
    EXPECT_EQ(d.nWindowedWidth, 960);
    EXPECT_EQ(d.nWindowedHeight, 540);
    EXPECT_EQ(d.nFullScreenWidth, 1920);
    EXPECT_EQ(d.nFullScreenHeight, 1080);
    EXPECT_EQ(d.blFitGameSize, 0);
    EXPECT_EQ(d.n4x3Width, 0);
    EXPECT_EQ(d.n4x3Height, 0);
    EXPECT_EQ(d.nDesignWidth, 0);
    EXPECT_EQ(d.nDesignHeight, 0);
    // The game size is still zero at this point because it is computed later; with the fixture's
    // callback it ends up as 1366 x 768, as the next test shows.
    EXPECT_EQ(d.nGameWidth, 0);
    EXPECT_EQ(d.nGameHeight, 0);
    EXPECT_EQ(d.BackBufferFormat, Format::A8R8G8B8);
    EXPECT_EQ(d.DepthStencilFormat, Format::D32);
    // Unknown and pool 0 are what the callback sees, but after initialization the renderer's
    // getters answer A8R8G8B8 and pool 1.
    EXPECT_EQ(d.DefaultTextureFormat, Format::Unknown);
    EXPECT_EQ(d.nDefaultTexturePool, 0);
    EXPECT_EQ(d.nBufferCount, 2);
    EXPECT_EQ(d.blWindowed, 1);
    EXPECT_EQ(d.blWideScreenCorrection, 1);
    EXPECT_EQ(d.blWideDisplay, 0);
    EXPECT_EQ(d.blCustomCursor, 0);
    EXPECT_EQ(d.nAdapter, 0u);
    EXPECT_EQ(d.dwMinVertexShaderVersion, 0xFFFE0101u);
}

// Follows the sizes outwards from the game: 1366 x 768 is the client area, the frame adds 16 to
// the width and 39 to the height, and the resulting outer size is what gets placed in the work
// area.
TEST_F(RendererInitTest, WindowedGameIsCentredInTheWorkAreaAtTheDesignSize) {
    ASSERT_TRUE(Create());
    const CGERDeviceSettings& s = renderer->GetSettings();
    EXPECT_EQ(s.nGameWidth, 1366);
    EXPECT_EQ(s.nGameHeight, 768);
    EXPECT_EQ(renderer->GetDefaultTextureFormat(), Format::A8R8G8B8);
    EXPECT_EQ(renderer->GetDefaultTexturePool(), 1);
    // The desktop size is the work area, 1040 high, and not the display mode, which the log below
    // gives as 1920 x 1080.
    EXPECT_EQ(renderer->GetDesktopSize(), (CGERSize{1920, 1040}));
    EXPECT_EQ(renderer->GetClientSize(), (CGERSize{1366, 768}));
    // The virtual window manager's frame: 8 left and right, 31 on top, 8 below.
    EXPECT_EQ(renderer->GetWindowSize(), (CGERSize{1382, 807}));
    // Centred across, but above the middle vertically: left is (1920 - 1382) / 2 = 269 and top is
    // (1040 - 807) * 2 / 5 = 93, with the fraction dropped.
    EXPECT_EQ(window->OuterRect(), (plat::ScreenRect{269, 93, 269 + 1382, 93 + 807}));
    EXPECT_EQ(window->ClientWidth(), 1366);
    EXPECT_EQ(window->ClientHeight(), 768);
    EXPECT_TRUE(window->Style() & plat::kStyleVisible);
    EXPECT_EQ(renderer->GetPresentParameters().backBufferWidth, 1366u);
    // The default settings name A8R8G8B8, yet the back buffer is made without the alpha channel.
    EXPECT_EQ(renderer->GetPresentParameters().backBufferFormat, Format::X8R8G8B8);
    EXPECT_EQ(renderer->GetPresentParameters().autoDepthStencilFormat, Format::D32);
    EXPECT_EQ(renderer->GetPresentParameters().swapEffect, plat::gfx::SwapEffect::Discard);
    EXPECT_EQ(renderer->GetViewport(), (CGERViewport{0, 0, 1366, 768, 0.0f, 1.0f}));
    EXPECT_EQ(renderer->GetViewportWidth(), 1366.0f);
    EXPECT_EQ(renderer->GetDevice()->GetBehaviour(), plat::gfx::kCreateHardwareVertexProcessing);
    EXPECT_EQ(callback->deviceInits, 1);

    const std::string text = log.Text();
    // These lines are compared byte for byte, including their spelling and the two kinds of line
    // ending, so a change to the renderer's wording has to be made here as well. Each must appear
    // exactly once, which also catches a step that runs twice.
    for (const char* line : {
             "CGERenderer::InitializeWindowedMode() ->> BackBufferFormat = D3DFMT_X8R8G8B8\r\n",
             "CGERenderer::InitializeWindowedMode() ->> AutoDepthStencilFormat = D3DFMT_D32\r\n",
             "CGERenderer::InitializeWindowedMode() ->> d3d_display_mode = 1920 x 1080 @ 60Hz\r\n",
             "CGERenderer::InitializeWindowedMode() ->> Successful...\r\n",
             "**********CGERenderer::InitializeFinalTasks() ->> DX Driver level = 900**********\r\n",
             "CGERenderer::InitializeFinalTasks() ended sucessfully...\n\r\n",
             "CGERenderer::Initialize() m_sDesktopSize = {1920, 1040}\r\n",
             "CGERenderer::Initialize() m_sWindowSize = {1382, 807}\r\n",
             "CGERenderer::Initialize() m_sClientSize = {1366, 768}\r\n",
             "CGERenderer::Initialize() m_gerViewport = {1366, 768}\n\r\n",
             "CGERenderer::Initialize() ->> Successful...\n\r\n",
             "\tAdapterID = 0\r\n",
             "\tMaxSimultaneousTextures = 8\r\n",
         }) {
        EXPECT_EQ(kv3test::CountOf(text, line), 1) << line;
    }
    // The two endings cannot match the same line: in the first the last dash is followed directly
    // by a carriage return, in the second by a line feed. Together the counts require one ruler of
    // each kind.
    EXPECT_EQ(kv3test::CountOf(text, std::string(64, '-') + "\r\n"), 1);
    EXPECT_EQ(kv3test::CountOf(text, std::string(64, '-') + "\n\r\n"), 1);
}

// The height stays 768 and the width varies. For a window it is the work-area width capped at
// 1366, provided that is above 1024. For full screen it follows the screen's aspect: 1920 x 1080
// gives 768 * 1920 / 1080 = 1365.33, cut to 1365.
TEST_F(RendererInitTest, ComputeGameSizeFollowsTheScreenAspect) {
    ASSERT_TRUE(Create());
    const struct {
        int32_t w, h;
        bool fitWindow;
        int32_t width;
    } cases[] = {
        {1920, 1040, true, 1366},   // a window wide enough for the design
        {1366, 728, true, 1366},    //
        {1200, 700, true, 1200},    // narrower: the work-area width
        {1025, 700, true, 1025},    //
        {1024, 700, true, 1366},    // not wider than the 4:3 area: the design width stays
        {1920, 1080, false, 1365},  // 16:9 full screen
        {1280, 720, false, 1280},   // 16:9 narrower than the design
        {1024, 768, false, 1024},   // 4:3
        {1280, 1024, false, 1024},  // 5:4: below the 4:3 width
        {2560, 1080, false, 1820},  // wider than the design
        {600, 800, false, 1366},    // portrait: the design width
        {1024, 0, false, 1366},     // no height: no aspect
    };
    // The full-screen rows also show the limits. 1280 x 720 would give 1365 but is held to the
    // screen's 1280; 1280 x 1024 would give 960 but is raised to 1024; 2560 x 1080 gives 1820 and
    // is not capped at the design width. The portrait and zero-height rows fall back to 1366.
    for (const auto& c : cases) {
        renderer->ComputeGameSize(c.w, c.h, c.fitWindow);
        EXPECT_EQ(renderer->GetSettings().nGameWidth, c.width) << c.w << " x " << c.h;
        EXPECT_EQ(renderer->GetSettings().nGameHeight, 768);
    }
    // A callback that supplies its own size overrides both dimensions, so even the height leaves
    // 768. The same 1920 x 1080 call gave 1365 x 768 in the table.
    callback->customGameSize = true;
    callback->customWidth = 800;
    callback->customHeight = 600;
    renderer->ComputeGameSize(1920, 1080, false);
    EXPECT_EQ(renderer->GetSettings().nGameWidth, 800);
    EXPECT_EQ(renderer->GetSettings().nGameHeight, 600);
}

TEST_F(RendererInitTest, NarrowWorkAreaGivesANarrowerWindow) {
    // The work area starts 40 below the top of the display, which makes the test notice if that
    // offset is left out of the window's position.
    SetDisplay(1280, 1024, plat::ScreenRect{0, 40, 1280, 1024});
    ASSERT_TRUE(Create());
    EXPECT_EQ(renderer->GetSettings().blWindowed, 1);
    EXPECT_EQ(renderer->GetClientSize(), (CGERSize{1280, 768}));
    // x = (1280 - 1296) >> 1, y = 40 + (984 - 807) * 2 / 5.
    EXPECT_EQ(window->OuterRect().left, -8);
    // The 177 spare rows give 177 * 2 / 5 = 70 after truncation, added to the work area's top. The
    // outer width of 1296 is larger than the 1280 available, so the frame hangs over by 8 on both
    // sides while the client area fills the width exactly.
    EXPECT_EQ(window->OuterRect().top, 40 + 70);
}

// The test never asks for full screen; the 1024 x 768 display alone turns blWindowed off. With
// correction on, the viewport still covers the whole screen, because the game and the display have
// the same 4:3 aspect and no bars are needed.
TEST_F(RendererInitTest, DesktopOfFourByThreeForcesFullScreen) {
    SetDisplay(1024, 768, plat::ScreenRect{0, 0, 1024, 738});
    callback->wideScreenCorrection = true;
    ASSERT_TRUE(Create());
    EXPECT_EQ(renderer->GetSettings().blWindowed, 0);
    EXPECT_TRUE(window->IsFullscreen());
    EXPECT_EQ(renderer->GetClientSize(), (CGERSize{1024, 768}));
    EXPECT_EQ(renderer->GetWindowSize(), (CGERSize{1024, 768}));
    EXPECT_EQ(renderer->GetViewport(), (CGERViewport{0, 0, 1024, 768, 0.0f, 1.0f}));
    // Full screen flips its buffers, whereas the windowed start uses Discard.
    EXPECT_EQ(renderer->GetPresentParameters().swapEffect, plat::gfx::SwapEffect::Flip);
    EXPECT_EQ(window->Style(), 0x90080000u | plat::kStyleVisible);
}

// The viewport keeps the aspect of the computed game size. On 1280 x 1024 the game is 1024 x 768,
// so the height becomes 1280 * 3 / 4 = 960 and the remaining 64 rows are split into two bars of
// 32. With correction off the picture is stretched over the whole screen.
TEST_F(RendererInitTest, WideScreenCorrectionLetterboxesAndPillarboxes) {
    const struct {
        int32_t w, h;
        bool correction;
        CGERViewport viewport;
    } cases[] = {
        {1280, 1024, true, {0, 32, 1280, 960, 0.0f, 1.0f}},
        {1280, 1024, false, {0, 0, 1280, 1024, 0.0f, 1.0f}},
        {1920, 1080, true, {0, 0, 1919, 1080, 0.0f, 1.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.w);
        // The display has to be in place before Create(), which reads it to choose the mode and
        // the viewport.
        SetDisplay(c.w, c.h, plat::ScreenRect{0, 0, c.w, c.h});
        callback->windowedSetting = false;
        callback->wideScreenCorrection = c.correction;
        ASSERT_TRUE(Create());
        EXPECT_EQ(renderer->GetViewport(), c.viewport);
        // The device is asked too, so that a viewport kept by the renderer but not passed on would
        // be noticed.
        EXPECT_EQ(Device().State().viewport.y, static_cast<uint32_t>(c.viewport.Y));
        EXPECT_EQ(Device().State().viewport.height, static_cast<uint32_t>(c.viewport.Height));
        renderer.reset();
    }
    const std::string text = log.Text();
    EXPECT_EQ(kv3test::CountOf(text, "CGERenderer::SetWideScreenCorrection() d3d_system_display_mode = {1280, 1024}"),
              2);
    // 1280 / 1024 is 1.25 and 1024 / 768 is 1.333333. Two cases use this display but the aspects
    // are logged once.
    EXPECT_EQ(kv3test::CountOf(text, "CGERenderer::SetWideScreenCorrection() f_sys_aspect = 1.250000\r\n"), 1);
    EXPECT_EQ(kv3test::CountOf(text, "CGERenderer::SetWideScreenCorrection() f_cur_aspect = 1.333333\r\n"), 1);
}

// Two starts share one log. The first asks for the default 1920 x 1080, which the display offers;
// the second asks for a size it does not offer and must still succeed.
TEST_F(RendererInitTest, FullScreenSizeWithoutAModeFallsBackToTheDesktopMode) {
    callback->windowedSetting = false;
    ASSERT_TRUE(Create());
    // The desktop's mode is found, in the desktop's format when the
    // back-buffer format has no modes.
    EXPECT_EQ(kv3test::CountOf(log.Text(), "Cant find display mode"), 0);
    EXPECT_EQ(renderer->GetPresentParameters().backBufferWidth, 1920u);
    EXPECT_EQ(renderer->GetPresentParameters().backBufferFormat, Format::X8R8G8B8);
    renderer.reset();

    // The base version runs first and the size is changed afterwards, so the base cannot overwrite
    // it.
    struct WantsOddMode : kv3test::FakeRenderCallback {
        void GetDeviceSettings(CGERenderer* r, CGERDeviceSettings* s) override {
            FakeRenderCallback::GetDeviceSettings(r, s);
            s->nFullScreenWidth = 1600;
            s->nFullScreenHeight = 900;
        }
    };
    WantsOddMode odd;
    odd.windowedSetting = false;
    renderer.reset(GERender_CreateGERenderer(&odd, nullptr, window.get(), options));
    ASSERT_TRUE(renderer);
    EXPECT_EQ(kv3test::CountOf(log.Text(),
                               "CGERenderer::InitializeFullScreenMode() ->> Cant find display mode -> use desktop "
                               "mode\r\n"),
              1);
    // The fallback fills the screen at 1920 x 1080, while the client size reports the game's 1365
    // x 768 and not the window's.
    EXPECT_EQ(renderer->GetWindowSize(), (CGERSize{1920, 1080}));
    EXPECT_EQ(renderer->GetClientSize(), (CGERSize{1365, 768}));
    EXPECT_TRUE(window->IsFullscreen());
}

// A window not shown yet is first shown in the mode the renderer gives it:
// full screen at the display's size, or as a window already at its place;
// never first at the size and place it was made with. A full-screen start
// then presents black frames before anything is drawn.
TEST_F(RendererInitTest, AHiddenWindowIsFirstShownInItsMode) {
    struct Case {
        const char* what;
        bool windowed;
        int32_t width, height;
    };
    for (const Case& c : {Case{"full screen", false, 1920, 1080}, Case{"windowed", true, 1366, 768}}) {
        SCOPED_TRACE(c.what);
        // The renderer goes before the window it draws to is replaced. The new window is 640 x
        // 480, a size neither case expects, so showing it too early would be seen in the Show
        // message.
        renderer.reset();
        window = plat::Window::Create({u"Renderer test", 640, 480, plat::kStyleOverlappedWindow, nullptr});
        ASSERT_TRUE(window);
        // Drops the messages of earlier steps, leaving those caused by Create() to be examined.
        plat::ClearMessageQueue();
        callback->windowedSetting = c.windowed;
        ASSERT_TRUE(Create());
        EXPECT_TRUE(window->Style() & plat::kStyleVisible);
        EXPECT_EQ(window->IsFullscreen(), !c.windowed);
        // The messages of the window's placing and showing, in order: the
        // window shows once, after its last move.
        std::vector<plat::Message> messages;
        // Peeking takes a message off the queue, which is what ends this loop; the order of
        // arrival is kept in the vector for the checks below.
        for (plat::Message message; plat::PeekMessage(&message);) messages.push_back(message);
        const auto show = std::find_if(messages.begin(), messages.end(),
                                       [](const plat::Message& m) { return m.kind == plat::MessageKind::Show; });
        ASSERT_NE(show, messages.end());
        // A Show message carries the window's size in x and y, so these two lines tell at which
        // size it first appeared.
        EXPECT_EQ(show->x, c.width);
        EXPECT_EQ(show->y, c.height);
        // Counting starts at the Show message: moves before it are expected, a move after it would
        // be visible to the player.
        EXPECT_EQ(std::count_if(show, messages.end(),
                                [](const plat::Message& m) { return m.kind == plat::MessageKind::Move; }),
                  0);
        if (c.windowed) continue;
        // Nothing is drawn before the first presented frame, and the
        // frames before it are cleared to black.
        bool cleared = false;
        // Walks the device's recorded commands in order and stops at the first Present, so later
        // drawing does not matter.
        for (const plat::gfx::Command& command : renderer->GetDevice()->Record()) {
            if (std::holds_alternative<plat::gfx::cmd::Present>(command)) break;
            EXPECT_FALSE(std::holds_alternative<plat::gfx::cmd::Draw>(command));
            if (const auto* clear = std::get_if<plat::gfx::cmd::Clear>(&command)) {
                // The mask drops the top byte, alpha; only red, green and blue have to be zero.
                EXPECT_EQ(clear->color & 0x00FFFFFFu, 0u);
                cleared = true;
            }
        }
        // Without this an empty record, or one that presents without clearing, would pass the loop
        // unnoticed.
        EXPECT_TRUE(cleared);
    }
}

TEST_F(RendererInitTest, DeviceThatCannotBeMadeFailsInitialize) {
    // A desktop mode the display cannot switch to makes full screen impossible.
    plat::VirtualDisplay display;
    // The desktop is 1600 x 900 while the single mode on offer is 1024 x 768, so the fallback to
    // the desktop's mode finds nothing the device can be created in.
    display.desktop = {1600, 900, 60, 32};
    display.workArea = {0, 0, 1600, 900};
    display.modes = {{1024, 768, 60, 32}};
    plat::SetVirtualDisplay(display);
    callback->windowedSetting = false;
    EXPECT_EQ(Create(), nullptr);
    const std::string text = log.Text();
    // Both attempts must be logged once: the first with the preferred vertex processing, the
    // second with software processing. Only when the second fails too does Initialize give up,
    // before the callback hears of a device.
    EXPECT_EQ(kv3test::CountOf(text, "CGERenderer::InitializeFullScreenMode() ->> CreateDevice(HWVP or SWVP) failed: "
                                     "hr = D3DERR_INVALIDCALL\r\n"),
              1);
    EXPECT_EQ(kv3test::CountOf(text, "CGERenderer::InitializeFullScreenMode() ->> CreateDevice(SWVP) failed: hr = "
                                     "D3DERR_INVALIDCALL\r\n"),
              1);
    EXPECT_EQ(kv3test::CountOf(text, "CGERenderer::Initialize() ->> failed...\n\r\n"), 1);
    EXPECT_EQ(callback->deviceInits, 0);
}

// There are two ways to end up with software processing: trying hardware and failing, or reading
// the capabilities and not trying.
TEST_F(RendererInitTest, HardwareProcessingFallsBackToSoftwareOnce) {
    options.hardwareVertexProcessing = false;
    ASSERT_TRUE(Create());
    EXPECT_EQ(renderer->GetDevice()->GetBehaviour(), plat::gfx::kCreateSoftwareVertexProcessing);
    EXPECT_EQ(kv3test::CountOf(log.Text(), "CreateDevice(HWVP or SWVP) failed"), 1);
    renderer.reset();

    // Capabilities below the wanted shader version ask for software
    // processing at once: no failed attempt.
    options.hardwareVertexProcessing = true;
    options.vertexShaderVersion = plat::gfx::VertexShaderVersion(1, 1);
    ASSERT_TRUE(Create());
    EXPECT_EQ(renderer->GetDevice()->GetBehaviour(), plat::gfx::kCreateSoftwareVertexProcessing);
    // The log still holds the first renderer's failure, so an unchanged count of 1 means the
    // second start added none.
    EXPECT_EQ(kv3test::CountOf(log.Text(), "CreateDevice(HWVP or SWVP) failed"), 1);
}

TEST_F(RendererInitTest, DepthFormatFallsBackThroughThePreferenceList) {
    // D16 stands first in the driver's list, but the choice of D24S8 shows that the renderer's own
    // order of preference decides.
    options.depthFormats = {Format::D16, Format::D24S8};
    ASSERT_TRUE(Create());
    // D32 and D24X8 are missing: the next of the 32-bit list.
    EXPECT_EQ(renderer->GetPresentParameters().autoDepthStencilFormat, Format::D24S8);
    renderer.reset();

    // Asks for a 16-bit depth format the driver lacks. The search stays among the 16-bit formats
    // and settles on D16, although D24S8 is on offer as well.
    struct Wants16 : kv3test::FakeRenderCallback {
        void GetDeviceSettings(CGERenderer* r, CGERDeviceSettings* s) override {
            FakeRenderCallback::GetDeviceSettings(r, s);
            s->DepthStencilFormat = Format::D15S1;
        }
    };
    Wants16 sixteen;
    renderer.reset(GERender_CreateGERenderer(&sixteen, nullptr, window.get(), options));
    ASSERT_TRUE(renderer);
    EXPECT_EQ(renderer->GetPresentParameters().autoDepthStencilFormat, Format::D16);
}

// A viewport can be refused at three points: no device, a size or position the renderer rejects
// itself, and a rectangle the device rejects. In all three the call returns false.
TEST_F(RendererInitTest, ViewportRejectsBadSizesAndNeedsADevice) {
    CGERenderer bare;
    EXPECT_FALSE(bare.SetViewport({0, 0, 100, 100, 0.0f, 1.0f}));
    ASSERT_TRUE(Create());
    for (const CGERViewport& bad : {CGERViewport{0, 0, 0, 100, 0.0f, 1.0f}, CGERViewport{0, 0, 100, -5, 0.0f, 1.0f},
                                    CGERViewport{-1, 0, 100, 100, 0.0f, 1.0f}}) {
        EXPECT_FALSE(renderer->SetViewport(bad));
    }
    // Larger than the back buffer: the device refuses it.
    EXPECT_FALSE(renderer->SetViewport({0, 0, 5000, 100, 0.0f, 1.0f}));
    // A refusal by the device must not change the stored viewport, or the renderer and the device
    // would disagree from then on.
    EXPECT_EQ(renderer->GetViewport(), (CGERViewport{0, 0, 1366, 768, 0.0f, 1.0f}));

    EXPECT_TRUE(renderer->SetViewport({10, 20, 300, 200, 0.0f, 1.0f}));
    EXPECT_EQ(renderer->GetViewportWidth(), 300.0f);
    EXPECT_EQ(renderer->GetViewportHeight(), 200.0f);
    EXPECT_EQ(Device().State().viewport, (plat::gfx::Viewport{10, 20, 300, 200, 0.0f, 1.0f}));
    // The accepted rectangle has to agree in the cached value, the device's state and the value
    // read back.
    EXPECT_EQ(renderer->ReadViewport(), (CGERViewport{10, 20, 300, 200, 0.0f, 1.0f}));

    const std::string text = log.Text();
    EXPECT_EQ(kv3test::CountOf(text, "CGERenderer::SetViewport() ->> failed: no device\r\n"), 1);
    EXPECT_EQ(kv3test::CountOf(text, "CGERenderer::SetViewport() ->> failed: viewport = {0, 0, 100, -5}\r\n"), 1);
    // One device error for four refused rectangles: the zero, negative and off-screen ones were
    // stopped before they reached the device.
    EXPECT_EQ(kv3test::CountOf(text, "CGERenderer::SetViewport() ->> hr = D3DERR_INVALIDCALL\r\n"), 1);
    EXPECT_FALSE(renderer->GetDeviceSettings(nullptr));
}

// Attaches clients, a font and a pushed matrix first, so that the empty state afterwards is the
// work of CleanUp() and not just how the renderer started.
TEST_F(RendererInitTest, CleanUpReleasesEverythingAndRestoresTheTextureDefaults) {
    ASSERT_TRUE(Create());
    renderer->SetTextureManager(std::make_unique<kv3test::NotingTextureManager>(&events));
    renderer->SetEffectCache(std::make_unique<kv3test::FakeResourceCache>("effects", &events));
    auto* font = new kv3test::FakeSystemFont(&events);
    EXPECT_TRUE(renderer->SetSystemFont(font));
    // One reference belongs to the test and one to the renderer; clean-up must give back the
    // renderer's and leave the test's.
    EXPECT_EQ(font->GetRefCount(), 2);
    renderer->PushProjMatrix();
    events.clear();

    renderer->CleanUp();
    // The order matters to the comparison: the texture manager is cleaned up before the effect
    // cache.
    EXPECT_EQ(events, (kv3test::EventLog{"texture clean up", "effects clean up"}));
    EXPECT_EQ(font->GetRefCount(), 1);
    EXPECT_EQ(renderer->GetDevice(), nullptr);
    EXPECT_EQ(renderer->GetDriver(), nullptr);
    EXPECT_EQ(renderer->GetWindow(), nullptr);
    EXPECT_EQ(renderer->GetDynamicVB(0), nullptr);
    EXPECT_EQ(renderer->GetSettings(), CGERDeviceSettings{});
    EXPECT_EQ(renderer->GetClientSize(), CGERSize{});
    EXPECT_EQ(renderer->GetPixelShaderVersion(), 0u);
    EXPECT_EQ(renderer->GetProjStack().GetDepth(), 0);
    // These two return to usable defaults, not to zero as the settings do.
    EXPECT_EQ(renderer->GetDefaultTextureFormat(), Format::A8R8G8B8);
    EXPECT_EQ(renderer->GetDefaultTexturePool(), 1);
    // With the device gone, presenting and switching mode report failure by returning false.
    EXPECT_FALSE(renderer->Present(false, false));
    EXPECT_FALSE(renderer->SwitchToFullscreen());
    font->Release();
}

// Setting the same font twice leaves the count at 2, not 3, and a replaced font loses the
// renderer's reference.
TEST_F(RendererInitTest, SystemFontIsCountedAndNullIsRefused) {
    ASSERT_TRUE(Create());
    auto* first = new kv3test::FakeSystemFont(&events);
    auto* second = new kv3test::FakeSystemFont(&events);
    EXPECT_TRUE(renderer->SetSystemFont(first));
    EXPECT_TRUE(renderer->SetSystemFont(first));
    EXPECT_EQ(first->GetRefCount(), 2);
    EXPECT_TRUE(renderer->SetSystemFont(second));
    EXPECT_EQ(first->GetRefCount(), 1);
    EXPECT_EQ(second->GetRefCount(), 2);
    // The counter goes back to "000", placed by the font's metrics.
    EXPECT_EQ(std::u16string(renderer->GetFpsText()), u"000");
    // The text sits in the lower right corner with a margin of 2: the font's 27 by 20 pixels give
    // 1366 - 27 - 2 = 1337 and 768 - 20 - 2 = 746.
    EXPECT_EQ(renderer->GetFpsTextPos().x, 1366.0f - 27.0f - 2.0f);
    EXPECT_EQ(renderer->GetFpsTextPos().y, 768.0f - 20.0f - 2.0f);
    // Null returns false, yet it still takes the current font away: the count of the second one
    // drops to 1.
    EXPECT_FALSE(renderer->SetSystemFont(nullptr));
    EXPECT_EQ(second->GetRefCount(), 1);
    first->Release();
    second->Release();
}

TEST_F(RendererInitTest, FolderChangesGoToTheCallback) {
    ASSERT_TRUE(Create());
    events.clear();
    renderer->ChangeToShaderFolder();
    renderer->ChangeToDataFolder();
    // The shader folder request carries the current mode, here windowed; the data folder request
    // does not.
    EXPECT_EQ(events, (kv3test::EventLog{"shader folder windowed", "data folder"}));
    CGERenderer bare;
    bare.ChangeToShaderFolder();
    bare.ChangeToDataFolder();
    // A renderer without a callback ignores both calls, so the log keeps its two entries.
    EXPECT_EQ(events.size(), 2u);
}

// The keys are Direct3D format numbers. Name and bit count are looked up separately, so 36 has no
// name but reports 64 bits, while the compressed DXT formats have a name and report 0.
TEST(RendererFormatTest, NamesAndBitsOfFormats) {
    const struct {
        uint32_t format;
        const char16_t* name;
        int32_t bits;
    } cases[] = {
        {20, u"D3DFMT_R8G8B8", 24},         {21, u"D3DFMT_A8R8G8B8", 32},   {22, u"D3DFMT_X8R8G8B8", 32},
        {23, u"D3DFMT_R5G6B5", 16},         {28, u"D3DFMT_A8", 8},          {41, u"D3DFMT_P8", 8},
        {67, u"D3DFMT_A2W10V10U10", 32},    {70, u"D3DFMT_D16_LOCKABLE", 16}, {71, u"D3DFMT_D32", 32},
        {80, u"D3DFMT_D16", 16},            {100, u"D3DFMT_VERTEXDATA", 0}, {102, u"D3DFMT_INDEX32", 32},
        {0x31545844, u"D3DFMT_DXT1", 0},    {0x35545844, u"D3DFMT_DXT5", 0}, {0x32595559, u"D3DFMT_YUY2", 0},
        {0x59565955, u"D3DFMT_UYVY", 0},    {36, u"(Unknown format)", 64},  {83, u"(Unknown format)", 32},
        {111, u"(Unknown format)", 16},     {0, u"(Unknown format)", 0},
    };
    for (const auto& c : cases) {
        // The name is wrapped in a string so that the characters are compared and not the two
        // pointers.
        EXPECT_EQ(std::u16string(CGERenderer::GetFormatName(c.format)), c.name) << c.format;
        EXPECT_EQ(CGERenderer::GetFormatBits(c.format), c.bits) << c.format;
    }
}

}  // namespace
}  // namespace KV3
