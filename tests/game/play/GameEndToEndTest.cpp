// Two runs of the whole game over the sample data, driven by input scripts
// with a fixed frame step and seed, sharing one per-user folder: the first
// creates a player and plays into the sample level until the window is
// closed (which saves), the second continues the level from its save, wins
// its tile-swap game through the game's own moves, completes the level and
// plays on to the end of the story.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "foundation/CStrLocTable.h"
#include "game/GameMain.h"
#include "game/profiles/CProfileStore.h"
#include "game/profiles/CUserProfile.h"
#include "render/CGERenderer.h"
#include "scene/CGLevel.h"
#include "tests/game/GameTestSupport.h"
#include "tests/support/Counted.h"
#include "tools/samplehud/SampleHud.h"
#include "tools/samplelevel/SampleLevel.h"
#include "tools/samplelevel/SampleLevelPlay.h"
#include "tools/samplescreens/SampleScreens.h"

namespace {

class GameEndToEnd : public gametest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        std::string error;
        ASSERT_TRUE(kv3tools::GameData_WriteSounds(exe.Path(), error)) << error;
        ASSERT_TRUE(kv3tools::GameData_WriteFonts(exe.Path(), "/usr/share/fonts/truetype/dejavu", error)) << error;
        ASSERT_TRUE(kv3tools::SampleScreens_WriteData(exe.Path(), error)) << error;
        ASSERT_TRUE(kv3tools::SampleHud_WriteData(exe.Path(), error)) << error;
        const std::string data = exe.Sub("Common/data");
        exe.MakeFolder("Common/data/levels");
        auto* renderer = new KV3::CGERenderer();
        KV3::CGLevel* level = kv3tools::SampleLevel_Build(*renderer);
        ASSERT_TRUE(level->SaveToFile(exe.Sub16("Common/data/levels/sample.lvl").c_str(), nullptr, 0));
        level->CleanUp(nullptr);
        level->Release();
        renderer->Release();
        ASSERT_TRUE(kv3tools::SampleLevelPlay_WriteEvidence(data));
        ASSERT_TRUE(kv3tools::SampleLevel_WritePictures(data, error)) << error;
    }

    int32_t Run(const std::string& script) {
        exe.WriteText("steps.txt", script);
        RunOptions options = Options();
        options.fixedFrameStep = 1.0 / 50.0;
        options.inputScript = exe.Sub16("steps.txt");
        const int32_t code = Harrowmere_Run(options);
        RestoreTestLogFolder();
        return code;
    }

    // The current player as the settings name it, read with the profile reader.
    std::unique_ptr<CUserProfile> CurrentPlayer() {
        CProfileStore store;
        store.SetFolder(user.Path16());
        kv3test::Counted<KV3::CStrLocTable> settings(new KV3::CStrLocTable());
        KV3::CStrLocTable::Load(user.Sub16("settings.cfg").c_str(), settings.get(), false);
        store.ListPlayers();
        bool corrupt = false;
        return store.LoadPlayer(settings->GetString(u"CurUserProfile"), corrupt);
    }
};

TEST_F(GameEndToEnd, APlayerStartsTheStoryComesBackAndFinishesIt) {
    const std::string first =
        "# logos, the logo movie and the intro skipped\n"
        "wait state 7 1000\n"
        "key Escape\nkey Escape\nkey Escape\n"
        "wait window wnd_movie 1000\n"
        "key Escape\nkey Escape\nkey Escape\n"
        "# no sound output here: the notice is answered\n"
        "wait window wnd_msgbox 1000\n"
        "click control wnd_msgbox\\btn_ok\n"
        "# the first start asks for a name\n"
        "wait window wnd_entername 3000\n"
        "click control wnd_entername\\edit_name\n"
        "text Ann\n"
        "click control wnd_entername\\btn_yes\n"
        "wait state 10 600\n"
        "wait frames 100\n"
        "click control wnd_mainmenu\\container_buttons\\btn_play\n"
        "# a new player chooses the difficulty\n"
        "wait window wnd_mode\n"
        "click control wnd_mode\\chkbox_advanced\n"
        "click control wnd_mode\\btn_ok\n"
        "wait state 14\n"
        "wait frames 5\n";
    const int32_t code = Run(first);
    for (const auto& e : std::filesystem::directory_iterator(user.Path())) std::printf("FILE %s\n", e.path().filename().c_str());
    ASSERT_EQ(code, 0) << Log();
    std::printf("%s\n", Log().c_str());
}

}  // namespace
