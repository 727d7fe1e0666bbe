// The pipe game at 1366 x 768 on the null backend: frames (one update and
// one render) of a board of 256 pieces with a click on a piece every frame,
// and new games (one draw per piece) of a board of 65,536 pieces. Run with
// KV3_TEST_DATA naming the sample data folder.
#include <benchmark/benchmark.h>

#include "bench/MiniGameBenchHost.h"
#include "bench/support/BenchPictureSquare.h"
#include "minigames/placement/CGGamePipeLevelObject.h"
#include "minigames/placement/PlacementKinds.h"
#include "platform/os/Random.h"
#include "render/CGERenderer.h"

namespace {

constexpr int32_t kWidth = 1366;
constexpr int32_t kHeight = 768;
constexpr float kFrameStep = 1.0f / 60.0f;
constexpr float kSide = 40.0f;

// A pipe game of `count` pieces on a grid of 32 columns (rows beyond 16
// lie over the first ones).
KV3::CGGamePipeLevelObject* Board(KV3::CGERenderer* renderer, int32_t count, bool createNow) {
    auto* game = new KV3::CGGamePipeLevelObject();
    game->m_vPos = {20.0f, 20.0f, 0.0f};
    game->m_rcGame = {0.0f, 0.0f, 32.0f * kSide, 32.0f * kSide, 0.0f};
    game->m_arrPieces.resize(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        const float x = kSide / 2.0f + kSide * static_cast<float>(i % 32);
        const float y = kSide / 2.0f + kSide * static_cast<float>(i / 32 % 16);
        game->m_arrPieces[i].m_pGeometry.Adopt(PlacedPictureSquare(renderer, kSide, x, y, createNow));
    }
    return game;
}

struct PipeBench : MiniGameBenchHost {
    PipeBench() : MiniGameBenchHost("kv3placement", kWidth, kHeight) {}
};

// One frame: a click on the next piece, an update and a render.
void PipeFrames256(benchmark::State& state) {
    PipeBench host;
    if (!host.StartGames(state)) return;
    KV3::Placement_RegisterKinds();
    auto* game = Board(host.renderer, 256, true);
    host.game = game;
    plat::Random::Seed(1);
    game->Reset();
    int32_t frame = 0;
    const auto step = [&] {
        const int32_t piece = frame % 256;
        game->OnMouseLBtnDown(20.0f + kSide / 2.0f + kSide * static_cast<float>(piece % 32),
                              20.0f + kSide / 2.0f + kSide * static_cast<float>(piece / 32), 0);
        if (game->m_nOpenCount == 0) game->Reset();
        ++frame;
        host.PlayFrame(*game, frame, kFrameStep);
    };
    host.RunFrames(state, step);
}
BENCHMARK(PipeFrames256)->Unit(benchmark::kMicrosecond);

// One new game of 65,536 pieces.
void PipeInit65536(benchmark::State& state) {
    auto* renderer = new KV3::CGERenderer();
    auto* game = Board(renderer, 65536, false);
    plat::Random::Seed(1);
    for (auto _ : state) {
        game->Init();
        benchmark::DoNotOptimize(game->m_nOpenCount);
    }
    game->CleanUp();
    game->Release();
    renderer->Release();
}
BENCHMARK(PipeInit65536)->Unit(benchmark::kMicrosecond);

}  // namespace
