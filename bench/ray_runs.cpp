// The rays and mirrors puzzle's ray runs, one Update per iteration (µs per
// frame): a chain of 50 balls at ray speed 20 run to its end, and the worst
// case, a ring of Stonable balls without a Stone entry whose rays double at
// every hop until the run holds the 4,096-ray bound. A finished run starts
// again outside the timing; "rays" is the rays a run holds at its end,
// "frames" the frames it takes. No device is needed: nothing is drawn.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "minigames/tilegrids/CGGameRaysLevelObject.h"
#include "minigames/tilegrids/TileGridsKinds.h"

namespace {

using KV3::CGGameRaysLevelObject;
using KV3::CGRaysBall;
using KV3::CGRaysBallType;

struct BallAt {
    KV3::CGVector2 pos;
    int32_t type;
    int32_t sources;
};

CGGameRaysLevelObject* MakeRays(const std::vector<int32_t>& types, const std::vector<BallAt>& balls, float speed) {
    KV3::TileGrids_RegisterKinds();
    auto* rays = static_cast<CGGameRaysLevelObject*>(KV3::CGLevelObject::CreateByClassID(CGGameRaysLevelObject::kKind));
    for (size_t i = 0; i < types.size(); ++i) {
        rays->AddNewArrayElement(u"m_arrBallPalette");
        CGRaysBallType& type = *rays->m_arrBallPalette.GetItems()[i];
        type.m_nType = types[i];
        type.m_fR = 20.0f;
    }
    for (size_t i = 0; i < balls.size(); ++i) {
        rays->AddNewArrayElement(u"m_arrBalls");
        CGRaysBall& ball = *rays->m_arrBalls.GetItems()[i];
        ball.m_vPos = balls[i].pos;
        ball.m_nBallType = balls[i].type;
        ball.m_nSources = balls[i].sources;
    }
    rays->m_fRaySpeed = speed;
    return rays;
}

// A main source and 49 simple balls in five rows of ten, 45 apart, each
// aiming at the next along a snake; the last aims nowhere.
CGGameRaysLevelObject* Chain() {
    std::vector<BallAt> balls;
    for (int32_t row = 0; row < 5; ++row) {
        for (int32_t column = 0; column < 10; ++column) {
            const bool rightwards = row % 2 == 0;
            const int32_t x = rightwards ? column : 9 - column;
            const bool rowEnd = column == 9;
            int32_t aim = rowEnd ? CGRaysBall::kAngle180 : (rightwards ? CGRaysBall::kAngle90 : CGRaysBall::kAngle270);
            if (row == 4 && rowEnd) aim = 0;
            balls.push_back({{-225.0f + 45.0f * static_cast<float>(x), -200.0f + 45.0f * static_cast<float>(row)},
                             balls.empty() ? 0 : 1, aim});
        }
    }
    return MakeRays({CGRaysBallType::kMainSource, CGRaysBallType::kSimple}, balls, 20.0f);
}

// The flag that aims from `from` at the neighbour `to` on the same row or column.
int32_t AimAt(const KV3::CGVector2& from, const KV3::CGVector2& to) {
    if (to.x > from.x) return CGRaysBall::kAngle90;
    if (to.x < from.x) return CGRaysBall::kAngle270;
    return to.y > from.y ? CGRaysBall::kAngle180 : CGRaysBall::kAngle0;
}

// 44 Stonable balls around the border of a 12 x 12 grid 45 apart, each
// aiming at both neighbours along the ring, and a main source inside aiming
// at the second ball: every hit sends two rays, and no ball takes the 100
// hits that would let rays through before the list is full.
CGGameRaysLevelObject* DoublingRing() {
    std::vector<KV3::CGVector2> ring;
    auto at = [](int32_t i) { return -247.5f + 45.0f * static_cast<float>(i); };
    for (int32_t i = 0; i < 11; ++i) ring.push_back({at(i), at(0)});
    for (int32_t i = 0; i < 11; ++i) ring.push_back({at(11), at(i)});
    for (int32_t i = 11; i > 0; --i) ring.push_back({at(i), at(11)});
    for (int32_t i = 11; i > 0; --i) ring.push_back({at(0), at(i)});
    std::vector<BallAt> balls = {{{at(1), at(0) + 60.0f}, 0, CGRaysBall::kAngle0}};
    const size_t n = ring.size();
    for (size_t i = 0; i < n; ++i) {
        const int32_t aims = AimAt(ring[i], ring[(i + 1) % n]) | AimAt(ring[i], ring[(i + n - 1) % n]);
        balls.push_back({ring[i], 1, aims});
    }
    return MakeRays({CGRaysBallType::kMainSource, CGRaysBallType::kStonable}, balls, 20.0f);
}

void RunFrames(benchmark::State& state, CGGameRaysLevelObject* rays, KV3::CGVector2 source) {
    int64_t runs = 0;
    int64_t rayTotal = 0;
    int64_t frames = 0;
    auto start = [&] {
        rays->Init();
        rays->OnMouseLBtnDown(source.x, source.y, 1);
    };
    start();
    int32_t frame = 0;
    for (auto _ : state) {
        rays->Update(++frame, 0.016f);
        ++frames;
        if (rays->GameState() == CGGameRaysLevelObject::kRunning) continue;
        state.PauseTiming();
        ++runs;
        rayTotal += static_cast<int64_t>(rays->Rays().size());
        start();
        state.ResumeTiming();
    }
    if (runs > 0) {
        state.counters["rays"] = static_cast<double>(rayTotal) / static_cast<double>(runs);
        state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(runs);
    }
    rays->CleanUp();
    rays->Release();
}

void BM_RayRunOf50Balls(benchmark::State& state) { RunFrames(state, Chain(), {-225.0f, -200.0f}); }
BENCHMARK(BM_RayRunOf50Balls)->Unit(benchmark::kMicrosecond);

void BM_RayRunToTheRayBound(benchmark::State& state) { RunFrames(state, DoublingRing(), {-202.5f, -187.5f}); }
BENCHMARK(BM_RayRunToTheRayBound)->Unit(benchmark::kMicrosecond);

}  // namespace
