// Log lines per second, each appended to its file (kept open between lines)
// as the engine does.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench/BenchTempFolder.h"
#include "foundation/GLog.h"

namespace {

void BM_LogLine(benchmark::State& state) {
    BenchTempFolder folder("kv3log");
    KV3::GLog_SetDirectory(plat::Utf8ToUtf16(folder.path()).c_str());
    KV3::GLog_Open(u"bench.txt", true);
    KV3::GLog_Indent();
    int n = 0;
    for (auto _ : state) {
        KV3::GLog_Write(nullptr, u"Loaded %s in %f s (%d objects)", u"level_01.lvl", 0.125, ++n);
        // Keep the file small so the run measures lines, not a growing file.
        if ((n & 1023) == 0) KV3::GLog_Open(u"bench.txt", true);
    }
    KV3::GLog_Unindent();
    KV3::GLog_Shutdown();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LogLine);

}  // namespace
