// The sample main menu (background level, buttons, welcome line) drawn by
// the application on headless OpenGL, read back and compared with the
// committed picture golden/main_menu.png at half size: two pixels differ
// when a channel differs by more than kChannelTolerance, and at most
// kDifferingShare of the pixels (about 100) may differ: one more letter in
// the welcome line changes some 500. KV3_UPDATE_GOLDEN=1 rewrites the
// picture from this run instead of comparing (then check it by eye).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "game/CMainLogic.h"
#include "game/profiles/CUserProfile.h"
#include "game/screens/CScreenHooks.h"
#include "platform/gfx/Device.h"
#include "platform/gfx/ImageDecoder.h"
#include "platform/gfx/ImageEncoder.h"
#include "platform/os/Display.h"
#include "platform/os/Window.h"
#include "render/CGERenderer.h"
#include "tests/game/GameTestSupport.h"
#include "tests/support/RendererTest.h"
#include "tools/samplescreens/SampleScreens.h"

namespace {

constexpr int kChannelTolerance = 12;
constexpr double kDifferingShare = 0.0002;
constexpr char kDejaVuFolder[] = "/usr/share/fonts/truetype/dejavu";
constexpr float kFrameStep = 1.0f / 50.0f;
constexpr int kMenuFrames = 40;

std::filesystem::path DataRoot() {
    const char* data = std::getenv("KV3_TEST_DATA");
    return data ? std::filesystem::path(data) : std::filesystem::path("data");
}

std::filesystem::path GoldenPath() {
    return DataRoot() / ".." / "tests" / "game" / "screens" / "golden" / "main_menu.png";
}

// The picture at half size, each pixel the mean of a 2 x 2 block (opaque).
plat::gfx::Image Halved(const std::vector<uint32_t>& pixels, uint32_t width, uint32_t height) {
    plat::gfx::Image half;
    half.width = width / 2;
    half.height = height / 2;
    half.pixels.resize(size_t{half.width} * half.height);
    for (uint32_t y = 0; y < half.height; ++y) {
        for (uint32_t x = 0; x < half.width; ++x) {
            uint32_t out = 0xFF000000u;
            for (int shift = 0; shift < 24; shift += 8) {
                uint32_t sum = 0;
                for (uint32_t dy = 0; dy < 2; ++dy) {
                    for (uint32_t dx = 0; dx < 2; ++dx)
                        sum += (pixels[(2 * y + dy) * width + 2 * x + dx] >> shift) & 0xFF;
                }
                out |= ((sum + 2) / 4) << shift;
            }
            half.pixels[size_t{y} * half.width + x] = out;
        }
    }
    return half;
}

class MainMenuGolden : public gametest::GameTest {
protected:
    void SetUp() override {
        if (const auto& reason = kv3test::GlUnavailableReason()) GTEST_SKIP() << "no OpenGL 3.3 context: " << *reason;
        if (!std::filesystem::exists(kDejaVuFolder)) GTEST_SKIP() << "no DejaVu fonts at " << kDejaVuFolder;
        GameTest::SetUp();
        std::string error;
        ASSERT_TRUE(kv3tools::GameData_WriteFonts(exe.Path(), kDejaVuFolder, error)) << error;
        ASSERT_TRUE(kv3tools::SampleScreens_WriteData(exe.Path(), error)) << error;
        std::error_code copied;
        std::filesystem::create_directories(exe.Sub("Common/csh/full_hd"));
        for (const char* target : {"Common/csh", "Common/csh/full_hd"}) {
            std::filesystem::copy(
                DataRoot() / "csh", exe.Sub(target),
                std::filesystem::copy_options::overwrite_existing | std::filesystem::copy_options::recursive, copied);
            ASSERT_FALSE(copied) << copied.message();
        }
        RunOptions options = Options();
        options.nullDevice = false;
        logic = std::make_unique<CMainLogic>(options);
        g_pMainLogic = logic.get();
        screens = std::make_unique<CScreenHooks>(*logic);
        logic->SetHooks(screens.get());
        ASSERT_TRUE(logic->StartupInit(nullptr, window.get()));
        logic->OnActivate(true);
        ASSERT_TRUE(logic->OnGameStart());
    }
    void TearDown() override {
        if (logic && logic->g_pRenderer) logic->Quit();
        if (logic) logic->SetHooks(nullptr);
        screens.reset();
        GameTest::TearDown();
    }

    std::unique_ptr<CScreenHooks> screens;

    // The main menu past the logos, with a player and without the no-sound
    // notice, drawn once: the whole back buffer.
    std::vector<uint32_t> RenderMenu() {
        logic->CleanCurGameState();
        logic->g_bFadeActive = false;
        logic->g_bNoSoundCard = false;
        screens->SetCurrentPlayer(screens->GetProfiles().CreatePlayer(u"Ann"));
        logic->SetState(kStateMainMenu);
        for (int i = 0; i < kMenuFrames; ++i) logic->Update(kFrameStep);
        logic->Render();
        std::vector<uint32_t> pixels;
        EXPECT_TRUE(logic->g_pRenderer->GetDevice()->ReadBackBuffer(&pixels));
        return pixels;
    }
    uint32_t BackBufferWidth() const { return logic->g_pRenderer->GetPresentParameters().backBufferWidth; }
    uint32_t BackBufferHeight() const { return logic->g_pRenderer->GetPresentParameters().backBufferHeight; }

