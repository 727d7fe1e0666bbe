// The turn-and-drop matrix at n = 256 (65,536 cells), one stage per
// iteration: a quarter turn of the cells, one fall update with every other
// column's tiles in the air, and the group search over a matrix of loose
// tiles in 2 x 2 blocks (every block a group too small to fix, so each
// iteration searches the same layout). The marble board at 64 x 64 with
// 1,000 marbles, tilted: one update and one render on the null backend per
// frame at 1366 x 768, and its legal-jump search over a board with no jump
// left (the whole search); the box board the same way with 1,000 boxes, one
// of them sliding. The cell look-ups of both boards: every cell of the
// 64 x 64 board asked for its piece once per iteration, with 10, 100 and
// 1,000 pieces, so the cost shows whether it grows with the pieces, beside
// the same look-ups done by walking the piece list. The turn-and-drop
// matrix at n = 64 drawn frame by frame, a third of its cells fixed and a
// third loose, each kind its own look, and in edit mode at n = 16 and 64
// with a quarter of its cells blocked. The box board's frames also in edit
// mode (a frame about every cell) and with every box at its true cell
// playing its animation. Run with
// KV3_TEST_DATA naming the sample data folder.
#include <benchmark/benchmark.h>

#include <initializer_list>
#include <utility>

#include "bench/MiniGameBenchHost.h"
#include "bench/support/BenchPictureSquare.h"
#include "effects/sprites/CGSpriteAnimation.h"
#include "foundation/MathConvert.h"
#include "minigames/boards/BoardsKinds.h"
#include "minigames/boards/CGGameKlarblesLevelObject.h"
#include "minigames/boards/CGGameMultiOrboxLevelObject.h"
#include "minigames/boards/CGGameRotateMatchLevelObject.h"
#include "render/CGERenderer.h"
#include "render/CGExpSimpleGeometryR.h"

namespace {

using Match = KV3::CGGameRotateMatchLevelObject;
constexpr int32_t kSide = 256;

Match* NewMatrix() {
    auto* matrix = new Match();
    matrix->SetMatrixSize(kSide);
    return matrix;
}

void Turn(benchmark::State& state) {
    Match* matrix = NewMatrix();
    for (size_t i = 0; i < matrix->m_Cells.size(); ++i) matrix->m_Cells[i].kind = static_cast<uint8_t>(i % 4);
    bool clockwise = false;
    for (auto _ : state) {
        matrix->TurnCells(clockwise);
        clockwise = !clockwise;
        benchmark::DoNotOptimize(matrix->m_Cells.data());
    }
    matrix->Release();
}

void Fall(benchmark::State& state) {
    Match* matrix = NewMatrix();
    for (Match::SCell& cell : matrix->m_Cells) cell.kind = Match::kLoose;
    matrix->m_fDropAccel = 0.0f;
    int32_t frame = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (size_t i = 0; i < matrix->m_Cells.size(); ++i) matrix->m_Cells[i].dy = (i % 2) ? -1.0e6f : 0.0f;
        matrix->m_nState = Match::kFalling;
        matrix->m_fFallSpeed = 1.0f;
        state.ResumeTiming();
        matrix->Update(++frame, 0.01f);
        benchmark::DoNotOptimize(matrix->m_Cells.data());
    }
    matrix->Release();
}

void GroupSearch(benchmark::State& state) {
    Match* matrix = NewMatrix();
    matrix->m_nMinGroup = 5;
    for (int32_t row = 0; row < kSide; ++row) {
        for (int32_t col = 0; col < kSide; ++col) {
            const bool block = (row / 2 + col / 2) % 2 == 0;
            matrix->m_Cells[matrix->Cell(row, col)].kind = block ? Match::kLoose : Match::kEmpty;
        }
    }
    for (auto _ : state) {
        matrix->FixGroups();
        benchmark::DoNotOptimize(matrix->m_Cells.data());
    }
    matrix->Release();
}

