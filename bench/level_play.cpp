// The played level's costs in the game: one frame of the sample level's hub
// under the border window (headless OpenGL and the null device, with the
// draw calls per frame) and one of its hidden-object study under the border
// window with its list of things to find in place of the inventory
// (headless OpenGL); loading the sample level and a synthetic level of
// about 20 MB the way a level step does (disk file, growable memory file,
// level reader; MB/s); saving either through the saved-game writer with
// its temporary files, flushes and renames (the flushes' share is a
// counter), by a new saver's first save or by one that has saved before,
// beside the floor it has: the level file's bytes written to a disk file
// and flushed; and one write of a playing profile (with and without the
// flush).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/BenchGuiFrame.h"
#include "bench/BenchRendererHost.h"
#include "bench/support/BenchFrames.h"
#include "bench/support/BenchMake.h"
#include "bench/support/BenchRun.h"
#include "foundation/CGDiskFile.h"
#include "foundation/CGMemFile.h"
#include "foundation/DataFiles.h"
#include "game/play/LevelFileCopy.h"
#include "game/profiles/CProfileStore.h"
#include "game/profiles/CUserProfile.h"
#include "game/saves/CLevelSaver.h"
#include "gamegui/GameGuiKinds.h"
#include "gui/CGUIControl3.h"
#include "gui/CGUIManager3.h"
#include "gui/CGUIWnd3.h"
#include "gui/GuiKinds.h"
#include "objects/ObjectsKinds.h"
#include "scene/CGLevel.h"
#include "scene/CGLevelFrame.h"
#include "tools/samplehud/SampleHud.h"
#include "tools/samplelevel/SampleHiddenObjectScene.h"
#include "tools/samplelevel/SampleLevel.h"

namespace {

constexpr float kFrameStep = 1.0f / 60.0f;
// The frames before the measured ones, run once per case: the logic
// machine's first automatic hint (35 s in) and its step (4 s later) fill the
// lists it keeps.
constexpr int kWarmUpFrames = static_cast<int>(40.0f / kFrameStep);
constexpr double kMB = 1024.0 * 1024.0;

void Destroy(KV3::CGLevel* level) {
    level->CleanUp(nullptr);
    level->Release();
}

KV3::CGLevel* BuildLevel(KV3::CGERenderer& renderer, bool synthetic) {
    if (!synthetic) return kv3tools::SampleLevel_Build(renderer);
    // About 20 MB of level file.
    kv3tools::SyntheticLevelSettings settings;
    settings.frames = 14;
    return kv3tools::SampleLevel_BuildSynthetic(renderer, settings);
}

// ---- One frame of a scene under the border window ----

struct SceneUnderBorder : BenchRendererHost {
    SceneUnderBorder() : BenchRendererHost("kv3hub", 1366, 768) {}
    ~SceneUnderBorder() {
        if (manager == nullptr) return;
        if (window) window->AttachLevel(nullptr);
        manager->CleanUp();
        manager->Release();
        if (level) level->CleanUp(nullptr);
    }

    bool Make(plat::gfx::Backend backend, std::string* error) {
        KV3::Gui_RegisterKinds();
        KV3::GameGui_RegisterKinds();
        if (!Start(backend, "picture.png", error)) return false;
        const bool written = BenchWriteWindow(folder, kv3tools::SampleHud_Border(), u"wnd_border.wnd");
        std::string pictures;
        if (!written || !kv3tools::SampleLevel_WritePictures(folder.path(), pictures)) {
            *error = "the border window or the level's pictures cannot be written";
            return false;
        }
        manager = new KV3::CGUIManager3();
        manager->EnableWideScreen();
        manager->Init(nullptr, renderer, nullptr);
        level.Adopt(kv3tools::SampleLevel_Build(*renderer));
        manager->SetLevel(level.Peek());
        window.Adopt(manager->LoadWindow(u"wnd_border.wnd", 0));
        if (!window) {
            *error = "the border window does not load";
            return false;
        }
        window->ModifyGUIFlags(KV3::GUICtrl_Visible, 0);
        window->AttachLevel(level->PeekRootFrame());
        return true;
    }

