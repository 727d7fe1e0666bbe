// The application's frame and start, on the sample game data written into a
// temporary executable folder (tables, logos, fonts, the effect files):
// - one main-loop turn (Update and Render) while the first logo is shown,
//   on headless OpenGL and on the null device; the counter gives the draw
//   calls per turn;
// - StartupInit and OnGameStart together (the shutdown is not timed).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/BenchTempFolder.h"
#include "bench/support/BenchDataFolder.h"
#include "bench/support/BenchFrames.h"
#include "game/CMainLogic.h"
#include "platform/gfx/Device.h"
#include "platform/os/Window.h"
#include "render/CGERenderer.h"
#include "tools/gamedata/GameData.h"

namespace {

constexpr char kDejaVuFolder[] = "/usr/share/fonts/truetype/dejavu";
constexpr float kFrameStep = 1.0f / 60.0f;

// The executable folder with the sample data, written once per program.
const std::string& GameFolder() {
    static BenchTempFolder folder("kv3benchgame");
    static const bool written = [] {
        std::string error;
        const std::string& path = folder.path();
        if (path.empty() || !kv3tools::GameData_WriteTables(path, error) ||
            !kv3tools::GameData_WritePictures(path, kDejaVuFolder, error) ||
            !kv3tools::GameData_WriteFonts(path, kDejaVuFolder, error)) {
            return false;
        }
        std::error_code copyError;
        const std::u16string shaders = BenchShaderFolder();
        std::filesystem::create_directories(path + "/Common/csh", copyError);
        std::filesystem::copy(std::string(shaders.begin(), shaders.end()), path + "/Common/csh",
                              std::filesystem::copy_options::overwrite_existing, copyError);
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
    BenchTempFolder user{"kv3benchuser"};
    std::unique_ptr<plat::Window> window;
    std::unique_ptr<CMainLogic> logic;

    bool Start(bool nullDevice) {
        setenv("KV3_HEADLESS", "1", 1);
        if (GameFolder().empty() || user.path().empty()) return false;
        RunOptions options;
        options.exeFolder = std::u16string(GameFolder().begin(), GameFolder().end());
        options.userFolder = std::u16string(user.path().begin(), user.path().end()) + u"/";
        options.nullDevice = nullDevice;
        options.seed = 1;
        window = plat::Window::Create({u"bench", 1366, 768, plat::kStyleCaption | plat::kStyleSysMenu, nullptr});
        logic = std::make_unique<CMainLogic>(options);
        g_pMainLogic = logic.get();
        if (!logic->StartupInit(nullptr, window.get())) return false;
        logic->OnActivate(true);
        return logic->OnGameStart();
    }
    void Stop() {
        if (logic && logic->g_pRenderer) logic->Quit();
        g_pMainLogic = nullptr;
        logic.reset();
        window.reset();
    }
    ~Game() { Stop(); }
};

void BM_MainLoopTurnLogo(benchmark::State& state) {
    const bool nullDevice = state.range(0) != 0;
    Game game;
    if (!game.Start(nullDevice)) {
        state.SkipWithError("the game cannot start on this backend");
        return;
    }
    CMainLogic& logic = *game.logic;
    while (logic.g_nState != kStateLogo1Show) logic.Update(kFrameStep);
    logic.g_fLogoTime = 1e9f;
    BenchRunFrames(state, *logic.g_pRenderer->GetDevice(), [&] {
        logic.Update(kFrameStep);
        logic.Render();
    });
    state.SetLabel(nullDevice ? "null" : "gl");
}
BENCHMARK(BM_MainLoopTurnLogo)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_StartupAndGameStart(benchmark::State& state) {
    for (auto _ : state) {
        Game game;
        if (!game.Start(false)) {
            state.SkipWithError("the game cannot start");
            return;
        }
        state.PauseTiming();
        game.Stop();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartupAndGameStart)->Unit(benchmark::kMillisecond);

}  // namespace
