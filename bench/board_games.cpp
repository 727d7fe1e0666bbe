// The node board and the mouse hole at 1366 x 768 on the null backend:
// frames (one update and one render) of a mouse chasing on a 64 x 64 open
// grid and of a node board of 64 nodes during a slide; one wave over a
// 256 x 256 open grid; and a node-board shuffle of 256 nodes with 10,000
// steps. Run with KV3_TEST_DATA naming the sample data folder.
#include <benchmark/benchmark.h>

#include "bench/MiniGameBenchHost.h"
#include "bench/support/BenchPictureSquare.h"
#include "minigames/placement/CGGameGraphLevelObject.h"
#include "minigames/placement/CGGameMouseHoleLevelObject.h"
#include "minigames/placement/PlacementKinds.h"
#include "platform/os/Random.h"
#include "render/CGERenderer.h"

namespace {

constexpr int32_t kWidth = 1366;
constexpr int32_t kHeight = 768;
constexpr float kFrameStep = 1.0f / 60.0f;

// An open grid of side `side`, the mouse home in one corner, the cheese in
// the other, no norm: every step runs a wave over the grid.
KV3::CGGameMouseHoleLevelObject* OpenGrid(int32_t side) {
    auto* game = new KV3::CGGameMouseHoleLevelObject();
    game->SetRows(side);
    game->SetCols(side);
    for (KV3::CGGameMouseHoleLevelObject::SCell& cell : game->m_arrCells) cell.open = 1;
    game->m_vPos = {683.0f, 384.0f, 0.0f};
    game->m_fTileWidth = game->m_fTileHeight = 10.0f;
    game->m_nStartCheeseRow = game->m_nStartCheeseCol = side - 1;
    game->m_nFinishRow = game->m_nFinishCol = side / 2 + 1;
    game->m_nNorm = -1;
    game->m_fMouseSpeed = 60.0f;
    game->m_fMouseStandDelay = 0.0f;
    return game;
}

template <class Step>
void Frames(benchmark::State& state, MiniGameBenchHost& host, Step&& step) {
    int32_t frame = 0;
    const auto once = [&] {
        step();
        ++frame;
        host.PlayFrame(*host.game, frame, kFrameStep);
    };
    host.RunFrames(state, once);
}

// One frame of a mouse chasing a cheese across a 64 x 64 open grid: a
// step (and a wave) every frame; a new game when it ends.
void MouseHoleChase64(benchmark::State& state) {
    MiniGameBenchHost host("kv3boards", kWidth, kHeight);
    if (!host.StartGames(state)) return;
    KV3::Placement_RegisterKinds();
    auto* game = OpenGrid(64);
    host.game = game;
    game->m_pCheeseGeometry.Adopt(PictureSquare(host.renderer, 10.0f));
    game->Reset();
    Frames(state, host, [&] {
        if (game->IsGameOver() || game->m_blSolved) game->Reset();
    });
}
BENCHMARK(MouseHoleChase64)->Unit(benchmark::kMicrosecond);

// A node board of `n` nodes on a circle, each joined both ways to its
// neighbours on the circle and to the node opposite.
KV3::CGGameGraphLevelObject* Ring(int32_t n, int32_t shift) {
    auto* game = new KV3::CGGameGraphLevelObject();
    game->m_vPos = {683.0f, 384.0f, 0.0f};
    game->m_fRadius = 300.0f;
    game->m_vRealTileSize = {24.0f, 24.0f};
    game->m_nGenerateShift = shift;
    for (int32_t i = 0; i < n; ++i) {
        game->AddNewArrayElement(u"m_arrNodes");
        KV3::CGGameGraphLevelObject::CGGraphNode* node = game->m_arrNodes.GetItems()[i];
        node->m_nTrueID = node->m_nTile = i == n - 1 ? -1 : i;
        node->m_arrNeighbours = {(i + 1) % n, (i + n - 1) % n, (i + n / 2) % n};
    }
    return game;
}

// One frame of a 64-node board while a slide runs: each frame a tile next
// to the hole is clicked, so a new slide starts.
void NodeBoardSlide64(benchmark::State& state) {
    MiniGameBenchHost host("kv3boards", kWidth, kHeight);
    if (!host.StartGames(state)) return;
    KV3::Placement_RegisterKinds();
    auto* game = Ring(64, 200);
    host.game = game;
    game->SetResourceContext(host.renderer, nullptr);
    game->m_strTexFilename.Assign(u"picture.png");
    game->LoadTexture();
    plat::Random::Seed(1);
    game->Reset();
    Frames(state, host, [&] {
        if (game->m_nOpenCount == 0) game->Reset();
        const int32_t next = (game->m_nEmptyNode + 1) % 64;
        const KV3::CGRect& r = game->m_arrNodes.GetItems()[next]->m_rc;
        game->OnMouseLBtnDown(683.0f + (r.left + r.right) / 2.0f, 384.0f + (r.top + r.bottom) / 2.0f, 0);
    });
}
BENCHMARK(NodeBoardSlide64)->Unit(benchmark::kMicrosecond);

// One wave from one corner of a 256 x 256 open grid to the other.
void MouseHoleWave256(benchmark::State& state) {
    auto* game = OpenGrid(256);
    const int32_t last = 256 * 256 - 1;
    for (auto _ : state) benchmark::DoNotOptimize(game->Wave(0, last, -1, nullptr));
    game->CleanUp();
    game->Release();
}
BENCHMARK(MouseHoleWave256)->Unit(benchmark::kMicrosecond);

// One new game of a 256-node board: the layout and 10,000 shuffle steps.
void NodeBoardShuffle256(benchmark::State& state) {
    auto* game = Ring(256, 10000);
    plat::Random::Seed(1);
    for (auto _ : state) {
        game->Reset();
        benchmark::DoNotOptimize(game->m_nOpenCount);
    }
    game->CleanUp();
    game->Release();
}
BENCHMARK(NodeBoardShuffle256)->Unit(benchmark::kMicrosecond);

}  // namespace
