#pragma once
// Counts the heap allocations of a benchmark program's measured passes.
// Every benchmark program links BenchAllocationCounter.cpp, which puts a
// counter in front of the C allocator (malloc, calloc, realloc and the
// aligned ones; operator new reaches them too), so the engine's own
// containers and strings are seen whichever way they allocate. Counting is
// off until a pass runs under BenchCountAllocations and covers the calling
// thread only: the benchmark framework's bookkeeping between passes and the
// threads of a graphics driver stay out of the figures. An allocation
// counts when it is asked for by the program or a library loaded with it
// (the C and C++ runtimes, the image and sound libraries), not when it
// comes straight from a library loaded later: the graphics driver that EGL
// opens keeps its own allocations per draw call, which are not the engine's.
#include <benchmark/benchmark.h>

#include <cstddef>

// The allocations counted on the calling thread so far.
size_t BenchAllocationCount();

// Turns counting on the calling thread on or off.
void BenchSetAllocationCounting(bool on);

// Runs pass() with counting on; the allocations it made.
template <class Pass>
size_t BenchCountAllocations(Pass&& pass) {
    const size_t before = BenchAllocationCount();
    BenchSetAllocationCounting(true);
    pass();
    BenchSetAllocationCounting(false);
    return BenchAllocationCount() - before;
}

// Runs the benchmark's loop over pass(), counting each pass; the
// allocations per pass.
template <class Pass>
double BenchLoopAllocations(benchmark::State& state, Pass&& pass) {
    size_t allocations = 0;
    for (auto _ : state) allocations += BenchCountAllocations(pass);
    const auto passes = static_cast<double>(state.iterations());
    return passes > 0.0 ? static_cast<double>(allocations) / passes : 0.0;
}
