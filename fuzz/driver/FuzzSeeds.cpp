// Writes every fuzz target's seeds as FOLDER/<target>/seed-<n>, or one
// target's alone: kv3_fuzz_seeds FOLDER [TARGET]
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/GLog.h"
#include "fuzz/FuzzTarget.h"

namespace {

bool WriteTargetSeeds(const std::filesystem::path& folder, const KV3::fuzz::FuzzTarget& target) {
    KV3::fuzz::Seeds seeds;
    target.writeSeeds(seeds);
    const std::filesystem::path out = folder / target.name;
    std::error_code error;
    // The error code keeps this call from throwing; when the folder cannot be made, the first file
    // below fails to open and that is what gets reported.
    std::filesystem::create_directories(out, error);
    for (size_t i = 0; i < seeds.size(); ++i) {
        std::ofstream file(out / ("seed-" + std::to_string(i)), std::ios::binary);
        file.write(reinterpret_cast<const char*>(seeds[i].data()), static_cast<std::streamsize>(seeds[i].size()));
        // A stream that failed to open stays failed through the write, so this one test catches
        // both.
        if (!file) {
            std::fprintf(stderr, "cannot write into %s\n", out.c_str());
            return false;
        }
    }
    std::printf("%s: %zu seeds\n", target.name, seeds.size());
    return true;
}

}  // namespace

// Exits with 2 for a wrong call or an unknown target, with 1 when a seed cannot be written, else
// with 0.
int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s FOLDER [TARGET]\n", argv[0]);
        return 2;
    }
    KV3::fuzz::FuzzSetUp();
    KV3::GLog_SetDirectory(u"/dev/null");
    if (argc == 3) {
        const KV3::fuzz::FuzzTarget* target = KV3::fuzz::FindFuzzTarget(argv[2]);
        if (!target) {
            std::fprintf(stderr, "no fuzz target named %s\n", argv[2]);
            return 2;
        }
        return WriteTargetSeeds(argv[1], *target) ? 0 : 1;
    }
    for (const KV3::fuzz::FuzzTarget& target : KV3::fuzz::FuzzTargets()) {
        // The first failure ends the run; folders written before it stay.
        if (!WriteTargetSeeds(argv[1], target)) return 1;
    }
    return 0;
}