// Pieces on every other cell of every other row of a 64 x 64 board, in
// reading order.
int32_t PieceCol(int32_t i) { return (i % 32) * 2; }
int32_t PieceRow(int32_t i) { return (i / 32) * 2; }

// 1,000 marbles on every fourth cell of a 64 x 64 board: no two are
// neighbours, so no jump is left.
KV3::CGGameKlarblesLevelObject* Marbles(KV3::CGERenderer* renderer) {
    auto* board = new KV3::CGGameKlarblesLevelObject();
    board->m_vPos = {683.0f, 384.0f, 0.0f};
    board->m_rcGame = {-320.0f, -320.0f, 320.0f, 320.0f, 0.0f};
    board->m_Board.rows = board->m_Board.cols = 64;
    board->m_Board.angle = 0.5f;
    board->AddNewArrayElement(u"m_arrStaticTypes");
    KV3::CGExpSimpleGeometryR* square = PictureSquare(renderer, 10.0f);
    for (auto& look : board->m_arrStaticTypes.GetItems()[0]->m_Look) look.Assign(square);
    square->Release();
    for (int32_t i = 0; i < 1000; ++i) {
        board->AddNewArrayElement(u"m_arrInit");
        auto* marble = board->m_arrInit.GetItems()[i];
        marble->m_nStaticType = 0;
        marble->m_nX = PieceCol(i);
        marble->m_nY = PieceRow(i);
    }
    board->Init();
    return board;
}

void MarbleFrames(benchmark::State& state) {
    MiniGameBenchHost host("kv3boards", 1366, 768);
    if (!host.StartGames(state)) return;
    KV3::Boards_RegisterKinds();
    KV3::CGGameKlarblesLevelObject* board = Marbles(host.renderer);
    host.game = board;
    board->OnMouseMove(683.0f, 384.0f, 0);
    int32_t frame = 0;
    const auto step = [&] {
        host.PlayFrame(*board, ++frame, 1.0f / 60.0f);
    };
    host.RunFrames(state, step);
}

void MarbleJumpSearch(benchmark::State& state) {
    auto* renderer = new KV3::CGERenderer();
    KV3::CGGameKlarblesLevelObject* board = Marbles(renderer);
    for (auto _ : state) benchmark::DoNotOptimize(board->HasLegalJump());
    board->Release();
    renderer->Release();
}

// 1,000 boxes on the 64 x 64 board, tilted, each with its own look; with
// `atTrue` every box stands on its true cell and plays its own looping
// true-state animation, else every true cell is the far corner.
KV3::CGGameMultiOrboxLevelObject* Boxes(MiniGameBenchHost& host, bool atTrue) {
    auto* board = new KV3::CGGameMultiOrboxLevelObject();
    host.game = board;
    board->m_vPos = {683.0f, 384.0f, 0.0f};
    board->m_rcGame = {-320.0f, -320.0f, 320.0f, 320.0f, 0.0f};
    board->m_Board.rows = board->m_Board.cols = 64;
    board->m_Board.angle = 0.5f;
    KV3::CGExpSimpleGeometryR* square = PictureSquare(host.renderer, 10.0f);
    KV3::CGExpSimpleGeometryR* glow = PictureSquare(host.renderer, 6.0f);
    for (int32_t i = 0; i < 1000; ++i) {
        board->AddNewArrayElement(u"m_arrElements");
        auto* box = board->m_arrElements.GetItems()[i];
        box->m_nInitX = PieceCol(i);
        box->m_nInitY = PieceRow(i);
        box->m_nTrueX = atTrue ? box->m_nInitX : 63;
        box->m_nTrueY = atTrue ? box->m_nInitY : 63;
        box->SetUseStatic(true);
        box->m_pStatic->m_Look[0].Assign(square);
        if (!atTrue) continue;
        box->m_pStatic->m_Look[KV3::CGGameMultiOrboxLevelObject::kTrue].Assign(square);
        KV3::CGCountedRef<KV3::CGSpriteAnimation> animation;
        animation.Adopt(PictureSquareAnimation(glow));
        box->m_pStatic->SetInTrue(animation);
    }
    glow->Release();
    square->Release();
    board->Init();
    return board;
}

