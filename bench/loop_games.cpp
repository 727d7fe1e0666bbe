// Loop and graph games at 1366 x 768 on the null backend, one update and
// one render per frame: a 10 x 10 number-pipes board with all fourteen
// pieces, numbers on every cell (without a font and drawn with one) and its
// hover moving; disjoint lines with 20 controls on a grid of nodes, one of
// them stepping back and forth; and the solved test of number pipes on a
// 128 x 128 board holding one long loop (per click that toggles a segment
// off and on again). Run with KV3_TEST_DATA naming the sample data folder.
#include <benchmark/benchmark.h>

#include "bench/BenchTextFont.h"
#include "bench/MiniGameBenchHost.h"
#include "bench/support/BenchPictureSquare.h"
#include "minigames/boards/CGButton.h"
#include "minigames/cellgrids/CGGameDisjointLineLevelObject.h"
#include "minigames/cellgrids/CGGameNumberPipesLevelObject.h"
#include "minigames/cellgrids/CellGridsKinds.h"
#include "minigames/placement/CGEnvGeometry.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"
#include "render/FontDraw.h"

namespace {

using Pipes = KV3::CGGameNumberPipesLevelObject;
using Lines = KV3::CGGameDisjointLineLevelObject;

constexpr int32_t kWidth = 1366;
constexpr int32_t kHeight = 768;
constexpr float kFrameStep = 1.0f / 60.0f;

template <class Step>
void RunFrames(benchmark::State& state, MiniGameBenchHost& host, Step&& game, int warmUpFrames = 0) {
    int32_t frame = 0;
    const auto step = [&] {
        ++frame;
        game(frame);
        host.PlayFrame(*host.game, frame, kFrameStep);
    };
    host.RunFrames(state, step, warmUpFrames);
}

// Lays the border of the columns x rows board as one loop.
void LayBorder(Pipes& game) {
    const auto columns = static_cast<int32_t>(game.m_dwNumColumns);
    const auto rows = static_cast<int32_t>(game.m_dwNumRows);
    auto set = [&](int32_t c, int32_t r, int32_t side) {
        KV3::CGGameNumberPipesElement* cell = game.m_arrPuzzle.GetItems()[r * columns + c];
        cell->m_blSide[side] = true;
        ++cell->m_nEdgeCount;
    };
    for (int32_t c = 0; c < columns; ++c) {
        set(c, 0, KV3::CGGameNumberPipesElement::kUp);
        set(c, rows - 1, KV3::CGGameNumberPipesElement::kDown);
    }
    for (int32_t r = 0; r < rows; ++r) {
        set(0, r, KV3::CGGameNumberPipesElement::kLeft);
        set(columns - 1, r, KV3::CGGameNumberPipesElement::kRight);
    }
}

Pipes* PipesBoard(int32_t side, float cell) {
    auto* game = new Pipes();
    game->m_vPos = {20.0f, 20.0f, 0.0f};
    game->m_rcGame = {0.0f, 0.0f, cell * static_cast<float>(side), cell * static_cast<float>(side), 0.0f};
    game->m_dwNumColumns = static_cast<uint32_t>(side);
    game->m_dwNumRows = static_cast<uint32_t>(side);
    for (int32_t i = 0; i < side * side; ++i) game->AddNewArrayElement(u"m_arrPuzzle");
    game->Reset();
    return game;
}

// 10 x 10 cells of 60: the border loop, every cell numbered, all fourteen
// pieces; the mouse moves over a new side every frame. With a font the
// numbers are drawn too, centred on their cells.
void RunNumberPipesFrames10x10(benchmark::State& state, bool withFont) {
    MiniGameBenchHost host("kv3loops", kWidth, kHeight);
    if (!host.StartGames(state)) return;
    bench_text::FontFrame fonts;
    if (withFont && !fonts.Start(host.renderer)) {
        state.SkipWithError("the font cannot be made");
        return;
    }
    KV3::CellGrids_RegisterKinds();
    Pipes* game = PipesBoard(10, 60.0f);
    host.game = game;
    KV3::CGExpSimpleGeometryR* square = PictureSquare(host.renderer, 20.0f);
    for (int32_t piece = 0; piece < 14; ++piece) {
        game->AddNewArrayElement(u"m_arrPipesGeometry");
        game->m_arrPipesGeometry.GetItems()[piece]->m_pGeometry.Assign(square);
    }
    square->Release();
    for (KV3::CGGameNumberPipesElement* cell : game->m_arrPuzzle) cell->m_nCellMetric = 2;
    LayBorder(*game);
    if (withFont) {
        game->m_pFont.Assign(fonts.font);
        game->m_dwFontColorCorrect = 0xFF40C040u;
        game->m_dwFontColorIncorrect = 0xFFC04040u;
        game->m_dwFontTextParams = KV3::kFontDrawCenterX | KV3::kFontDrawMiddleY;
    }
    RunFrames(state, host, [&](int32_t frame) {
        const auto at = static_cast<float>(frame % 600);
        game->OnMouseMove(20.0f + at, 20.0f + at * 0.5f, 0);
    });
}

void NumberPipesFrames10x10(benchmark::State& state) { RunNumberPipesFrames10x10(state, false); }
BENCHMARK(NumberPipesFrames10x10)->Unit(benchmark::kMicrosecond);

void NumberPipesFrames10x10Numbers(benchmark::State& state) { RunNumberPipesFrames10x10(state, true); }
BENCHMARK(NumberPipesFrames10x10Numbers)->Unit(benchmark::kMicrosecond);

// 20 controls on a 10 x 4 grid of nodes 60 apart; the first one moves right
// and back along the top row, a move every 30 frames. The frames counted
// start after its first move out and back: the first step its line takes
// gives the line its storage.
void DisjointLinesFrames20Controls(benchmark::State& state) {
    MiniGameBenchHost host("kv3loops", kWidth, kHeight);
    if (!host.StartGames(state)) return;
    KV3::CellGrids_RegisterKinds();
    auto* game = new Lines();
    host.game = game;
    game->m_vPos = {400.0f, 300.0f, 0.0f};
    game->m_rcGame = {-300.0f, -128.0f, 300.0f, 128.0f, 0.0f};
    game->m_fSpeedMove = 2.0f;
    constexpr int32_t kColumns = 10;
    for (int32_t i = 0; i < 40; ++i) {
        game->AddNewArrayElement(u"m_arrNodes");
        Lines::CGGraphNode* node = game->m_arrNodes.GetItems()[i];
        const auto column = static_cast<float>(i % kColumns);
        const auto row = static_cast<float>(i / kColumns);
        node->m_vPos = {-270.0f + 60.0f * column, -90.0f + 60.0f * row};
        node->m_nLink[0] = i % kColumns > 0 ? i - 1 : -1;
        node->m_nLink[2] = i % kColumns < kColumns - 1 ? i + 1 : -1;
        node->m_nLink[1] = i >= kColumns ? i - kColumns : -1;
        node->m_nLink[3] = i < 30 ? i + kColumns : -1;
    }
    game->BuildEdges();
    KV3::CGExpSimpleGeometryR* square = PictureSquare(host.renderer, 30.0f);
    game->m_pGeomNode.Assign(square);
    game->m_pGeomCircle.Assign(square);
    for (auto& button : game->m_pButtons) button->SetStateGeometry(KV3::CGButton::kNormal, square);
    for (int32_t i = 0; i < 20; ++i) {
        game->AddNewArrayElement(u"m_arrControls");
        Lines::CControl* control = game->m_arrControls.GetItems()[i];
        control->m_nStartNode = i < 10 ? i * 2 % kColumns + (i / 5) * kColumns : 20 + i;
        control->m_nCurNode = control->m_nStartNode;
        control->m_nEndNode = 39;
        control->m_dwColor = 0xFF0000u + static_cast<uint32_t>(i);
        control->m_pGeomNorm.Assign(square);
        control->m_pGeomSel.Assign(square);
        control->m_pCurrentGeometry = square;
    }
    square->Release();
    game->Reset();
    game->m_pSelected.Assign(game->m_arrControls.GetItems()[0]);
    int32_t direction = 2;
    RunFrames(state, host, [&](int32_t frame) {
        if (frame % 30 != 0 || !game->m_pSelected) return;
        if (!game->CanMove(direction)) direction = 2 - direction;
        if (game->CanMove(direction)) game->Move(direction);
    }, 60);
}
BENCHMARK(DisjointLinesFrames20Controls)->Unit(benchmark::kMicrosecond);

// The solved test after a click on a 128 x 128 board holding the border
// loop: the click takes the top-left segment off, the next lays it again
// (and the walk then runs the whole loop).
void NumberPipesSolvedTest128(benchmark::State& state) {
    KV3::CellGrids_RegisterKinds();
    Pipes* game = PipesBoard(128, 8.0f);
    LayBorder(*game);
    for (auto _ : state) {
        game->m_nHoverCell = 0;
        game->m_nHoverSide = KV3::CGGameNumberPipesElement::kUp;
        game->OnMouseLBtnDown(0.0f, 0.0f, 0);
        benchmark::DoNotOptimize(game->m_blCompleted);
    }
    game->CleanUp();
    game->Release();
}
BENCHMARK(NumberPipesSolvedTest128)->Unit(benchmark::kMicrosecond);

}  // namespace
