// The main menu and the player's profile on the sample game data (tables,
// fonts, the effect files and the screens' windows and background level in
// a temporary executable folder):
// - from the start of the application (StartupInit, OnGameStart) to the
//   first main-menu frame drawn on headless OpenGL, the logos skipped (a
//   player exists, so no dialog opens);
// - one main-menu frame (Update and Render) on headless OpenGL; the counter
//   gives the draw calls per frame;
// - writing a profile (payload, scrambled temporary file, rename), with and
//   without the flush to the disk; their difference is the fsync.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/BenchTempFolder.h"
#include "bench/support/BenchDataFolder.h"
#include "bench/support/BenchFrames.h"
#include "foundation/DataFiles.h"
#include "game/CMainLogic.h"
#include "game/profiles/CProfileStore.h"
#include "game/profiles/CUserProfile.h"
#include "game/screens/CScreenHooks.h"
#include "gui/CGUIControl3.h"
#include "platform/gfx/Device.h"
#include "platform/os/Window.h"
#include "render/CGERenderer.h"
#include "tools/gamedata/GameData.h"
#include "tools/samplescreens/SampleScreens.h"

namespace {

constexpr char kDejaVuFolder[] = "/usr/share/fonts/truetype/dejavu";
constexpr float kFrameStep = 1.0f / 60.0f;

const std::string& GameFolder() {
    static BenchTempFolder folder("kv3benchscreens");
    static const bool written = [] {
        std::string error;
        const std::string& path = folder.path();
        if (path.empty() || !kv3tools::GameData_WriteTables(path, error) ||
            !kv3tools::GameData_WritePictures(path, kDejaVuFolder, error) ||
            !kv3tools::GameData_WriteFonts(path, kDejaVuFolder, error) ||
            !kv3tools::SampleScreens_WriteData(path, error)) {
            return false;
        }
        std::error_code copyError;
        const std::u16string shaders = BenchShaderFolder();
        for (const char* target : {"/Common/csh", "/Common/csh/full_hd"}) {
            std::filesystem::create_directories(path + target, copyError);
            std::filesystem::copy(
                std::string(shaders.begin(), shaders.end()), path + target,
                std::filesystem::copy_options::overwrite_existing | std::filesystem::copy_options::recursive,
                copyError);
        }
        // The start opens the level the sample's step script names; no frame
        // here plays it, so an empty file stands for it.
        std::filesystem::create_directories(path + "/Common/data/levels", copyError);
        std::ofstream(path + "/Common/data/levels/sample.lvl").close();
        return !copyError;
    }();
    static const std::string empty;
    return written ? folder.path() : empty;
}

struct Game {
    BenchTempFolder user{"kv3benchscreensuser"};
    std::unique_ptr<plat::Window> window;
    std::unique_ptr<CMainLogic> logic;
    std::unique_ptr<CScreenHooks> screens;

    bool Start() {
        setenv("KV3_HEADLESS", "1", 1);
        if (GameFolder().empty() || user.path().empty()) return false;
        RunOptions options;
        options.exeFolder = std::u16string(GameFolder().begin(), GameFolder().end());
        options.userFolder = std::u16string(user.path().begin(), user.path().end()) + u"/";
        options.seed = 1;
        window = plat::Window::Create({u"bench", 1366, 768, plat::kStyleCaption | plat::kStyleSysMenu, nullptr});
        logic = std::make_unique<CMainLogic>(options);
        g_pMainLogic = logic.get();
        screens = std::make_unique<CScreenHooks>(*logic);
        logic->SetHooks(screens.get());
        if (!logic->StartupInit(nullptr, window.get())) return false;
        logic->OnActivate(true);
        return logic->OnGameStart();
    }
    // Past the logos into the menu state, with a player and no notice.
    void EnterMenu() {
        logic->CleanCurGameState();
        logic->g_bFadeActive = false;
        logic->g_bNoSoundCard = false;
        if (!screens->PeekProfile()) screens->SetCurrentPlayer(screens->GetProfiles().CreatePlayer(u"Ann"));
        logic->SetState(kStateMainMenu);
    }
    void Frame() {
        logic->Update(kFrameStep);
        logic->Render();
    }
    void Stop() {
        if (logic && logic->g_pRenderer) logic->Quit();
        if (logic) logic->SetHooks(nullptr);
        screens.reset();
        g_pMainLogic = nullptr;
        logic.reset();
        window.reset();
    }
    ~Game() { Stop(); }
};

void BM_StartupToFirstMenuFrame(benchmark::State& state) {
    for (auto _ : state) {
        Game game;
        if (!game.Start()) {
            state.SkipWithError("the game cannot start on headless OpenGL");
            return;
        }
        game.EnterMenu();
        game.Frame();
        state.PauseTiming();
        game.Stop();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartupToFirstMenuFrame)->Unit(benchmark::kMillisecond);

void BM_MainMenuFrame(benchmark::State& state) {
    Game game;
    if (!game.Start()) {
        state.SkipWithError("the game cannot start on headless OpenGL");
        return;
    }
    game.EnterMenu();
    game.Frame();
    BenchRunFrames(state, *game.logic->g_pRenderer->GetDevice(), [&] { game.Frame(); });
}
BENCHMARK(BM_MainMenuFrame)->Unit(benchmark::kMillisecond);

// A profile with saved games of both chapters and a queue, as after play.
CUserProfile& PlayedProfile() {
    static CUserProfile profile;
    profile.m_strName.Assign(u"Ann");
    profile.m_strFileName.Assign(u"Profile_bench.udt");
    profile.m_arrAchievementQueue.assign(4, {1, 4.0f});
    profile.m_arrSavesMain.resize(12);
    for (CSavedLevelEntry& entry : profile.m_arrSavesMain) {
        entry.m_strLevel.Assign(u"levels\\sample.lvl");
        entry.m_strStateFile.Assign(u"profile_game_1234_11512131415_1700000000_sample");
    }
    return profile;
}

void WriteProfile(benchmark::State& state, bool sync) {
    BenchTempFolder folder("kv3benchprofile");
    KV3::FileScramble_SetVersion();
    KV3::FileScramble_InitKey();
    KV3::FileScramble_InitSignature();
    CProfileStore store;
    store.SetFolder(std::u16string(folder.path().begin(), folder.path().end()));
    CUserProfile& profile = PlayedProfile();
    for (auto _ : state) {
        std::vector<uint8_t> payload;
        if (!CProfileStore::BuildPayload(profile, payload) ||
            !store.WriteFile(profile.m_strFileName.GetText(), payload, sync)) {
            state.SkipWithError("the profile cannot be written");
            return;
        }
    }
}

void BM_WriteProfile(benchmark::State& state) { WriteProfile(state, true); }
BENCHMARK(BM_WriteProfile)->Unit(benchmark::kMicrosecond);

void BM_WriteProfileWithoutFsync(benchmark::State& state) { WriteProfile(state, false); }
BENCHMARK(BM_WriteProfileWithoutFsync)->Unit(benchmark::kMicrosecond);

}  // namespace