// Frames of the box board; with `slide` the first box slides to and fro.
void RunBoxFrames(benchmark::State& state, MiniGameBenchHost& host, KV3::CGGameMultiOrboxLevelObject* board,
                  bool slide) {
    int32_t frame = 0;
    const auto step = [&] {
        auto* first = board->m_arrElements.GetItems()[0];
        if (slide && !first->IsMoving()) first->StartMove(static_cast<int32_t>(first->m_fX) == 0 ? 1 : 0, 0, 0.5f);
        host.PlayFrame(*board, ++frame, 1.0f / 60.0f);
    };
    host.RunFrames(state, step);
}

void BoxFrames(benchmark::State& state) {
    MiniGameBenchHost host("kv3boards", 1366, 768);
    if (!host.StartGames(state)) return;
    KV3::Boards_RegisterKinds();
    RunBoxFrames(state, host, Boxes(host, false), true);
}

// The same board in edit mode: a frame about each of its 4,096 cells.
void BoxEditFrames(benchmark::State& state) {
    MiniGameBenchHost host("kv3boards", 1366, 768);
    if (!host.StartGames(state)) return;
    KV3::Boards_RegisterKinds();
    KV3::CGGameMultiOrboxLevelObject* board = Boxes(host, false);
    board->m_blEditMode = true;
    RunBoxFrames(state, host, board, true);
}

// Every box at its true cell, its look and its animation drawn.
void BoxTrueAnimationFrames(benchmark::State& state) {
    MiniGameBenchHost host("kv3boards", 1366, 768);
    if (!host.StartGames(state)) return;
    KV3::Boards_RegisterKinds();
    RunBoxFrames(state, host, Boxes(host, true), false);
}

// The turn-and-drop matrix, `side` cells a side of 576 / side pixels, the
// cells' kinds cycling through `kinds`, in edit mode or not.
void RunMatchFrames(benchmark::State& state, int32_t side, std::initializer_list<uint8_t> kinds, bool edit) {
    MiniGameBenchHost host("kv3boards", 1366, 768);
    if (!host.StartGames(state)) return;
    KV3::Boards_RegisterKinds();
    auto* matrix = new Match();
    host.game = matrix;
    matrix->SetMatrixSize(side);
    matrix->m_fTileW = matrix->m_fTileH = 576.0f / static_cast<float>(side);
    matrix->m_blEditMode = edit;
    for (const Match::EGeometry look : {Match::kGeomStatic, Match::kGeomMovable}) {
        KV3::CGExpSimpleGeometryR* square = PictureSquare(host.renderer, matrix->m_fTileW - 1.0f);
        matrix->m_Geometry[look].Assign(square);
        square->Release();
    }
    for (size_t i = 0; i < matrix->m_Cells.size(); ++i) matrix->m_Cells[i].kind = kinds.begin()[i % kinds.size()];
    int32_t frame = 0;
    host.RunFrames(state, [&] { host.PlayFrame(*matrix, ++frame, 1.0f / 60.0f); });
}

void MatchFrames(benchmark::State& state) {
    RunMatchFrames(state, 64, {Match::kEmpty, Match::kFixed, Match::kLoose}, false);
}

// In edit mode, a quarter of the cells blocked and shown as squares.
void MatchEditFrames(benchmark::State& state) {
    RunMatchFrames(state, static_cast<int32_t>(state.range(0)),
                   {Match::kEmpty, Match::kFixed, Match::kLoose, Match::kBlocked}, true);
}

