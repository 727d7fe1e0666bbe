// Filling the engine's growable arrays one element at a time, as readers and
// boards build them: a counted array of n objects by Add, and an array of
// n cell records by AddCount(1). The time per element shows whether growth
// copies the buffer a bounded number of times or once per few elements.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "foundation/CGArray.h"
#include "foundation/CGRefArray.h"
#include "foundation/CRefCounter.h"

namespace {

void RefArrayAdd(benchmark::State& state) {
    const auto n = static_cast<int32_t>(state.range(0));
    std::vector<KV3::CRefCounter*> objects;
    for (int32_t i = 0; i < n; ++i) objects.push_back(new KV3::CRefCounter());
    for (auto _ : state) {
        KV3::CGRefArray<> array;
        for (KV3::CRefCounter* object : objects) array.Add(object);
        benchmark::DoNotOptimize(array.GetItems());
    }
    for (KV3::CRefCounter* object : objects) object->Release();
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(RefArrayAdd)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A 12-byte cell record per cell of a square board of side `range`.
void CellArrayAddCount(benchmark::State& state) {
    struct SCell {
        int32_t kind, piece, flags;
    };
    const auto side = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        KV3::CGArray<SCell> cells;
        for (int32_t i = 0; i < side * side; ++i) cells.AddCount(1);
        benchmark::DoNotOptimize(cells.GetItems());
    }
    state.SetItemsProcessed(state.iterations() * side * side);
}
BENCHMARK(CellArrayAddCount)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);

}  // namespace
