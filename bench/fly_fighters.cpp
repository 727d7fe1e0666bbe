// The fly fighters game at 1366 x 768 on the null backend: 64 flies
// hovering in their box, each drawn with its perspective scale as a
// two-frame animation of a textured quad; one update and one render of
// the game per frame (µs per frame).
#include <benchmark/benchmark.h>

#include "bench/MiniGameBenchHost.h"
#include "bench/support/BenchPictureSquare.h"
#include "effects/sprites/CGSpriteAnimFrame.h"
#include "effects/sprites/CGSpriteAnimFrameLayer.h"
#include "effects/sprites/CGSpriteAnimation.h"
#include "minigames/tilegrids/CGGameFlyFightersLevelObject.h"
#include "minigames/tilegrids/TileGridsKinds.h"
#include "render/CGERenderer.h"
#include "render/CGExpGeometry.h"
#include "render/CGExpSimpleGeometryR.h"

namespace {

constexpr int32_t kWidth = 1366;
constexpr int32_t kHeight = 768;
constexpr int32_t kFlies = 64;
constexpr float kFrameStep = 1.0f / 60.0f;

// A 48 x 48 quad about its centre over the benchmark's texture.
KV3::CGExpSimpleGeometryR* Quad(KV3::CGERenderer* renderer) {
    KV3::CGExpSimpleGeometry* record = PictureQuadRecord(-24.0f, -24.0f, 24.0f, 24.0f);
    record->SetName(u"fly");
    return MadeFor(record, renderer, true);
}

// Two frames of the quad, the second turned a little: a wing beat.
KV3::CGSpriteAnimation* WingBeat(KV3::CGERenderer* renderer) {
    auto* animation = new KV3::CGSpriteAnimation();
    if (KV3::CGExpSimpleGeometryR* quad = Quad(renderer)) {
        animation->InsertGeometry(quad);
        quad->Release();
    }
    for (int32_t f = 0; f < 2; ++f) {
        auto* frame = new KV3::CGSpriteAnimFrame();
        frame->m_fDelay = 0.05f;
        auto* layer = new KV3::CGSpriteAnimFrameLayer();
        layer->SetGeometry(animation->PeekGeometry(0));
        layer->m_fAngleZ = 0.2f * static_cast<float>(f);
        frame->AddLayer(layer);
        layer->Release();
        animation->AddFrame(frame);
        frame->Release();
    }
    return animation;
}

void FlyFrames64(benchmark::State& state) {
    MiniGameBenchHost host("kv3flies", kWidth, kHeight);
    if (!host.StartGames(state)) return;
    KV3::TileGrids_RegisterKinds();
    auto* game = new KV3::CGGameFlyFightersLevelObject();
    host.game = game;
    game->SetResourceContext(host.renderer, nullptr);
    game->m_vPos = {683.0f, 384.0f, 0.0f};
    game->m_nInitFlyCount = kFlies;
    game->m_boxWaitArea = {{-500.0f, -250.0f, 100.0f}, {500.0f, 250.0f, 600.0f}};
    game->m_boxArea = {{-600.0f, -300.0f, 0.0f}, {600.0f, 300.0f, 700.0f}};
    // No fly attacks while the benchmark runs.
    game->m_vAttackWaitingMinMax = {1.0e6f, 2.0e6f};
    KV3::CGSpriteAnimation* look = WingBeat(host.renderer);
    game->m_pFlyTemplate->m_pAnimNorm.Adopt(look);
    game->m_pFlyTemplate->m_pAnimAttack.Adopt(look->Clone());
    game->Reset();
    int32_t frame = 0;
    const auto step = [&] {
        host.PlayFrame(*game, ++frame, kFrameStep);
    };
    host.RunFrames(state, step);
    state.counters["flies"] = static_cast<double>(game->m_arrFlies.GetCount());
}
BENCHMARK(FlyFrames64)->Unit(benchmark::kMicrosecond);

}  // namespace
