// Puzzles with arrow buttons at 1366 x 768 on the null backend: the moving
// blocks puzzle at 64 x 64 cells (256 arrow buttons), one push, one update
// and one render per frame; the dark maze's editing plan at 256 x 256 cells
// (walls, chip and grid lines), one update and one render per frame; and
// one mouse move handed to the moving blocks' 256 buttons. Run with
// KV3_TEST_DATA naming the sample data folder.
#include <benchmark/benchmark.h>

#include "bench/MiniGameBenchHost.h"
#include "bench/support/BenchPictureSquare.h"
#include "minigames/boards/CGGameDarkMazeLevelObject.h"
#include "minigames/tilegrids/CGGameMoveBlocksLevelObject.h"
#include "minigames/tilegrids/TileGridsKinds.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"

namespace {

constexpr int32_t kWidth = 1366;
constexpr int32_t kHeight = 768;
constexpr float kFrameStep = 1.0f / 60.0f;
constexpr int32_t kBlocksSide = 64;
constexpr int32_t kMazeSide = 256;

// 64 x 64 cells of 10 at the screen's centre, every third cell movable and
// every seventh static, arrow buttons of side 8 with looks.
KV3::CGGameMoveBlocksLevelObject* Blocks(KV3::CGERenderer* renderer) {
    auto* blocks = new KV3::CGGameMoveBlocksLevelObject();
    blocks->m_vPos = {683.0f, 384.0f, 0.0f};
    blocks->m_vTileSize = {10.0f, 10.0f};
    KV3::CGExpSimpleGeometryR* cell = PictureSquare(renderer, 9.0f);
    KV3::CGExpSimpleGeometryR* arrow = PictureSquare(renderer, 8.0f);
    blocks->m_pGeomCellStatic.Assign(cell);
    blocks->m_pGeomCellMovable.Assign(cell);
    for (auto& model : blocks->m_Models) {
        model->SetStateGeometry(KV3::CGButton::kNormal, arrow);
        model->SetStateGeometry(KV3::CGButton::kOver, arrow);
    }
    cell->Release();
    arrow->Release();
    blocks->SetRows(kBlocksSide);
    blocks->SetColumns(kBlocksSide);
    for (size_t i = 0; i < blocks->m_arrCells.size(); ++i) {
        blocks->m_arrCells[i].m_nCurrent = i % 7 == 0 ? KV3::CGGameMoveBlocksLevelObject::kStatic
                                           : i % 3 == 0 ? KV3::CGGameMoveBlocksLevelObject::kMovable
                                                        : KV3::CGGameMoveBlocksLevelObject::kEmpty;
    }
    return blocks;
}

void MoveBlocksFrames(benchmark::State& state) {
    MiniGameBenchHost host("kv3arrows", kWidth, kHeight);
    if (!host.StartGames(state)) return;
    KV3::TileGrids_RegisterKinds();
    auto* blocks = Blocks(host.renderer);
    host.game = blocks;
    int32_t frame = 0;
    const auto step = [&] {
        ++frame;
        blocks->Push(static_cast<KV3::CGGameMoveBlocksLevelObject::EPush>(frame % 4), frame % kBlocksSide);
        host.PlayFrame(*blocks, frame, kFrameStep);
    };
    host.RunFrames(state, step);
}
BENCHMARK(MoveBlocksFrames)->Unit(benchmark::kMicrosecond);

// A mouse move with the left button held over the 256 buttons, the point
// walking around the grid's border.
void MoveBlocksMouseMove(benchmark::State& state) {
    auto* renderer = new KV3::CGERenderer();
    KV3::TileGrids_RegisterKinds();
    KV3::CGGameMoveBlocksLevelObject* blocks = Blocks(renderer);
    int32_t move = 0;
    for (auto _ : state) {
        const float along = static_cast<float>((move * 7) % 660) - 330.0f;
        const float x = 683.0f + (move % 2 == 0 ? along : 325.0f);
        const float y = 384.0f + (move % 2 == 0 ? -325.0f : along);
        ++move;
        benchmark::DoNotOptimize(blocks->OnMouseMove(x, y, 1));
    }
    blocks->CleanUp();
    blocks->Release();
    renderer->Release();
}
BENCHMARK(MoveBlocksMouseMove)->Unit(benchmark::kMicrosecond);

// The maze's editing plan at 256 x 256 cells of 3 with every other cell
// carved toward its right neighbour.
void DarkMazePlanFrames(benchmark::State& state) {
    MiniGameBenchHost host("kv3arrows", kWidth, kHeight);
    if (!host.StartGames(state)) return;
    KV3::TileGrids_RegisterKinds();
    auto* maze = new KV3::CGGameDarkMazeLevelObject();
    host.game = maze;
    maze->m_vPos = {683.0f, 384.0f, 0.0f};
    maze->m_fTileWidth = 3.0f;
    maze->m_fTileHeight = 3.0f;
    maze->SetRows(kMazeSide);
    maze->SetColumns(kMazeSide);
    maze->NewMaze();
    for (size_t i = 0; i < maze->m_arrCells.size(); i += 2)
        maze->m_arrCells[i] &= ~KV3::CGGameDarkMazeLevelObject::kWallRight;
    maze->m_blEditingMode = true;
    int32_t frame = 0;
    const auto step = [&] {
        ++frame;
        host.PlayFrame(*maze, frame, kFrameStep);
    };
    host.RunFrames(state, step);
}
BENCHMARK(DarkMazePlanFrames)->Unit(benchmark::kMicrosecond);

}  // namespace
