// Puzzles played by clicking grid cells, at 1366 x 768 on the null
// backend. The black-and-white matrix at 10 x 10 with its line numbers in a
// bitmap font and at 256 x 256 without: each frame one click toggles the
// next cell (counting every line), then one update and one render. Block
// rotation's Init at 256 x 256 with 1,000,000 scramble turns. The hex
// painter at N = 255: building its default layout, and a full slide along
// the middle row (Init, then one click's slide over 127 cells). Run with
// KV3_TEST_DATA naming the sample data folder.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/BenchTextFont.h"
#include "bench/MiniGameBenchHost.h"
#include "bench/support/BenchPictureSquare.h"
#include "foundation/CGMemFile.h"
#include "minigames/freeform/CGGameFillHEXLevelObject.h"
#include "minigames/tilegrids/CGGameJpnMtrxBWLevelObject.h"
#include "minigames/tilegrids/CGGameTripleRectRotateLevelObject.h"
#include "minigames/tilegrids/TileGridsKinds.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"
#include "render/CGImgFont.h"
#include "render/CGImgFontR.h"
#include "scene/CGLevel.h"
#include "scene/CGLevelFrame.h"

namespace {

constexpr int32_t kWidth = 1366;
constexpr int32_t kHeight = 768;
constexpr float kFrameStep = 1.0f / 60.0f;

void MatrixFrames(benchmark::State& state) {
    MiniGameBenchHost host("kv3clickgrids", kWidth, kHeight);
    if (!host.StartGames(state)) return;
    KV3::TileGrids_RegisterKinds();
    const auto side = static_cast<int32_t>(state.range(0));
    const bool numbers = state.range(1) != 0;
    bench_text::FontFrame fonts;
    if (numbers && !fonts.Start(host.renderer)) {
        state.SkipWithError("the font cannot be made");
        return;
    }
    auto* matrix = new KV3::CGGameJpnMtrxBWLevelObject();
    host.game = matrix;
    matrix->m_vPos = {683.0f, 384.0f, 0.0f};
    const float tile = 700.0f / static_cast<float>(side + 2);
    matrix->m_vTileSize = {tile, tile};
    KV3::CGExpSimpleGeometryR* square = PictureSquare(host.renderer, tile * 0.9f);
    for (auto& look : matrix->m_Geometry) look.Assign(square);
    square->Release();
    matrix->SetRows(side);
    matrix->SetColumns(side);
    for (int32_t i = 0; i < side; ++i) matrix->Item(i, (i * 7) % side)->m_nCurrent = 1;
    matrix->SaveTrueState();
    matrix->Init();
    if (numbers) {
        matrix->SetFrame(fonts.frame);
        matrix->m_strFontName.Assign(u"Font_main");
        matrix->RecreateFont();
    }
    int32_t frame = 0;
    const auto step = [&] {
        ++frame;
        const int32_t cell = frame % (side * side);
        const KV3::CGVector2 at = matrix->CellCentre(cell / side, cell % side);
        matrix->OnMouseLBtnDown(matrix->m_vPos.x + at.x, matrix->m_vPos.y + at.y, 1);
        if (matrix->m_blSolved) matrix->Init();
        host.PlayFrame(*matrix, frame, kFrameStep);
    };
    host.RunFrames(state, step);
    matrix->SetFrame(nullptr);
}
BENCHMARK(MatrixFrames)->Args({10, 1})->Args({256, 0})->Unit(benchmark::kMicrosecond);

void BlockRotationInit(benchmark::State& state) {
    auto* grid = new KV3::CGGameTripleRectRotateLevelObject();
    grid->SetRows(256);
    grid->SetColumns(256);
    for (size_t i = 0; i < grid->m_arrTiles.size(); ++i) grid->m_arrTiles[i].m_nCurrent = static_cast<int32_t>(i % 7);
    grid->SaveSolved();
    grid->m_nGenerateTurnCount = static_cast<int32_t>(state.range(0));
    for (auto _ : state) grid->Init();
    benchmark::DoNotOptimize(grid->m_arrTiles.data());
    grid->CleanUp();
    grid->Release();
}
BENCHMARK(BlockRotationInit)->Arg(1000000)->Unit(benchmark::kMillisecond);

void HexDefaultLayout(benchmark::State& state) {
    auto* hex = new KV3::CGGameFillHEXLevelObject();
    hex->SetRowCount(128);
    for (auto _ : state) {
        hex->m_arrLayout.clear();
        hex->Init();
        benchmark::DoNotOptimize(hex->m_arrLayout.data());
    }
    hex->CleanUp();
    hex->Release();
}
BENCHMARK(HexDefaultLayout)->Unit(benchmark::kMicrosecond);

// The head starts on the middle row's first cell; each iteration restarts
// the board and slides to the row's end (the click goes straight to the
// slide: the hit test of a scene point is not measured).
void HexFullSlide(benchmark::State& state) {
    auto* hex = new KV3::CGGameFillHEXLevelObject();
    hex->SetRowCount(128);
    const int32_t n = hex->GetColumnCount();
    const int32_t first = ((n + 1) / 4) * n;
    hex->m_nStart = first;
    hex->m_arrLayout[static_cast<size_t>(first)] = KV3::CGGameFillHEXLevelObject::kPainted;
    int64_t painted = 0;
    for (auto _ : state) {
        hex->Init();
        hex->SlideTo(first + 2);
        painted += hex->m_nHead;
    }
    benchmark::DoNotOptimize(painted);
    hex->CleanUp();
    hex->Release();
}
BENCHMARK(HexFullSlide)->Unit(benchmark::kMicrosecond);

}  // namespace
