// The carry-and-drop puzzles at 1366 x 768 on the null backend: frames (one
// update and one render) of an 8 x 8 edge-matching board whose tiles show
// their four symbols, and of a painting whose 100 regions keep fading; and
// new games of edge-matching tiles at 256 x 256 cells with 65,536 tiles and
// 10,000 shuffle steps. Run with KV3_TEST_DATA naming the sample data
// folder.
#include <benchmark/benchmark.h>

#include "bench/BenchTextFont.h"
#include "bench/MiniGameBenchHost.h"
#include "bench/support/BenchPictureSquare.h"
#include "minigames/placement/CGFourNumbersPuzzleLevelObject.h"
#include "minigames/placement/CGGamePaintingLevelObject.h"
#include "minigames/placement/PlacementKinds.h"
#include "platform/os/Random.h"
#include "render/CGERenderer.h"
#include "render/CGImgFont.h"
#include "render/CGImgFontR.h"

namespace {

constexpr int32_t kWidth = 1366;
constexpr int32_t kHeight = 768;
constexpr float kFrameStep = 1.0f / 60.0f;
constexpr float kSide = 40.0f;

// An edge-matching board of columns x rows cells of kSide with one tile per
// cell, symbols '1' to '9'.
KV3::CGFourNumbersPuzzleLevelObject* NumbersBoard(KV3::CGERenderer* renderer, uint32_t columns, uint32_t rows,
                                                  uint32_t shuffles, bool createNow) {
    auto* game = new KV3::CGFourNumbersPuzzleLevelObject();
    game->m_vPos = {20.0f, 20.0f, 0.0f};
    game->m_rcCellMatrix = {0.0f, 0.0f, kSide * columns, kSide * rows, 0.0f};
    game->SetGridSize(columns, rows, true);
    game->m_chStartSymbol = u'1';
    game->m_chEndSymbol = u'9';
    game->m_dwNumShuffleIterations = shuffles;
    game->m_vGlyphPosLeft = {-14.0f, 0.0f, 0.0f};
    game->m_vGlyphPosTop = {0.0f, -12.0f, 0.0f};
    game->m_vGlyphPosRight = {14.0f, 0.0f, 0.0f};
    game->m_vGlyphPosBottom = {0.0f, 12.0f, 0.0f};
    game->m_pTileGeometry.Adopt(PlacedPictureSquare(renderer, kSide, 0.0f, 0.0f, createNow));
    const uint32_t tiles = columns * rows;
    for (uint32_t i = 0; i < tiles; ++i) {
        game->AddNewArrayElement(u"m_arrPuzzle");
        game->m_arrPuzzle.GetItems()[i]->m_vDefaultPos = {700.0f + 2.0f * static_cast<float>(i % 64),
                                                         20.0f + 2.0f * static_cast<float>(i / 64 % 64), 0.0f};
    }
    return game;
}

struct CarryBench : MiniGameBenchHost {
    CarryBench() : MiniGameBenchHost("kv3carry", kWidth, kHeight) {}
    ~CarryBench() {
        if (font != nullptr) font->Release();
        if (loaded != nullptr) loaded->Release();
    }

    // The benchmark font of the text benchmarks, made for this renderer.
    bool MakeFont(benchmark::State& state) {
        loaded = new KV3::CGImgFont;
        font = new KV3::CGImgFontR;
        if (bench_text::MakeFont(loaded, font, renderer)) return true;
        state.SkipWithError("the font cannot be made");
        return false;
    }

    void Frame(int32_t frame) {
        renderer->Update(kFrameStep);
        game->Update(frame, kFrameStep);
        renderer->ClearBackBuffer(1.0f);
        renderer->BeginScene();
        game->Render(renderer);
        renderer->EndScene();
        renderer->Present(false, false);
    }

    KV3::CGImgFont* loaded = nullptr;
    KV3::CGImgFontR* font = nullptr;
};

// One frame of an 8 x 8 board, every tile in its cell with its symbols.
void NumbersFrames8x8(benchmark::State& state) {
    CarryBench host;
    if (!host.StartGames(state) || !host.MakeFont(state)) return;
    KV3::Placement_RegisterKinds();
    auto* game = NumbersBoard(host.renderer, 8, 8, 64, true);
    host.game = game;
    game->m_pFont.Assign(host.font);
    plat::Random::Seed(1);
    game->InitGame();
    game->SkipGame();
    int32_t frame = 0;
    const auto step = [&] { host.Frame(++frame); };
    host.RunFrames(state, step);
}
BENCHMARK(NumbersFrames8x8)->Unit(benchmark::kMicrosecond);

// One frame of a painting of 100 regions (a 10 x 10 grid) and four paints,
// every region fading all the time (a fade that ends starts again).
void PaintingFrames100(benchmark::State& state) {
    CarryBench host;
    if (!host.StartGames(state)) return;
    KV3::Placement_RegisterKinds();
    auto* game = new KV3::CGGamePaintingLevelObject();
    host.game = game;
    game->m_vPos = {20.0f, 20.0f, 0.0f};
    for (int32_t i = 0; i < 100; ++i) {
        game->AddNewArrayElement(u"m_arrElements");
        KV3::CGPaintingElement* region = game->m_arrElements.GetItems()[i];
        region->m_nPaintIndex = i % 4;
        region->m_pGeometry.Adopt(PlacedPictureSquare(host.renderer, kSide, kSide * (i % 10) + kSide / 2,
                                                      kSide * (i / 10) + kSide / 2, true));
    }
    for (int32_t i = 0; i < 4; ++i) {
        game->AddNewArrayElement(u"m_arrPaints");
        KV3::CGPaintData* paint = game->m_arrPaints.GetItems()[i];
        paint->m_nPaintIndex = i;
        paint->m_dwColor = 0xFF000000u | (0x3F3F3Fu * static_cast<uint32_t>(i + 1));
        paint->m_pPaintNormalGeometry.Adopt(
            PlacedPictureSquare(host.renderer, kSide, 500.0f, kSide * i + kSide / 2, true));
    }
    game->Reset();
    int32_t frame = 0;
    const auto step = [&] {
        for (KV3::CGPaintingElement* region : game->m_arrElements) {
            if (region->m_fFadeTime <= 0.0f) region->FadeTo(region->m_dwCurrentColor ^ 0x00FFFFFFu);
        }
        host.Frame(++frame);
    };
    host.RunFrames(state, step);
}
BENCHMARK(PaintingFrames100)->Unit(benchmark::kMicrosecond);

// One new game of 256 x 256 cells with 65,536 tiles and 10,000 shuffles.
void NumbersInit256(benchmark::State& state) {
    auto* renderer = new KV3::CGERenderer();
    auto* game = NumbersBoard(renderer, 256, 256, 10000, false);
    plat::Random::Seed(1);
    for (auto _ : state) {
        game->InitGame();
        benchmark::DoNotOptimize(game->GridTile(5));
    }
    game->CleanUp();
    game->Release();
    renderer->Release();
}
BENCHMARK(NumbersInit256)->Unit(benchmark::kMicrosecond);

}  // namespace
