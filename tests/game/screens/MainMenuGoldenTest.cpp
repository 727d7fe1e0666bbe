// The sample main menu (background level, buttons, welcome line) drawn by
// the application on headless OpenGL, read back and compared with the
// committed picture golden/main_menu.png at half size (GoldenPicture.h):
// one more letter in the welcome line changes some 500 pixels, where about
// 100 may differ.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "game/CMainLogic.h"
#include "game/profiles/CUserProfile.h"
#include "game/screens/CScreenHooks.h"
#include "platform/gfx/Device.h"
#include "platform/os/Display.h"
#include "platform/os/Window.h"
#include "render/CGERenderer.h"
#include "tests/game/GameTestSupport.h"
#include "tests/game/GoldenPicture.h"
#include "tests/support/RendererTest.h"
#include "tools/samplescreens/SampleScreens.h"

namespace {

constexpr char kDejaVuFolder[] = "/usr/share/fonts/truetype/dejavu";
constexpr float kFrameStep = 1.0f / 50.0f;
constexpr int kMenuFrames = 40;

std::filesystem::path GoldenPath() { return gametest::GoldenFolder("screens") / "main_menu.png"; }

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
                gametest::TestDataRoot() / "csh", exe.Sub(target),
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

    // The back buffer as a picture.
    plat::gfx::Image Shot(std::vector<uint32_t> pixels) const {
        plat::gfx::Image shot;
        shot.width = BackBufferWidth();
        shot.height = BackBufferHeight();
        EXPECT_EQ(pixels.size(), size_t{shot.width} * shot.height);
        shot.pixels = std::move(pixels);
        return shot;
    }
};

TEST_F(MainMenuGolden, TheSampleMainMenuMatchesItsPicture) {
    const plat::gfx::Image shot = Shot(RenderMenu());
    EXPECT_TRUE(gametest::MatchesGolden(gametest::Halved(shot), GoldenPath()));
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
    const plat::gfx::Image shot = Shot(RenderMenu());
    ASSERT_EQ(shot.width, 1024u);
    ASSERT_EQ(shot.height, 768u);
    for (const plat::ScreenRect& bar : {plat::ScreenRect{0, 0, 1024, 96}, plat::ScreenRect{0, 671, 1024, 768}}) {
        for (const auto& mean : gametest::CellMeans(shot, bar, 16, 1)) {
            for (double channel : mean) EXPECT_EQ(channel, 0.0) << bar.top;
        }
    }
    plat::gfx::Image golden;
    std::string error;
    ASSERT_TRUE(gametest::ReadPicture(GoldenPath(), &golden, &error)) << error;
    EXPECT_TRUE(gametest::LooksLikeGolden(shot, golden, 6.0));
}

}  // namespace
