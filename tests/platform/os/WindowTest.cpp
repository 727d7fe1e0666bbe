/*
 * Checks placement, styles, full screen and lifetime of windows on a virtual display with fixed
 * sizes, so the expected rectangles can be worked out by hand. SetUp installs a 1600 x 900 desktop
 * whose work area ends 40 pixels short of the bottom, three modes and a window frame. Placing and
 * showing a window post messages, so those tests read the queue as well as the window. The display
 * and the queue are shared by all tests, and TearDown resets both.
 */
#include "platform/os/Window.h"

#include "platform/os/MessageQueue.h"
#include "tests/platform/os/Headless.h"

#include <gtest/gtest.h>

namespace plat {
namespace {

class VirtualWindowTest : public testing::Test {
protected:
    void SetUp() override {
        // On a real display the numbers below would depend on the machine, so the setup stops here
        // if there is one.
        ASSERT_FALSE(HasDisplay());
        VirtualDisplay display;
        display.desktop = {1600, 900, 60, 32};
        display.workArea = {0, 0, 1600, 860};
        display.modes = {{800, 600, 60, 32}, {1024, 768, 60, 32}, {1600, 900, 60, 32}};
        // Left, top, right and bottom thickness, in that order.
        display.frame = {4, 20, 4, 4};
        SetVirtualDisplay(display);
        ClearMessageQueue();
    }
    void TearDown() override {
        ClearMessageQueue();
        SetVirtualDisplay(VirtualDisplay{});
    }
};

TEST_F(VirtualWindowTest, ScreenQueriesAnswerFromTheVirtualDisplay) {
    EXPECT_EQ(DesktopDisplayMode(), (DisplayMode{1600, 900, 60, 32}));
    EXPECT_EQ(WorkArea(), (ScreenRect{0, 0, 1600, 860}));
    EXPECT_EQ(DisplayModes().size(), 3u);
}

TEST_F(VirtualWindowTest, CaptionedWindowIsCentredInTheWorkAreaWithItsFrameAround) {
    auto window = Window::Create({u"Test", 640, 480, kStyleOverlappedWindow | kStyleVisible, nullptr});
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->IsVirtual());
    EXPECT_EQ(window->ClientWidth(), 640);
    EXPECT_EQ(window->ClientHeight(), 480);
    // Client at ((1600 - 640) / 2, (860 - 480) / 2), frame 4, 20, 4, 4 around it.
    EXPECT_EQ(window->OuterRect(), (ScreenRect{480 - 4, 190 - 20, 480 + 640 + 4, 190 + 480 + 4}));
}

TEST_F(VirtualWindowTest, AdjustRectAddsTheFrameOnlyForBorderedStyles) {
    auto window = Window::Create({u"Test", 100, 100, kStyleOverlappedWindow, nullptr});
    ASSERT_TRUE(window);
    const ScreenRect client{10, 10, 110, 60};
    // The frame grows the rectangle outwards: 10 - 4, 10 - 20, 110 + 4 and 60 + 4. The negative
    // top is kept.
    EXPECT_EQ(window->AdjustRect(client, kStyleOverlappedWindow), (ScreenRect{6, -10, 114, 64}));
    EXPECT_EQ(window->AdjustRect(client, kStylePopup | kStyleVisible | kStyleSysMenu), client);
}

TEST_F(VirtualWindowTest, PlaceSetsTheOuterRectangleAndPostsSizeAndMove) {
    auto window = Window::Create({u"Test", 100, 100, kStyleOverlappedWindow, nullptr});
    ASSERT_TRUE(window);
    // Position and size of the outer rectangle, so it ends at 50 + 408 = 458 and 60 + 324 = 384.
    // The frame takes 4 + 4 across and 20 + 4 down, which leaves a client of 400 x 300.
    window->Place(50, 60, 408, 324);
    EXPECT_EQ(window->OuterRect(), (ScreenRect{50, 60, 458, 384}));
    EXPECT_EQ(window->ClientWidth(), 400);
    EXPECT_EQ(window->ClientHeight(), 300);
    Message message;
    ASSERT_TRUE(PeekMessage(&message));
    EXPECT_EQ(message.kind, MessageKind::Size);
    EXPECT_EQ(message.x, 400);
    EXPECT_EQ(message.y, 300);
    ASSERT_TRUE(PeekMessage(&message));
    EXPECT_EQ(message.kind, MessageKind::Move);
    // Move gives the corner of the client, not of the frame: 50 + 4 and 60 + 20.
    EXPECT_EQ(message.x, 54);
    EXPECT_EQ(message.y, 80);
    EXPECT_FALSE(PeekMessage(&message));
}

// A window system tells of a window's showing; a virtual window does too,
// once each time it is shown, with the client size it shows at.
TEST_F(VirtualWindowTest, ShowingPostsShowWithTheClientSize) {
    auto shown = Window::Create({u"Shown", 200, 100, kStyleOverlappedWindow | kStyleVisible, nullptr});
    auto hidden = Window::Create({u"Hidden", 300, 150, kStyleOverlappedWindow, nullptr});
    ASSERT_TRUE(shown && hidden);
    Message message;
    ASSERT_TRUE(PeekMessage(&message));
    EXPECT_EQ(message.kind, MessageKind::Show);
    EXPECT_EQ(message.window, shown.get());
    EXPECT_EQ(message.x, 200);
    EXPECT_EQ(message.y, 100);
    EXPECT_FALSE(PeekMessage(&message)) << "the hidden window tells nothing";

    // Full screen before it is shown, it shows at the mode's size.
    const DisplayMode mode{1024, 768, 60, 32};
    ASSERT_TRUE(hidden->EnterFullscreen(&mode));
    hidden->SetStyle(kStylePopup);
    // One peek covers both calls above: neither entering full screen nor restyling posts anything
    // while the window is hidden.
    EXPECT_FALSE(PeekMessage(&message));
    hidden->SetStyle(kStylePopup | kStyleVisible);
    ASSERT_TRUE(PeekMessage(&message));
    EXPECT_EQ(message.kind, MessageKind::Show);
    EXPECT_EQ(message.window, hidden.get());
    EXPECT_EQ(message.x, 1024);
    EXPECT_EQ(message.y, 768);
    hidden->SetStyle(kStylePopup | kStyleVisible | kStyleSysMenu);
    EXPECT_FALSE(PeekMessage(&message)) << "a window already shown is not shown again";
}

TEST_F(VirtualWindowTest, ChangingTheStyleKeepsTheOuterRectangle) {
    auto window = Window::Create({u"Test", 200, 100, kStyleOverlappedWindow, nullptr});
    ASSERT_TRUE(window);
    const ScreenRect outer = window->OuterRect();
    // The popup has no frame, so its client fills the unchanged outer rectangle: 4 + 200 + 4 = 208
    // by 20 + 100 + 4 = 124.
    window->SetStyle(kStylePopup | kStyleVisible);
    EXPECT_EQ(window->Style(), kStylePopup | kStyleVisible);
    EXPECT_EQ(window->OuterRect(), outer);
    EXPECT_EQ(window->ClientWidth(), 208);
    EXPECT_EQ(window->ClientHeight(), 124);
}

TEST_F(VirtualWindowTest, FullScreenTakesOnlyOfferedModesAndLeavesBack) {
    auto window = Window::Create({u"Test", 200, 100, kStyleOverlappedWindow, nullptr});
    ASSERT_TRUE(window);
    // This size is not among the modes from SetUp, so the call must fail and leave the window out
    // of full screen.
    const DisplayMode missing{1280, 1024, 60, 32};
    EXPECT_FALSE(window->EnterFullscreen(&missing));
    EXPECT_FALSE(window->IsFullscreen());
    const DisplayMode offered{1024, 768, 60, 32};
    ASSERT_TRUE(window->EnterFullscreen(&offered));
    EXPECT_TRUE(window->IsFullscreen());
    EXPECT_EQ(window->ClientWidth(), 1024);
    EXPECT_EQ(window->ClientHeight(), 768);
    EXPECT_EQ(window->FullscreenMode(), offered);
    window->LeaveFullscreen();
    EXPECT_EQ(window->ClientWidth(), 200);
    // A null mode stands for the desktop's own, 1600 wide here.
    ASSERT_TRUE(window->EnterFullscreen(nullptr));
    EXPECT_EQ(window->ClientWidth(), 1600);
}

TEST_F(VirtualWindowTest, IsWindowFollowsTheWindowsLifetime) {
    auto window = Window::Create({u"Test", 10, 10, kStylePopup, nullptr});
    ASSERT_TRUE(window);
    const Window* raw = window.get();
    EXPECT_TRUE(IsWindow(raw));
    EXPECT_FALSE(IsWindow(nullptr));
    // From here on raw dangles, so IsWindow has to answer from the address alone and must not read
    // through it.
    window.reset();
    EXPECT_FALSE(IsWindow(raw));
}

TEST_F(VirtualWindowTest, EmptyClientSizeIsRefused) {
    // One bad dimension is enough, zero or negative, and the refusal is a null pointer.
    EXPECT_FALSE(Window::Create({u"Test", 0, 10, kStylePopup, nullptr}));
    EXPECT_FALSE(Window::Create({u"Test", 10, -1, kStylePopup, nullptr}));
}

}  // namespace
}  // namespace plat