    // The study active with its objects still to find, the border showing
    // its list of them in place of the inventory, as the study's door does.
    bool EnterStudy(std::string* error) {
        KV3::CGCountedRef<KV3::CGLevelFrame> study;
        study.Adopt(level->FindFrame(kv3tools::kSampleStudyFrame));
        KV3::CGCountedRef<KV3::CGUIControl3> list, inventory;
        list.Adopt(manager->FindControl(u"wnd_border\\ho_list", nullptr));
        inventory.Adopt(manager->FindControl(u"wnd_border\\tabctrl_inv", nullptr));
        if (!study || !list || !inventory) {
            *error = "no study or no list of things to find";
            return false;
        }
        // Its pictures get their buffers as a level read from its file has them.
        study->LoadResources(renderer, nullptr);
        level->PeekRootFrame()->LoadResources(renderer, nullptr);
        level->SetActiveFrame(study.Peek());
        list->ModifyGUIFlags(KV3::GUICtrl_Visible, 0);
        inventory->ModifyGUIFlags(0, KV3::GUICtrl_Visible);
        return true;
    }

    void Frame() { BenchGuiFrame(*manager, *renderer, kFrameStep); }

    KV3::CGUIManager3* manager = nullptr;
    KV3::CGCountedRef<KV3::CGLevel> level;
    KV3::CGCountedRef<KV3::CGUIWnd3> window;
};

// The scene of a case, made and warmed up once for all the runs the library
// makes of the case.
void SceneFrame(benchmark::State& state, const char* key, plat::gfx::Backend backend, bool study) {
    std::string error;
    SceneUnderBorder* scene = BenchKeptForCase<SceneUnderBorder>(key, [&] {
        auto made = std::make_unique<SceneUnderBorder>();
        if (!made->Make(backend, &error) || (study && !made->EnterStudy(&error))) made.reset();
        if (made) BenchWarmUpFrames(*made->renderer->GetDevice(), [&] { made->Frame(); }, kWarmUpFrames);
        return made;
    });
    if (!scene) {
        state.SkipWithError(error.c_str());
        return;
    }
    scene->RunFrames(state, [&] { scene->Frame(); });
}

void HubFrameGl(benchmark::State& state) { SceneFrame(state, "HubFrameGl", plat::gfx::Backend::Gl, false); }
void HubFrameNull(benchmark::State& state) { SceneFrame(state, "HubFrameNull", plat::gfx::Backend::Null, false); }
void StudyFrameGl(benchmark::State& state) { SceneFrame(state, "StudyFrameGl", plat::gfx::Backend::Gl, true); }

// ---- Loading and saving ----

struct LevelFiles : BenchRendererHost {
    LevelFiles() : BenchRendererHost("kv3levelplay", 1366, 768) {}

    bool Make(bool synthetic, std::string* error) {
        KV3::Objects_RegisterKinds();
        KV3::FileScramble_SetVersion();
        if (!KV3::FileScramble_InitKey() || !KV3::FileScramble_InitSignature()) {
            *error = "no scramble keys";
            return false;
        }
        if (!Start(plat::gfx::Backend::Null, "picture.png", error)) return false;
        level = BuildLevel(*renderer, synthetic);
        path = std::u16string(folder.path().begin(), folder.path().end()) + u"/level.lvl";
        if (!level->SaveToFile(path.c_str(), nullptr, 0)) {
            *error = "the level cannot be written";
            return false;
        }
        KV3::CGDiskFile file;
        file.Open(path.c_str(), KV3::GENERIC_READ, false);
        bytes = file.GetSize(false);
        store.SetFolder(std::u16string(folder.path().begin(), folder.path().end()));
        profile = store.CreatePlayer(u"Bench");
        return profile != nullptr;
    }
    ~LevelFiles() {
        if (level) Destroy(level);
    }

    // The level step's read: disk file, memory file, level reader.
    bool Load() {
        KV3::CGDiskFile file;
        if (!file.Open(path.c_str(), KV3::GENERIC_READ, false)) return false;
        KV3::CGMemFile memory(1u << 20, KV3::GENERIC_READ | KV3::GENERIC_WRITE);
        auto* loaded = new KV3::CGLevel();
        const bool ok = LevelFile_CopyToMemory(file, memory) &&
                        loaded->Load(renderer, nullptr, &memory, nullptr, nullptr, nullptr, 0);
        Destroy(loaded);
        return ok;
    }

