// The connect and paint puzzles: the point paint's stamps of a 64 x 64 pen
// on a 512 x 512 mask (200 stamps a stroke, each pixel entered into the
// paint effect's region), a failed stroke after them and a new game; the
// electric joints at 1366 x 768 on the null backend drawing 20 lightning
// arcs of 17 kinks each (a new pattern every frame), and its crossing test
// over a path of 64 arcs that never cross (every pair tried).
#include <benchmark/benchmark.h>

#include "bench/MiniGameBenchHost.h"
#include "effects/particles/CGPSBornRegion.h"
#include "effects/particles/CParticleSystem.h"
#include "minigames/freeform/CGGameElectricJointLevelObject.h"
#include "minigames/freeform/CGGamePointPaintLevelObject.h"
#include "minigames/freeform/FreeFormKinds.h"
#include "render/CGERenderer.h"
#include "render/CGImg8.h"

namespace {

using Joints = KV3::CGGameElectricJointLevelObject;
using Paint = KV3::CGGamePointPaintLevelObject;

constexpr int32_t kWidth = 1366;
constexpr int32_t kHeight = 768;

constexpr int32_t kMaskSide = 512;
constexpr int32_t kPenSide = 64;
constexpr int32_t kStamps = 200;

// An image of the side, 255 where the rule holds.
template <class Rule>
KV3::CGImg8* Image(int32_t side, Rule on) {
    auto* image = new KV3::CGImg8();
    image->Create(side, side);
    for (int32_t y = 0; y < side; ++y) {
        for (int32_t x = 0; x < side; ++x) *image->GetPixelAddress(x, y) = on(x, y) ? 255 : 0;
    }
    return image;
}

KV3::CParticleSystem* MaskSystem(KV3::CGERenderer* renderer) {
    KV3::CParticleSystem* system = KV3::CParticleSystem::CreateByKind(KV3::CParticleSystem::kKindGeneral, renderer);
    system->CreatePropertyObject(u"m_pBornRegion", KV3::CGPSBornRegion::kKindAlphaMask);
    return system;
}

// The puzzle at the origin over a 512 x 512 mask whose shape is its left
// half, with a round 64 x 64 pen and alpha-mask paint and fail effects;
// no stroke fails by its wrong paint.
struct PaintBench {
    KV3::CGERenderer* renderer = new KV3::CGERenderer();
    Paint* paint = new Paint();

    PaintBench() {
        KV3::FreeForm_RegisterKinds();
        paint->m_vPos = {0.0f, 0.0f, 0.0f};
        paint->m_fWrongValue = 1.0f;
        paint->m_pMask.Adopt(Image(kMaskSide, [](int32_t x, int32_t) { return x < kMaskSide / 2; }));
        paint->m_pPen.Adopt(Image(kPenSide, [](int32_t x, int32_t y) {
            const int32_t dx = x - kPenSide / 2;
            const int32_t dy = y - kPenSide / 2;
            return dx * dx + dy * dy < kPenSide * kPenSide / 4;
        }));
        paint->m_pPSPaint.Adopt(MaskSystem(renderer));
        paint->m_pOnFailPS.Adopt(MaskSystem(renderer));
        paint->SetResourceContext(renderer, nullptr);
        paint->LoadImages();
        paint->Init();
    }
    ~PaintBench() {
        paint->CleanUp();
        paint->Release();
        renderer->Release();
    }
    // A stroke of 200 stamps in ten rows across the mask: 24 px apart in a
    // row, rows 48 px apart.
    void Stroke() {
        for (int32_t i = 0; i < kStamps; ++i) {
            paint->PaintAt(static_cast<float>(16 + (i % 20) * 24), static_cast<float>(16 + (i / 20) * 48));
        }
    }
};

void PointPaintStamps(benchmark::State& state) {
    PaintBench bench;
    for (auto _ : state) {
        state.PauseTiming();
        bench.paint->Init();
        state.ResumeTiming();
        bench.Stroke();
    }
    state.counters["seconds_per_stamp"] =
        benchmark::Counter(kStamps, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["good_pixels"] = bench.paint->m_nGoodCount;
}
BENCHMARK(PointPaintStamps)->Unit(benchmark::kMicrosecond);

void PointPaintFailStroke(benchmark::State& state) {
    PaintBench bench;
    for (auto _ : state) {
        state.PauseTiming();
        bench.Stroke();
        state.ResumeTiming();
        bench.paint->FailStroke();
    }
}
BENCHMARK(PointPaintFailStroke)->Unit(benchmark::kMillisecond);

void PointPaintInit(benchmark::State& state) {
    PaintBench bench;
    for (auto _ : state) bench.paint->Init();
    state.counters["shape_pixels"] = bench.paint->m_nShapeCount;
}
BENCHMARK(PointPaintInit)->Unit(benchmark::kMillisecond);

// Parallel arcs of 300 units, 10 apart, starting at (-150, top).
void ParallelArcs(Joints& joints, int32_t count, float top) {
    joints.m_arrPath.clear();
    for (int32_t i = 0; i < count; ++i) {
        const float y = top + 10.0f * static_cast<float>(i);
        joints.m_arrPath.push_back({{-150.0f, y}, {150.0f, y}});
    }
}

void LightningFrames(benchmark::State& state) {
    MiniGameBenchHost host("kv3arcs", kWidth, kHeight);
    if (!host.StartGames(state)) return;
    KV3::FreeForm_RegisterKinds();
    auto* joints = new Joints();
    host.game = joints;
    joints->m_vPos = {683.0f, 384.0f, 0.0f};
    joints->m_blUseSeparation = true;
    joints->m_nEdgePointsPer100px = 5;
    joints->SetResourceContext(host.renderer, nullptr);
    joints->m_strTexEdgeFilename.Assign(u"picture.png");
    if (!joints->ReloadEdgeTexture()) {
        state.SkipWithError("the edge texture did not load");
        return;
    }
    ParallelArcs(*joints, 20, -100.0f);
    int32_t frame = 0;
    auto step = [&] {
        ++frame;
        joints->Update(frame, 0.01f);
        host.renderer->ClearBackBuffer(1.0f);
        host.renderer->BeginScene();
        joints->Render(host.renderer);
        host.renderer->EndScene();
        host.renderer->Present(false, false);
    };
    host.RunFrames(state, step);
    state.counters["kinks_per_arc"] = joints->KinkCount(300.0f);
}
BENCHMARK(LightningFrames)->Unit(benchmark::kMicrosecond);

void PathCrossesAt64(benchmark::State& state) {
    Joints joints;
    ParallelArcs(joints, 64, 0.0f);
    for (auto _ : state) benchmark::DoNotOptimize(joints.PathCrosses());
    state.counters["segments"] = 64;
}
BENCHMARK(PathCrossesAt64)->Unit(benchmark::kMicrosecond);

}  // namespace
