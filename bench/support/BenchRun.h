#pragma once
// The run of a benchmark program's benchmarks and the exit code it gives:
// a benchmark that reports an error (State::SkipWithError, as a comparison
// of pictures does when they differ) fails the program, so a script or CI
// running it sees the failure.
#include <benchmark/benchmark.h>

// Runs the benchmarks the command line chose (after benchmark::Initialize)
// through `display`, or through the reporter --benchmark_format names when
// null; the program's exit code: 1 when any run reported an error, else 0.
int BenchRunSpecified(benchmark::BenchmarkReporter* display = nullptr);