    KV3::CGLevel* level = nullptr;
    std::u16string path;
    uint32_t bytes = 0;
    CProfileStore store;
    std::unique_ptr<CUserProfile> profile;
};

void LoadLevel(benchmark::State& state) {
    LevelFiles files;
    if (!BenchMake(state, files, state.range(0) != 0)) return;
    for (auto _ : state) {
        if (!files.Load()) state.SkipWithError("the level does not load");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * files.bytes);
    state.counters["file_MB"] = files.bytes / kMB;
}

void SaveLevel(benchmark::State& state) {
    LevelFiles files;
    if (!BenchMake(state, files, state.range(0) != 0)) return;
    const bool savedBefore = state.range(1) != 0;
    double syncSeconds = 0.0;
    auto makeSaver = [&] {
        auto made = std::make_unique<CLevelSaver>(files.store.GetFolder(),
                                                  [&] { return files.store.WriteProfile(nullptr, *files.profile); });
        made->Writer().syncSeconds = &syncSeconds;
        return made;
    };
    std::unique_ptr<CLevelSaver> saver = makeSaver();
    // A saver that has saved before writes with what its first save set up.
    if (savedBefore && !saver->SaveLevel(*files.profile, *files.level, nullptr, nullptr, nullptr)) {
        state.SkipWithError("the first save failed");
        return;
    }
    syncSeconds = 0.0;
    for (auto _ : state) {
        // A first save is that of a new saver, as in a new session; the
        // last saver goes and the new one comes outside the timing.
        if (!savedBefore) {
            state.PauseTiming();
            saver.reset();
            saver = makeSaver();
            state.ResumeTiming();
        }
        if (!saver->SaveLevel(*files.profile, *files.level, nullptr, nullptr, nullptr)) {
            state.SkipWithError("the save failed");
        }
    }
    state.counters["fsync_ms_per_save"] = 1000.0 * syncSeconds / static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * files.bytes);
}

// The floor of a save: the level file's bytes, read once, written to a
// disk file in the same folder and flushed.
void WriteLevelBytes(benchmark::State& state) {
    LevelFiles files;
    if (!BenchMake(state, files, state.range(0) != 0)) return;
    std::vector<uint8_t> bytes(files.bytes);
    KV3::CGDiskFile source;
    if (!source.Open(files.path.c_str(), KV3::GENERIC_READ, false) ||
        source.Read(bytes.data(), files.bytes) != files.bytes) {
        state.SkipWithError("the level file cannot be read");
        return;
    }
    const std::u16string copy = files.path + u".copy";
    for (auto _ : state) {
        KV3::CGDiskFile file;
        if (!file.Create(copy.c_str(), KV3::GENERIC_WRITE) || file.Write(bytes.data(), files.bytes) != files.bytes ||
            !file.Sync()) {
            state.SkipWithError("the bytes cannot be written");
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * files.bytes);
}

// A profile as it is during play: a save entry, a queued achievement.
void WriteProfile(benchmark::State& state) {
    LevelFiles files;
    if (!BenchMake(state, files, false)) return;
    CLevelSaver::FindSaveEntry(*files.profile, u"levels\\sample.lvl").m_strStateFile.Assign(u"profile_game_1_2_3_x");
    files.profile->m_arrAchievementQueue.push_back({0x80, 4.0f});
    std::vector<uint8_t> payload;
    const bool sync = state.range(0) != 0;
    for (auto _ : state) {
        if (!CProfileStore::BuildPayload(*files.profile, payload) ||
            !files.store.WriteFile(files.profile->m_strFileName.GetText(), payload, sync)) {
            state.SkipWithError("the profile cannot be written");
        }
    }
}

}  // namespace

BENCHMARK(HubFrameGl)->Unit(benchmark::kMillisecond);
BENCHMARK(HubFrameNull)->Unit(benchmark::kMillisecond);
BENCHMARK(StudyFrameGl)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadLevel)->Arg(0)->Arg(1)->ArgName("synthetic")->Unit(benchmark::kMillisecond);
BENCHMARK(SaveLevel)
    ->ArgNames({"synthetic", "saved_before"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(WriteLevelBytes)->Arg(0)->Arg(1)->ArgName("synthetic")->Unit(benchmark::kMillisecond);
BENCHMARK(WriteProfile)->Arg(0)->Arg(1)->ArgName("fsync")->Unit(benchmark::kMicrosecond);
