// The connect and paint puzzles at 1366 x 768 on the null backend: the
// electric joints drawing 20 lightning arcs of 17 kinks each (a new pattern
// every frame), and its crossing test over a path of 64 arcs that never
// cross (every pair tried).
#include <benchmark/benchmark.h>

#include "bench/MiniGameBenchHost.h"
#include "minigames/freeform/CGGameElectricJointLevelObject.h"
#include "minigames/freeform/FreeFormKinds.h"
#include "render/CGERenderer.h"

namespace {

using Joints = KV3::CGGameElectricJointLevelObject;

constexpr int32_t kWidth = 1366;
constexpr int32_t kHeight = 768;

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
    const int64_t draws = host.CountDraws(step);
    for (auto _ : state) step();
    state.counters["kinks_per_arc"] = joints->KinkCount(300.0f);
    state.counters["draw_calls_per_frame"] = static_cast<double>(draws);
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
