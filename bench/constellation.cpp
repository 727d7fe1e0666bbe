// The constellation puzzle at 1366 x 768 on the null backend, one update
// and one render per frame while the play runs: 12 designed stars joined
// in a ring of 12 edges, 8 random decoys, 1,000 background stars, every
// star drawn with a geometry and a wave texture, the player's edges drawn
// too. Reports the draw calls of one frame and the allocations per frame:
// the first frame, counted before the loop, sizes the batches for every
// star, so the loop allocates nothing however the twinkles fill the levels.
// Run with KV3_TEST_DATA naming the sample data folder.
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/MiniGameBenchHost.h"
#include "bench/support/BenchPictureSquare.h"
#include "minigames/freeform/CGGameConsellationLevelObject.h"
#include "minigames/freeform/FreeFormKinds.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"

namespace {

using Sky = KV3::CGGameConsellationLevelObject;

constexpr int32_t kWidth = 1366;
constexpr int32_t kHeight = 768;
constexpr float kFrameStep = 1.0f / 60.0f;
constexpr int32_t kDesignedStars = 12;

Sky* Constellation(KV3::CGERenderer* renderer) {
    auto* sky = new Sky();
    sky->m_vPos = {683.0f, 384.0f, 0.0f};
    sky->m_rcGame = {-600.0f, -360.0f, 600.0f, 360.0f, 0.0f};
    sky->m_nFictivStarCount = 8;
    sky->m_nSlaveStarCount = 1000;
    sky->m_fExampleDelay = 0.0f;
    for (int32_t i = 0; i < kDesignedStars; ++i) {
        const float angle = 6.2831853f * static_cast<float>(i) / kDesignedStars;
        sky->m_arrStars.push_back({250.0f * std::cos(angle), 250.0f * std::sin(angle)});
        sky->m_arrEdges.push_back({i, (i + 1) % kDesignedStars});
    }
    sky->m_strTexEdgeFilename.Assign(u"picture.png");
    sky->m_strTexMarkerFilename.Assign(u"picture.png");
    KV3::CGExpSimpleGeometryR* look = PictureSquare(renderer, 12.0f);
    for (Sky::CStarType* type : {sky->m_pMainStarExample.Peek(), sky->m_pSlaveStarExample.Peek()}) {
        type->m_pGeomNorm.Assign(look);
        type->m_pGeomOver.Assign(look);
        type->m_pGeomPress.Assign(look);
        type->m_strTexWaveFilename.Assign(u"picture.png");
        type->SetResourceContext(renderer, nullptr);
    }
    look->Release();
    sky->SetResourceContext(renderer, nullptr);
    sky->ReloadTextures();
    return sky;
}

void ConstellationPlayFrames(benchmark::State& state) {
    MiniGameBenchHost host("kv3constellation", kWidth, kHeight);
    if (!host.StartGames(state)) return;
    KV3::FreeForm_RegisterKinds();
    Sky* sky = Constellation(host.renderer);
    host.game = sky;
    sky->Init();
    sky->Update(1, kFrameStep);
    sky->Update(2, 2.0f);  // past the fade-in
    // The player has drawn the ring but one edge.
    sky->m_arrPlayerEdges.assign(sky->m_arrEdges.begin(), sky->m_arrEdges.end() - 1);
    int32_t frame = 2;
    auto step = [&] {
        ++frame;
        host.PlayFrame(*sky, frame, kFrameStep);
    };
    host.RunFrames(state, step);
    state.counters["background_stars"] = static_cast<double>(sky->m_arrSlaveStars.size());
}
BENCHMARK(ConstellationPlayFrames)->Unit(benchmark::kMicrosecond);

}  // namespace
