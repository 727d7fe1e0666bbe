// The benchmark programs' run: a benchmark that reports an error, inside its
// loop or before it, fails the program, and the display reporter still shows
// every run with the error's text; what a case keeps is made once for all
// the runs of the case and goes when the case is reported.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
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

// What two cases keep: the makes, the runs that used it, the objects still
// alive and the most alive at once.
struct SKeptCounts {
    int made = 0;
    int runs = 0;
    int alive = 0;
    int mostAlive = 0;
};
SKeptCounts g_counts;

struct SKeptScene {
    SKeptScene() { g_counts.mostAlive = std::max(g_counts.mostAlive, ++g_counts.alive); }
    ~SKeptScene() { --g_counts.alive; }
    SKeptScene(const SKeptScene&) = delete;
    SKeptScene& operator=(const SKeptScene&) = delete;
};

void RunWithKeptScene(benchmark::State& state, const char* key) {
    SKeptScene* scene = BenchKeptForCase<SKeptScene>(key, [] {
        ++g_counts.made;
        return std::make_unique<SKeptScene>();
    });
    ++g_counts.runs;
    for (auto _ : state) benchmark::DoNotOptimize(scene);
}

TEST(BenchRunTest, WhatACaseKeepsIsMadeOnceForItsRunsAndGoesWhenItIsReported) {
    static const bool registered = [] {
        // A short least time: the library runs each case with more passes
        // until a run lasts that long.
        for (const char* key : {"BenchRunTest/KeptA", "BenchRunTest/KeptB"}) {
            benchmark::RegisterBenchmark(key, [key](benchmark::State& state) { RunWithKeptScene(state, key); })
                ->MinTime(0.002);
        }
        return true;
    }();
    (void)registered;
    g_counts = {};
    std::ostringstream out;
    benchmark::ConsoleReporter display(benchmark::ConsoleReporter::OO_None);
    display.SetOutputStream(&out);
    display.SetErrorStream(&out);
    benchmark::SetBenchmarkFilter("^BenchRunTest/Kept");
    EXPECT_EQ(BenchRunSpecified(&display), 0);
    EXPECT_GT(g_counts.runs, 2) << "each case runs more than once";
    EXPECT_EQ(g_counts.made, 2) << "once per case";
    EXPECT_EQ(g_counts.alive, 0);
    EXPECT_EQ(g_counts.mostAlive, 1) << "one case's object goes before the next case makes its own";
    EXPECT_EQ(BenchFindKept("BenchRunTest/KeptB"), nullptr);
}

}  // namespace
}  // namespace KV3::benchruntest
