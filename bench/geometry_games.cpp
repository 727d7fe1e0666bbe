// Frames of the games drawn with geometries at 1366 x 768 on the null
// backend: a pairs memory board of 40 tiles whose every tile runs particle
// effects and sprite animations, a similar-tiles board of 40 tiles with the
// mouse moving over it, and a gear train of 8 meshed wheels turning. Each
// frame is one update and one render; the counters give draw calls per
// frame. Run with KV3_TEST_DATA naming the sample data folder.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/MiniGameBenchHost.h"
#include "bench/support/BenchPictureSquare.h"
#include "effects/particles/CGeneralParticleSystem.h"
#include "effects/sprites/CGSpriteAnimation.h"
#include "minigames/tiles/CGGameGearWheelLevelObject.h"
#include "minigames/tiles/CGGameMemorizerLevelObject.h"
#include "minigames/tiles/CGGameSimilarityLevelObject.h"
#include "minigames/tiles/TilesKinds.h"
#include "render/CGERenderer.h"
#include "render/CGExpGeometry.h"
#include "render/CGExpSimpleGeometryR.h"

namespace {

constexpr int32_t kWidth = 1366;
constexpr int32_t kHeight = 768;
constexpr int32_t kTiles = 40;
constexpr int32_t kWheels = 8;
constexpr float kFrameStep = 1.0f / 60.0f;

// A 32 x 32 textured quad named `name` at (x, y).
KV3::CGExpSimpleGeometryR* Quad(KV3::CGERenderer* renderer, const std::u16string& name, float x, float y) {
    KV3::CGExpSimpleGeometry* record = PictureQuadRecord(x, y, x + 32.0f, y + 32.0f);
    record->SetName(name.c_str());
    return MadeFor(record, renderer, true);
}

float TileX(int32_t i) { return 40.0f + 48.0f * static_cast<float>(i % 10); }
float TileY(int32_t i) { return 40.0f + 48.0f * static_cast<float>(i / 10); }
std::u16string PairName(int32_t i) { return u"pair" + std::u16string(1, static_cast<char16_t>(u'A' + i / 2)) + u"_" +
                                           std::u16string(1, static_cast<char16_t>(u'0' + i % 2)); }

struct Board : MiniGameBenchHost {
    Board() : MiniGameBenchHost("kv3geomgames", kWidth, kHeight) {}
    void Frame(float mouse) {
        ++frameId;
        renderer->Update(kFrameStep);
        game->OnMouseMove(mouse, 60.0f, 0);
        game->Update(frameId, kFrameStep);
        renderer->ClearBackBuffer(1.0f);
        renderer->BeginScene();
        game->Render(renderer);
        renderer->EndScene();
        renderer->Present(false, false);
    }

    int32_t frameId = 0;
};

template <class Fill>
void Frames(benchmark::State& state, Fill&& fill) {
    Board board;
    if (!board.StartGames(state)) return;
    fill(board);
    int32_t step = 0;
    board.RunFrames(state, [&] { board.Frame(40.0f + static_cast<float>(step++ % 480)); });
}

// Every pair found: each tile runs its appear and matched-pair effects and
// animations, which never end.
void MemoryBoard(Board& board) {
    auto* game = new KV3::CGGameMemorizerLevelObject();
    board.game = game;
    for (int32_t i = 0; i < kTiles; ++i) {
        game->AddNewArrayElement(u"m_arrTiles");
        game->PeekTile(i)->m_pGeom.Adopt(Quad(board.renderer, PairName(i), TileX(i), TileY(i)));
    }
    game->m_pShirtGeometry.Adopt(Quad(board.renderer, u"shirt", -16.0f, -16.0f));
    game->m_pPSTileAppear.Adopt(new KV3::CGeneralParticleSystem(board.renderer));
    game->m_pPSOpenPair.Adopt(new KV3::CGeneralParticleSystem(board.renderer));
    game->m_pAnimTileAppear.Adopt(new KV3::CGSpriteAnimation());
    game->m_pAnimOpenPair.Adopt(new KV3::CGSpriteAnimation());
    game->m_nAnimTileAppearCycles = -1;
    game->m_nAnimOpenPairCycles = -1;
    game->m_fDelayAfterSecondSelect = 0.0f;
    game->m_fResolveTimer = 0.0f;
    game->Reset();
    for (int32_t i = 0; i < kTiles; i += 2) {
        game->OnMouseLBtnDown(TileX(i) + 16.0f, TileY(i) + 16.0f, 0);
        game->OnMouseLBtnDown(TileX(i + 1) + 16.0f, TileY(i + 1) + 16.0f, 0);
        game->Update(++board.frameId, kFrameStep);
    }
}

void SimilarityBoard(Board& board) {
    auto* game = new KV3::CGGameSimilarityLevelObject();
    board.game = game;
    for (int32_t i = 0; i < kTiles; ++i) {
        game->AddNewArrayElement(u"m_arrTiles");
        game->PeekTile(i)->m_pNormGeometry.Adopt(Quad(board.renderer, PairName(i), TileX(i), TileY(i)));
        game->PeekTile(i)->m_pOverGeometry.Adopt(Quad(board.renderer, u"over", TileX(i), TileY(i)));
    }
    game->Reset();
}

// Eight wheels of 12 teeth in a meshing chain, all turning.
void GearTrain(Board& board) {
    auto* game = new KV3::CGGameGearWheelLevelObject();
    board.game = game;
    game->m_fModule = 4.0f;
    game->m_rcGame = {100.0f, 300.0f, 1300.0f, 700.0f, 0.0f};
    for (int32_t i = 0; i < kWheels; ++i) {
        game->AddNewArrayElement(u"m_arrWheels");
        KV3::CGGearWheel* wheel = game->WheelAt(i);
        wheel->m_pGeometry.Adopt(Quad(board.renderer, u"wheel", -16.0f, -16.0f));
        wheel->m_nTooth = 12;
        wheel->m_blDrag = false;
    }
    game->RecalcPositions();
    game->Reset();
    game->Skip();
}

void MemoryFramesNull(benchmark::State& state) { Frames(state, MemoryBoard); }
void SimilarityFramesNull(benchmark::State& state) { Frames(state, SimilarityBoard); }
void GearFramesNull(benchmark::State& state) { Frames(state, GearTrain); }

}  // namespace

BENCHMARK(MemoryFramesNull)->Unit(benchmark::kMicrosecond);
BENCHMARK(SimilarityFramesNull)->Unit(benchmark::kMicrosecond);
BENCHMARK(GearFramesNull)->Unit(benchmark::kMicrosecond);
