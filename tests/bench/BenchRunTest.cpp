// The benchmark programs' run: a benchmark that reports an error, inside its
// loop or before it, fails the program, and the display reporter still shows
// every run with the error's text.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "bench/support/BenchRun.h"

namespace KV3::benchruntest {
namespace {

// Three benchmarks of one pass each, registered once for the program.
void RegisterOnce() {
    static const bool registered = [] {
        benchmark::RegisterBenchmark("BenchRunTest/Passes", [](benchmark::State& state) {
            for (auto _ : state) benchmark::DoNotOptimize(state.iterations());
        })->Iterations(1);
        benchmark::RegisterBenchmark("BenchRunTest/FailsInItsLoop", [](benchmark::State& state) {
            for (auto _ : state) state.SkipWithError("the pictures differ");
        })->Iterations(1);
        benchmark::RegisterBenchmark("BenchRunTest/FailsBeforeItsLoop", [](benchmark::State& state) {
            state.SkipWithError("no renderer");
            for (auto _ : state) {
            }
        })->Iterations(1);
        return true;
    }();
    (void)registered;
}

TEST(BenchRunTest, AReportedErrorFailsTheProgramAndIsStillShown) {
    struct SCase {
        const char* filter;
        int code;
        const char* shown;  // text the display shows of the runs
    };
    // A run of a set number of passes is named with it.
    const SCase cases[] = {
        {"^BenchRunTest/Passes", 0, "BenchRunTest/Passes/iterations:1"},
        {"^BenchRunTest/(Passes|FailsInItsLoop)", 1, "the pictures differ"},
        {"^BenchRunTest/FailsBeforeItsLoop", 1, "no renderer"},
    };
    RegisterOnce();
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.filter);
        std::ostringstream out;
        benchmark::ConsoleReporter display(benchmark::ConsoleReporter::OO_None);
        display.SetOutputStream(&out);
        display.SetErrorStream(&out);
        benchmark::SetBenchmarkFilter(c.filter);
        EXPECT_EQ(BenchRunSpecified(&display), c.code);
        EXPECT_NE(out.str().find(c.shown), std::string::npos) << out.str();
    }
}

}  // namespace
}  // namespace KV3::benchruntest