    static plat::gfx::Image Golden() {
        std::ifstream in(GoldenPath(), std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        plat::gfx::Image golden;
        std::string error;
        EXPECT_TRUE(plat::gfx::DecodeImage(bytes.data(), bytes.size(), golden, error)) << GoldenPath() << ": " << error;
        return golden;
    }
};

TEST_F(MainMenuGolden, TheSampleMainMenuMatchesItsPicture) {
    const std::vector<uint32_t> pixels = RenderMenu();
    const uint32_t width = BackBufferWidth(), height = BackBufferHeight();
    ASSERT_EQ(pixels.size(), size_t{width} * height);
    const plat::gfx::Image shot = Halved(pixels, width, height);

    if (const char* update = std::getenv("KV3_UPDATE_GOLDEN"); update && std::string(update) == "1") {
        std::vector<uint8_t> png;
        std::string error;
        ASSERT_TRUE(plat::gfx::EncodePng(shot, png, error)) << error;
        std::ofstream(GoldenPath(), std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        GTEST_SKIP() << "rewrote " << GoldenPath();
    }
    const plat::gfx::Image golden = Golden();
    ASSERT_EQ(golden.width, shot.width);
    ASSERT_EQ(golden.height, shot.height);
    size_t differing = 0;
    for (size_t i = 0; i < shot.pixels.size(); ++i) {
        for (int shift = 0; shift < 24; shift += 8) {
            const int a = static_cast<int>((shot.pixels[i] >> shift) & 0xFF);
            const int b = static_cast<int>((golden.pixels[i] >> shift) & 0xFF);
            if (std::abs(a - b) > kChannelTolerance) {
                ++differing;
                break;
            }
        }
    }
    EXPECT_LE(static_cast<double>(differing), kDifferingShare * static_cast<double>(shot.pixels.size()))
        << differing << " of " << shot.pixels.size() << " pixels differ";
}

// The mean colour of each of columns x rows cells of a rectangle of a picture.
std::vector<std::array<double, 3>> CellMeans(const std::vector<uint32_t>& pixels, uint32_t width,
                                             const plat::ScreenRect& rect, int columns, int rows) {
    std::vector<std::array<double, 3>> means;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const int32_t x0 = rect.left + rect.Width() * column / columns;
            const int32_t x1 = rect.left + rect.Width() * (column + 1) / columns;
            const int32_t y0 = rect.top + rect.Height() * row / rows;
            const int32_t y1 = rect.top + rect.Height() * (row + 1) / rows;
            std::array<double, 3> sum{};
            for (int32_t y = y0; y < y1; ++y) {
                for (int32_t x = x0; x < x1; ++x) {
                    const uint32_t pixel = pixels[static_cast<size_t>(y) * width + x];
                    for (int channel = 0; channel < 3; ++channel) sum[channel] += (pixel >> (16 - 8 * channel)) & 0xFF;
                }
            }
            const double count = static_cast<double>((x1 - x0) * (y1 - y0));
            for (double& channel : sum) channel /= count;
            means.push_back(sum);
        }
    }
    return means;
}

// The same menu on a 4:3 display of 1024 x 768: the design is drawn whole,
// scaled to 1024 x 575 between black bars of 96 rows, and looks like the
// golden picture there (compared cell by cell, so resampling does not count
// but a part of the design drawn elsewhere does).
class MainMenuOn4By3 : public MainMenuGolden {
protected:
    void SetUp() override {
        plat::VirtualDisplay display;
        display.desktop = {1024, 768, 60, 32};
        display.workArea = {0, 0, 1024, 728};
        plat::SetVirtualDisplay(display);
        MainMenuGolden::SetUp();
    }
    void TearDown() override {
        MainMenuGolden::TearDown();
        plat::SetVirtualDisplay(plat::VirtualDisplay{});
    }
};

TEST_F(MainMenuOn4By3, TheWholeMenuIsScaledBetweenBars) {
    const std::vector<uint32_t> pixels = RenderMenu();
    ASSERT_EQ(BackBufferWidth(), 1024u);
    ASSERT_EQ(BackBufferHeight(), 768u);
    ASSERT_EQ(pixels.size(), size_t{1024} * 768);
    for (const plat::ScreenRect& bar : {plat::ScreenRect{0, 0, 1024, 96}, plat::ScreenRect{0, 671, 1024, 768}}) {
        for (const auto& mean : CellMeans(pixels, 1024, bar, 16, 1)) {
            for (double channel : mean) EXPECT_EQ(channel, 0.0) << bar.top;
        }
    }
    const plat::gfx::Image golden = Golden();
    constexpr int kColumns = 16, kRows = 9;
    const auto shown = CellMeans(pixels, 1024, {0, 96, 1024, 671}, kColumns, kRows);
    const auto expected = CellMeans(golden.pixels, golden.width,
                                    {0, 0, static_cast<int32_t>(golden.width), static_cast<int32_t>(golden.height)},
                                    kColumns, kRows);
    for (size_t cell = 0; cell < shown.size(); ++cell) {
        for (int channel = 0; channel < 3; ++channel) {
            EXPECT_NEAR(shown[cell][channel], expected[cell][channel], 6.0) << "cell " << cell;
        }
    }
}

}  // namespace
