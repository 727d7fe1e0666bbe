// The second family of game GUI controls on levels built in code:
// - the interactive map's UpdateFromLevel over a level of 200 frames (20
//   under the root, 9 below each) with 30 locations, the active frame deep
//   in the tree;
// - the silhouette inventory's rebuild over 200 shown items (paged, so the
//   grid walk runs) and the placeable inventory's arrangement of 200 items
//   on 200 places.
// The counters give the heap allocations per pass after a first pass.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/BenchAllocationCounter.h"
#include "gamegui/CGUIInteractiveMap3.h"
#include "gamegui/CGUIPlaceableInventory3.h"
#include "gamegui/CGUISilhouetteInventory3.h"
#include "objects/CGTextStringLevelObject.h"
#include "render/CGExpSimpleGeometryR.h"
#include "scene/CGLevel.h"
#include "scene/CGLevelFrame.h"
#include "scene/FrameFlags.h"

namespace {

using KV3::CGLevel;
using KV3::CGLevelFrame;

std::u16string Text(const std::string& text) { return {text.begin(), text.end()}; }

// A level whose root "Root" holds `count` shown lines of the category, named
// "item_<n>", in reverse inventory order.
struct SItems {
    CGLevel* level = new CGLevel();
    CGLevelFrame* root = new CGLevelFrame();

    SItems(int32_t count, int32_t category) {
        level->SetRootFrame(root);
        for (int32_t i = 0; i < count; ++i) {
            auto* line = new KV3::CGTextStringLevelObject();
            line->SetName(Text("item_" + std::to_string(i)).c_str());
            line->m_nInventoryCategory = category;
            line->m_nFlags |= KV3::EGLevObjFlags_Visible;
            root->AddChild(line);
            line->m_nInventoryOrder = (count - i) * 100;
            line->Release();
        }
    }
    ~SItems() {
        level->CleanUp(nullptr);
        root->Release();
        level->Release();
    }
};

template <class Pass>
void Measure(benchmark::State& state, const char* counter, Pass pass) {
    pass();
    state.counters[counter] = BenchLoopAllocations(state, pass);
}

void InteractiveMapUpdate(benchmark::State& state) {
    auto* level = new CGLevel();
    auto* root = new CGLevelFrame();
    root->SetName(u"Root");
    level->SetRootFrame(root);
    CGLevelFrame* deepest = nullptr;
    for (int32_t hub = 0; hub < 20; ++hub) {
        auto* frame = new CGLevelFrame();
        frame->SetName(Text(std::string("H").append(std::to_string(hub))).c_str());
        frame->m_nFlags |= KV3::EGFrameFlags_Discovered;
        root->AddChildFrame(frame);
        for (int32_t i = 0; i < 9; ++i) {
            auto* child = new CGLevelFrame();
            child->SetName(Text(std::string("S").append(std::to_string(i))).c_str());
            frame->AddChildFrame(child);
            deepest = child;
            child->Release();
        }
        frame->Release();
    }
    level->SetActiveFrame(deepest);
    auto* map = new KV3::CGUIInteractiveMap3();
    for (int32_t i = 0; i < 30; ++i) {
        auto* location = new KV3::CGExpSimpleGeometryR();
        const std::string name = i < 20 ? "Root*H" + std::to_string(i) : "Root*H19*S" + std::to_string(i - 20);
        location->SetName(Text(name).c_str());
        map->AddLocation(location);
        location->Release();
    }
    Measure(state, "allocations_per_update", [&] { map->UpdateFromLevel(level, u'*', true, false); });
    state.counters["current"] = map->GetCurrentLocation();
    map->Clear();
    map->Release();
    level->CleanUp(nullptr);
    root->Release();
    level->Release();
}

void SilhouetteRebuild(benchmark::State& state) {
    SItems scene(200, 3);
    auto* control = new KV3::CGUISilhouetteInventory3();
    control->m_rcArea = {0.0f, 0.0f, 600.0f, 70.0f, 0.0f};
    control->m_nInventoryCategory = 3;
    control->AttachLevel(scene.root);
    Measure(state, "allocations_per_rebuild", [&] { control->Rebuild(); });
    state.counters["layout_mode"] = control->GetLayoutMode();
    control->Clear();
    control->Release();
}

void PlaceableArrange(benchmark::State& state) {
    SItems scene(200, 7);
    auto* control = new KV3::CGUIPlaceableInventory3();
    control->m_rcArea = {0.0f, 0.0f, 600.0f, 400.0f, 0.0f};
    for (int32_t i = 0; i < 200; ++i) {
        control->AddElement(static_cast<float>(i % 20 * 30 - 300), static_cast<float>(i / 20 * 40 - 200),
                            Text("item_" + std::to_string(i)).c_str());
    }
    control->AttachLevel(scene.root);
    Measure(state, "allocations_per_arrange", [&] { control->Arrange(); });
    state.counters["placed"] = control->GetPlacedCount();
    control->Clear();
    control->Release();
}

}  // namespace

BENCHMARK(InteractiveMapUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(SilhouetteRebuild)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlaceableArrange)->Unit(benchmark::kMicrosecond);
