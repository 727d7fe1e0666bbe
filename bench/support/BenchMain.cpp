// The main of the benchmarks that run only the platform layer: the
// library's own main, except that a benchmark reporting an error fails the
// program.
#include <benchmark/benchmark.h>

#include "bench/support/BenchRun.h"

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    const int code = BenchRunSpecified();
    benchmark::Shutdown();
    return code;
}
