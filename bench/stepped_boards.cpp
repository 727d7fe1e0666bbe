// The turn-and-drop matrix at n = 256 (65,536 cells), one stage per
// iteration: a quarter turn of the cells, one fall update with every other
// column's tiles in the air, and the group search over a matrix of loose
// tiles in 2 x 2 blocks (every block a group too small to fix, so each
// iteration searches the same layout).
#include <benchmark/benchmark.h>

#include "minigames/boards/CGGameRotateMatchLevelObject.h"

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

}  // namespace

BENCHMARK(Turn)->Unit(benchmark::kMicrosecond);
BENCHMARK(Fall)->Unit(benchmark::kMicrosecond);
BENCHMARK(GroupSearch)->Unit(benchmark::kMicrosecond);
