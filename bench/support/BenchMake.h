#pragma once
// How a benchmark makes its scene: the scene's Make with the arguments
// given and an error text, the benchmark skipped with that text on failure.
#include <benchmark/benchmark.h>

#include <string>
#include <utility>

// Calls scene.Make(args..., &error); false, the benchmark skipped with the
// error, when the scene cannot be made.
template <class Scene, class... Args>
bool BenchMake(benchmark::State& state, Scene& scene, Args&&... args) {
    std::string error;
    if (scene.Make(std::forward<Args>(args)..., &error)) return true;
    state.SkipWithError(error.c_str());
    return false;
}
