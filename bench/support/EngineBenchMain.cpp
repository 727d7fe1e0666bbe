// The main of the benchmarks that run engine code: the log goes into a
// temporary folder that is removed at the end, so a benchmark run leaves no
// log file in whatever folder happens to be current. A benchmark that
// reports an error fails the program.
#include <benchmark/benchmark.h>

#include "bench/BenchTempFolder.h"
#include "bench/support/BenchRun.h"
#include "foundation/GLog.h"
#include "platform/os/Text.h"

int main(int argc, char** argv) {
    BenchTempFolder folder{"kv3benchlog"};
    if (folder.path().empty()) return 1;
    KV3::GLog_SetDirectory(plat::Utf8ToUtf16(folder.path()).c_str());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    const int code = BenchRunSpecified();
    benchmark::Shutdown();
    KV3::GLog_Shutdown();
    return code;
}
