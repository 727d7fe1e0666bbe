// Reading a 10,000-line UTF-16 key=value table: one read of the file, parsing
// every line and inserting each entry at its sorted place.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/BenchTempFolder.h"
#include "foundation/CStrLocTable.h"
#include "foundation/DataFiles.h"
#include "foundation/SearchFolders.h"
#include "platform/os/Text.h"

namespace {

constexpr int kLines = 10000;

// Lines "key_NNNNN=value number NNNNN" in a scrambled order (a multiplicative
// step through the key numbers), so most inserts land mid-table.
void WriteTable(const std::string& path) {
    std::u16string text;
    for (int i = 0; i < kLines; ++i) {
        const int n = static_cast<int>((static_cast<int64_t>(i) * 7919) % kLines);
        char line[64];
        std::snprintf(line, sizeof line, "key_%05d=value number %05d\r\n", n, n);
        text += plat::Utf8ToUtf16(line);
    }
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(text.data()),
              static_cast<std::streamsize>(text.size() * sizeof(char16_t)));
}

void BM_ReadTable(benchmark::State& state) {
    BenchTempFolder folder("kv3strloc");
    WriteTable(folder.path() + "/strings.loc");
    KV3::Dir_SetCurrent(plat::Utf8ToUtf16(folder.path()).c_str(), true);
    KV3::SearchFolders_Clear();
    KV3::FileNameMap_Init();
    auto* table = new KV3::CStrLocTable;
    for (auto _ : state) {
        if (!KV3::CStrLocTable::Load(u"strings.loc", table, false)) {
            state.SkipWithError("the table did not load");
            break;
        }
        benchmark::DoNotOptimize(table->GetCount());
    }
    if (table->GetCount() != kLines) state.SkipWithError("wrong entry count");
    table->Release();
    KV3::DataFiles_Shutdown();
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_ReadTable)->Unit(benchmark::kMillisecond);

}  // namespace
