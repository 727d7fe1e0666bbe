// Mouse input over a busy scene: the logic machine's mouse move (hover,
// cursor shape) and left press (the click road) over an active frame of 500
// objects that all lie under the pointer at different depths, none of which
// takes the press, so every event walks the whole list. The counters give
// the allocations each event makes (the object lists are kept between
// events, so there should be none).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/support/BenchAllocationCounter.h"
#include "scene/CGLevelFrame.h"
#include "scene/CGLevelObject.h"
#include "scene/CGLogicVM.h"

namespace {

// Covers the whole scene at its depth; shown and enabled, nothing more.
class Area final : public KV3::CGLevelObject {
public:
    explicit Area(float z) : m_fZ(z) {
        m_nAvailableFlags = 0xFFFFFFFFu;
        m_nFlags = KV3::EGLevObjFlags_Visible | KV3::EGLevObjFlags_Enable;
    }
    float GetZ() override { return m_fZ; }
    bool HitTest(float, float, float* depth) override {
        if (depth) *depth = m_fZ;
        return true;
    }

private:
    float m_fZ;
};

struct Scene {
    explicit Scene(int32_t objects) {
        vm.Adopt(new KV3::CGLogicVM());
        root.Adopt(new KV3::CGLevelFrame());
        active.Adopt(new KV3::CGLevelFrame());
        templates.Adopt(new KV3::CGLevelFrame());
        root->AddChildFrame(active.Peek());
        vm->Attach(root.Peek(), templates.Peek());
        for (int32_t i = 0; i < objects; ++i) {
            // Depths in a scrambled order so the sort has work to do.
            KV3::CGCountedRef<Area> area;
            area.Adopt(new Area(static_cast<float>((i * 7919) % objects)));
            active->AddChild(area.Peek());
        }
        vm->SetActiveFrame(active.Peek());
    }
    ~Scene() {
        vm->Detach();
        root->CleanUp();
        templates->CleanUp();
    }

    KV3::CGCountedRef<KV3::CGLogicVM> vm;
    KV3::CGCountedRef<KV3::CGLevelFrame> root;
    KV3::CGCountedRef<KV3::CGLevelFrame> active;
    KV3::CGCountedRef<KV3::CGLevelFrame> templates;
};

template <class Event>
void RunEvents(benchmark::State& state, Event event) {
    Scene scene(static_cast<int32_t>(state.range(0)));
    event(*scene.vm.Peek(), 0);  // the kept lists reach their size once
    int64_t events = 0;
    state.counters["allocs/event"] = BenchLoopAllocations(state, [&] {
        benchmark::DoNotOptimize(event(*scene.vm.Peek(), events));
        ++events;
    });
}

void BM_MouseMove(benchmark::State& state) {
    RunEvents(state, [](KV3::CGLogicVM& vm, int64_t i) {
        const float x = static_cast<float>(i % 1000);
        return vm.OnMouseMove(x, 300.0f, 0);
    });
}

void BM_MouseLeftPress(benchmark::State& state) {
    RunEvents(state, [](KV3::CGLogicVM& vm, int64_t i) {
        const float x = static_cast<float>(i % 1000);
        return vm.OnMouseLBtnDown(x, 300.0f, 0);
    });
}

BENCHMARK(BM_MouseMove)->Arg(500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MouseLeftPress)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace
