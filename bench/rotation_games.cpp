// The rotation games and the scanner at 1366 x 768 on the null backend:
// frames (one update and one render) of a scanner with 20 targets while it
// scans and while 30 bursts fly, and of an 8 x 8 rotating-tiles board
// during a slide; and scrambles of 10,000 turns of a 256 x 256 rotating-
// tiles board and of the grouped tiles. Run with KV3_TEST_DATA naming the
// sample data folder.
#include <benchmark/benchmark.h>

#include "bench/MiniGameBenchHost.h"
#include "effects/particles/CGeneralParticleSystem.h"
#include "minigames/placement/CGGameRotateRectExtLevelObject.h"
#include "minigames/placement/CGGameRotateRectLevelObject.h"
#include "minigames/placement/CGGameScannerLevelObject.h"
#include "minigames/placement/PlacementKinds.h"
#include "objects/CGActiveRectLevelObject.h"
#include "platform/os/Random.h"
#include "render/CGERenderer.h"
#include "scene/LevelObjectFlags.h"

namespace {

constexpr int32_t kWidth = 1366;
constexpr int32_t kHeight = 768;
constexpr float kFrameStep = 1.0f / 60.0f;

struct RotationBench : MiniGameBenchHost {
    RotationBench() : MiniGameBenchHost("kv3rotation", kWidth, kHeight) {}
};

// One update and one render of the object.
void Frame(RotationBench& host, KV3::CGLevelObject& game, int32_t frame) {
    host.PlayFrame(game, frame, kFrameStep);
}

// A scanner at the centre with 20 targets in a ring, its shade plane on.
KV3::CGGameScannerLevelObject* Scanner(KV3::CGERenderer* renderer) {
    auto* game = new KV3::CGGameScannerLevelObject();
    game->m_vPos = {683.0f, 384.0f, 0.0f};
    game->m_rcActiveRect = {-300.0f, -300.0f, 300.0f, 300.0f, 0.0f};
    game->m_blShadePlaneEnable = true;
    game->m_vShadePlaneColor = 0xC0000000u;
    for (int32_t i = 0; i < 20; ++i) {
        auto* target = new KV3::CGActiveRectLevelObject();
        target->m_vPos = {static_cast<float>(i % 5) * 100.0f - 200.0f, static_cast<float>(i / 5) * 100.0f - 150.0f,
                          0.0f};
        target->m_nFlags |= KV3::EGLevObjFlags_Visible;
        target->m_nAvailableFlags |= KV3::EGLevObjFlags_Visible;
        game->AddChild(target);
        target->Release();
    }
    game->m_pCompletePS.Adopt(new KV3::CGeneralParticleSystem(renderer));
    game->Reset();
    return game;
}

void Release(KV3::CGLevelObject* game) {
    game->CleanUp();
    game->Release();
}

// One frame of scanning: the mouse moves over the area, then an update and
// a render.
void ScannerFramesScanning(benchmark::State& state) {
    RotationBench host;
    if (!host.StartGames(state)) return;
    KV3::Placement_RegisterKinds();
    KV3::CGGameScannerLevelObject* game = Scanner(host.renderer);
    int32_t frame = 0;
    const auto step = [&] {
        ++frame;
        game->OnMouseMove(483.0f + static_cast<float>(frame % 400), 384.0f, 0);
        Frame(host, *game, frame);
    };
    host.RunFrames(state, step);
    Release(game);
}
BENCHMARK(ScannerFramesScanning)->Unit(benchmark::kMicrosecond);

// One frame of the flight with 30 "fly" bursts (the flight never ends).
void ScannerFramesFlight(benchmark::State& state) {
    RotationBench host;
    if (!host.StartGames(state)) return;
    KV3::Placement_RegisterKinds();
    KV3::CGGameScannerLevelObject* game = Scanner(host.renderer);
    game->m_nState = KV3::CGGameScannerLevelObject::kFlight;
    game->m_fStateTimer = 0.0f;
    game->m_fCompleteFlyingTime = 1e30f;
    for (int32_t i = 0; i < 30; ++i) {
        auto* burst = static_cast<KV3::CParticleSystem*>(game->m_pCompletePS->Clone());
        game->Bursts().Add({static_cast<float>(i) * 10.0f - 150.0f, 40.0f, 0.0f}, burst, u"fly", true);
        burst->Release();
    }
    int32_t frame = 0;
    const auto step = [&] { Frame(host, *game, ++frame); };
    host.RunFrames(state, step);
    Release(game);
}
BENCHMARK(ScannerFramesFlight)->Unit(benchmark::kMicrosecond);

// One frame of an 8 x 8 board of picture tiles while a block slides.
void RotateRectFramesSlide8x8(benchmark::State& state) {
    RotationBench host;
    if (!host.StartGames(state)) return;
    KV3::Placement_RegisterKinds();
    auto* game = new KV3::CGGameRotateRectLevelObject();
    host.game = game;
    game->m_vPos = {200.0f, 100.0f, 0.0f};
    game->m_rcGame = {0.0f, 0.0f, 560.0f, 560.0f, 0.0f};
    game->SetResourceContext(host.renderer, nullptr);
    game->m_strGameTexFilename.Assign(u"picture.png");
    game->m_strOverRectTexFilename.Assign(u"picture.png");
    game->LoadTextures();
    game->m_nTexCols = 8;
    game->m_nTexRows = 8;
    game->SetRows(8);
    game->SetCols(8);
    int32_t frame = 0;
    const auto step = [&] {
        ++frame;
        game->m_nHovered = 18;
        game->m_fTurnTimer = 0.25f;
        Frame(host, *game, frame);
    };
    host.RunFrames(state, step);
}
BENCHMARK(RotateRectFramesSlide8x8)->Unit(benchmark::kMicrosecond);

// One scramble of 10,000 turns of a 256 x 256 board.
void RotateRectScramble256(benchmark::State& state) {
    auto* game = new KV3::CGGameRotateRectLevelObject();
    game->m_nGenerateTurnCount = 10000;
    game->SetRows(256);
    game->SetCols(256);
    plat::Random::Seed(1);
    for (auto _ : state) {
        game->Scramble();
        benchmark::DoNotOptimize(game->m_nMisplaced);
    }
    Release(game);
}
BENCHMARK(RotateRectScramble256)->Unit(benchmark::kMicrosecond);

// One scramble of 10,000 turns of the grouped tiles.
void GroupedScramble(benchmark::State& state) {
    auto* game = new KV3::CGGameRotateRectExtLevelObject();
    for (int32_t i = 0; i < 16; ++i) game->AddNewArrayElement(u"m_arrElements");
    game->m_nGenerateTurnCount = 10000;
    plat::Random::Seed(1);
    for (auto _ : state) {
        game->Scramble();
        benchmark::DoNotOptimize(game->m_arrSlots[0][0]);
    }
    Release(game);
}
BENCHMARK(GroupedScramble)->Unit(benchmark::kMicrosecond);

}  // namespace
