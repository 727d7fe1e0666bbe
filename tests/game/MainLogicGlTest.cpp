// The frame on OpenGL: the logo picture where it belongs, and the pause shade over it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <utility>

#include "platform/gfx/Device.h"
#include "platform/os/Display.h"
#include "tests/game/GameTestSupport.h"
#include "tests/support/RendererTest.h"

namespace {

using gametest::GameTest;

// The pixel of the back buffer at (x, y).
uint32_t PixelAt(KV3::CGERenderer& renderer, int32_t x, int32_t y) {
    std::vector<uint32_t> pixels;
    EXPECT_TRUE(renderer.GetDevice()->ReadBackBuffer(&pixels));
    const int32_t width = static_cast<int32_t>(renderer.GetPresentParameters().backBufferWidth);
    const size_t at = static_cast<size_t>(y) * width + x;
    return at < pixels.size() ? pixels[at] : 0;
}

void ExpectColour(uint32_t pixel, uint32_t r, uint32_t g, uint32_t b, uint32_t tolerance) {
    EXPECT_NEAR((pixel >> 16) & 0xFF, r, tolerance) << std::hex << pixel;
    EXPECT_NEAR((pixel >> 8) & 0xFF, g, tolerance) << std::hex << pixel;
    EXPECT_NEAR(pixel & 0xFF, b, tolerance) << std::hex << pixel;
}

TEST_F(GameTest, TheFirstLogoFillsTheScreenCentreAndThePauseShadesIt) {
    if (const auto& reason = kv3test::GlUnavailableReason()) GTEST_SKIP() << "no OpenGL 3.3 context: " << *reason;
    useGl = true;
    ASSERT_TRUE(Start());
    while (logic->g_nState == kStateLogo1FadeIn) logic->Update(0.05f);
    ASSERT_EQ(logic->g_nState, kStateLogo1Show);
    KV3::CGERenderer& renderer = *logic->g_pRenderer.Peek();
    // The 683 x 384 picture at twice its size on the 1920 x 1080 back
    // buffer: the screen's centre shows the sky at the picture's (341, 192),
    // its corner stays black.
    logic->Render();
    ExpectColour(PixelAt(renderer, 960, 540), 88, 68, 52, 3);
    ExpectColour(PixelAt(renderer, 100, 100), 0, 0, 0, 0);
    logic->OnActivate(false);
    const uint32_t shaded = PixelAt(renderer, 960, 540);
    // Black at alpha 0xB0 over it keeps 0x4F / 0xFF of each channel.
    ExpectColour(shaded, 88 * 0x4F / 0xFF, 68 * 0x4F / 0xFF, 52 * 0x4F / 0xFF, 3);
}

// On a 4:3 display the design is letterboxed into 1024 x 576 at the middle
// of the 1024 x 768 back buffer; the logo picture keeps its shape inside
// that area: 683 x 384 at scale 1 (576 / 384), centred, its ring round.
TEST_F(GameTest, OnA4By3DisplayTheLogoKeepsItsShapeInsideTheLetterbox) {
    if (const auto& reason = kv3test::GlUnavailableReason()) GTEST_SKIP() << "no OpenGL 3.3 context: " << *reason;
    plat::VirtualDisplay display;
    display.desktop = {1024, 768, 60, 32};
    display.workArea = {0, 0, 1024, 728};
    plat::SetVirtualDisplay(display);
    useGl = true;
    ASSERT_TRUE(Start());
    while (logic->g_nState == kStateLogo1FadeIn) logic->Update(0.05f);
    ASSERT_EQ(logic->g_nState, kStateLogo1Show);
    KV3::CGERenderer& renderer = *logic->g_pRenderer.Peek();
    logic->Render();
    // The picture spans (170, 192) to (853, 576): the sky at its middle,
    // the ring (radius 75 about the picture's (341, 150)) as round on the
    // screen, black beside the picture and in the bars.
    ExpectColour(PixelAt(renderer, 512, 384), 88, 68, 52, 3);
    for (const auto& [x, y] : {std::pair{511, 267}, std::pair{511, 417}, std::pair{436, 342}, std::pair{586, 342}}) {
        ExpectColour(PixelAt(renderer, x, y), 240, 230, 200, 8);
    }
    ExpectColour(PixelAt(renderer, 100, 384), 0, 0, 0, 0);
    ExpectColour(PixelAt(renderer, 512, 150), 0, 0, 0, 0);
    plat::SetVirtualDisplay(plat::VirtualDisplay{});
}

// Whether a pixel of the box [x0, x1) x [y0, y1) is nearly white.
bool HasWhiteIn(const std::vector<uint32_t>& pixels, int32_t width, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    for (int32_t y = y0; y < y1; ++y) {
        for (int32_t x = x0; x < x1; ++x) {
            const uint32_t pixel = pixels[static_cast<size_t>(y) * width + x];
            if (((pixel >> 16) & 0xFF) > 200 && ((pixel >> 8) & 0xFF) > 200 && (pixel & 0xFF) > 200) return true;
        }
    }
    return false;
}

TEST_F(GameTest, ThePauseCaptionEndsAtTheMiddleAndItsTextFollows) {
    if (const auto& reason = kv3test::GlUnavailableReason()) GTEST_SKIP() << "no OpenGL 3.3 context: " << *reason;
    useGl = true;
    std::string error;
    ASSERT_TRUE(kv3tools::GameData_WriteFonts(exe.Path(), "/usr/share/fonts/truetype/dejavu", error)) << error;
    const char* data = getenv("KV3_TEST_DATA");
    ASSERT_NE(data, nullptr);
    exe.MakeFolder("Common/csh");
    std::filesystem::copy(std::string(data) + "/csh", exe.Sub("Common/csh"));
    ASSERT_TRUE(Start());
    logic->SetState(kStateMainMenu);
    logic->OnActivate(false);
    KV3::CGERenderer& renderer = *logic->g_pRenderer.Peek();
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(renderer.GetDevice()->ReadBackBuffer(&pixels));
    const int32_t width = static_cast<int32_t>(renderer.GetPresentParameters().backBufferWidth);
    // "Paused" in the 32-pixel font just above the middle line, the text in
    // the 19-pixel font just below it; nothing far from the middle.
    EXPECT_TRUE(HasWhiteIn(pixels, width, 900, 540 - 38, 1020, 540));
    EXPECT_TRUE(HasWhiteIn(pixels, width, 700, 540, 1220, 540 + 24));
    EXPECT_FALSE(HasWhiteIn(pixels, width, 0, 0, 1920, 400));
    EXPECT_FALSE(HasWhiteIn(pixels, width, 0, 640, 1920, 1080));
}

}  // namespace