// Asks every cell of the 64 x 64 board for its piece, once per iteration.
template <class Find>
void LookUpEveryCell(benchmark::State& state, const Find& find) {
    for (auto _ : state) {
        for (int32_t row = 0; row < 64; ++row) {
            for (int32_t col = 0; col < 64; ++col) benchmark::DoNotOptimize(find(col, row));
        }
    }
}

KV3::CGGameKlarblesLevelObject* MarbleBoard(int64_t marbles) {
    auto* board = new KV3::CGGameKlarblesLevelObject();
    board->m_Board.rows = board->m_Board.cols = 64;
    for (int32_t i = 0; i < marbles; ++i) {
        board->AddNewArrayElement(u"m_arrInit");
        board->m_arrInit.GetItems()[i]->m_nX = PieceCol(i);
        board->m_arrInit.GetItems()[i]->m_nY = PieceRow(i);
    }
    board->Init();
    return board;
}

KV3::CGGameMultiOrboxLevelObject* BoxBoard(int64_t boxes) {
    auto* board = new KV3::CGGameMultiOrboxLevelObject();
    board->m_Board.rows = board->m_Board.cols = 64;
    for (int32_t i = 0; i < boxes; ++i) {
        board->AddNewArrayElement(u"m_arrElements");
        board->m_arrElements.GetItems()[i]->m_nInitX = PieceCol(i);
        board->m_arrElements.GetItems()[i]->m_nInitY = PieceRow(i);
    }
    board->Init();
    return board;
}

// The first piece in list order standing on the cell, by walking the list:
// the search the boards' cell index replaces, for comparison.
template <class Board, class Cell>
int32_t FirstPieceOn(const Board& board, int32_t col, int32_t row, const Cell& cell) {
    for (int32_t i = 0; i < board.m_arrElements.GetCount(); ++i) {
        if (cell(*board.m_arrElements.GetItems()[i]) == std::pair{col, row}) return i;
    }
    return -1;
}

template <class Board, class Cell>
void LookUpByListWalk(benchmark::State& state, Board* board, const Cell& cell) {
    LookUpEveryCell(state, [board, &cell](int32_t col, int32_t row) { return FirstPieceOn(*board, col, row, cell); });
    board->Release();
}

void MarbleCellLookups(benchmark::State& state) {
    auto* board = MarbleBoard(state.range(0));
    LookUpEveryCell(state, [board](int32_t col, int32_t row) { return board->FindElementIndex(col, row); });
    board->Release();
}

void MarbleCellLookupsByListWalk(benchmark::State& state) {
    LookUpByListWalk(state, MarbleBoard(state.range(0)),
                     [](const auto& marble) { return std::pair{marble.m_nX, marble.m_nY}; });
}

void BoxCellLookups(benchmark::State& state) {
    auto* board = BoxBoard(state.range(0));
    LookUpEveryCell(state, [board](int32_t col, int32_t row) { return board->FindElementAt(col, row); });
    board->Release();
}

void BoxCellLookupsByListWalk(benchmark::State& state) {
    LookUpByListWalk(state, BoxBoard(state.range(0)), [](const auto& box) {
        return std::pair{KV3::Math_TruncToInt(box.m_fX), KV3::Math_TruncToInt(box.m_fY)};
    });
}

}  // namespace

BENCHMARK(MarbleCellLookups)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(MarbleCellLookupsByListWalk)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BoxCellLookups)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BoxCellLookupsByListWalk)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BoxFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK(BoxEditFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK(BoxTrueAnimationFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK(MarbleFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK(MatchFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK(MatchEditFrames)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);
BENCHMARK(MarbleJumpSearch)->Unit(benchmark::kMicrosecond);
BENCHMARK(Turn)->Unit(benchmark::kMicrosecond);
BENCHMARK(Fall)->Unit(benchmark::kMicrosecond);
BENCHMARK(GroupSearch)->Unit(benchmark::kMicrosecond);
