// Points per second of spline paths evaluated by arc length: 1,000 paths of
// each spline kind, each asked for points spread over its whole length.
#include <benchmark/benchmark.h>

#include <vector>

#include "foundation/CGSplineVectorFunction.h"
#include "platform/os/Random.h"

namespace {

constexpr int kPathCount = 1000;
constexpr int kKeysPerPath = 13;  // whole segments for every kind
constexpr int kPointsPerPath = 64;

// The fixed seed comes first, so each call lays the same keys whatever the type, and runs differ
// only in the spline kind. The caller owns the returned paths and must release each one.
std::vector<KV3::CGSplineVectorFunction*> MakePaths(int32_t type) {
    plat::Random::Seed(1234);
    std::vector<KV3::CGSplineVectorFunction*> paths;
    for (int i = 0; i < kPathCount; ++i) {
        auto* path = new KV3::CGSplineVectorFunction();
        path->SetSplineType(type);
        float x = 0.0f;
        for (int k = 0; k < kKeysPerPath; ++k) {
            x += 20.0f + 80.0f * plat::Random::NextUnit();
            path->AddKey(KV3::CGVector3{x, 400.0f * plat::Random::NextSigned(), 0.0f});
        }
        paths.push_back(path);
    }
    return paths;
}

void BM_PathPointByArcLength(benchmark::State& state) {
    const std::vector<KV3::CGSplineVectorFunction*> paths = MakePaths(static_cast<int32_t>(state.range(0)));
    for (auto _ : state) {
        for (KV3::CGSplineVectorFunction* path : paths) {
            // The length is read inside the timed loop, once per path. A length of 640 gives a
            // step of 10 and distances 0 to 630, so the end point itself is not asked for.
            const float step = path->GetLength() / kPointsPerPath;
            KV3::CGVector3 point;
            for (int i = 0; i < kPointsPerPath; ++i) {
                path->Evaluate(point, step * static_cast<float>(i));
                benchmark::DoNotOptimize(point);
            }
        }
    }
    // Items are points: 1,000 paths of 64 points make 64,000 per iteration.
    state.SetItemsProcessed(state.iterations() * kPathCount * kPointsPerPath);
    for (KV3::CGSplineVectorFunction* path : paths) path->Release();
}
BENCHMARK(BM_PathPointByArcLength)->DenseRange(0, 4)->ArgName("spline_type");

// Times the length computation alone, with no points evaluated; items here are paths, so rates
// don't compare directly with the benchmark above.
void BM_PathMeasure(benchmark::State& state) {
    const std::vector<KV3::CGSplineVectorFunction*> paths = MakePaths(static_cast<int32_t>(state.range(0)));
    for (auto _ : state) {
        for (KV3::CGSplineVectorFunction* path : paths) path->RecalcLength();
        // Makes the compiler treat memory as observed, so stores made while measuring are not
        // dropped.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPathCount);
    for (KV3::CGSplineVectorFunction* path : paths) path->Release();
}
BENCHMARK(BM_PathMeasure)->DenseRange(0, 4)->ArgName("spline_type");

}  // namespace
