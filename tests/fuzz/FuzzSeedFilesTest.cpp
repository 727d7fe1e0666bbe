// Replays the seed files that kv3_fuzz_seeds wrote in another process, as a
// libFuzzer program meets them: only FuzzSetUp has run here, no seed writer
// has registered anything. ctest runs this with KV3_FUZZ_SEED_FOLDER naming
// the folder (tests/fuzz/CMakeLists.txt); without it there is nothing to read.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz/FuzzTarget.h"

namespace KV3::fuzz {
namespace {

Bytes ReadBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(FuzzSeedFiles, EveryTargetTakesEverySeedWithoutItsWriter) {
    const char* folder = std::getenv("KV3_FUZZ_SEED_FOLDER");
    if (!folder) GTEST_SKIP() << "KV3_FUZZ_SEED_FOLDER names no seed folder";
    FuzzSetUp();
    for (const FuzzTarget& target : FuzzTargets()) {
        const std::filesystem::path dir = std::filesystem::path(folder) / target.name;
        int32_t seeds = 0;
        int32_t accepted = 0;
        for (std::filesystem::path seed; std::filesystem::exists(seed = dir / ("seed-" + std::to_string(seeds)));
             ++seeds) {
            const Bytes bytes = ReadBytes(seed);
            const bool taken = FuzzFeed(target, bytes.data(), bytes.size());
            EXPECT_TRUE(taken) << target.name << ": " << seed.filename().string();
            accepted += taken ? 1 : 0;
        }
        EXPECT_GT(seeds, 0) << target.name << ": no seed file in " << dir.string();
        EXPECT_GT(accepted, 0) << target.name << " takes none of its seeds";
    }
}

}  // namespace
}  // namespace KV3::fuzz
