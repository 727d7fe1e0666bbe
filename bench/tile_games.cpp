// The tile mini-games per frame and under the mouse: the jigsaw's hit test
// of one mouse move over 100 pieces (the time of an iteration is the time
// of a move), and one update and drawing of each tile game on the null
// backend (the time of an iteration is the time of a frame, with the draw
// calls it makes). Run with KV3_TEST_DATA naming the sample data folder.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/MiniGameBenchHost.h"
#include "bench/support/BenchPictureSquare.h"
#include "minigames/tiles/CGCatalogLevelObject.h"
#include "minigames/tiles/CGGame15LevelObject.h"
#include "minigames/tiles/CGGameSimple15LevelObject.h"
#include "minigames/tiles/CGGameTripletsLevelObject.h"
#include "minigames/tiles/CGPuzzleLevelObject.h"
#include "minigames/tiles/TilesKinds.h"
#include "platform/os/Random.h"
#include "render/CGExpSimpleGeometryR.h"

namespace {

constexpr int kPieces = 100;
constexpr float kFrameStep = 1.0f / 60.0f;

// A 20 x 20 textured piece around its home.
KV3::CGExpSimpleGeometryR* NewPiece(KV3::CGERenderer* renderer, float x, float y, float z) {
    KV3::CGExpSimpleGeometryR* geometry = PictureSquare(renderer, 20.0f);
    geometry->m_mtrxWorld.SetTranslation(x, y, z);
    return geometry;
}

// A 10 x 10 jigsaw over a 400 x 300 play area, scattered with turns.
KV3::CGPuzzleLevelObject* NewJigsaw(KV3::CGERenderer* renderer) {
    auto* game = new KV3::CGPuzzleLevelObject();
    game->m_vPos = {100.0f, 100.0f, 0.0f};
    game->m_rcGame = {0.0f, 0.0f, 400.0f, 300.0f, 0.0f};
    game->m_blRotate = true;
    for (int i = 0; i < kPieces; ++i) {
        game->AddNewArrayElement(u"m_arrPuzzle");
        game->m_arrPuzzle.GetItems()[i]->m_pGeometry.Adopt(
            NewPiece(renderer, 100.0f + 20.0f * static_cast<float>(i % 10), 50.0f + 20.0f * static_cast<float>(i / 10),
                     static_cast<float>(i)));
    }
    plat::Random::Seed(1);
    game->Reset();
    return game;
}

struct Host : MiniGameBenchHost {
    Host() : MiniGameBenchHost("kv3tiles", 1366, 768) {}
};

void JigsawHitTestPerMove(benchmark::State& state) {
    Host host;
    if (!host.StartGames(state)) return;
    KV3::CGPuzzleLevelObject* jigsaw = NewJigsaw(host.renderer);
    host.game = jigsaw;
    int step = 0;
    for (auto _ : state) {
        // A pointer sweeping the play area row by row.
        const float x = 100.0f + static_cast<float>((step * 7) % 400);
        const float y = 100.0f + static_cast<float>((step * 7 / 400 * 5) % 300);
        ++step;
        jigsaw->OnMouseMove(x, y, 0);
        benchmark::DoNotOptimize(jigsaw->PeekHover());
    }
}

// The games as a scene shows them: sized, textured and mid-play.
KV3::CGMiniGameLevelObject* NewGame(int which, KV3::CGERenderer* renderer) {
    switch (which) {
        case 0: {
            auto* game = new KV3::CGGame15LevelObject();
            game->SetResourceContext(renderer, nullptr);
            game->m_rcGame = {0.0f, 0.0f, 400.0f, 400.0f, 0.0f};
            game->m_strStateTexFilename.Assign(u"picture.png");
            game->m_strOverTexFilename.Assign(u"picture.png");
            game->LoadTextures();
            game->m_nRows = 4;
            game->m_nCols = 4;
            game->Reset();
            return game;
        }
        case 1: {
            auto* game = new KV3::CGGameSimple15LevelObject();
            game->SetResourceContext(renderer, nullptr);
            game->m_rcGame = {0.0f, 0.0f, 400.0f, 400.0f, 0.0f};
            game->m_strStateTexFilename.Assign(u"picture.png");
            game->m_strOverTexFilename.Assign(u"picture.png");
            game->m_strSelectTexFilename.Assign(u"picture.png");
            game->LoadTextures();
            game->m_nRows = 4;
            game->m_nCols = 4;
            game->Reset();
            return game;
        }
        case 2: {
            auto* game = new KV3::CGCatalogLevelObject();
            game->SetResourceContext(renderer, nullptr);
            game->m_strStateTexFilename.Assign(u"picture.png");
            game->m_strOverTexFilename.Assign(u"picture.png");
            game->m_strCheckTexFilename.Assign(u"picture.png");
            game->LoadTextures();
            game->m_nRealRows = 4;
            game->m_nRealCols = 12;
            game->m_nShowRows = 4;
            game->m_nShowCols = 6;
            game->Reset();
            game->OnMouseLBtnDown(130.0f, 130.0f, 0);
            return game;
        }
        case 3: {
            auto* game = new KV3::CGGameTripletsLevelObject();
            game->SetResourceContext(renderer, nullptr);
            for (int i = 0; i < KV3::CGGameTripletsLevelObject::kPlaces; ++i) {
                game->m_rcTile[i] = {60.0f * static_cast<float>(i), 0.0f, 60.0f * static_cast<float>(i) + 50.0f,
                                     50.0f, 0.0f};
            }
            game->m_strTexFilename.Assign(u"picture.png");
            game->LoadTexture();
            return game;
        }
        default:
            return NewJigsaw(renderer);
    }
}

void TileGameFrame(benchmark::State& state) {
    Host host;
    if (!host.StartGames(state)) return;
    host.game = NewGame(static_cast<int>(state.range(0)), host.renderer);
    int32_t frameId = 0;
    auto frame = [&] {
        host.game->Update(++frameId, kFrameStep);
        host.renderer->BeginScene();
        host.game->Render(host.renderer);
        host.renderer->EndScene();
    };
    host.RunFrames(state, frame);
}

}  // namespace

BENCHMARK(JigsawHitTestPerMove)->Unit(benchmark::kMicrosecond);
// 0 sliding tiles, 1 tile swap, 2 catalogue, 3 token exchange, 4 jigsaw.
BENCHMARK(TileGameFrame)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);
