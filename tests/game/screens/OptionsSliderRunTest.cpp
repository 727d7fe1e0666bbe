// The options' sliders as a player uses them: the whole game run on the
// null device over the sample windows, full screen on displays of two
// sizes, the Sounds track clicked at a point of the screen through the
// window's own mouse messages; the volume saved is the one under the
// pointer.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "foundation/CStrLocTable.h"
#include "foundation/DataFiles.h"
#include "game/GameMain.h"
#include "platform/os/Display.h"
#include "tests/game/GameTestSupport.h"
#include "tests/support/Counted.h"
#include "tools/samplehud/SampleHud.h"
#include "tools/samplescreens/SampleScreens.h"

namespace KV3::optionsslidertest {
namespace {

class OptionsSliderRun : public gametest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        std::string error;
        ASSERT_TRUE(kv3tools::GameData_WriteFonts(exe.Path(), gametest::kDejaVuFolder, error)) << error;
        ASSERT_TRUE(kv3tools::SampleScreens_WriteData(exe.Path(), error)) << error;
        ASSERT_TRUE(kv3tools::SampleHud_WriteData(exe.Path(), error)) << error;
    }
    void TearDown() override {
        GameTest::TearDown();
        plat::SetVirtualDisplay(plat::VirtualDisplay{});
    }

    // The game on a display of that size, from the start to the main menu's
    // options, a click at the design point, OK and the window's close.
    int32_t RunClickingAt(int32_t width, int32_t height, int32_t x, int32_t y) {
        // Each run starts as the game's first: no settings, no player.
        for (const auto& entry : std::filesystem::directory_iterator(user.Path())) {
            std::filesystem::remove_all(entry.path());
        }
        plat::VirtualDisplay display;
        display.desktop = {width, height, 60, 32};
        display.workArea = {0, 0, width, height - 40};
        display.modes = {display.desktop};
        plat::SetVirtualDisplay(display);
        const std::string script =
            "wait state 7 1000\nkey Escape\nkey Escape\n"
            "wait window wnd_movie 1000\nkey Escape\nkey Escape\n"
            "wait window wnd_msgbox 1000\nclick control wnd_msgbox\\btn_ok\n"
            "wait window wnd_entername 600\nclick control wnd_entername\\edit_name\ntext Ann\n"
            "click control wnd_entername\\btn_yes\n"
            "wait state 10 600\nwait frames 30\n"
            "click control wnd_mainmenu\\container_buttons\\btn_options\n"
            "wait window wnd_options\nwait frames 40\n"
            "click point " + std::to_string(x) + " " + std::to_string(y) + "\n"
            "wait frames 5\nclick control wnd_options\\btn_ok\nwait frames 40\nclose\n";
        exe.WriteText("steps.txt", script);
        RunOptions options = Options();
        options.inputScript = exe.Sub16("steps.txt");
        const int32_t code = Harrowmere_Run(options);
        RestoreTestLogFolder();
        return code;
    }

    float SavedSoundVolume() const {
        // The run shut the file layer down; its scramble keys come back.
        FileScramble_SetVersion();
        EXPECT_TRUE(FileScramble_InitKey() && FileScramble_InitSignature());
        kv3test::Counted<CStrLocTable> settings(new CStrLocTable());
        CStrLocTable::Load(user.Sub16("settings.cfg").c_str(), settings.get(), false);
        return settings->GetFloat(u"SoundFX", -1.0f);
    }
};

// The Sounds track runs from x 442 to 742 of the GUI's area at y 284 (x 613
// to 913 of a 1366-wide screen: the options window centred, its sliders 80
// right of its middle); the script's points are in the GUI's area.
TEST_F(OptionsSliderRun, TheKnobGoesWhereThePointerIsAtEveryDisplaySize) {
    struct Case {
        int32_t width, height;
        int32_t x;
        float volume;
    };
    const Case cases[] = {{1366, 768, 517, 0.25f}, {1024, 768, 667, 0.75f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        ASSERT_EQ(RunClickingAt(c.width, c.height, c.x, 284), 0) << Log();
        EXPECT_NEAR(SavedSoundVolume(), c.volume, 0.01f);
    }
}

}  // namespace
}  // namespace KV3::optionsslidertest
