// Load, save and clean-up of a synthetic level of about 10 MB: 7 frames of
// 100 static pictures whose geometries hold 200 triangles each, with their
// variables and rules. The load reads the level file from a memory file (as
// the game does) with a renderer on the null backend; frames load their
// object resources on demand (at first activation or drawing) or eagerly
// while they are read. Counters give MB/s of the file, the heap a loaded
// level holds and the process's peak resident size.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <string>
#include <vector>

#include "bench/BenchRendererHost.h"
#include "bench/support/BenchMake.h"
#include "foundation/CGMemFile.h"
#include "objects/ObjectsKinds.h"
#include "scene/CGLevel.h"
#include "tools/samplelevel/SampleLevel.h"

namespace {

constexpr double kMB = 1024.0 * 1024.0;
constexpr uint32_t kReadWrite = KV3::GENERIC_READ | KV3::GENERIC_WRITE;

// The game writes a save into a memory file of this size first.
constexpr uint32_t kSaveFileStep = 15000000;

double HeapInUse() { return static_cast<double>(mallinfo2().uordblks); }

// The process's largest resident size so far.
double MaxResidentMB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

struct LevelFiles : BenchRendererHost {
    LevelFiles() : BenchRendererHost("kv3levels", 1366, 768) {}
    std::vector<uint8_t> bytes;

    bool Make(bool onDemand, std::string* error) {
        KV3::Objects_RegisterKinds();
        if (!Start(plat::gfx::Backend::Null, "picture.png", error)) return false;
        kv3tools::SyntheticLevelSettings settings;
        settings.onDemand = onDemand;
        settings.frames = 7;
        KV3::CGLevel* level = kv3tools::SampleLevel_BuildSynthetic(*renderer, settings);
        KV3::CGMemFile file(kSaveFileStep, kReadWrite);
        const bool written = level->WriteLevelDataToFile(&file, nullptr, 0);
        Destroy(level);
        if (!written) {
            *error = "the level cannot be written";
            return false;
        }
        bytes.assign(file.GetData(), file.GetData() + file.GetSize(false));
        return true;
    }

    // A memory file holding the level file, at its start.
    KV3::CGMemFile* NewFile() const {
        auto* file = new KV3::CGMemFile(static_cast<uint32_t>(bytes.size()), kReadWrite);
        file->Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
        file->Seek(0, KV3::FILE_BEGIN);
        return file;
    }

    KV3::CGLevel* Load() const {
        KV3::CGMemFile* file = NewFile();
        KV3::CGLevel* level = Load(*file);
        delete file;
        return level;
    }

    KV3::CGLevel* Load(KV3::CGMemFile& file) const {
        auto* level = new KV3::CGLevel();
        if (level->Load(renderer, nullptr, &file, nullptr, nullptr, nullptr, 0)) return level;
        Destroy(level);
        return nullptr;
    }

    static void Destroy(KV3::CGLevel* level) {
        level->CleanUp(nullptr);
        level->Release();
    }
};

// MB/s of the file; the heap the step left held (the loaded level, or
// nothing for a save) and the process's peak resident size (run one
// benchmark per process, with --benchmark_filter, for a peak of its own).
void Report(benchmark::State& state, size_t fileBytes, double heldBytes) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(fileBytes));
    state.counters["file_MB"] = static_cast<double>(fileBytes) / kMB;
    state.counters["heap_held_MB"] = heldBytes / kMB;
    state.counters["max_rss_MB"] = MaxResidentMB();
}

void LevelLoad(benchmark::State& state, bool onDemand) {
    LevelFiles files;
    if (!BenchMake(state, files, onDemand)) return;
    double held = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        KV3::CGMemFile* file = files.NewFile();
        const double before = HeapInUse();
        state.ResumeTiming();
        KV3::CGLevel* level = files.Load(*file);
        state.PauseTiming();
        held = HeapInUse() - before;
        delete file;
        if (!level) {
            state.SkipWithError("the level does not load");
            break;
        }
        LevelFiles::Destroy(level);
        state.ResumeTiming();
    }
    Report(state, files.bytes.size(), held);
}

void LevelLoadOnDemand(benchmark::State& state) { LevelLoad(state, true); }
void LevelLoadEager(benchmark::State& state) { LevelLoad(state, false); }

void LevelSave(benchmark::State& state, bool onDemand) {
    LevelFiles files;
    std::string error;
    KV3::CGLevel* level = files.Make(onDemand, &error) ? files.Load() : nullptr;
    if (!level) {
        state.SkipWithError(error.empty() ? "the level does not load" : error.c_str());
        return;
    }
    const double before = HeapInUse();
    for (auto _ : state) {
        KV3::CGMemFile file(kSaveFileStep, kReadWrite);
        benchmark::DoNotOptimize(level->WriteLevelDataToFile(&file, nullptr, 0));
    }
    const double held = HeapInUse() - before;
    LevelFiles::Destroy(level);
    Report(state, files.bytes.size(), held);
}

void LevelSaveOnDemand(benchmark::State& state) { LevelSave(state, true); }
void LevelSaveEager(benchmark::State& state) { LevelSave(state, false); }

// The clean-up and release of a loaded level (the load is not timed).
void LevelCleanUp(benchmark::State& state, bool onDemand) {
    LevelFiles files;
    if (!BenchMake(state, files, onDemand)) return;
    for (auto _ : state) {
        state.PauseTiming();
        KV3::CGLevel* level = files.Load();
        state.ResumeTiming();
        if (!level) {
            state.SkipWithError("the level does not load");
            break;
        }
        LevelFiles::Destroy(level);
    }
    state.counters["file_MB"] = static_cast<double>(files.bytes.size()) / kMB;
}

void LevelCleanUpOnDemand(benchmark::State& state) { LevelCleanUp(state, true); }
void LevelCleanUpEager(benchmark::State& state) { LevelCleanUp(state, false); }

}  // namespace

BENCHMARK(LevelLoadOnDemand)->Unit(benchmark::kMillisecond);
BENCHMARK(LevelLoadEager)->Unit(benchmark::kMillisecond);
BENCHMARK(LevelSaveOnDemand)->Unit(benchmark::kMillisecond);
BENCHMARK(LevelSaveEager)->Unit(benchmark::kMillisecond);
BENCHMARK(LevelCleanUpOnDemand)->Unit(benchmark::kMillisecond);
BENCHMARK(LevelCleanUpEager)->Unit(benchmark::kMillisecond);
