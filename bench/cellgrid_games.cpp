// Cell-grid games at 1366 x 768 on the null backend, one update and one
// render per frame: a 16 x 16 chain-reaction board whose cells each carry
// a looping checked and unchecked animation, and a 32 x 32 box-pushing
// board whose player is always in a step. Run with KV3_TEST_DATA naming
// the sample data folder.
#include <benchmark/benchmark.h>

#include "bench/MiniGameBenchHost.h"
#include "bench/support/BenchPictureSquare.h"
#include "minigames/cellgrids/CGChainReactionPuzzleLevelObject.h"
#include "minigames/cellgrids/CGSokobanPuzzleLevelObject.h"
#include "minigames/cellgrids/CellGridsKinds.h"
#include "minigames/placement/CGEnvGeometry.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"

namespace {

constexpr int32_t kWidth = 1366;
constexpr int32_t kHeight = 768;
constexpr float kFrameStep = 1.0f / 60.0f;

template <class Step>
void RunFrames(benchmark::State& state, MiniGameBenchHost& host, Step&& game) {
    int32_t frame = 0;
    const auto step = [&] {
        ++frame;
        game(frame);
        host.PlayFrame(*host.game, frame, kFrameStep);
    };
    host.RunFrames(state, step);
}

// 16 x 16 cells of 40, both animations on every cell; every frame one
// more cell of the first row or column joins the chain until the board
// starts again.
void ChainReactionFrames16x16(benchmark::State& state) {
    MiniGameBenchHost host("kv3cellgrids", kWidth, kHeight);
    if (!host.StartGames(state)) return;
    KV3::CellGrids_RegisterKinds();
    auto* game = new KV3::CGChainReactionPuzzleLevelObject();
    host.game = game;
    game->m_vPos = {20.0f, 20.0f, 0.0f};
    game->m_rcGame = {0.0f, 0.0f, 640.0f, 640.0f, 0.0f};
    game->m_rcCellMatrix = game->m_rcGame;
    KV3::CGExpSimpleGeometryR* square = PictureSquare(host.renderer, 36.0f);
    for (int32_t i = 0; i < 256; ++i) {
        game->AddNewArrayElement(u"m_arrPuzzle");
        KV3::CGChainReactionPuzzleElement* cell = game->m_arrPuzzle.GetItems()[i];
        cell->m_nCellColor = 0;
        cell->m_pCheckedAnim.Adopt(PictureSquareAnimation(square));
        cell->m_pUncheckedAnim.Adopt(PictureSquareAnimation(square));
    }
    square->Release();
    game->SetColumns(16);
    game->SetRows(16);
    game->Reset();
    RunFrames(state, host, [&](int32_t frame) {
        const int32_t cell = frame % 16;
        game->OnMouseLBtnDown(20.0f + 20.0f + 40.0f * static_cast<float>(cell), 40.0f, 0);
        if (cell == 15) game->Reset();
    });
}
BENCHMARK(ChainReactionFrames16x16)->Unit(benchmark::kMicrosecond);

// 32 x 32 cells of 20 with a box on every third floor cell; the player
// steps back and forth along the top row, always inside a step.
void SokobanFrames32x32(benchmark::State& state) {
    MiniGameBenchHost host("kv3cellgrids", kWidth, kHeight);
    if (!host.StartGames(state)) return;
    KV3::CellGrids_RegisterKinds();
    auto* game = new KV3::CGSokobanPuzzleLevelObject();
    host.game = game;
    game->m_vPos = {20.0f, 20.0f, 0.0f};
    game->m_rcGame = {0.0f, 0.0f, 640.0f, 640.0f, 0.0f};
    game->Resize(32, 32);
    for (int32_t i = 0; i < 1024; ++i) {
        game->m_arrCells.GetItems()[i] = i < 32 ? 2 : (i % 3 == 0 ? 12 : (i % 7 == 0 ? 18 : 2));
    }
    KV3::CGExpSimpleGeometryR* square = PictureSquare(host.renderer, 18.0f);
    for (int32_t role = 0; role < 18; ++role) {
        game->AddNewArrayElement(u"m_arrGeometries");
        game->m_arrGeometries.GetItems()[role]->m_pGeometry.Assign(square);
    }
    square->Release();
    game->m_blShowPlayer = true;
    game->m_fSpeed = 200.0f;
    game->m_nStartPointID = 0;
    game->Reset();
    RunFrames(state, host, [&](int32_t) {
        if (game->m_blMoving) return;
        const bool right = game->m_nPlayerCell % 32 < 31 && (game->m_nPlayerCell / 32) % 2 == 0;
        const float x = 20.0f + game->m_vPlayer.x + (right ? 15.0f : -15.0f);
        const float y = 20.0f + game->m_vPlayer.y;
        game->OnMouseMove(x, y, 0);
        game->OnMouseLBtnDown(x, y, 0);
        if (!game->m_blMoving) game->Reset();
    });
}
BENCHMARK(SokobanFrames32x32)->Unit(benchmark::kMicrosecond);

}  // namespace
