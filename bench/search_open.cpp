// Opening a data file through 9 search folders when it lies in the last one
// and only a case-insensitive match of its name exists there.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bench/BenchTempFolder.h"
#include "foundation/CGDiskFile.h"
#include "foundation/SearchFolders.h"
#include "platform/os/Text.h"

namespace {

constexpr int kFolders = 9;

void BM_OpenThroughSearchFolders(benchmark::State& state) {
    BenchTempFolder root("kv3search");
    std::filesystem::create_directories(root.path() + "/home");
    KV3::SearchFolders_Clear();
    for (int i = 0; i < kFolders; ++i) {
        const std::string folder = root.path() + "/search" + std::to_string(i);
        std::filesystem::create_directories(folder);
        // Some company for the name in every folder's listing.
        for (int j = 0; j < 20; ++j) std::ofstream(folder + "/other" + std::to_string(j) + ".loc");
        KV3::SearchFolders_Add(plat::Utf8ToUtf16(folder).c_str());
    }
    std::ofstream(root.path() + "/search" + std::to_string(kFolders - 1) + "/Level_Data.DAT") << "x";
    KV3::Dir_SetCurrent(plat::Utf8ToUtf16(root.path() + "/home").c_str(), true);

    KV3::CGDiskFile file;
    for (auto _ : state) {
        if (!file.Open(u"level_data.dat", KV3::GENERIC_READ, true) || !file.IsFoundInSearchFolder()) {
            state.SkipWithError("the file was not found in the last search folder");
            break;
        }
        file.Close();
    }
    KV3::SearchFolders_Clear();
}
BENCHMARK(BM_OpenThroughSearchFolders)->Unit(benchmark::kMicrosecond);

}  // namespace
