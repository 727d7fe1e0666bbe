// The frame on OpenGL: the logo picture where it belongs at every display
// size, the pause shade over it, the pause texts.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/gfx/Device.h"
#include "platform/gfx/ImageEncoder.h"
#include "platform/os/Display.h"
#include "platform/os/PictureFit.h"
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

// A 683 x 384 first logo whose edges tell where the picture lies: bands 4
// pixels wide, red along the top, green along the bottom, blue down the
// left, yellow down the right, grey within (a band is wide enough that
// filtering its edge pixel meets only its own colour).
void WriteEdgedLogo(kv3test::TempFolder& exe) {
    plat::gfx::Image picture;
    picture.width = 683;
    picture.height = 384;
    for (uint32_t y = 0; y < picture.height; ++y) {
        for (uint32_t x = 0; x < picture.width; ++x) {
            uint32_t colour = 0xFF646E78u;
            if (x < 4) colour = 0xFF0000FFu;
            if (x >= picture.width - 4) colour = 0xFFFFFF00u;
            if (y < 4) colour = 0xFFFF0000u;
            if (y >= picture.height - 4) colour = 0xFF00FF00u;
            picture.pixels.push_back(colour);
        }
    }
    std::vector<uint8_t> png;
    std::string error;
    ASSERT_TRUE(plat::gfx::EncodePng(picture, png, error)) << error;
    exe.WriteBytes("logo_1.png", png);
}

void UseLogoDisplay(int32_t width, int32_t height) {
    plat::VirtualDisplay display;
    display.desktop = {width, height, 60, 32};
    display.workArea = {0, 0, width, height - 40};
    display.modes = {display.desktop};
    plat::SetVirtualDisplay(display);
}

class LogoTest : public GameTest {
protected:
    void TearDown() override {
        GameTest::TearDown();
        plat::SetVirtualDisplay(plat::VirtualDisplay{});
    }
    // Started on a display of that size with the edged logo, its first
    // frame shown.
    void ShowFirstLogo(int32_t width, int32_t height) {
        UseLogoDisplay(width, height);
        WriteEdgedLogo(exe);
        useGl = true;
        ASSERT_TRUE(Start());
        while (logic->g_nState == kStateLogo1FadeIn) logic->Update(0.05f);
        ASSERT_EQ(logic->g_nState, kStateLogo1Show);
        logic->Render();
    }
};

TEST_F(LogoTest, ThePauseShadesTheLogo) {
    if (const auto& reason = kv3test::GlUnavailableReason()) GTEST_SKIP() << "no OpenGL 3.3 context: " << *reason;
    ASSERT_NO_FATAL_FAILURE(ShowFirstLogo(1920, 1080));
    KV3::CGERenderer& renderer = *logic->g_pRenderer.Peek();
    ExpectColour(PixelAt(renderer, 960, 540), 0x64, 0x6E, 0x78, 3);
    logic->OnActivate(false);
    const uint32_t shaded = PixelAt(renderer, 960, 540);
    // Black at alpha 0xB0 over it keeps 0x4F / 0xFF of each channel.
    ExpectColour(shaded, 0x64 * 0x4F / 0xFF, 0x6E * 0x4F / 0xFF, 0x78 * 0x4F / 0xFF, 3);
}

// At every display size the logo (half the design screen, shown at twice
// its size) fills the part of the screen the design takes, its edge pixels
// each in their own colour (none mixed with the opposite edge), and the
// bars beside it stay black.
TEST_F(LogoTest, TheLogoFillsTheDesignAreaAtEverySizeWithItsEdgesUnmixed) {
    if (const auto& reason = kv3test::GlUnavailableReason()) GTEST_SKIP() << "no OpenGL 3.3 context: " << *reason;
    for (const auto& [width, height] : {std::pair{1920, 1080}, std::pair{1024, 768}, std::pair{2560, 1080}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        ASSERT_NO_FATAL_FAILURE(ShowFirstLogo(width, height));
        KV3::CGERenderer& renderer = *logic->g_pRenderer.Peek();
        const KV3::CGERViewport& viewport = renderer.GetViewport();
        const plat::PictureFit fit(1366, 768, viewport.Width, viewport.Height);
        const int32_t left = viewport.X + fit.Shown().left, right = viewport.X + fit.Shown().right - 1;
        const int32_t top = viewport.Y + fit.Shown().top, bottom = viewport.Y + fit.Shown().bottom - 1;
        const int32_t middleX = (left + right) / 2, middleY = (top + bottom) / 2;
        ExpectColour(PixelAt(renderer, middleX, top), 255, 0, 0, 6);
        ExpectColour(PixelAt(renderer, middleX, bottom), 0, 255, 0, 6);
        ExpectColour(PixelAt(renderer, left, middleY), 0, 0, 255, 6);
        ExpectColour(PixelAt(renderer, right, middleY), 255, 255, 0, 6);
        ExpectColour(PixelAt(renderer, middleX, middleY), 0x64, 0x6E, 0x78, 3);
        if (top > 0) {
            ExpectColour(PixelAt(renderer, middleX, top - 1), 0, 0, 0, 0);
        }
        if (left > 0) {
            ExpectColour(PixelAt(renderer, left - 1, middleY), 0, 0, 0, 0);
        }
        logic->Quit();
        logic.reset();
    }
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
