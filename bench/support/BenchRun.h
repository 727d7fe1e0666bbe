#pragma once
// The run of a benchmark program's benchmarks and the exit code it gives:
// a benchmark that reports an error (State::SkipWithError, as a comparison
// of pictures does when they differ) fails the program, so a script or CI
// running it sees the failure. A case may keep what it builds between the
// runs the library makes of it (BenchKeptForCase).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <utility>

// Runs the benchmarks the command line chose (after benchmark::Initialize)
// through `display`, or through the reporter --benchmark_format names when
// null; the program's exit code: 1 when any run reported an error, else 0.
int BenchRunSpecified(benchmark::BenchmarkReporter* display = nullptr);

// The object kept under `key`, or null.
void* BenchFindKept(const std::string& key);
// Keeps `object` under `key` in place of whatever was kept; it goes when the
// figures of the case that runs are reported (BenchRunSpecified), or when
// another key is kept.
void BenchKeep(const std::string& key, std::shared_ptr<void> object);

// What a case builds once and uses in every run the library makes of it:
// the library runs a case again with more passes until a run lasts long
// enough, so a scene with a long warm-up is made and warmed up once per
// case rather than once per run. `make` gives a std::unique_ptr<T>, null
// when it cannot (not kept then); `key` names the case. The object goes
// when the case's figures are reported, before the next case runs.
template <class T, class Make>
T* BenchKeptForCase(const std::string& key, Make&& make) {
    if (void* kept = BenchFindKept(key)) return static_cast<T*>(kept);
    // What another case kept goes before this one is made.
    BenchKeep(std::string(), nullptr);
    std::unique_ptr<T> made = std::forward<Make>(make)();
    if (!made) return nullptr;
    T* object = made.get();
    BenchKeep(key, std::shared_ptr<T>(std::move(made)));
    return object;
}
