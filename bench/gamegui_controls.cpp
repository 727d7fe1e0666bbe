// The game GUI controls' per-frame work on a level built in code:
// - the inventory bar's rebuild over a root frame of 50, 200 and 500 shown
//   items (category, order sort, cell placement, renumbering, the name
//   signature from the per-object hash cache);
// - the hidden-object list's layout pass over 30 text lines;
// - the target list's sync with 30 targets where one target leaves and
//   another comes every frame, so each frame renumbers and re-wraps the
//   lines with a font (null backend).
// The counters give the heap allocations per pass after a first pass (the
// target list's after two rounds of its targets).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/BenchRenderCallback.h"
#include "bench/support/BenchAllocationCounter.h"
#include "bench/support/BenchDataFolder.h"
#include "bench/support/BenchFont.h"
#include "bench/support/BenchStartRenderer.h"
#include "foundation/SearchFolders.h"
#include "gamegui/CGUIISpyList3.h"
#include "gamegui/CGUIInventory3.h"
#include "gamegui/CGUITargetList3.h"
#include "gamegui/GameGuiKinds.h"
#include "objects/CGTextStringLevelObject.h"
#include "platform/os/Window.h"
#include "render/CGERenderer.h"
#include "render/CGImgFont.h"
#include "render/CGImgFontR.h"
#include "scene/CGLevel.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGTargetString.h"

namespace {

using KV3::CGLevel;
using KV3::CGLevelFrame;
using KV3::CGTextStringLevelObject;

// A level whose root frame holds `count` shown lines of the category, named
// "item_<n>", in reverse inventory order (the sort has work to do).
struct SLevel {
    CGLevel* level = new CGLevel();
    CGLevelFrame* root = new CGLevelFrame();

    SLevel(int32_t count, int32_t category) {
        level->SetRootFrame(root);
        for (int32_t i = 0; i < count; ++i) {
            auto* line = new CGTextStringLevelObject();
            const std::string name = "item_" + std::to_string(i);
            line->SetName(std::u16string(name.begin(), name.end()).c_str());
            line->m_nInventoryCategory = category;
            line->m_nFlags |= KV3::EGLevObjFlags_Visible;
            root->AddChild(line);
            line->m_nInventoryOrder = (count - i) * 100;
            line->Release();
        }
    }
    ~SLevel() {
        level->CleanUp(nullptr);
        root->Release();
        level->Release();
    }
};

void BarRebuild(benchmark::State& state) {
    SLevel scene(static_cast<int32_t>(state.range(0)), 2);
    auto* bar = new KV3::CGUIInventory3();
    bar->m_rcArea = {0.0f, 0.0f, 600.0f, 70.0f, 0.0f};
    bar->m_nInventoryCategory = 2;
    bar->AttachLevel(scene.root);
    bar->Rebuild();
    state.counters["allocations_per_rebuild"] = BenchLoopAllocations(state, [&] { bar->Rebuild(); });
    state.counters["items"] = bar->GetItemCount();
    bar->Clear();
    bar->Release();
}

void ISpyLayout(benchmark::State& state) {
    SLevel scene(30, KV3::CGUIISpyList3::kTextItems);
    auto* list = new KV3::CGUIISpyList3();
    list->m_rcArea = {0.0f, 0.0f, 600.0f, 120.0f, 0.0f};
    list->AttachLevel(scene.root);
    list->Layout();
    state.counters["allocations_per_layout"] = BenchLoopAllocations(state, [&] { list->Layout(); });
    list->Clear();
    list->Release();
}

void TargetSync(benchmark::State& state) {
    BenchRenderCallback callback{1366, 768, true};
    const std::u16string effects = BenchShaderFolder();
    KV3::Dir_SetCurrent(effects.c_str(), true);
    std::unique_ptr<plat::Window> window;
    KV3::CGERenderer* renderer = BenchStartRenderer(callback, plat::gfx::Backend::Null, window);
    auto* loaded = new KV3::CGImgFont;
    auto* font = new KV3::CGImgFontR;
    if (!renderer || !bench_text::MakeFont(loaded, font, renderer)) {
        state.SkipWithError("the renderer or the font cannot be made");
    } else {
        SLevel scene(0, 0);
        for (int32_t i = 0; i < 30; ++i) {
            auto* target = new KV3::CGTargetString(u"");
            target->m_strID.AppendInt(i);
            target->m_strText.Assign(u"Find the thing that was hidden here");
            scene.level->AddTargetString(target, true);
            target->Release();
        }
        auto* list = new KV3::CGUITargetList3();
        list->m_rcArea = {0.0f, 0.0f, 300.0f, 400.0f, 0.0f};
        list->TakeAreaWidth();
        list->SetFont(font);
        list->m_fFadeInAlphaSpeed = 1000.0f;
        list->m_fFadeOutAlphaSpeed = 1000.0f;
        list->SetTargetSource(scene.level);
        int32_t next = 30;
        const auto frame = [&] {
            // The oldest target leaves, a new one arrives: one entry fades out
            // and one is created, numbered and wrapped with the rest. The
            // leaving target string comes back under a new id, so the level
            // allocates nothing and the count is the list's own.
            const int32_t oldest = scene.level->GetTargetStringCount() - 1;
            KV3::CGTargetString* target = scene.level->GetTargetString(oldest);
            scene.level->RemoveTargetStringAt(oldest);
            target->m_strID.Clear();
            target->m_strID.AppendInt(next++);
            scene.level->AddTargetString(target, true);
            target->Release();
            list->Update(0.1f);
        };
        // Two rounds of the thirty targets before the count: every entry has
        // then been wrapped at every place in the list, so its kept lines
        // have reached their number.
        for (int32_t i = 0; i < 60; ++i) frame();
        state.counters["allocations_per_sync"] = BenchLoopAllocations(state, frame);
        state.counters["entries"] = list->GetEntryCount();
        list->Clear();
        list->Release();
    }
    font->Release();
    loaded->Release();
    if (renderer) renderer->Release();
}

}  // namespace

BENCHMARK(BarRebuild)->Arg(50)->Arg(200)->Arg(500)->Unit(benchmark::kMicrosecond);
BENCHMARK(ISpyLayout)->Unit(benchmark::kMicrosecond);
BENCHMARK(TargetSync)->Unit(benchmark::kMicrosecond);
