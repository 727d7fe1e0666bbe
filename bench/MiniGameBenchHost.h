#pragma once
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "bench/BenchRendererHost.h"
#include "minigames/common/CGMiniGameLevelObject.h"
#include "minigames/tiles/TilesKinds.h"
#include "render/CGERenderer.h"

// A renderer host for the tile mini-game benchmarks: the game it owns is
// cleaned up and released before the renderer goes.
struct MiniGameBenchHost : BenchRendererHost {
    KV3::CGMiniGameLevelObject* game = nullptr;

    MiniGameBenchHost(const char* folderPrefix, int32_t width, int32_t height)
        : BenchRendererHost(folderPrefix, width, height) {}
    ~MiniGameBenchHost() {
        if (game == nullptr) return;
        game->CleanUp();
        game->Release();
    }

    // Adds the games' kinds and starts the null backend with the texture
    // "picture.png"; when it cannot start, the benchmark is skipped with the
    // reason and the answer is false.
    bool StartGames(benchmark::State& state) {
        KV3::Tiles_RegisterKinds();
        std::string error;
        if (Start(plat::gfx::Backend::Null, "picture.png", &error)) return true;
        state.SkipWithError(error.c_str());
        return false;
    }

    // One frame of `shown`: the renderer and the game (as frame `frame`)
    // move on by `seconds`, then the scene is cleared, drawn and presented.
    void PlayFrame(KV3::CGLevelObject& shown, int32_t frame, float seconds) {
        renderer->Update(seconds);
        shown.Update(frame, seconds);
        renderer->ClearBackBuffer(1.0f);
        renderer->BeginScene();
        shown.Render(renderer);
        renderer->EndScene();
        renderer->Present(false, false);
    }
};
